// Fonts and text through the GDI calls, drawn with the installed IPA and
// DejaVu fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <ostream>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace {

// Drives the GDI text calls against a memory buffer and checks the pixels, sizes and return values
// they produce. Canvas is the shared fixture: it owns the memory, the device context and the fonts
// a test selects, and reads the result back by counting colours or boxing what changed. Tests
// usually select a font, set colours and mode, draw, then compare with a rectangle worked out by
// hand. Many of those rectangles rest on the 12-pixel gothic face, where a half-width character
// advances 6 pixels and a full-width one 11. The installed font set is process-wide state, so the
// test that replaces it has to put it back.
constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF keeps red in the low byte and blue in the third, so 0x800000 is half-strength blue and
// not red.
constexpr COLORREF kDarkBlue = 0x800000;
constexpr COLORREF kPaper = 0x336699;

// A positive height asks for a cell of that many pixels, a negative one for an em of that many,
// and zero for the default. The structure starts zeroed and at most LF_FACESIZE - 1 bytes are
// copied, so a long face name is cut but still ends in a NUL.
LOGFONTA MakeLogFont(const char* face, LONG height, BYTE charSet = SHIFTJIS_CHARSET) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charSet;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A pixel buffer with a guard band of a known byte around it, and a context
// drawing into it.
class Canvas {
 public:
  // Counted in pixels to the left and right and in rows above and below, so the band's width in
  // bytes grows with the pixel size.
  static constexpr int kGuard = 8;
  // A stray write shows only if it alters this byte. In the 24 and 32 bit layouts the drawn
  // colours are made of FF, 80 and 00, none of which equals it.
  static constexpr std::uint8_t kGuardByte = 0xA5;

  // The target points into the middle of the allocation, while its pitch spans the guards too. A
  // 16 x 16 canvas at 2 bytes a pixel has a pitch of 32 * 2 = 64 bytes, and its first pixel lies 8
  // * 64 + 8 * 2 = 528 bytes in.
  Canvas(int width, int height, plat::PixelLayout layout) : width_(width), height_(height) {
    bpp_ = plat::BytesPerPixel(layout);
    pitch_ = (width + 2 * kGuard) * bpp_;
    memory_.assign(static_cast<std::size_t>(pitch_) * (height + 2 * kGuard), kGuardByte);
    buffer_ = {memory_.data() + kGuard * pitch_ + kGuard * bpp_, pitch_, width, height, layout};
    // Writes through buffer_, so it must follow the assignment above. The guard bytes keep their
    // value because only width x height pixels are touched.
    Fill(kPaper);
    dc_ = plat::NewDeviceContext();
    dc_->target = buffer_;
  }
  ~Canvas() {
    // A font must not be deleted while a context has it selected, so a stock font takes its place
    // first. The context goes last because this call still needs it.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    for (HFONT f : fonts_) DeleteObject(f);
    plat::FreeDeviceContext(dc_);
  }

  HDC dc() const { return dc_; }
  const plat::PixelBuffer& buffer() const { return buffer_; }

  // Writes the pixels directly and not through the context, so clearing between draws leaves the
  // context's bounds alone.
  void Fill(COLORREF color) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) plat::WritePixel(buffer_, x, y, Native(color));
  }
  // Comparisons are made in the layout's own pixel values. A 16 bit layout cannot hold all 24 bits
  // of a colour, so reading back a COLORREF could differ from the one that was set.
  std::uint32_t Native(COLORREF color) const { return plat::ColorToPixel(buffer_.layout, color); }
  std::uint32_t At(int x, int y) const { return plat::ReadPixel(buffer_, x, y); }

  // The canvas keeps the handle and deletes it in its destructor, so callers must not delete the
  // returned font. Earlier fonts stay alive until then as well, even when no longer selected.
  HFONT Use(const LOGFONTA& lf) {
    HFONT f = CreateFontIndirectA(&lf);
    fonts_.push_back(f);
    SelectObject(dc_, f);
    return f;
  }
  void Colors(int mode) {
    SetTextColor(dc_, kWhite);
    SetBkColor(dc_, kDarkBlue);
    SetBkMode(dc_, mode);
  }

  bool GuardIntact() const {
    for (int y = 0; y < height_ + 2 * kGuard; ++y) {
      for (int x = 0; x < (width_ + 2 * kGuard) * bpp_; ++x) {
        // Rows are compared in pixels but columns in bytes. For a width of 16 at 2 bytes a pixel,
        // bytes 16 to 47 of each 64-byte row belong to the drawing, and only in the rows between
        // the two guards.
        bool inside = y >= kGuard && y < kGuard + height_ && x >= kGuard * bpp_ &&
                      x < (kGuard + width_) * bpp_;
        std::uint8_t byte = memory_[static_cast<std::size_t>(y) * pitch_ + x];
        if (!inside && byte != kGuardByte) return false;
      }
    }
    return true;
  }

  // Pixels of each kind inside r and how many pixels outside r differ from
  // the paper.
  struct Census {
    // Text drawn without blending leaves other at zero; a shade between the text and background
    // colours would be counted there.
    int text = 0, back = 0, paper = 0, other = 0, changedOutside = 0;
  };
  // The right and bottom edges of r are exclusive, as in GDI. Inside it each pixel falls into
  // exactly one of four counts, so asserting that paper + other is zero means the whole rectangle
  // was painted in the two text colours.
  Census Count(const RECT& r) const {
    Census c;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        std::uint32_t v = At(x, y);
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (!inside) {
          // The comparison adds 1 or 0. Pixels outside r are only checked for change, whatever
          // colour they took.
          c.changedOutside += v != Native(kPaper);
          continue;
        }
        if (v == Native(kWhite)) ++c.text;
        else if (v == Native(kDarkBlue)) ++c.back;
        else if (v == Native(kPaper)) ++c.paper;
        else ++c.other;
      }
    }
    return c;
  }

  // Bounding box of the pixels that are no longer paper; empty if none.
  RECT Changed() const {
    // Starts inside out, so the first changed pixel sets all four edges. One pixel at (3, 4) gives
    // {3, 4, 4, 5}, since right and bottom are exclusive. If left is still INT_MAX at the end,
    // nothing changed.
    RECT b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) == Native(kPaper)) continue;
        b.left = std::min<LONG>(b.left, x);
        b.top = std::min<LONG>(b.top, y);
        b.right = std::max<LONG>(b.right, x + 1);
        b.bottom = std::max<LONG>(b.bottom, y + 1);
      }
    }
    if (b.left == INT_MAX) return {0, 0, 0, 0};
    return b;
  }

 private:
  int width_, height_, bpp_, pitch_;
  std::vector<std::uint8_t> memory_;
  plat::PixelBuffer buffer_;
  HDC dc_;
  std::vector<HFONT> fonts_;
};

