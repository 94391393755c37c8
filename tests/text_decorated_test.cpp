// Decorated text on the test host's display: glyph cells from the font's own
// extents, hanging punctuation, the stops, the decorations' pixels, the
// averaging of the smooth variant at each depth, and the typewriter reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "support/display.h"
#include "support/program.h"
#include "support/prose.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

using Box = std::array<LONG, 4>;

Box B(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The cells of the last text, entry 1 on.
std::vector<Box> Cells() {
  std::vector<Box> out;
  for (int k = 1; k < GlyphRectCount; ++k) out.push_back(B(GlyphRects[k]));
  return out;
}

// Measured with the bracket's font, as the layout measures.
SIZE Extent(const char* glyph) {
  SIZE s{0, 0};
  EXPECT_TRUE(GetTextExtentPoint32A(TextDC, glyph, static_cast<int>(std::strlen(glyph)), &s));
  return s;
}

// Whether any pixel of the surface within the rectangle is not black.
bool Inked(IDirectDrawSurface* surface, int left, int top, int right, int bottom) {
  int width = 0;
  std::vector<std::uint32_t> px = SurfacePixels(surface, &width);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (px[static_cast<std::size_t>(y) * width + x] != 0) return true;
  return false;
}

IDirectDrawSurface* TextObject() { return DrawObjectTable[2].surface; }

class Decorated : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
  }
  void Begin(int height) {
    zuFont::BeginText(1, height, 0, 0, 0, 0);
    zuFont::SetTextColors(0xFFFFFF, 0x0000FF, 1);
  }
  void BeginSmooth(int height) {
    zuFont::BeginSmoothText(1, height);
    zuFont::SetTextColors(0xFFFFFF, 0x0000FF, 1);
  }
  Program p;
};

TEST_F(Decorated, CellsFollowTheFontsExtentsAndWrapPastTheRightEdge) {
  Begin(16);
  const SIZE a = Extent("あ"), i = Extent("い"), A = Extent("A"), b = Extent("B");
  const int h = a.cy;
  ASSERT_LE(h, FontHeight + 3);
  const int line = FontHeight + 3;  // the spacing is the larger
  // "あいA" ends exactly at the right edge and stays; "B" passes it.
  const int left = 10, top = 20, right = left + a.cx + i.cx + A.cx;
  zuFont::DrawDecoratedText(left, top, right, 500, "あいAB\nう", 3);
  const std::vector<Box> expected = {
      {left, top, left + a.cx, top + h},
      {left + a.cx, top, left + a.cx + i.cx, top + h},
      {left + a.cx + i.cx, top, right, top + h},
      {left, top + line, left + b.cx, top + line + h},
      // The line break has no cell of its own.
      {left, top + 2 * line, left + Extent("う").cx, top + 2 * line + h},
  };
  EXPECT_EQ(Cells(), expected);
  EXPECT_EQ(B(GlyphRects[0]), (Box{left, top, right, top + 2 * line + h}));
  // Composed in object 2 and shown at the same place at once.
  EXPECT_TRUE(Inked(TextObject(), left, top + line, left + b.cx, top + line + h));
  EXPECT_TRUE(Inked(BackSurface, left, top + line, left + b.cx, top + line + h));
  EXPECT_FALSE(Inked(BackSurface, 0, 0, 800, top));
  EXPECT_EQ(DecoratedTextImmediate, 1);
  // The bracket is open again on the back surface, with a font to measure.
  EXPECT_EQ(Extent("あ").cx, a.cx);
  zuFont::EndText();
  HDC dc;
  ASSERT_EQ(BackSurface->GetDC(&dc), DD_OK);
  BackSurface->ReleaseDC(dc);
  ASSERT_EQ(TextObject()->GetDC(&dc), DD_OK);
  TextObject()->ReleaseDC(dc);
}

// The plain variant's line height only grows within a call; the smooth one
// starts each segment at the base height again.
TEST_F(Decorated, LineHeightsOfThePlainCallAndOfEachSmoothSegment) {
  Begin(16);
  // The shadow makes cells one taller than the base line height; a line
  // that holds only a break keeps that height.
  const int h = Extent("あ").cy + 1;
  ASSERT_GT(h, FontHeight);
  zuFont::DrawDecoratedText(0, 0, 400, 500, "あ\n\nい", kTextShadow);
  ASSERT_EQ(GlyphRectCount, 3);
  EXPECT_EQ(GlyphRects[2].top, 2 * h);
  zuFont::EndText();

  BeginSmooth(16);
  // Two taller in double-size pixels; the segment of the second break is
  // back at the base.
  const int tall = Extent("あ").cy + 2;
  ASSERT_GT(tall, FontHeight);
  zuFont::DrawSmoothText(0, 0, 400, 500, "あ\n\nい", kTextShadow);
  ASSERT_EQ(GlyphRectCount, 3);
  EXPECT_EQ(GlyphRects[2].top, tall / 2 + FontHeight / 2);
  // The line spacing adds to the base height, in double-size pixels too.
  zuFont::DrawSmoothText(0, 0, 400, 500, "あ\nい", 9);
  EXPECT_EQ(GlyphRects[2].top, (FontHeight + 9) / 2);
  zuFont::EndSmoothText();
}