SIZE Extent(HDC dc, const char* text) {
  // Starts at -1 so that a call which leaves the size untouched cannot pass for the 0 width
  // measured for an empty string.
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s));
  return s;
}

// The height is fixed at 12 because callers look only at the family and the character set that the
// name and charSet lead to.
const plat::FontInstance* Resolved(const char* face, BYTE charSet) {
  const plat::FontInstance* f = plat::ResolveFont(MakeLogFont(face, 12, charSet));
  EXPECT_NE(f, nullptr) << face;
  return f;
}

bool HasFamily(const char* utf8Name) {
  for (const plat::FontFamily& f : plat::InstalledFamilies())
    if (f.utf8Name == utf8Name) return true;
  return false;
}

TEST(GdiTextMetrics, FollowTheWindowsAscentAndDescentOfTheFace) {
  // IPA Gothic: 2048 units per em, Windows ascent 1802, descent 401.
  struct Case {
    LONG lfHeight;
    LONG height, ascent, descent, internalLeading;
  } cases[] = {
      {12, 12, 10, 2, 1},   // 11 pixels per em
      {-12, 13, 11, 2, 1},  // 12 per em
      {0, 16, 13, 3, 1},    // the default cell
      {24, 24, 20, 4, 2},   // 22 per em
      {-16, 17, 14, 3, 1},
  };
  Canvas canvas(16, 16, plat::PixelLayout::Rgb565);
  for (const Case& c : cases) {
    canvas.Use(MakeLogFont("標準ゴシック", c.lfHeight));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, c.height) << c.lfHeight;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.lfHeight;
    EXPECT_EQ(tm.tmDescent, c.descent) << c.lfHeight;
    EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.lfHeight;
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(Extent(canvas.dc(), "A").cy, c.height);
  }
}

TEST(GdiTextExtent, DoubleByteCharacterIsOneFullWidthGlyph) {
  Canvas canvas(16, 16, plat::PixelLayout::Rgb565);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  EXPECT_EQ(Extent(canvas.dc(), "あ").cx, 11);  // one em
  EXPECT_EQ(Extent(canvas.dc(), "A").cx, 6);    // half an em, hinted up
  // Advances simply add up: 11 + 6 + 11 = 28, with no kerning or rounding over the whole string.
  EXPECT_EQ(Extent(canvas.dc(), "あAあ").cx, 28);
  // 0x83 0x5C: the trail byte is a backslash, still one character.
  EXPECT_EQ(Extent(canvas.dc(), "ソ").cx, 11);
  // Six half-width characters of 6 pixels each; the space counts like any other.
  EXPECT_EQ(Extent(canvas.dc(), "x= 785").cx, 36);
  EXPECT_EQ(Extent(canvas.dc(), "").cx, 0);
}

struct LayoutCase {
  plat::PixelLayout layout;
  const char* name;
};
// GoogleTest finds this by argument-dependent lookup and prints the layout's name in failures in
// place of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
class GdiTextLayouts : public testing::TestWithParam<LayoutCase> {};