// Each glyph of the list hangs past the right edge; a glyph not listed moves
// to the next line.
TEST_F(Decorated, PunctuationHangsAtTheLineEndAndOtherGlyphsMoveOn) {
  Begin(16);
  const SIZE a = Extent("あ");
  const int left = 30, top = 40, right = left + 2 * a.cx, line = FontHeight;
  struct Case {
    const char* glyph;
    bool hangs;
  };
  const Case cases[] = {
      {"、", true}, {"。", true}, {"，", true}, {"．", true}, {"・", true}, {"…", true},
      {"‥", true},  {"”", true},  {"’", true},  {"（", true}, {"」", true}, {",", true},
      {".", true},  {"　", true}, {" ", true},  {"う", false}, {"「", false}, {"!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    const int cx = Extent(c.glyph).cx;
    const int after = Extent("い").cx;
    zuFont::DrawDecoratedText(left, top, right, 500, (std::string("ああ") + c.glyph + "い").c_str(),
                              0);
    std::vector<Box> expected = {{left, top, left + a.cx, top + a.cy},
                                 {left + a.cx, top, right, top + a.cy}};
    if (c.hangs) {
      // No cell, but drawn beyond the edge, and the box takes it in.
      expected.push_back({left, top + line, left + after, top + line + a.cy});
      EXPECT_EQ(GlyphRects[0].right, right + cx);
      const bool visible = c.glyph[0] != ' ' && std::strcmp(c.glyph, "　") != 0;
      EXPECT_EQ(Inked(TextObject(), right, top, right + cx, top + a.cy), visible);
    } else {
      expected.push_back({left, top + line, left + cx, top + line + a.cy});
      expected.push_back({left + cx, top + line, left + cx + after, top + line + a.cy});
      EXPECT_FALSE(Inked(TextObject(), right, top, 800, top + a.cy));
    }
    EXPECT_EQ(Cells(), expected);
  }
}

TEST_F(Decorated, LayingOutStopsWhenTheNextLineWouldReachTheBottom) {
  Begin(16);
  const SIZE a = Extent("あ");
  const int line = FontHeight;
  struct Case {
    int bottom;
    int cells;
  };
  // Two glyphs a line; the stop comes after a wrap, when y + line >= bottom.
  for (Case c : {Case{2 * line, 2}, Case{2 * line + 1, 4}, Case{3 * line, 4}, Case{3 * line + 1, 6}}) {
    SCOPED_TRACE(c.bottom);
    zuFont::DrawDecoratedText(0, 0, 2 * a.cx, c.bottom, "あいうえおかきく", 0);
    EXPECT_EQ(GlyphRectCount - 1, c.cells);
  }
  // A line that never wraps is not stopped by the bottom.
  zuFont::DrawDecoratedText(0, 0, 800, 1, "あいうえお", 0);
  EXPECT_EQ(GlyphRectCount - 1, 5);
  // A glyph wider than the whole box never shows.
  zuFont::DrawDecoratedText(0, 0, a.cx - 1, 0x7FFFFFFF, "あい", 0);
  EXPECT_EQ(GlyphRectCount, 1);
  EXPECT_FALSE(Inked(TextObject(), 0, 0, 800, 600));
}

// The glyph's own pixels, drawn by TextOutA alone into object 0 at (8, 8).
std::vector<std::uint32_t> GlyphMask(const char* glyph) {
  zuDraw::ClearObject(0);
  HDC dc;
  EXPECT_EQ(DrawObjectTable[0].surface->GetDC(&dc), DD_OK);
  HFONT font = CreateFontIndirectA(TextLogFont);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0xFFFFFF);
  TextOutA(dc, 8, 8, glyph, static_cast<int>(std::strlen(glyph)));
  SelectObject(dc, old);
  DeleteObject(font);
  DrawObjectTable[0].surface->ReleaseDC(dc);
  return SurfacePixels(DrawObjectTable[0].surface);
}

TEST_F(Decorated, ShadowAndThickeningPixelsAndCells) {
  Begin(12);
  const SIZE s = Extent("田");
  const std::vector<std::uint32_t> mask = GlyphMask("田");
  const std::uint32_t text = Rgb565(255, 255, 255), shadow = Rgb565(255, 0, 0);
  auto set = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < 800 && y < 600 && mask[y * 800 + x] != 0;
  };
  struct Case {
    int flags;
    std::vector<std::array<int, 2>> textAt;  // offsets the glyph is drawn at
    std::array<int, 2> shadowAt;             // {0, 0}: no shadow
    int wider, taller;
  };
  const Case cases[] = {
      {0, {{0, 0}}, {0, 0}, 0, 0},
      {kTextShadow, {{0, 0}}, {1, 1}, 1, 1},
      {kTextThickenRight, {{0, 0}, {1, 0}}, {0, 0}, 1, 0},
      {kTextThickenDown, {{0, 0}, {0, 1}}, {0, 0}, 0, 1},
      {kTextThickenRight | kTextThickenDown, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0}, 1, 1},
      {kTextShadow | kTextThickenRight, {{0, 0}, {1, 0}}, {2, 1}, 2, 1},
      {kTextShadow | kTextThickenDown, {{0, 0}, {0, 1}}, {1, 2}, 1, 2},
      {kTextShadow | kTextThickenRight | kTextThickenDown,
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {2, 2},
       2,
       2},
      // Bits above the low 16 are not looked at.
      {0x10000 | kTextShadow, {{0, 0}}, {1, 1}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    zuFont::DrawDecoratedText(8, 8, 200, 200, "田", c.flags);
    ASSERT_EQ(GlyphRectCount, 2);
    EXPECT_EQ(B(GlyphRects[1]), (Box{8, 8, 8 + s.cx + c.wider, 8 + s.cy + c.taller}));
    const std::vector<std::uint32_t> got = SurfacePixels(TextObject());
    int wrong = 0, textPixels = 0, shadowPixels = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        bool isText = false;
        for (auto [ox, oy] : c.textAt) isText = isText || set(x - ox, y - oy);
        const bool isShadow = c.shadowAt[0] > 0 && set(x - c.shadowAt[0], y - c.shadowAt[1]);
        const std::uint32_t want = isText ? text : isShadow ? shadow : 0;
        textPixels += want == text;
        shadowPixels += want == shadow;
        wrong += got[y * 800 + x] != want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(textPixels, 10);
    if (c.shadowAt[0] > 0) {
      EXPECT_GT(shadowPixels, 3);
    }
  }
}