// The line has seven half-width and two full-width characters, 7 * 6 + 2 * 11 = 64 pixels, so its
// cell is (20, 30) to (84, 42) and lies well inside the canvas. The origin away from zero lets
// spills on any side show up as changed pixels.
TEST_P(GdiTextLayouts, OpaqueLineFillsItsCellAndNothingElse) {
  Canvas canvas(120, 60, GetParam().layout);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(OPAQUE);
  const char* text = "x= 785 漢字";
  SIZE size = Extent(canvas.dc(), text);
  ASSERT_TRUE(TextOutA(canvas.dc(), 20, 30, text, static_cast<int>(std::strlen(text))));
  Canvas::Census c = canvas.Count({20, 30, 20 + size.cx, 30 + size.cy});
  EXPECT_EQ(c.changedOutside, 0);
  EXPECT_EQ(c.paper + c.other, 0);
  EXPECT_GT(c.text, 30);
  // Background has to outnumber ink, which rules out a cell flooded with the text colour.
  EXPECT_GT(c.back, c.text);
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST_P(GdiTextLayouts, TransparentLineLeavesTheBackground) {
  Canvas canvas(120, 60, GetParam().layout);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(TRANSPARENT);
  const char* text = "x= 785 漢字";
  SIZE size = Extent(canvas.dc(), text);
  ASSERT_TRUE(TextOutA(canvas.dc(), 20, 30, text, static_cast<int>(std::strlen(text))));
  Canvas::Census c = canvas.Count({20, 30, 20 + size.cx, 30 + size.cy});
  EXPECT_EQ(c.changedOutside, 0);
  // No background colour may appear in transparent mode, and no blended shade either; the pixels
  // between the strokes must still be paper.
  EXPECT_EQ(c.back + c.other, 0);
  EXPECT_GT(c.text, 30);
  EXPECT_GT(c.paper, c.text);
}

INSTANTIATE_TEST_SUITE_P(, GdiTextLayouts,
                         testing::Values(LayoutCase{plat::PixelLayout::Rgb565, "Rgb565"},
                                         LayoutCase{plat::PixelLayout::Rgb555, "Rgb555"},
                                         LayoutCase{plat::PixelLayout::Rgb888, "Rgb888"},
                                         LayoutCase{plat::PixelLayout::Xrgb8888, "Xrgb8888"},
                                         LayoutCase{plat::PixelLayout::Indexed8, "Indexed8"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiTextDraw, EachCharacterInksItsOwnAdvance) {
  Canvas canvas(80, 20, plat::PixelLayout::Xrgb8888);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(TRANSPARENT);
  // Five bytes for three characters: the literals are in a double-byte encoding, so the length is
  // in bytes and not in characters.
  ASSERT_TRUE(TextOutA(canvas.dc(), 0, 0, "A漢字", 5));
  auto inkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = x0; x < x1; ++x) n += canvas.At(x, y) == canvas.Native(kWhite);
    return n;
  };
  // The ranges are the advances laid end to end: "A" takes columns 0 to 5, the first kanji 6 to 16
  // and the second 17 to 27. A wrong advance or a glyph drawn at its neighbour's place empties one
  // range or inks the columns from 28 on.
  EXPECT_GT(inkIn(0, 6), 5);
  EXPECT_GT(inkIn(6, 17), 15);
  EXPECT_GT(inkIn(17, 28), 15);
  EXPECT_EQ(inkIn(28, 80), 0);
}

// Every pixel a glyph's spans name, and no other, at small sizes and at the
// large ones whose long runs are filled several pixels at a time.
TEST(GdiTextDraw, GlyphsInkExactlyTheirSpans) {
  const char* text = "漢字Ｗ田 il";
  for (LONG height : {12, 24, 48, 96}) {
    for (plat::PixelLayout layout : {plat::PixelLayout::Rgb565, plat::PixelLayout::Xrgb8888}) {
      SCOPED_TRACE(testing::Message() << height << " pixels, " << plat::BytesPerPixel(layout) * 8
                                      << " bits");
      // Has to hold the whole text even at 96 pixels, because the expected ink below is indexed
      // without any clipping.
      Canvas canvas(600, 120, layout);
      const LOGFONTA lf = MakeLogFont("標準ゴシック", height);
      canvas.Use(lf);
      canvas.Colors(TRANSPARENT);
      ASSERT_TRUE(TextOutA(canvas.dc(), 3, 2, text, static_cast<int>(std::strlen(text))));
      const plat::FontInstance* font = plat::ResolveFont(lf);
      ASSERT_NE(font, nullptr);
      // Expected picture, one flag per pixel in rows of 600, built from the glyph data without
      // going through the drawing code.
      std::vector<bool> ink(600 * 120, false);
      long long pen = 3;
      // The loop has no step of its own: NextCharCode moves i past the one or two bytes it
      // consumed.
      for (std::size_t i = 0; i < std::strlen(text);) {
        const plat::Glyph& g = font->GlyphOf(plat::NextCharCode(text, i));
        for (const plat::GlyphSpan& span : g.spans)
          for (int x = span.x0; x < span.x1; ++x)
            ink[static_cast<std::size_t>(2 + font->Ascent() - g.top + span.y) * 600 + pen + g.left +
                x] = true;
        pen += g.advance;
      }
      int wrong = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 600; ++x)
          wrong += (canvas.At(x, y) == canvas.Native(kWhite)) != ink[static_cast<std::size_t>(y) * 600 + x];
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(GdiTextDraw, UnderlineAndBold) {
  Canvas canvas(100, 40, plat::PixelLayout::Rgb565);
  LOGFONTA lf = MakeLogFont("標準ゴシック", 12);
  lf.lfUnderline = 1;
  canvas.Use(lf);
  canvas.Colors(OPAQUE);
  ASSERT_TRUE(TextOutA(canvas.dc(), 5, 5, "ab", 2));
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmUnderlined, 1);
  // The underline is the cell's bottom row at this size, under the whole text.
  for (int x = 5; x < 5 + 12; ++x) EXPECT_EQ(canvas.At(x, 5 + 11), canvas.Native(kWhite)) << x;

  // Bold: IPA Gothic has no bold face, so each glyph is smeared a pixel wider.
  LOGFONTA bold = MakeLogFont("標準ゴシック", 12);
  bold.lfWeight = FW_BOLD;
  canvas.Use(bold);
  // Each advance grows from 6 to 7, so measuring has to include the extra column or the following
  // glyph would overlap the smear. The height stays 12.
  EXPECT_EQ(Extent(canvas.dc(), "abc").cx, 3 * 7);
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(tm.tmHeight, 12);
}

// Inside the buffer, and around every pixel that changed.
bool Covers(const RECT& bounds, const RECT& changed, int width, int height) {
  if (bounds.left < 0 || bounds.top < 0 || bounds.right > width || bounds.bottom > height)
    return false;
  // With nothing drawn there is nothing to enclose, but the bounds must still have passed the
  // buffer check above.
  if (changed.left >= changed.right) return true;
  return bounds.left <= changed.left && bounds.top <= changed.top &&
         bounds.right >= changed.right && bounds.bottom >= changed.bottom;
}

// Runs each position twice, first opaque and underlined, then transparent and plain. For each it
// checks three things: the guard is untouched, the reported bounds enclose the changed pixels, and
// the opaque pass changes something exactly when the cell reaches the buffer.
TEST(GdiTextDraw, ClippedAtTheBufferEdgesWithoutWritingOutsideAndWithinItsBounds) {
  struct Case {
    int x, y;
    LONG escapement;
    bool visible;  // part of the opaque cell lies in the buffer
  };
  // Escapement is in tenths of a degree, counter-clockwise. Positions near INT_MAX and INT_MIN
  // would overflow if a width were added to them in plain int. Several turned lines start outside
  // the 40 x 20 buffer and run into it, such as the one at x = 45 that goes left at 1800, so the
  // start point alone cannot decide visibility.
  std::vector<Case> cases = {
      {-500, 0, 0, false},         {0, 100, 0, false},          {INT_MAX - 5, 0, 0, false},
      {INT_MIN, INT_MIN, 0, false}, {INT_MAX, INT_MAX, 300, false},
      {20, 0, 900, false},          // runs upwards, off the top
      {20, 19, 900, true},          {-5, 25, 450, true},         {45, 10, 1800, true},
      {-10, -5, 3150, true},
  };
  const char* text = "Wy 漢字 text";
  const int length = static_cast<int>(std::strlen(text));
  int width = 0;
  {
    // A throwaway canvas, because the width depends only on the font and is needed before the list
    // of cases can be finished.
    Canvas probe(4, 4, plat::PixelLayout::Rgb565);
    probe.Use(MakeLogFont("標準ゴシック", 12));
    width = Extent(probe.dc(), text).cx;
  }
  // Every offset across each edge, so that glyphs end up cut at every column
  // and row.
  auto upright = [&](int x, int y) {
    // The cell is half open, so touching an edge is not enough. At y = -12 the last row is -1 and
    // nothing shows, at y = -11 one row does; at the bottom y = 19 still shows a row and y = 20
    // none.
    bool visible = x < 40 && x + width > 0 && y < 20 && y + 12 > 0;
    cases.push_back({x, y, 0, visible});
  };
  for (int d = -width - 2; d <= 2; ++d) upright(d, 4);
  for (int d = -2; d <= 42; ++d) upright(d, 4);
  for (int d = -14; d <= 22; ++d) upright(3, d);

  for (plat::PixelLayout layout : {plat::PixelLayout::Rgb565, plat::PixelLayout::Rgb888,
                                   plat::PixelLayout::Xrgb8888}) {
    Canvas canvas(40, 20, layout);
    canvas.Colors(OPAQUE);
    // Enabled once for each canvas. The resets in the loop empty the rectangle but leave
    // accumulation switched on.
    SetBoundsRect(canvas.dc(), nullptr, DCB_ENABLE);
    for (bool opaque : {true, false}) {
      for (const Case& c : cases) {
        LOGFONTA lf = MakeLogFont("標準ゴシック", 12);
        lf.lfEscapement = c.escapement;
        lf.lfUnderline = opaque;
        canvas.Use(lf);
        SetBkMode(canvas.dc(), opaque ? OPAQUE : TRANSPARENT);
        canvas.Fill(kPaper);
        // Empties the bounds before each draw; otherwise an earlier case would still be in them
        // and a draw that hits nothing would report DCB_SET.
        SetBoundsRect(canvas.dc(), nullptr, DCB_RESET);
        EXPECT_TRUE(TextOutA(canvas.dc(), c.x, c.y, text, length));
        // Stops the whole test, since Fill does not restore the guard and every later case would
        // fail on the same damaged bytes.
        ASSERT_TRUE(canvas.GuardIntact()) << c.x << "," << c.y << " " << c.escapement;
        RECT changed = canvas.Changed(), bounds;
        const UINT state = GetBoundsRect(canvas.dc(), &bounds, 0);
        // The state must match the pixels exactly: text that is clipped away entirely may not mark
        // the bounds as set.
        EXPECT_EQ(state, changed.right > changed.left ? DCB_SET : DCB_RESET);
        EXPECT_TRUE(Covers(bounds, changed, 40, 20))
            << c.x << "," << c.y << " " << c.escapement << ": " << bounds.left << ","
            << bounds.top << "-" << bounds.right << "," << bounds.bottom;
        // In transparent mode a visible strip of the cell may hold no ink at all, so a change can
        // be predicted only when the background is painted too.
        if (!opaque) continue;
        EXPECT_EQ(changed.right > changed.left, c.visible) << c.x << "," << c.y;
      }
    }
  }
}

TEST(GdiBounds, AccumulateWhileEnabledAndResetOnRequest) {
  Canvas canvas(60, 30, plat::PixelLayout::Rgb565);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(TRANSPARENT);
  HDC dc = canvas.dc();
  RECT r;
  // Off until enabled.
  EXPECT_EQ(SetBoundsRect(dc, nullptr, DCB_RESET), DCB_DISABLE | DCB_RESET);
  TextOutA(dc, 2, 2, "ab", 2);
  EXPECT_EQ(GetBoundsRect(dc, &r, 0), DCB_RESET);
  EXPECT_EQ(SetBoundsRect(dc, nullptr, DCB_ENABLE), DCB_DISABLE | DCB_RESET);
  // Two lines make one rectangle around both.
  TextOutA(dc, 2, 2, "ab", 2);
  TextOutA(dc, 30, 15, "cd", 2);
  // The flag empties the rectangle after it has been copied out, which is why the next query finds
  // nothing. The returned state describes it as it was before the reset.
  EXPECT_EQ(GetBoundsRect(dc, &r, DCB_RESET), DCB_SET);
  EXPECT_TRUE(Covers(r, canvas.Changed(), 60, 30));
  // Only loose limits, because the bounds may be wider than the ink. They must begin near the
  // first line at x = 2 and reach beyond x = 30, where the second begins.
  EXPECT_LT(r.left, 10);
  EXPECT_GT(r.right, 30);
  EXPECT_EQ(GetBoundsRect(dc, &r, 0), DCB_RESET);
  EXPECT_EQ(r.right - r.left, 0);
  // Lines of a box, an empty one between them: around the two, not out to
  // the corner.
  canvas.Fill(kPaper);
  RECT box{20, 8, 60, 30};
  DrawTextA(dc, "ab\n\ncd", -1, &box, DT_NOPREFIX);
  EXPECT_EQ(GetBoundsRect(dc, &r, DCB_RESET), DCB_SET);
  EXPECT_TRUE(Covers(r, canvas.Changed(), 60, 30));
  // An empty line that added a rectangle at the origin would pull left and top to 0 and fail both
  // checks.
  EXPECT_GE(r.left, 18);
  EXPECT_GE(r.top, 8);
  // A rectangle added by hand; a shape counts the whole target.
  const RECT added{5, 6, 7, 8};
  // The earlier state is enabled but empty, because the query before it reset the rectangle. The
  // exact values returned next show that nothing else had been added.
  EXPECT_EQ(SetBoundsRect(dc, &added, DCB_ACCUMULATE), DCB_ENABLE | DCB_RESET);
  GetBoundsRect(dc, &r, DCB_RESET);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{5, 6, 7, 8}));
  Rectangle(dc, 1, 1, 4, 4);
  GetBoundsRect(dc, &r, 0);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 60, 30}));
  // Disabled again, drawing adds nothing.
  SetBoundsRect(dc, nullptr, DCB_DISABLE | DCB_RESET);
  TextOutA(dc, 2, 2, "ab", 2);
  EXPECT_EQ(GetBoundsRect(dc, &r, 0), DCB_RESET);
  // Zero signals failure and is distinct from DCB_RESET, which reports a valid but empty
  // rectangle.
  EXPECT_EQ(GetBoundsRect(nullptr, &r, 0), 0u);
  EXPECT_EQ(GetBoundsRect(dc, nullptr, 0), 0u);
}

TEST(GdiTextDraw, TurnedLineLiesAlongItsDirection) {
  // The line turns counter-clockwise around the top-left corner of its cell.
  struct Case {
    LONG escapement;
    RECT expected;  // relative to the reference point, for a w x 12 cell
  };
  Canvas probe(10, 10, plat::PixelLayout::Rgb565);
  probe.Use(MakeLogFont("標準ゴシック", 12));
  const char* text = "ABC漢字";
  // Three half-width and two full-width characters make 3 * 6 + 2 * 11 = 40, so at 900 the cell
  // covers (50, 10) to (62, 50).
  const int w = Extent(probe.dc(), text).cx;
  const Case cases[] = {
      {900, {0, -w, 12, 0}},      // upwards, the cell to the right of the point
      {1800, {-w, -12, 0, 0}},    // upside down, to the left
      {2700, {-12, 0, 0, w}},     // downwards
      {-900, {-12, 0, 0, w}},     // the same as 2700
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 100, plat::PixelLayout::Xrgb8888);
    LOGFONTA lf = MakeLogFont("標準ゴシック", 12);
    lf.lfEscapement = c.escapement;
    canvas.Use(lf);
    canvas.Colors(OPAQUE);
    ASSERT_TRUE(TextOutA(canvas.dc(), 50, 50, text, static_cast<int>(std::strlen(text))));
    RECT cell{50 + c.expected.left, 50 + c.expected.top, 50 + c.expected.right,
              50 + c.expected.bottom};
    Canvas::Census census = canvas.Count(cell);
    EXPECT_EQ(census.changedOutside, 0) << c.escapement;
    // Quarter turns map pixels onto pixels, so the turned cell must be filled without holes and
    // without spilling over its edges.
    EXPECT_EQ(census.paper + census.other, 0) << c.escapement;
    EXPECT_GT(census.text, 40) << c.escapement;
  }

  // At 45 degrees the cell runs up and to the right, inside the buffer.
  Canvas canvas(100, 100, plat::PixelLayout::Xrgb8888);
  LOGFONTA lf = MakeLogFont("標準ゴシック", 12);
  lf.lfEscapement = 450;
  canvas.Use(lf);
  canvas.Colors(OPAQUE);
  ASSERT_TRUE(TextOutA(canvas.dc(), 20, 80, text, static_cast<int>(std::strlen(text))));
  RECT changed = canvas.Changed();
  // The line's run along each axis, with 0.7071 for the cosine of 45 degrees: 40 * 0.7071 is
  // 28.28, cut to 28, plus 1 gives 29. The cell's own height of 12 adds about 8.5 more to the
  // right and downwards, which the slack of 10 allows for.
  int reach = static_cast<int>(w * 0.7071) + 1;
  EXPECT_GE(changed.left, 20);
  EXPECT_LE(changed.right, 20 + reach + 10);
  EXPECT_LE(changed.top, 80 - reach + 2);
  EXPECT_LE(changed.bottom, 80 + 10);
  EXPECT_GT(canvas.Count(changed).text, 40);
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(GdiDrawText, BreaksLinesAndMeasuresThem) {
  // Half-width characters are 6 pixels wide, full-width ones 11, lines 12.
  struct Case {
    const char* text;
    LONG width;
    UINT flags;
    int height;
    LONG widest;
  } cases[] = {
      {"aaa bbb ccc", 48, DT_WORDBREAK, 24, 42},    // "aaa bbb" / "ccc"
      {"aaa bbb ccc", 66, DT_WORDBREAK, 12, 66},    // exactly fits
      {"aaa    bbb", 30, DT_WORDBREAK, 24, 18},     // spaces at the break vanish
      {"aaa bbb ccc", 48, 0, 12, 66},               // no wrapping without the flag
      {"aaa bbb ccc", 48, DT_WORDBREAK | DT_SINGLELINE, 12, 66},
      {"あいうえお", 33, DT_WORDBREAK, 24, 33},     // between double-byte characters
      {"abあいう", 40, DT_WORDBREAK, 24, 34},       // "abあい" / "う"
      {"abcdefghij", 30, DT_WORDBREAK, 24, 30},     // a word too long is cut
      {"ab", 0, DT_WORDBREAK, 24, 6},               // at least a character a line
      {"a\nb\r\nc", 100, DT_WORDBREAK, 36, 6},
      {"a\n", 100, 0, 12, 6},                       // a final break adds no line
      {"a\n\nb", 100, 0, 36, 6},
      {"a\nb", 100, DT_SINGLELINE, 12, 12},         // breaks do not count
      {"&a", 100, 0, 12, 6},                        // the prefix is taken out
      {"&&a", 100, 0, 12, 12},
      {"&a", 100, DT_NOPREFIX, 12, 12},
      {"", 100, DT_WORDBREAK, 0, 0},
  };
  Canvas canvas(120, 60, plat::PixelLayout::Rgb565);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  // Opaque, so that a measuring call which did draw would paint whole cells and be caught by the
  // last check.
  canvas.Colors(OPAQUE);
  for (const Case& c : cases) {
    RECT r{10, 5, 10 + c.width, 50};
    int h = DrawTextA(canvas.dc(), c.text, -1, &r, c.flags | DT_CALCRECT);
    EXPECT_EQ(h, c.height) << c.text << " " << c.width;
    // The rectangle starts away from the origin to show that its top-left corner stays put.
    // DT_CALCRECT replaces the bottom of 50, and sets the right edge to the widest line, which can
    // be narrower or wider than the width passed in.
    EXPECT_EQ(r.bottom, 5 + c.height) << c.text << " " << c.width;
    EXPECT_EQ(r.right - r.left, c.widest) << c.text << " " << c.width;
  }
  // Measuring draws nothing.
  EXPECT_EQ(canvas.Changed().right, 0);
}