TEST_F(Decorated, NearBlackColoursBecomeSixteenSixteenSixteen) {
  Begin(12);
  struct Case {
    COLORREF given, kept;
  };
  for (Case c : {Case{0x000000, 0x101010}, Case{0x0F0F0F, 0x101010}, Case{0x00000F10, 0x00000F10},
                 Case{0x001000, 0x001000}, Case{0x100000, 0x100000},
                 Case{0x000F00, 0x101010}}) {
    zuFont::SetTextColors(c.given, c.given, 1);
    zuFont::DrawDecoratedText(0, 0, 200, 200, "田", kTextShadow);
    EXPECT_EQ(TextColor, c.kept) << c.given;
    EXPECT_EQ(TextBackColor, c.kept) << c.given;
  }
  // Black text is drawn, not keyed away.
  zuFont::SetTextColors(0, 0, 1);
  zuFont::DrawDecoratedText(0, 0, 200, 200, "田", 0);
  bool grey = false;
  for (std::uint32_t v : SurfacePixels(BackSurface)) grey = grey || v == Rgb565(16, 16, 16);
  EXPECT_TRUE(grey);
}

TEST_F(Decorated, PrepareFillsObjectTwoButLeavesTheBackSurface) {
  Begin(16);
  zuFont::PrepareDecoratedText(0, 0, 400, 400, kProseSample, kTextShadow);
  EXPECT_GT(GlyphRectCount, 20);
  EXPECT_TRUE(Inked(TextObject(), 0, 0, 400, 400));
  EXPECT_FALSE(Inked(BackSurface, 0, 0, 800, 600));
  EXPECT_EQ(DecoratedTextImmediate, 1);  // for the next text
  zuFont::EndText();

  BeginSmooth(16);
  zuFont::PrepareSmoothText(0, 0, 400, 400, kProseSample, 0);
  EXPECT_TRUE(Inked(TextObject(), 0, 0, 400, 400));
  EXPECT_FALSE(Inked(BackSurface, 0, 0, 800, 600));
  EXPECT_EQ(DecoratedTextImmediate, 1);
  zuFont::EndSmoothText();
}

// ---- The smooth variant ----

TEST_F(Decorated, SmoothCellsAreHalvedExtentsAndWrapWhenTheEdgeIsReached) {
  BeginSmooth(12);
  const SIZE a = Extent("あ"), i = Extent("い"), x = Extent("a");
  auto even = [](int v) { return v % 2 ? v + 1 : v; };
  const int ax = even(a.cx) + 2, ay = even(a.cy) + 2;  // with the shadow
  const int ix = even(i.cx) + 2;
  const int line = FontHeight + 1;  // double-size pixels
  const int lineStep = std::max(line, ay) / 2;
  // The second glyph ends exactly at the right edge: that is already a wrap.
  const int left = 16, top = 10, right = left + ax / 2 + ix / 2;
  zuFont::DrawSmoothText(left, top, right, 300, "あいa", kTextShadow | 1);
  const std::vector<Box> expected = {
      {left, top, left + ax / 2, top + ay / 2},
      {left, top + lineStep, left + ix / 2, top + lineStep + ay / 2},
      {left + ix / 2, top + lineStep, left + ix / 2 + (even(x.cx) + 2) / 2,
       top + lineStep + (even(x.cy) + 2) / 2},
  };
  EXPECT_EQ(Cells(), expected);
  EXPECT_TRUE(Inked(TextObject(), left, top, left + ax / 2, top + ay / 2));
  EXPECT_TRUE(Inked(BackSurface, left, top + lineStep, right, top + lineStep + ay / 2));
  // The same text in the plain variant keeps "い" on the first line.
  zuFont::EndSmoothText();
  Begin(24);
  const SIZE pa = Extent("あ"), pi = Extent("い");
  zuFont::DrawDecoratedText(left, top, left + pa.cx + pi.cx, 300, "あいう", 0);
  EXPECT_EQ(GlyphRects[2].top, top);
  EXPECT_EQ(GlyphRects[3].top, top + FontHeight);
}

// Each glyph of the smooth variant is the glyph drawn at double size and
// averaged down, segment by segment, against the back surface.
TEST_F(Decorated, SmoothTextIsTheDoubleSizeGlyphAveragedDown) {
  zuDraw::FillRect(0, 0, 800, 600, Rgb565(40, 80, 120));
  BeginSmooth(16);
  const SIZE s = Extent("田");
  // With the shadow, two double-size pixels wider and taller.
  const int w = s.cx + s.cx % 2 + 2;
  const int h = std::max(FontHeight, s.cy + s.cy % 2 + 2);
  zuFont::EndSmoothText();
  // By hand, one segment a line: the shadow two pixels down and right in
  // the background colour, the glyph over it at (0, 0), averaged down to
  // its line; the buffer cleared in between.
  zuDraw::ClearObject(2);
  int y = 20;
  for (const char* glyph : {"■", "田"}) {
    zuDraw::ClearObject(3);
    zuFont::BeginSmoothText(1, 16);
    zuFont::SetTextColors(0x0000FF, 0, 1);
    zuFont::PutText(2, 2, glyph);
    zuFont::SetTextColors(0xFFFFFF, 0x0000FF, 1);
    zuFont::PutText(0, 0, glyph);
    zuFont::EndSmoothText();
    zuFont::SmoothLine(30, y, 0, 0, w, h);
    y += h / 2;
  }
  const std::vector<std::uint32_t> expected = SurfacePixels(TextObject());

  BeginSmooth(16);
  // What the text buffer held before takes no part.
  zuFont::PutText(0, 0, "■■■■");
  zuFont::DrawSmoothText(30, 20, 400, 300, "■\n田", kTextShadow);
  zuFont::EndSmoothText();
  EXPECT_EQ(SurfacePixels(TextObject()), expected);
  EXPECT_TRUE(Inked(TextObject(), 30, 20 + h / 2, 30 + w / 2, 20 + h));
}