TEST(GdiDrawText, WrappedWordMovesToTheNextLine) {
  Canvas canvas(100, 60, plat::PixelLayout::Rgb565);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(OPAQUE);
  // 48 pixels wide, which holds "aaa bbb" but not the third word.
  RECT r{10, 5, 58, 55};
  EXPECT_EQ(DrawTextA(canvas.dc(), "aaa bbb ccc", -1, &r, DT_WORDBREAK | DT_NOPREFIX), 24);
  // Line cells: "aaa bbb" 42 pixels at y 5, "ccc" 18 pixels at y 17.
  Canvas::Census first = canvas.Count({10, 5, 52, 17});
  EXPECT_EQ(first.paper + first.other, 0);
  RECT changed = canvas.Changed();
  EXPECT_EQ(changed.left, 10);
  EXPECT_EQ(changed.top, 5);
  EXPECT_EQ(changed.right, 52);
  EXPECT_EQ(changed.bottom, 29);
  // Row 20 belongs to the second line. Its opaque background ends with the word at x = 28 and must
  // not run on to the width of the first line.
  for (int x = 28; x < 52; ++x) EXPECT_EQ(canvas.At(x, 20), canvas.Native(kPaper)) << x;
}

TEST(GdiDrawText, AlignsLinesAndClipsToTheRectangle) {
  struct Case {
    UINT flags;
    LONG cellLeft;
  } cases[] = {{0, 10}, {DT_CENTER, 10 + (100 - 12) / 2}, {DT_RIGHT, 110 - 12}};
  for (const Case& c : cases) {
    Canvas canvas(130, 40, plat::PixelLayout::Xrgb8888);
    canvas.Use(MakeLogFont("標準ゴシック", 12));
    canvas.Colors(OPAQUE);
    RECT r{10, 4, 110, 30};
    EXPECT_EQ(DrawTextA(canvas.dc(), "ab", 2, &r, c.flags), 12);
    RECT changed = canvas.Changed();
    EXPECT_EQ(changed.left, c.cellLeft) << c.flags;
    EXPECT_EQ(changed.right, c.cellLeft + 12) << c.flags;
    EXPECT_EQ(changed.top, 4);
    EXPECT_EQ(changed.bottom, 16);
  }

  // Text wider than the rectangle is cut at its edges unless DT_NOCLIP.
  for (UINT noclip : {0u, static_cast<UINT>(DT_NOCLIP)}) {
    Canvas canvas(130, 40, plat::PixelLayout::Xrgb8888);
    canvas.Use(MakeLogFont("標準ゴシック", 12));
    canvas.Colors(OPAQUE);
    RECT r{10, 4, 40, 10};
    DrawTextA(canvas.dc(), "abcdefghij", -1, &r, DT_SINGLELINE | noclip);
    RECT changed = canvas.Changed();
    // Ten characters need 60 pixels and one line needs 12, so unclipped text ends at 10 + 60 = 70
    // and 4 + 12 = 16. The rectangle cuts it at 40 and 10.
    EXPECT_EQ(changed.right, noclip ? 70 : 40);
    EXPECT_EQ(changed.bottom, noclip ? 16 : 10);
  }
}

TEST(GdiDrawText, PrefixUnderlinesTheNextCharacter) {
  Canvas canvas(60, 30, plat::PixelLayout::Rgb565);
  canvas.Use(MakeLogFont("標準ゴシック", 12));
  canvas.Colors(TRANSPARENT);
  RECT r{0, 0, 60, 30};
  DrawTextA(canvas.dc(), "a&bc", -1, &r, 0);
  // The underline row (the cell's last) is set under "b" only.
  for (int x = 0; x < 18; ++x) {
    bool under = canvas.At(x, 11) == canvas.Native(kWhite);
    EXPECT_EQ(under, x >= 6 && x < 12) << x;
  }
}

TEST(GdiFontMapping, DefaultNamesAndFontconfigNames) {
  EXPECT_EQ(Resolved("標準明朝", SHIFTJIS_CHARSET)->family, "IPAMincho");
  EXPECT_EQ(Resolved("標準ゴシック", SHIFTJIS_CHARSET)->family, "IPAGothic");
  // Any other name is fontconfig's, given in code page 932.
  EXPECT_EQ(Resolved("IPA明朝", SHIFTJIS_CHARSET)->family, "IPAMincho");
  EXPECT_EQ(Resolved("IPAPGothic", SHIFTJIS_CHARSET)->family, "IPAPGothic");
  // The empty name is the Japanese sans face.
  EXPECT_EQ(Resolved("", SHIFTJIS_CHARSET)->family.rfind("IPA", 0), 0u);
  EXPECT_EQ(Resolved("", SHIFTJIS_CHARSET)->metrics.tmCharSet, SHIFTJIS_CHARSET);

  // The bootstrap installs DejaVu as the Latin face.
  ASSERT_TRUE(HasFamily("DejaVu Serif"));
  const plat::FontInstance* latin = Resolved("DejaVu Serif", ANSI_CHARSET);
  EXPECT_EQ(latin->family, "DejaVu Serif");
  EXPECT_EQ(latin->metrics.tmCharSet, ANSI_CHARSET);
  // Shift-JIS asked of a face without it: the character set wins.
  const plat::FontInstance* japanese = Resolved("DejaVu Serif", SHIFTJIS_CHARSET);
  EXPECT_EQ(japanese->family.rfind("IPA", 0), 0u) << japanese->family;
  EXPECT_EQ(japanese->metrics.tmCharSet, SHIFTJIS_CHARSET);
}