TEST_F(Decorated, SmoothCellsGrowWithTheDecorations) {
  BeginSmooth(12);
  const SIZE s = Extent("田");
  const int ex = s.cx + s.cx % 2, ey = s.cy + s.cy % 2;
  struct Case {
    int flags;
    int wider, taller;  // double-size pixels added to the even extent
  };
  for (Case c : {Case{0, 0, 0}, Case{kTextShadow, 2, 2}, Case{kTextThickenRight, 1, 0},
                 Case{kTextThickenDown, 0, 1},
                 Case{kTextShadow | kTextThickenRight | kTextThickenDown, 3, 3}}) {
    SCOPED_TRACE(c.flags);
    zuFont::DrawSmoothText(10, 10, 700, 300, "田田田", c.flags);
    const int step = ex + c.wider, tall = (ey + c.taller) / 2;
    const std::vector<Box> expected = {
        {10, 10, 10 + step / 2, 10 + tall},
        {10 + step / 2, 10, 10 + step / 2 + step / 2, 10 + tall},
        {10 + 2 * step / 2, 10, 10 + 2 * step / 2 + step / 2, 10 + tall},
    };
    EXPECT_EQ(Cells(), expected);
  }
}

TEST_F(Decorated, SmoothPunctuationHangsAndAKanjiMovesOn) {
  BeginSmooth(12);
  const SIZE a = Extent("あ");
  const int half = (a.cx + a.cx % 2) / 2, tall = (a.cy + a.cy % 2) / 2;
  const int step = std::max(FontHeight, 2 * tall) / 2;
  // Two glyphs end one pixel short of the edge; the third reaches it.
  const int left = 0, top = 0, right = left + 2 * half + 1;
  zuFont::DrawSmoothText(left, top, right, 300, "ああ。い", 0);
  ASSERT_EQ(GlyphRectCount, 4);  // no cell for the hanging mark
  EXPECT_EQ(B(GlyphRects[3]), (Box{left, top + step, left + half, top + step + tall}));
  EXPECT_EQ(GlyphRects[0].right, 3 * half);
  EXPECT_TRUE(Inked(TextObject(), 2 * half, 0, 3 * half, tall));

  zuFont::DrawSmoothText(left, top, right, 300, "ああ字い", 0);
  ASSERT_EQ(GlyphRectCount, 5);
  EXPECT_EQ(B(GlyphRects[3]), (Box{left, top + step, left + half, top + step + tall}));
  EXPECT_EQ(B(GlyphRects[4]), (Box{left + half, top + step, left + 2 * half, top + step + tall}));
  EXPECT_FALSE(Inked(TextObject(), 2 * half, 0, 800, step));
}

TEST_F(Decorated, SmoothTextIsCutAtTheBottom) {
  BeginSmooth(16);
  // A bottom through the first line (16 pixels tall): rows from it on stay
  // empty.
  for (int bottom : {28, 30}) {
    SCOPED_TRACE(bottom);
    zuFont::DrawSmoothText(0, 20, 400, bottom, "田田田", 0);
    EXPECT_EQ(GlyphRects[0].bottom, bottom);
    EXPECT_TRUE(Inked(TextObject(), 0, bottom - 2, 400, bottom));
    EXPECT_FALSE(Inked(TextObject(), 0, bottom, 400, 60));
  }
  // With a bottom below the first line, the second line is laid out and cut.
  const SIZE a = Extent("田");
  const int w = (a.cx + a.cx % 2) / 2;
  zuFont::DrawSmoothText(0, 0, 2 * w + 1, FontHeight / 2 + 4, "田田田田", 0);
  EXPECT_EQ(GlyphRects[0].bottom, FontHeight / 2 + 4);
  EXPECT_TRUE(Inked(TextObject(), 0, FontHeight / 2, 2 * w, FontHeight / 2 + 4));
  EXPECT_FALSE(Inked(TextObject(), 0, FontHeight / 2 + 4, 400, 100));
  // A bottom where the second line would start stops the text there.
  zuFont::DrawSmoothText(0, 0, 2 * w + 1, FontHeight / 2, "田田田田", 0);
  EXPECT_EQ(GlyphRectCount, 3);
  // The bracket on object 3 is open again for the caller's end.
  EXPECT_EQ(Extent("田").cx, a.cx);
  zuFont::EndSmoothText();
  HDC dc;
  ASSERT_EQ(DrawObjectTable[3].surface->GetDC(&dc), DD_OK);
  DrawObjectTable[3].surface->ReleaseDC(dc);
}

// ---- Averaging down, at each depth ----

struct Depth {
  int bits;
  int maxValue;
  // A pixel from 5-bit (16 bits) or 8-bit channel values, as the display
  // stores it, and its channels again.
  std::uint32_t (*pack)(unsigned r, unsigned g, unsigned b);
  std::uint32_t spare;  // bits of a pixel outside its channels
};

void PrintTo(const Depth& d, std::ostream* os) { *os << d.bits << " bits"; }

std::uint32_t Pack565(unsigned r, unsigned g, unsigned b) { return (r << 11) | (g << 6) | b; }
std::uint32_t PackX888(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

class Averaging : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    p.host.DisplaySettings().desktopBits = GetParam().bits;
    ASSERT_EQ(OpenDisplay(), 1);
    ASSERT_EQ(DisplayBits, GetParam().bits);
  }
  static void Source(int x, int y, std::uint32_t v) {
    SetSurfacePixel(DrawObjectTable[3].surface, x, y, v);
  }
  Program p;
};