TEST(GdiFontMapping, EqualLogFontsShareOneFont) {
  LOGFONTA a = MakeLogFont("標準ゴシック", 12);
  LOGFONTA b = a;
  // The name is six double-byte characters, 12 bytes, with its NUL at index 12. The bytes from 13
  // on are not part of the name and must not count when two requests are compared.
  std::memset(b.lfFaceName + 13, 'x', LF_FACESIZE - 13);  // bytes after the NUL
  b.lfQuality = 3;
  HFONT fa = CreateFontIndirectA(&a);
  HFONT fb = CreateFontIndirectA(&b);
  ASSERT_NE(fa, fb);
  // Each call returns its own handle, but both point to one font instance. A different quality
  // does not split them, while one pixel of height does.
  EXPECT_EQ(fa->instance, fb->instance);
  LOGFONTA c = a;
  c.lfHeight = 13;
  HFONT fc = CreateFontIndirectA(&c);
  EXPECT_NE(fc->instance, fa->instance);
  for (HFONT f : {fa, fb, fc}) EXPECT_TRUE(DeleteObject(f));
}

// Selects no font of its own, so the text must come out in whatever a new context starts with.
TEST(GdiFontMapping, StockFontDrawsInAFreshContext) {
  Canvas canvas(80, 30, plat::PixelLayout::Rgb565);
  canvas.Colors(TRANSPARENT);
  ASSERT_TRUE(TextOutA(canvas.dc(), 2, 2, "Text", 4));
  EXPECT_GT(canvas.Count({0, 0, 80, 30}).text, 20);
}

struct Enumerated {
  std::vector<std::string> names;
  std::vector<BYTE> charSets;
  // No list can have a size of -1, so by default the enumeration is never cut short.
  int stopAfter = -1;
};

// The caller's Enumerated travels through the LPARAM. Returning 0 ends the enumeration, and 7 is
// simply a nonzero value that can be recognised when EnumFontsA hands back the last callback
// result.
int CollectFont(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data) {
  auto* e = reinterpret_cast<Enumerated*>(data);
  EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
  EXPECT_GT(tm->tmHeight, 0);
  EXPECT_EQ(lf->lfCharSet, tm->tmCharSet);
  EXPECT_EQ(lf->lfFaceName[LF_FACESIZE - 1], '\0');
  e->names.emplace_back(lf->lfFaceName);
  e->charSets.push_back(lf->lfCharSet);
  if (static_cast<int>(e->names.size()) == e->stopAfter) return 0;
  return 7;
}

TEST(GdiEnumFonts, ReportsEveryFamilyOnceWithItsCharacterSet) {
  Canvas canvas(4, 4, plat::PixelLayout::Rgb565);
  Enumerated all;
  EXPECT_EQ(EnumFontsA(canvas.dc(), nullptr, CollectFont, reinterpret_cast<LPARAM>(&all)), 7);
  ASSERT_GE(all.names.size(), 2u);
  // Returns the first index with that name, or -1. The uniqueness check depends on this: a
  // repeated name would be found at its earlier place, so its own index would not match.
  auto find = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < all.names.size(); ++i)
      if (all.names[i] == name) return static_cast<int>(i);
    return -1;
  };
  int gothic = find("IPAゴシック");
  ASSERT_GE(gothic, 0);
  EXPECT_EQ(all.charSets[gothic], SHIFTJIS_CHARSET);
  EXPECT_GE(find("IPA明朝"), 0);
  if (HasFamily("DejaVu Sans")) {
    int sans = find("DejaVu Sans");
    ASSERT_GE(sans, 0);
    EXPECT_EQ(all.charSets[sans], ANSI_CHARSET);
  }
  for (std::size_t i = 0; i < all.names.size(); ++i)
    EXPECT_EQ(find(all.names[i]), static_cast<int>(i)) << all.names[i] << " twice";

  // A reported name makes that face again.
  const plat::FontInstance* f = Resolved(all.names[gothic].c_str(), SHIFTJIS_CHARSET);
  EXPECT_EQ(f->family, "IPAGothic");

  Enumerated two;
  two.stopAfter = 2;
  // The callback's 0 must be returned as it is, with no further call after the second name.
  EXPECT_EQ(EnumFontsA(canvas.dc(), nullptr, CollectFont, reinterpret_cast<LPARAM>(&two)), 0);
  EXPECT_EQ(two.names.size(), 2u);

  Enumerated one;
  EXPECT_EQ(EnumFontsA(canvas.dc(), "IPAゴシック", CollectFont, reinterpret_cast<LPARAM>(&one)), 7);
  EXPECT_EQ(one.names, std::vector<std::string>{"IPAゴシック"});
}

TEST(GdiText, BadArgumentsFailWithoutDrawing) {
  Canvas canvas(40, 20, plat::PixelLayout::Rgb565);
  canvas.Colors(OPAQUE);
  HDC dc = canvas.dc();
  HDC dead = plat::NewDeviceContext();
  // Freed at once, so that the calls below get a handle which once was valid. They must tell it
  // from a live context and fail.
  plat::FreeDeviceContext(dead);
  SIZE size;
  TEXTMETRICA tm;
  RECT r{0, 0, 40, 20};
  EXPECT_FALSE(TextOutA(dc, 0, 0, "abc", -1));
  EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
  EXPECT_FALSE(TextOutA(dead, 0, 0, "abc", 3));
  // A length of zero is valid and succeeds, unlike a negative one, but it must leave no mark
  // either.
  EXPECT_TRUE(TextOutA(dc, 0, 0, "abc", 0));
  EXPECT_EQ(DrawTextA(dc, "abc", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(dc, nullptr, -1, &r, 0), 0);
  EXPECT_EQ(DrawTextA(dead, "abc", -1, &r, 0), 0);
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "abc", 3, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "abc", -2, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dead, "abc", 3, &size));
  EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
  EXPECT_FALSE(GetTextMetricsA(dead, &tm));
  EXPECT_EQ(EnumFontsA(dc, nullptr, nullptr, 0), 0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  // Covers all the calls above at once. The opaque mode would turn even a blank cell into changed
  // pixels.
  EXPECT_EQ(canvas.Changed().right, 0);

  // A lead byte with no trail byte is drawn as what it is, within its length.
  char lone[] = {'A', '\x82', 'Z'};
  EXPECT_TRUE(TextOutA(dc, 0, 0, lone, 2));
  EXPECT_TRUE(canvas.GuardIntact());
  // Absurd sizes are held to something drawable.
  LOGFONTA huge = MakeLogFont("標準ゴシック", INT_MIN);
  canvas.Use(huge);
  EXPECT_TRUE(TextOutA(dc, 0, 0, "A", 1));
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(GdiText, WithoutAnyFontTextCallsFail) {
  // Replaces the fonts of the whole process. The null passed near the end brings the usual ones
  // back, and without it text in later tests would fail too.
  plat::UseFontFolder("/nonexistent/fonts");
  Canvas canvas(40, 20, plat::PixelLayout::Rgb565);
  canvas.Colors(OPAQUE);
  HFONT font = canvas.Use(MakeLogFont("標準ゴシック", 12));
  ASSERT_NE(font, nullptr);
  // Creating a font still succeeds when no face can be found. The handle just has no instance, and
  // it is the text calls that report the failure.
  EXPECT_EQ(font->instance, nullptr);
  SIZE size;
  TEXTMETRICA tm;
  RECT r{0, 0, 40, 20};
  EXPECT_FALSE(TextOutA(canvas.dc(), 0, 0, "abc", 3));
  EXPECT_EQ(DrawTextA(canvas.dc(), "abc", -1, &r, DT_CALCRECT), 0);
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "abc", 3, &size));
  EXPECT_FALSE(GetTextMetricsA(canvas.dc(), &tm));
  Enumerated none;
  // Zero here comes from the callback never having run, which the empty list confirms; CollectFont
  // would have returned 7.
  EXPECT_EQ(EnumFontsA(canvas.dc(), nullptr, CollectFont, reinterpret_cast<LPARAM>(&none)), 0);
  EXPECT_TRUE(none.names.empty());
  EXPECT_EQ(canvas.Changed().right, 0);
  plat::UseFontFolder(nullptr);
  // Shows that the installed fonts can be found again, so the switch leaves no trace for other
  // tests.
  EXPECT_NE(plat::ResolveFont(MakeLogFont("標準ゴシック", 12)), nullptr);
}

// Tries both sides of each limit of the two lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC. The
// values between them include the single-byte katakana, and 0x5C is a valid trail byte but never a
// lead.
TEST(GdiText, LeadBytes) {
  struct Case {
    BYTE c;
    BOOL lead;
  } cases[] = {{'A', FALSE}, {0x5C, FALSE}, {0x80, FALSE}, {0x81, TRUE}, {0x9F, TRUE},
               {0xA0, FALSE}, {0xDF, FALSE}, {0xE0, TRUE}, {0xFC, TRUE}, {0xFD, FALSE}};
  // The cast makes a failure print the number; a BYTE would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByte(c.c), c.lead) << int(c.c);
}

}  // namespace