TEST_P(Averaging, TheBlockAroundEachSecondPixelMeetsTheBackground) {
  const Depth d = GetParam();
  const bool wide = d.maxValue == 255;
  // Text colour and background, in channel values.
  const unsigned tr = wide ? 200 : 20, tg = wide ? 100 : 10, tb = wide ? 50 : 5;
  const unsigned br = wide ? 10 : 8, bg = wide ? 20 : 16, bb = wide ? 30 : 31;
  const std::uint32_t textPx = d.pack(tr, tg, tb), backPx = d.pack(br, bg, bb);
  const std::uint32_t marker = d.pack(1, 2, 3);

  // n lit pixels of the block, c the text and b the background channel:
  // (n c + M + (8 - n) b) / 8, the background left out from n = 8 on, held
  // at M.
  auto mix = [&](int n) {
    unsigned out[3];
    const unsigned c[3] = {tr, tg, tb}, b[3] = {br, bg, bb};
    for (int k = 0; k < 3; ++k)
      out[k] = std::min<unsigned>(
          (n * c[k] + d.maxValue + (n < 8 ? (8 - n) * b[k] : 0)) / 8, d.maxValue);
    return d.pack(out[0], out[1], out[2]);
  };
  // Worked by hand: 16 bits (20+31+56)/8, (10+31+112)/8, (5+31+217)/8 and
  // (160+31)/8 ... (180+31)/8 ...; 32 bits (200+255+70)/8 ..., and
  // (1800+255)/8 = 256 held at 255.
  EXPECT_EQ(mix(1), wide ? d.pack(65, 61, 64) : d.pack(13, 19, 31));
  EXPECT_EQ(mix(8), wide ? d.pack(231, 131, 81) : d.pack(23, 13, 8));
  EXPECT_EQ(mix(9), wide ? d.pack(255, 144, 88) : d.pack(26, 15, 9));

  // Region (0,0)-(6,6) to output (100,50): output (i,j) centres on (2i,2j)
  // and its block reaches one pixel around, but not left of column 0 or
  // above row 0.
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> lit;  // source pixels in the text colour
    std::array<int, 9> n;                 // lit pixels in each output's block, row by row
  };
  const std::vector<std::array<int, 2>> eight = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2},
                                                 {3, 2}, {1, 3}, {2, 3}};
  std::vector<std::array<int, 2>> nine = eight;
  nine.push_back({3, 3});
  const Case cases[] = {
      {"none lit", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"one lit", {{3, 3}}, {0, 0, 0, 0, 1, 1, 0, 1, 1}},
      {"corner", {{5, 5}}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"top row", {{2, 0}}, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"left column", {{0, 3}}, {0, 0, 0, 1, 0, 0, 1, 0, 0}},
      {"eight lit", eight, {1, 3, 1, 3, 8, 2, 1, 2, 0}},
      {"nine lit", nine, {1, 3, 1, 3, 9, 3, 1, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zuDraw::ClearObject(3);
    zuDraw::FillRect(0, 0, 800, 600, 0);
    for (int y = 40; y < 70; ++y)
      for (int x = 90; x < 120; ++x) SetSurfacePixel(BackSurface, x, y, backPx);
    for (auto [x, y] : c.lit) Source(x, y, textPx);
    for (int k = 0; k < 9; ++k)
      SetSurfacePixel(DrawObjectTable[2].surface, 100 + k % 3, 50 + k / 3, marker);
    EXPECT_EQ(zuFont::SmoothLine(100, 50, 0, 0, 6, 6), 1);
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(ObjectPixel(2, 100 + k % 3, 50 + k / 3), c.n[k] ? mix(c.n[k]) : marker) << k;
  }
  // Only the 3 x 3 output pixels of the region are written.
  zuDraw::ClearObject(3);
  zuDraw::ClearObject(2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Source(x, y, textPx);
  zuFont::SmoothLine(100, 50, 0, 0, 6, 6);
  EXPECT_TRUE(Inked(DrawObjectTable[2].surface, 100, 50, 103, 53));
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 103, 50, 110, 60));
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 100, 53, 110, 60));
  // A region from (2,2): the column left of it and the row above it are not
  // part of the first block, so of these four only (3,3) counts; output 3
  // would centre on (8,2), past the region's three outputs.
  zuDraw::ClearObject(3);
  zuDraw::ClearObject(2);
  for (auto [x, y] : {std::array<int, 2>{1, 1}, {1, 2}, {2, 1}, {3, 3}, {8, 2}})
    Source(x, y, textPx);
  EXPECT_EQ(zuFont::SmoothLine(100, 50, 2, 2, 8, 8), 1);
  EXPECT_EQ(ObjectPixel(2, 100, 50), mix(1));
  EXPECT_EQ(ObjectPixel(2, 103, 50), 0u);
  // Bits outside the channels make a pixel count, and a written pixel is
  // written whole.
  if (d.spare) {
    zuDraw::ClearObject(3);
    Source(3, 3, textPx | d.spare);
    Source(2, 2, d.spare);
    SetSurfacePixel(DrawObjectTable[2].surface, 101, 51, marker | d.spare);
    zuFont::SmoothLine(100, 50, 0, 0, 6, 6);
    // n = 2 with one text colour: (c + M + 6 b) / 8, by hand.
    EXPECT_EQ(ObjectPixel(2, 101, 51), wide ? d.pack(64, 59, 60) : d.pack(12, 17, 27));
  }
}

// Regions wide enough for the rows that average several pixels at once,
// from even and odd columns, cut by the buffer's edges, against the block
// rule worked pixel by pixel.
TEST_P(Averaging, WideRegionsFollowTheBlockRuleAtEveryPixel) {
  const Depth d = GetParam();
  const int shifts[3] = {d.maxValue == 31 ? 11 : 16, d.maxValue == 31 ? 6 : 8, 0};
  const auto M = static_cast<std::uint32_t>(d.maxValue);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  // Sparse text of many colours, spare bits included, in rows 0 to 40 and
  // in the last columns of object 3.
  zuDraw::ClearObject(3);
  std::vector<std::uint32_t> source(800 * 41, 0);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 800; ++x) {
      if (x >= 90 && x < 740) continue;
      if (next() % 3 != 0) continue;
      std::uint32_t v = d.pack(next() % (M + 1), next() % (M + 1), next() % (M + 1));
      if (next() % 4 == 0) v |= d.spare;
      if (v == 0) v = d.pack(1, 0, 0);
      source[static_cast<std::size_t>(y) * 800 + x] = v;
      Source(x, y, v);
    }
  std::vector<std::uint32_t> back(800 * 40);
  for (std::size_t k = 0; k < back.size(); ++k) {
    back[k] = d.pack(next() % (M + 1), next() % (M + 1), next() % (M + 1));
    SetSurfacePixel(BackSurface, static_cast<int>(k % 800), 300 + static_cast<int>(k / 800),
                    back[k]);
  }
  const std::uint32_t marker = d.pack(1, 2, 3);
  struct Region {
    int sl, st, sr, sb;
  };
  for (const Region r : {Region{0, 0, 90, 40}, Region{1, 3, 88, 36}, Region{5, 0, 61, 17},
                         Region{740, 1, 800, 41}, Region{741, 0, 810, 30}}) {
    SCOPED_TRACE(testing::Message() << "from column " << r.sl << ", row " << r.st);
    const int W = (r.sr - r.sl) / 2, H = (r.sb - r.st) / 2;
    const int dx = 7 + r.sl % 2;
    for (int j = 0; j < 24; ++j)
      for (int i = 0; i < 60; ++i) SetSurfacePixel(DrawObjectTable[2].surface, dx + i, 300 + j, marker);
    ASSERT_EQ(zuFont::SmoothLine(dx, 300, r.sl, r.st, r.sr, r.sb), 1);
    const std::vector<std::uint32_t> out = SurfacePixels(DrawObjectTable[2].surface);
    int wrong = 0;
    for (int j = 0; j < 24; ++j)
      for (int i = 0; i < 60; ++i) {
        std::uint32_t expected = marker;
        if (i < W && j < H && dx + i < 800) {
          std::uint32_t sum[3] = {}, n = 0;
          for (int y = r.st + 2 * j - 1; y <= r.st + 2 * j + 1; ++y)
            for (int x = r.sl + 2 * i - 1; x <= r.sl + 2 * i + 1; ++x) {
              if (x < r.sl || x >= std::min(r.sr, 800) || y < r.st || y >= r.sb) continue;
              const std::uint32_t v = source[static_cast<std::size_t>(y) * 800 + x];
              if (v == 0) continue;
              for (int k = 0; k < 3; ++k) sum[k] += (v >> shifts[k]) & M;
              n += 1;
            }
          if (n != 0) {
            const std::uint32_t b = back[static_cast<std::size_t>(j) * 800 + dx + i];
            std::uint32_t c[3];
            for (int k = 0; k < 3; ++k)
              c[k] = std::min<std::uint32_t>(
                  (sum[k] + M + (n < 8 ? (8 - n) * ((b >> shifts[k]) & M) : 0)) / 8, M);
            expected = d.maxValue == 31 ? (c[0] << 11) | (c[1] << 6) | c[2]
                                        : (c[0] << 16) | (c[1] << 8) | c[2];
          }
        }
        const std::uint32_t got = out[static_cast<std::size_t>(300 + j) * 800 + dx + i];
        if (got != expected && ++wrong <= 5)
          ADD_FAILURE() << "output " << i << ", " << j << ": " << std::hex << got << " not "
                        << expected;
      }
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Averaging,
                         ::testing::Values(Depth{16, 31, Pack565, 0x0020},
                                           Depth{32, 255, PackX888, 0xFF000000},
                                           Depth{24, 255, PackX888, 0}),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

TEST_F(Decorated, SmoothLineClipsAtTheClipRectangleAndReportsALockFailure) {
  const std::uint32_t white = 0xFFFF;
  // The 8 x 8 source at (0,0) makes outputs (100,50) to (103,53).
  struct Case {
    const char* name;
    RECT clip;
    std::vector<int> litColumns, litRows;  // empty: all of them
    Box written;
  };
  const Case cases[] = {
      // The output starts at the left edge, from a source moved on by twice
      // the difference: output 102 centres on column 4, 103 on column 6.
      // Column 8 lies past the two outputs left.
      {"left", {102, 0, 800, 600}, {4, 8}, {}, {102, 50, 103, 54}},
      {"top", {0, 53, 800, 600}, {}, {6, 8}, {100, 53, 104, 54}},
      {"right", {0, 0, 102, 600}, {}, {}, {100, 50, 102, 54}},
      {"bottom", {0, 0, 800, 52}, {}, {}, {100, 50, 104, 52}},
      {"one column", {0, 0, 101, 600}, {}, {}, {100, 50, 101, 54}},
      {"one row", {0, 0, 800, 51}, {}, {}, {100, 50, 104, 51}},
      {"nothing visible", {0, 0, 90, 600}, {}, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zuDraw::ClearObject(2);
    zuDraw::ClearObject(3);
    auto has = [](const std::vector<int>& v, int k) {
      return v.empty() || std::find(v.begin(), v.end(), k) != v.end();
    };
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (has(c.litColumns, x) && has(c.litRows, y))
          SetSurfacePixel(DrawObjectTable[3].surface, x, y, white);
    zuDraw::SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    EXPECT_EQ(zuFont::SmoothLine(100, 50, 0, 0, 8, 8), 1);
    int width = 0;
    const std::vector<std::uint32_t> px = SurfacePixels(DrawObjectTable[2].surface, &width);
    int wrong = 0;
    for (int y = 40; y < 70; ++y)
      for (int x = 90; x < 120; ++x) {
        const bool inside = x >= c.written[0] && y >= c.written[1] && x < c.written[2] &&
                            y < c.written[3];
        wrong += (px[y * width + x] != 0) != inside;
      }
    EXPECT_EQ(wrong, 0);
  }
  zuDraw::SetClipRect(0, 0, 800, 600);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetSurfacePixel(DrawObjectTable[3].surface, x, y, white);
  // A failed lock (of object 3, object 2 or the back surface) leaves the
  // segment empty and reports it; nothing stays locked.
  for (int nth : {1, 2, 3}) {
    SCOPED_TRACE(nth);
    zuDraw::ClearObject(2);
    plat::FailCall(plat::FaultCall::Lock, nth);
    EXPECT_EQ(zuFont::SmoothLine(100, 50, 0, 0, 8, 8), 0);
    EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 0, 0, 800, 600));
    for (int object : {2, 3}) {
      HDC dc;
      ASSERT_EQ(DrawObjectTable[object].surface->GetDC(&dc), DD_OK);
      DrawObjectTable[object].surface->ReleaseDC(dc);
    }
    HDC dc;
    ASSERT_EQ(BackSurface->GetDC(&dc), DD_OK);
    BackSurface->ReleaseDC(dc);
  }
}

// ---- Reveal ----

TEST_F(Decorated, TheRevealShowsOneMoreGlyphEachIntervalThenTheWhole) {
  Begin(16);
  zuFont::PrepareDecoratedText(0, 0, 400, 100, "あい。", 0);
  zuFont::EndText();
  ASSERT_EQ(GlyphRectCount, 4);
  zuSystem::ResetFrameTime();
  std::vector<int> shown, results;
  for (int frame = 1; frame <= 18; ++frame) {
    p.host.AdvanceClock(100);
    zuSystem::UpdateFrameTime();
    zuDraw::ClearScreen();
    results.push_back(zuFont::RevealText(0.25f));
    int n = 0;
    for (int k = 1; k < 4; ++k) {
      const RECT& r = GlyphRects[k];
      n += Inked(BackSurface, r.left, r.top, r.right, r.bottom);
    }
    shown.push_back(n);
  }
  // 0.1 s frames against 0.25 s: the count moves every third frame, and
  // glyphs show from a count of 2 on.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));

  // A new text starts over, also in the middle of an interval; zero
  // seconds shows the whole text at once.
  zuDraw::ClearScreen();
  Begin(16);
  zuFont::PrepareDecoratedText(0, 0, 400, 100, "あい。", 0);
  p.host.AdvanceClock(100);
  zuSystem::UpdateFrameTime();
  zuFont::RevealText(0.25f);
  ASSERT_GT(RevealTimer, 0);
  zuFont::PrepareDecoratedText(0, 0, 400, 100, "あい。", 0);
  zuFont::EndText();
  EXPECT_EQ(RevealCount, 0);
  EXPECT_EQ(RevealTimer, 0);
  EXPECT_FALSE(Inked(BackSurface, 0, 0, 400, 100));
  EXPECT_EQ(zuFont::RevealText(0), 1);
  EXPECT_TRUE(Inked(BackSurface, GlyphRects[3].left, 0, GlyphRects[3].right, 100));
  EXPECT_EQ(zuFont::RevealText(0.25f), 1);
  // Reaching the interval exactly is enough: two frames of 0.1 s for 0.2 s.
  Begin(16);
  zuFont::PrepareDecoratedText(0, 0, 400, 100, "あい。", 0);
  zuFont::EndText();
  for (int frame = 0; frame < 2; ++frame) {
    p.host.AdvanceClock(100);
    zuSystem::UpdateFrameTime();
    zuFont::RevealText(0.2f);
  }
  EXPECT_EQ(RevealCount, 1);
}

TEST_F(Decorated, AHangingMarkIsDrawnLikeAnyGlyphAndShownWithTheWhole) {
  Begin(16);
  const SIZE a = Extent("あ"), m = Extent("。");
  // The mark at the start of a line, with its shadow.
  zuFont::DrawDecoratedText(0, 0, 400, 100, "。", kTextShadow);
  int width = 0;
  const std::vector<std::uint32_t> alone = SurfacePixels(TextObject(), &width);
  // The same mark hanging past the edge, behind two cells one wider each.
  const int at = 2 * (a.cx + 1);
  zuFont::PrepareDecoratedText(0, 0, at, 100, "ああ。", kTextShadow);
  zuFont::EndText();
  ASSERT_EQ(GlyphRectCount, 3);
  const std::vector<std::uint32_t> hung = SurfacePixels(TextObject());
  int differ = 0;
  for (int y = 0; y <= m.cy; ++y)
    for (int x = 0; x <= m.cx; ++x) differ += alone[y * width + x] != hung[y * width + at + x];
  EXPECT_EQ(differ, 0);
  zuFont::RevealText(0);
  EXPECT_TRUE(Inked(BackSurface, at, 0, at + m.cx + 1, m.cy + 1));
}

// ---- Limits ----

TEST_F(Decorated, ATextNeedingMoreCellsThanTheTableStopsAtItsLastEntry) {
  Begin(12);
  const std::string many(4000, 'a');
  const SIZE a = Extent("a");
  ASSERT_EQ(a.cy, FontHeight);
  const int w = a.cx, line = FontHeight;
  zuFont::DrawDecoratedText(0, 0, 100 * w, 0x7FFFFFFF, many.c_str(), 0);
  EXPECT_EQ(GlyphRectCount, kGlyphRectSize);
  // 100 glyphs a line: the last entry is glyph 3199, line 31, column 98.
  EXPECT_EQ(B(GlyphRects[kGlyphRectSize - 1]), (Box{98 * w, 31 * line, 99 * w, 32 * line}));
  EXPECT_FALSE(Inked(TextObject(), 99 * w, 31 * line, 800, 32 * line));
  zuFont::EndText();

  BeginSmooth(6);
  zuFont::DrawSmoothText(0, 0, 790, 0x7FFFFFFF, many.c_str(), 0);
  EXPECT_EQ(GlyphRectCount, kGlyphRectSize);
  // The glyph that found no entry is not shown either.
  const RECT& last = GlyphRects[kGlyphRectSize - 1];
  EXPECT_EQ(GlyphRects[0].bottom, last.bottom);
  EXPECT_FALSE(Inked(TextObject(), last.right, last.top, 800, last.bottom));
  zuFont::EndSmoothText();
}

TEST_F(Decorated, ALeadByteAtTheEndIsNotReadPast) {
  Begin(16);
  // The bytes after the terminator must stay unread.
  const char text[] = "あ\x82\0ABC";
  zuFont::DrawDecoratedText(0, 0, 400, 100, text, 0);
  EXPECT_EQ(GlyphRectCount, 2);
  zuFont::EndText();
  BeginSmooth(16);
  zuFont::DrawSmoothText(0, 0, 400, 100, text, 0);
  EXPECT_EQ(GlyphRectCount, 2);
  zuFont::EndSmoothText();
}

// A null text is an empty one: nothing drawn, the cells as for "", for every
// entry point.
TEST_F(Decorated, ANullTextDrawsNothingAsAnEmptyOneDoes) {
  using Entry = void (*)(int, int, int, int, const char*, int);
  const struct {
    const char* name;
    Entry draw;
    bool smooth;
  } entries[] = {{"DrawDecoratedText", zuFont::DrawDecoratedText, false},
                 {"PrepareDecoratedText", zuFont::PrepareDecoratedText, false},
                 {"DrawSmoothText", zuFont::DrawSmoothText, true},
                 {"PrepareSmoothText", zuFont::PrepareSmoothText, true}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    e.smooth ? BeginSmooth(16) : Begin(16);
    e.draw(0, 0, 400, 100, "ab", kTextShadow);
    zuDraw::ClearScreen();
    e.draw(0, 0, 400, 100, nullptr, kTextShadow);
    EXPECT_EQ(GlyphRectCount, 1);
    EXPECT_FALSE(Inked(TextObject(), 0, 0, 400, 100));
    EXPECT_EQ(zuFont::RevealText(0), 1);
    EXPECT_FALSE(Inked(BackSurface, 0, 0, 400, 100));
    e.smooth ? zuFont::EndSmoothText() : zuFont::EndText();
    DecoratedTextImmediate = 1;
  }
}

TEST_F(Decorated, SmoothingStaysInsideTheTextSurfaces) {
  const std::uint32_t white = 0xFFFF;
  // A clip rectangle wider than the screen: the output ends at object 2's
  // right and bottom edges and does not run on into the next rows.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 600; ++x) SetSurfacePixel(DrawObjectTable[3].surface, x, y, white);
  zuDraw::SetClipRect(0, 0, 4000, 4000);
  EXPECT_EQ(zuFont::SmoothLine(700, 500, 0, 0, 600, 600), 1);
  EXPECT_TRUE(Inked(DrawObjectTable[2].surface, 799, 599, 800, 600));
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 0, 0, 700, 600));
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 700, 0, 800, 500));
  // A source reaching past object 3 reads it as black there. Output 50
  // centres on column 800 and sees column 799 of rows 0 and 1 alone, not
  // the start of the next rows: (2 x 31 + 31) / 8 = 11 on black.
  zuDraw::SetClipRect(0, 0, 800, 600);
  zuDraw::ClearObject(2);
  zuDraw::ClearObject(3);
  for (int y = 0; y < 4; ++y)
    for (int x : {0, 1, 799}) SetSurfacePixel(DrawObjectTable[3].surface, x, y, white);
  EXPECT_EQ(zuFont::SmoothLine(0, 0, 700, 0, 1300, 4), 1);
  EXPECT_EQ(ObjectPixel(2, 50, 0), (11u << 11) | (11u << 6) | 11u);
  EXPECT_EQ(ObjectPixel(2, 51, 0), 0u);
  // A clip rectangle reaching left of the screen: the output starts at
  // column 0, from the source moved on by twice as much.
  zuDraw::ClearObject(2);
  zuDraw::ClearObject(3);
  // 40 x 6 outputs less 10 columns and 3 rows: (20,6) reaches output (0,0);
  // (90,6) and (20,14) lie past the 30 x 3 outputs that remain.
  for (auto [x, y] : {std::array<int, 2>{20, 6}, {90, 6}, {20, 14}})
    SetSurfacePixel(DrawObjectTable[3].surface, x, y, white);
  zuDraw::SetClipRect(-100, -100, 800, 600);
  EXPECT_EQ(zuFont::SmoothLine(-10, -3, 0, 0, 80, 12), 1);
  EXPECT_NE(ObjectPixel(2, 0, 0), 0u);
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 1, 0, 100, 20));
  EXPECT_FALSE(Inked(DrawObjectTable[2].surface, 0, 1, 1, 20));
}

TEST(DecoratedSmall, AGlyphWiderThanTheTextBufferEndsTheText) {
  Program p;
  ASSERT_EQ(OpenDisplay(200, 150), 1);
  zuFont::BeginSmoothText(1, 110);
  zuFont::SetTextColors(0xFFFFFF, 0, 1);
  SIZE s{};
  GetTextExtentPoint32A(TextDC, "田", 2, &s);
  ASSERT_GE(s.cx, ScreenWidth);
  // The right edge is far away: the glyph never passes it, but never fits
  // the buffer either.
  zuFont::DrawSmoothText(0, 0, 100000, 100000, "田田", 0);
  EXPECT_EQ(GlyphRectCount, 1);
  zuFont::EndSmoothText();
}

}  // namespace
