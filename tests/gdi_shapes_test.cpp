// Pens, brushes and the shape calls on small pixel buffers, pixel for pixel.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/pixels/pixels.h"

namespace {

using plat::PixelLayout;

// COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 blue. Picture() tells these
// four colours apart by exact pixel value, so a replacement must stay distinct from the others in
// each tested layout, the 8-bit one included.
constexpr COLORREF kGround = 0x808080;
constexpr COLORREF kPen = 0x0000FF;    // red
constexpr COLORREF kBrush = 0xFF0000;  // blue
constexpr COLORREF kBack = 0x00FF00;   // green

// A pixel buffer with guard bytes around it and after every row, and a
// context drawing into it. Any write outside the pixels fails the test.
class Canvas {
 public:
  // Lays out one block as guard, padded rows, guard. All of it starts as the canary, and then only
  // the pixels are overwritten, so the expected value of each byte around them is known. A 12 x 9
  // canvas with 2 bytes a pixel has a pitch of 12 * 2 + 8 = 32 and takes 64 + 32 * 9 + 64 = 416
  // bytes.
  Canvas(int width, int height, PixelLayout layout, COLORREF ground = kGround)
      : width_(width), height_(height), layout_(layout) {
    int bpp = plat::BytesPerPixel(layout);
    pitch_ = width * bpp + kRowPad;
    memory_.assign(kGuard * 2 + static_cast<std::size_t>(pitch_) * height, kCanary);
    // The buffer points into memory_, so nothing may resize or replace that vector from here on.
    buffer_ = {memory_.data() + kGuard, pitch_, width, height, layout};
    Fill(ground);
    dc_ = plat::NewDeviceContext();
    dc_->target = buffer_;
  }
  // The guards are checked when the canvas goes out of scope, after the last drawing call. A Tools
  // object must be declared after its canvas: it is then destroyed first, while the context it
  // selects into still exists.
  ~Canvas() {
    plat::FreeDeviceContext(dc_);
    EXPECT_TRUE(GuardsIntact()) << "a call wrote outside the pixels";
  }

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  PixelLayout layout() const { return layout_; }
  const plat::PixelBuffer& buffer() const { return buffer_; }

  // Writes the pixels directly instead of through a drawing call, so the starting picture does not
  // depend on the shapes under test, and the pen, brush and position of the context stay as they
  // are.
  void Fill(COLORREF c) {
    std::uint32_t v = plat::ColorToPixel(layout_, c);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) plat::WritePixel(buffer_, x, y, v);
  }
  std::uint32_t Raw(int x, int y) const { return plat::ReadPixel(buffer_, x, y); }
  // Converts the wanted colour to the canvas layout before comparing, so a layout that cannot hold
  // the colour exactly still matches what drawing with it stores.
  bool Is(int x, int y, COLORREF c) const { return Raw(x, y) == plat::ColorToPixel(layout_, c); }

  // The picture as characters: '.' ground, 'P' pen, 'B' brush, 'K' background.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        // A pixel with none of the four colours becomes '?', which no expected picture contains,
        // so a wrongly converted colour fails a comparison instead of passing as ground.
        row += Is(x, y, kPen) ? 'P' : Is(x, y, kBrush) ? 'B' : Is(x, y, kBack) ? 'K'
               : Is(x, y, kGround) ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Walks the front guard forwards and the rear guard backwards in one loop, then checks the
  // padding behind each row. The row check is what catches a span that runs past the right edge
  // but stays inside the block.
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i) {
      if (memory_[i] != kCanary || memory_[memory_.size() - 1 - i] != kCanary) return false;
    }
    int rowBytes = width_ * plat::BytesPerPixel(layout_);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* pad = buffer_.Row(y) + rowBytes;
      for (int i = 0; i < kRowPad; ++i)
        if (pad[i] != kCanary) return false;
    }
    return true;
  }

 private:
  static constexpr int kGuard = 64;
  // Eight bytes hold two pixels of the widest layout and eight of the narrowest, so a span one
  // pixel too long lands in the padding and not in the next row.
  static constexpr int kRowPad = 8;
  static constexpr std::uint8_t kCanary = 0xA5;
  int width_, height_, pitch_;
  PixelLayout layout_;
  std::vector<std::uint8_t> memory_;
  plat::PixelBuffer buffer_;
  HDC dc_ = nullptr;
};

// Selects a pen and a brush for the scope, then puts the old ones back and
// deletes them.
class Tools {
 public:
  // Takes over both handles, which callers create right in the argument list. The null checks make
  // a refused pen or brush show up here and not as a puzzling picture later. SelectObject returns
  // the object it replaces, which the destructor needs.
  Tools(HDC dc, HPEN pen, HBRUSH brush) : dc_(dc), pen_(pen), brush_(brush) {
    EXPECT_NE(pen, nullptr);
    EXPECT_NE(brush, nullptr);
    oldPen_ = SelectObject(dc, pen);
    oldBrush_ = SelectObject(dc, brush);
  }
  ~Tools() {
    // The old objects go back first because GDI objects must not be deleted while a context has
    // them selected.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    EXPECT_TRUE(DeleteObject(pen_));
    EXPECT_TRUE(DeleteObject(brush_));
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

// Makes a new brush on each call, so Tools can delete it like any other. BS_NULL ignores the
// colour and hatch fields.
HBRUSH NullBrush() {
  LOGBRUSH b{BS_NULL, 0, 0};
  return CreateBrushIndirect(&b);
}

// Sets the start point explicitly, so the result does not depend on where an earlier line left the
// current position. Afterwards that position is the end point.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Turns the parameter into the last part of the test name. GoogleTest accepts only letters, digits
// and underscores there and needs the names to be unique, so a new layout needs a case of its own.
std::string LayoutName(const testing::TestParamInfo<PixelLayout>& info) {
  switch (info.param) {
    case PixelLayout::Indexed8: return "Indexed8";
    case PixelLayout::Rgb555: return "Rgb555";
    case PixelLayout::Rgb565: return "Rgb565";
    case PixelLayout::Rgb888: return "Rgb888";
    case PixelLayout::Xrgb8888: return "Xrgb8888";
  }
  return "Unknown";
}

// Each TEST_P of this suite runs once for every layout listed below, read through GetParam().
// Tests whose result hangs on geometry rather than on the pixel format are mostly plain TESTs with
// one fixed layout.
class Shapes : public testing::TestWithParam<PixelLayout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, Shapes,
                         testing::Values(PixelLayout::Indexed8, PixelLayout::Rgb555,
                                         PixelLayout::Rgb565, PixelLayout::Rgb888,
                                         PixelLayout::Xrgb8888),
                         LayoutName);

// ---- Lines ----

TEST_P(Shapes, LineToLeavesOutTheEndPointAndMovesThere) {
  Canvas c(16, 4, GetParam());
  Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
  // Starts at -1 so that reading 0, 0 afterwards proves that MoveToEx stored the position of a new
  // context.
  POINT previous{-1, -1};
  ASSERT_TRUE(MoveToEx(c.dc(), 0, 0, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(previous.y, 0);
  ASSERT_TRUE(LineTo(c.dc(), 10, 0));
  EXPECT_EQ(c.Picture()[0], "PPPPPPPPPP......");
  EXPECT_EQ(c.Picture()[1], "................");

  // The next line starts where the last one ended.
  ASSERT_TRUE(LineTo(c.dc(), 10, 3));
  // MoveToEx reports the point it leaves. That is the end of the second line, (10, 3), although
  // its pixel was not drawn.
  MoveToEx(c.dc(), 0, 0, &previous);
  EXPECT_EQ(previous.x, 10);
  EXPECT_EQ(previous.y, 3);
  // The eleventh P of the first row comes from the second line: the first one stopped at column 9,
  // and the next drew its own start at (10, 0). Joined lines therefore have no gap and draw no
  // pixel twice.
  std::vector<std::string> want = {"PPPPPPPPPPP.....", "..........P.....", "..........P.....",
                                   "................"};
  EXPECT_EQ(c.Picture(), want);
}

// Any direction: max(|dx|, |dy|) pixels, the start drawn, the end not, each
// pixel within half a pixel of the ideal line along the minor axis, one per
// step.
TEST(Lines, EveryDirectionDrawsOnePixelPerStepEndLeftOut) {
  // Horizontal, vertical, diagonal, shallow and steep lines, each in both directions, since the
  // end that is left out changes with the direction.
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{0, 0, 10, 0}, {10, 5, 0, 5}, {3, 0, 3, 9},  {3, 9, 3, 0},  {0, 0, 7, 7},
               {7, 0, 0, 7},  {0, 0, 9, 4},  {9, 4, 0, 0},  {1, 11, 5, 0}, {5, 0, 1, 11},
               {0, 3, 11, 5}, {11, 5, 0, 3}, {0, 0, 11, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
    Canvas c(12, 12, PixelLayout::Rgb565);
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), NullBrush());
    Line(c.dc(), k.x0, k.y0, k.x1, k.y1);
    int dx = k.x1 - k.x0, dy = k.y1 - k.y0;
    int steps = std::max(std::abs(dx), std::abs(dy));
    int drawn = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) drawn += c.Is(x, y, kPen);
    // The total catches stray pixels anywhere on the canvas. Together with the single hit per step
    // below, it means that the line consists of exactly the expected pixels.
    EXPECT_EQ(drawn, steps);
    EXPECT_TRUE(c.Is(k.x0, k.y0, kPen));
    EXPECT_FALSE(c.Is(k.x1, k.y1, kPen));
    for (int s = 0; s < steps; ++s) {
      // The ideal point after s steps. For (0,0) to (9,4) there are 9 steps, and step 1 is at x =
      // 1, y = 0.44. Column 1 must then hold one pen pixel, and only row 0 is within half a pixel.
      double fx = k.x0 + dx * double(s) / steps, fy = k.y0 + dy * double(s) / steps;
      bool xMajor = std::abs(dx) >= std::abs(dy);
      // The major coordinate moves by one whole pixel a step, so rounding here only removes
      // floating-point noise.
      int u = xMajor ? static_cast<int>(std::lround(fx)) : static_cast<int>(std::lround(fy));
      int hits = 0;
      // Scans the whole column or row across the line, so a doubled pixel raises hits above 1 and
      // a gap leaves it at 0.
      for (int v = 0; v < 12; ++v) {
        int x = xMajor ? u : v, y = xMajor ? v : u;
        if (!c.Is(x, y, kPen)) continue;
        ++hits;
        EXPECT_LE(std::abs((xMajor ? fy : fx) - v), 0.5) << "step " << s;
      }
      EXPECT_EQ(hits, 1) << "step " << s;
    }
  }
}

TEST_P(Shapes, NullPenDrawsNothingButMoves) {
  Canvas c(8, 8, GetParam());
  Tools t(c.dc(), CreatePen(PS_NULL, 3, kPen), CreateSolidBrush(kBrush));
  MoveToEx(c.dc(), 0, 0, nullptr);
  EXPECT_TRUE(LineTo(c.dc(), 7, 7));
  // A count of 1 is a start point with no curve after it. That is valid and draws nothing.
  POINT points[] = {{1, 1}, {6, 1}, {6, 6}};
  EXPECT_TRUE(PolyBezier(c.dc(), points, 1));
  POINT curve[] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
  EXPECT_TRUE(PolyBezier(c.dc(), curve, 4));
  for (const std::string& row : c.Picture()) EXPECT_EQ(row, "........");
  POINT previous;
  // Still the end of the LineTo: PolyBezier neither starts from the current position nor moves it.
  MoveToEx(c.dc(), 0, 0, &previous);
  EXPECT_EQ(previous.x, 7);
  EXPECT_EQ(previous.y, 7);
}

TEST_P(Shapes, WidePensDrawRoundEndsAndCoverTheEndPoint) {
  // A wide line covers the pixels within half its width of the segment, round ends included. With
  // width 5 the reach is 2.5: pixel (1,3) is 2.24 from the start (3,4) and is drawn, (1,2) is 2.83
  // away and is not, which cuts the corners. With width 3 the reach is 1.5, and the corner pixels
  // at 1.41 are still in, so the ends look square.
  struct Case {
    int width;
    std::vector<std::string> picture;
  } cases[] = {
      // Zero and below are the one-pixel pen.
      {0, {"............", "............", "............", "............", "...PPPPP....",
           "............", "............", "............", "............"}},
      {-4, {"............", "............", "............", "............", "...PPPPP....",
            "............", "............", "............", "............"}},
      // Even widths cannot centre on a pixel row: they sit half a pixel up
      // and left.
      {2, {"............", "............", "............", "..PPPPPPP...", "..PPPPPPP...",
           "............", "............", "............", "............"}},
      {3, {"............", "............", "............", "..PPPPPPPP..", "..PPPPPPPP..",
           "..PPPPPPPP..", "............", "............", "............"}},
      {5, {"............", "............", "..PPPPPPPP..", ".PPPPPPPPPP.", ".PPPPPPPPPP.",
           ".PPPPPPPPPP.", "..PPPPPPPP..", "............", "............"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.width);
    Canvas c(12, 9, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, k.width, kPen), NullBrush());
    Line(c.dc(), 3, 4, 8, 4);
    EXPECT_EQ(c.Picture(), k.picture);
  }
}

// A slanted wide line covers what lies within half its width of the segment
// and nothing further out.
TEST(Lines, WideSlantedLineCoversItsBand) {
  Canvas c(40, 40, PixelLayout::Xrgb8888);
  Tools t(c.dc(), CreatePen(PS_SOLID, 7, kPen), NullBrush());
  const double ax = 6, ay = 9, bx = 31, by = 27, r = 3.5;
  Line(c.dc(), 6, 9, 31, 27);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      double vx = bx - ax, vy = by - ay;
      // Projects the pixel onto the segment and clamps to its ends, so beyond an end the distance
      // is measured to the end point, which gives the round cap. Pixel (6,5) clamps to s = 0, lies
      // 4 from the start and must stay ground; (6,6) lies 3 away and must be drawn.
      double s = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
      double d = std::hypot(x - (ax + s * vx), y - (ay + s * vy));
      // Pixels within 0.01 of the rim are left unchecked, because there rounding decides which
      // side they fall on.
      if (d < r - 0.01) {
        EXPECT_TRUE(c.Is(x, y, kPen)) << x << "," << y;
      } else if (d > r + 0.01) {
        EXPECT_FALSE(c.Is(x, y, kPen)) << x << "," << y;
      }
    }
  }
}

// ---- Rectangles ----

TEST_P(Shapes, CursorBoxIsYellowSquareWithBlackOutline) {
  Canvas c(32, 32, GetParam());
  const int x = 15, y = 16;
  Tools t(c.dc(), CreatePen(PS_SOLID, 1, 0x000000), CreateSolidBrush(0x00FFFF));
  // Rectangle leaves out its right and bottom coordinates. The call covers x from 5 to 24 and y
  // from 6 to 25, which is why the far edges below are at x + 9 and y + 9.
  ASSERT_TRUE(Rectangle(c.dc(), x - 10, y - 10, x + 10, y + 10));
  for (int py = 0; py < 32; ++py) {
    for (int px = 0; px < 32; ++px) {
      bool inside = px >= x - 10 && px < x + 10 && py >= y - 10 && py < y + 10;
      bool edge = px == x - 10 || px == x + 9 || py == y - 10 || py == y + 9;
      if (!inside) {
        ASSERT_TRUE(c.Is(px, py, kGround)) << px << "," << py;
      } else {
        ASSERT_EQ(GetPixel(c.dc(), px, py), edge ? 0x000000u : 0x00FFFFu) << px << "," << py;
      }
    }
  }
}

TEST_P(Shapes, RectangleOutlineLiesInsideItsBounds) {
  // The pen grows inwards from the bounds. In the first case they hold columns 1 to 8 and rows 1
  // to 7; a width of 2 takes two pixels from each side and leaves the brush columns 3 to 6 and
  // rows 3 to 5. In the last case left equals right, so the call succeeds and draws nothing.
  struct Case {
    int width;
    RECT r;
    std::vector<std::string> picture;
  } cases[] = {
      {2, {1, 1, 9, 8}, {"..........", ".PPPPPPPP.", ".PPPPPPPP.", ".PPBBBBPP.", ".PPBBBBPP.",
                         ".PPBBBBPP.", ".PPPPPPPP.", ".PPPPPPPP.", ".........."}},
      // Corners given the other way round.
      {2, {9, 8, 1, 1}, {"..........", ".PPPPPPPP.", ".PPPPPPPP.", ".PPBBBBPP.", ".PPBBBBPP.",
                         ".PPBBBBPP.", ".PPPPPPPP.", ".PPPPPPPP.", ".........."}},
      // Narrower than two outlines: all outline.
      {3, {2, 1, 7, 8}, {"..........", "..PPPPP...", "..PPPPP...", "..PPPPP...", "..PPPPP...",
                         "..PPPPP...", "..PPPPP...", "..PPPPP...", ".........."}},
      {1, {4, 4, 4, 8}, {"..........", "..........", "..........", "..........", "..........",
                         "..........", "..........", "..........", ".........."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.width);
    Canvas c(10, 9, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, k.width, kPen), CreateSolidBrush(kBrush));
    EXPECT_TRUE(Rectangle(c.dc(), k.r.left, k.r.top, k.r.right, k.r.bottom));
    EXPECT_EQ(c.Picture(), k.picture);
  }
}

TEST(Rectangles, NullPenFillStopsShortAndNullBrushKeepsTheInside) {
  {
    Canvas c(6, 5, PixelLayout::Rgb565);
    Tools t(c.dc(), CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
    // With a null pen the fill is one pixel shorter to the right and at the bottom than the
    // outlined shape would be. These bounds would give columns 1 to 4 and rows 1 to 3 with a pen,
    // and give 1 to 3 and 1 to 2 without.
    Rectangle(c.dc(), 1, 1, 5, 4);
    std::vector<std::string> want = {"......", ".BBB..", ".BBB..", "......", "......"};
    EXPECT_EQ(c.Picture(), want);
  }
  {
    Canvas c(6, 5, PixelLayout::Rgb565);
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), NullBrush());
    Rectangle(c.dc(), 1, 1, 5, 5);
    std::vector<std::string> want = {"......", ".PPPP.", ".P..P.", ".P..P.", ".PPPP."};
    EXPECT_EQ(c.Picture(), want);
  }
}

// ---- Polygons and hatches ----

// The diagonal-cross hatch, row by row, at the target's origin: GDI's
// pattern, the two diagonals of the 8 x 8 cell meeting in 2 x 2 pixels.
const char* const kDiagCross[8] = {"X......X", ".X....X.", "..X..X..", "...XX...",
                                   "...XX...", "..X..X..", ".X....X.", "X......X"};

// The three fill modes of the framework's polygons: null brush (outline
// only), hatch on an opaque background, hatch on a transparent one.
TEST_P(Shapes, PolygonFillModesAndHatchAlignedToTheOrigin) {
  const POINT square[] = {{5, 3}, {26, 3}, {26, 22}, {5, 22}};
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    Canvas c(30, 26, GetParam());
    LOGBRUSH lb{mode == 0 ? BS_NULL : BS_HATCHED, kBrush, HS_DIAGCROSS};
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), CreateBrushIndirect(&lb));
    // SetBkMode returns the mode it replaces, so this also checks that a new context starts
    // opaque. The other modes set a background colour; in mode 0 it must not show, because a null
    // brush paints no background either.
    if (mode == 2) {
      EXPECT_EQ(SetBkMode(c.dc(), TRANSPARENT), OPAQUE);
    } else {
      SetBkColor(c.dc(), kBack);
    }
    ASSERT_TRUE(Polygon(c.dc(), square, 4));
    for (int y = 0; y < 26; ++y) {
      for (int x = 0; x < 30; ++x) {
        // Unlike Rectangle, the outline of a polygon runs through its vertices, so columns 26 and
        // 22 for the rows belong to the shape.
        bool outside = x < 5 || x > 26 || y < 3 || y > 22;
        bool outline = !outside && (x == 5 || x == 26 || y == 3 || y == 22);
        // The pattern is looked up by canvas position, not by distance from the corner of the
        // square. At (11,4) the cell is column 3 of row 4, an X, so the brush colour is expected;
        // at (6,4) it is a gap.
        bool hatch = kDiagCross[y & 7][x & 7] == 'X';
        COLORREF want = outside  ? kGround
                        : outline ? kPen
                        : mode == 0 ? kGround
                        : hatch     ? kBrush
                        : mode == 1 ? kBack
                                    : kGround;
        ASSERT_TRUE(c.Is(x, y, want)) << x << "," << y;
      }
    }
  }
}

TEST_P(Shapes, HatchStylesAndBackgroundOfSolidFills) {
  // Each hatch over the whole buffer, without an outline; the background
  // colour must not show through a solid brush.
  struct Case {
    int hatch;
    const char* rows[8];
  } cases[] = {
      // GDI's patterns, as Windows paints them.
      {HS_HORIZONTAL, {"........", "........", "........", "XXXXXXXX", "........", "........",
                       "........", "........"}},
      {HS_VERTICAL, {"....X...", "....X...", "....X...", "....X...", "....X...", "....X...",
                     "....X...", "....X..."}},
      {HS_FDIAGONAL, {"X.......", ".X......", "..X.....", "...X....", "....X...", ".....X..",
                      "......X.", ".......X"}},
      {HS_BDIAGONAL, {".......X", "......X.", ".....X..", "....X...", "...X....", "..X.....",
                      ".X......", "X......."}},
      {HS_CROSS, {"....X...", "....X...", "....X...", "XXXXXXXX", "....X...", "....X...",
                  "....X...", "....X..."}},
  };
  // With a null pen the fill leaves out the right and bottom edges, so corners at 20 cover exactly
  // the pixels 0 to 19 of the canvas. As 20 is not a multiple of 8, the pattern is also checked
  // across repeats and cut off within one.
  const POINT all[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hatch);
    Canvas c(20, 20, GetParam());
    Tools t(c.dc(), CreatePen(PS_NULL, 1, kPen), CreateHatchBrush(k.hatch, kBrush));
    SetBkColor(c.dc(), kBack);
    Polygon(c.dc(), all, 4);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_TRUE(c.Is(x, y, k.rows[y & 7][x & 7] == 'X' ? kBrush : kBack)) << x << "," << y;
  }
  Canvas c(6, 6, GetParam());
  Tools t(c.dc(), CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
  SetBkColor(c.dc(), kBack);
  const POINT box[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
  Polygon(c.dc(), box, 4);
  for (const std::string& row : c.Picture()) EXPECT_EQ(row, "BBBBBB");
}

TEST(Polygons, FillLeavesRightAndBottomEdgesToTheOutline) {
  // The fill covers columns 1 to 4 and rows 1 to 3. The pen adds column 5 and row 4 and also
  // paints over the first row and column of the fill, so with it only 3 x 2 brush pixels remain.
  const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  std::vector<std::string> fillOnly = {".......", ".BBBB..", ".BBBB..", ".BBBB..", ".......",
                                       "......."};
  std::vector<std::string> withPen = {".......", ".PPPPP.", ".PBBBP.", ".PBBBP.", ".PPPPP.",
                                      "......."};
  {
    Canvas c(7, 6, PixelLayout::Rgb565);
    Tools t(c.dc(), CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
    Polygon(c.dc(), square, 4);
    EXPECT_EQ(c.Picture(), fillOnly);
  }
  {
    Canvas c(7, 6, PixelLayout::Rgb565);
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
    Polygon(c.dc(), square, 4);
    EXPECT_EQ(c.Picture(), withPen);
  }
}

TEST(Polygons, AlternateFillLeavesTheCentreOfAStarEmpty) {
  Canvas c(21, 21, PixelLayout::Xrgb8888);
  Tools t(c.dc(), CreatePen(PS_NULL, 1, kPen), CreateSolidBrush(kBrush));
  // A pentagram: the inner pentagon is crossed twice and stays empty.
  POINT star[5];
  for (int i = 0; i < 5; ++i) {
    // Steps of 144 degrees visit every second corner of a pentagon, which makes the edges cross.
    // The first angle is -90 degrees, the top, because y grows downwards.
    double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star[i] = {static_cast<LONG>(std::lround(10 + 10 * std::cos(a))),
               static_cast<LONG>(std::lround(10 + 10 * std::sin(a)))};
  }
  ASSERT_TRUE(Polygon(c.dc(), star, 5));
  EXPECT_TRUE(c.Is(10, 10, kGround));
  EXPECT_TRUE(c.Is(10, 3, kBrush));   // upper point
  EXPECT_TRUE(c.Is(3, 8, kBrush));    // left point
  EXPECT_TRUE(c.Is(17, 8, kBrush));   // right point
  EXPECT_TRUE(c.Is(0, 20, kGround));  // outside
}

TEST(Polygons, WideOutlineAndTwoPointPolygon) {
  Canvas c(12, 10, PixelLayout::Rgb565);
  Tools t(c.dc(), CreatePen(PS_SOLID, 3, kPen), NullBrush());
  const POINT square[] = {{2, 2}, {9, 2}, {9, 7}, {2, 7}};
  ASSERT_TRUE(Polygon(c.dc(), square, 4));
  // The pen is centred on the path and reaches one pixel to each side: the outline runs from 1 to
  // 10 across and from 1 to 8 down, and leaves columns 4 to 7 of rows 4 and 5 free.
  std::vector<std::string> want = {"............", ".PPPPPPPPPP.", ".PPPPPPPPPP.", ".PPPPPPPPPP.",
                                   ".PPP....PPP.", ".PPP....PPP.", ".PPPPPPPPPP.", ".PPPPPPPPPP.",
                                   ".PPPPPPPPPP.", "............"};
  EXPECT_EQ(c.Picture(), want);

  Canvas d(8, 3, PixelLayout::Rgb565);
  Tools u(d.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
  // Two points make a closed path, there and back, so both ends are drawn and the row has six
  // pixels where LineTo would give five. One point, or a null array, is refused.
  const POINT pair[] = {{1, 1}, {6, 1}};
  ASSERT_TRUE(Polygon(d.dc(), pair, 2));
  EXPECT_EQ(d.Picture()[1], ".PPPPPP.");
  EXPECT_FALSE(Polygon(d.dc(), pair, 1));
  EXPECT_FALSE(Polygon(d.dc(), nullptr, 4));
}

// ---- Curves ----

TEST_P(Shapes, BezierStartsOnTheFirstPointAndEndsOnTheLast) {
  // Collinear control points: the same pixels as a line, end left out.
  {
    Canvas c(12, 3, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), NullBrush());
    const POINT straight[] = {{0, 1}, {3, 1}, {6, 1}, {9, 1}};
    ASSERT_TRUE(PolyBezier(c.dc(), straight, 4));
    EXPECT_EQ(c.Picture()[1], "PPPPPPPPP...");
  }
  // A bent curve: drawn from its first point up to the pixel next to its
  // last, with no gaps and close to the true curve.
  const POINT bent[] = {{2, 2}, {2, 20}, {20, 20}, {20, 2}};
  // The cubic Bezier formula with the coordinates of bent written in, so the two must be changed
  // together. At t = 0.5 it gives (11, 15.5).
  auto curve = [&](double t, double& x, double& y) {
    double u = 1 - t;
    x = u * u * u * 2 + 3 * u * u * t * 2 + 3 * u * t * t * 20 + t * t * t * 20;
    y = u * u * u * 2 + 3 * u * u * t * 20 + 3 * u * t * t * 20 + t * t * t * 2;
  };
  Canvas c(24, 24, GetParam());
  {
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), NullBrush());
    ASSERT_TRUE(PolyBezier(c.dc(), bent, 4));
  }
  EXPECT_TRUE(c.Is(2, 2, kPen));
  EXPECT_FALSE(c.Is(20, 2, kPen));
  EXPECT_TRUE(c.Is(20, 3, kPen));
  // Chords within a quarter pixel, rounded chord ends, and a line's half
  // pixel: no drawn pixel lies further than 1.5 from the curve, and no point
  // of the curve (short of the left-out end) further from a drawn pixel.
  const double tolerance = 1.5;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      if (!c.Is(x, y, kPen)) continue;
      double best = 1e9;
      for (int i = 0; i <= 1000; ++i) {
        double cx, cy;
        curve(i / 1000.0, cx, cy);
        best = std::min(best, std::hypot(cx - x, cy - y));
      }
      EXPECT_LE(best, tolerance) << x << "," << y;
    }
  }
  // Stops at t = 0.95, where the curve is still about 2.6 pixels from its end, because the last
  // pixel is left out and must not count as a gap.
  for (int i = 0; i <= 950; ++i) {
    double cx, cy;
    curve(i / 1000.0, cx, cy);
    bool near = false;
    // A search of two pixels each way is enough: with a tolerance of 1.5 no matching pixel can lie
    // further from the truncated position. The limits keep the reads on the canvas.
    for (int y = std::max(0, int(cy) - 2); y <= std::min(23, int(cy) + 2); ++y)
      for (int x = std::max(0, int(cx) - 2); x <= std::min(23, int(cx) + 2); ++x)
        near = near || (std::hypot(cx - x, cy - y) <= tolerance && c.Is(x, y, kPen));
    EXPECT_TRUE(near) << "gap at t = " << i / 1000.0;
  }

  // A wide pen covers the last point too.
  Canvas w(24, 24, GetParam());
  Tools t(w.dc(), CreatePen(PS_SOLID, 3, kPen), NullBrush());
  ASSERT_TRUE(PolyBezier(w.dc(), bent, 4));
  EXPECT_TRUE(w.Is(2, 2, kPen));
  EXPECT_TRUE(w.Is(20, 2, kPen));
  // The round end reaches 1.5 from the last point (20,2): the diagonal neighbour at 1.41 is in,
  // and the pixel two to the right is out.
  EXPECT_TRUE(w.Is(21, 1, kPen));
  EXPECT_FALSE(w.Is(22, 2, kPen));
}

TEST(Curves, CountsOtherThanOnePlusThreeNFailAndDrawNothing) {
  Canvas c(12, 12, PixelLayout::Rgb565);
  Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), NullBrush());
  // The first four points run along row 1 and the last four down column 10, sharing (10,1). Any
  // valid prefix has 1, 4 or 7 points.
  const POINT p[] = {{1, 1}, {4, 1}, {7, 1}, {10, 1}, {10, 4}, {10, 7}, {10, 10}};
  for (DWORD count : {0u, 2u, 3u, 5u, 6u}) EXPECT_FALSE(PolyBezier(c.dc(), p, count)) << count;
  EXPECT_FALSE(PolyBezier(c.dc(), nullptr, 4));
  EXPECT_TRUE(PolyBezier(c.dc(), p, 1));
  for (const std::string& row : c.Picture()) EXPECT_EQ(row, "............");

  // Two curves: the joining point is drawn once, by the second.
  ASSERT_TRUE(PolyBezier(c.dc(), p, 7));
  // The first curve leaves out its end at column 10, so the tenth P shows that the second curve
  // draws its start there.
  EXPECT_EQ(c.Picture()[1], ".PPPPPPPPPP.");
  for (int y = 2; y < 10; ++y) EXPECT_TRUE(c.Is(10, y, kPen)) << y;
  EXPECT_FALSE(c.Is(10, 10, kPen));
}

// ---- Inversion and single pixels ----

TEST_P(Shapes, InvertFlipsColourBitsAndTwiceRestores) {
  Canvas c(9, 7, GetParam());
  const auto& b = c.buffer();
  std::uint32_t seed = 12345;
  std::vector<std::uint32_t> before;
  int bits = 8 * plat::BytesPerPixel(b.layout);
  // Shifting a 32-bit value by 32 is undefined in C++, so the widest layout gets its mask as a
  // constant.
  std::uint32_t full = bits == 32 ? 0xFFFFFFFF : (1u << bits) - 1;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      // A fixed seed gives the same pixels in each run, and the unsigned arithmetic wraps without
      // trouble.
      seed = seed * 1103515245 + 12345;
      plat::WritePixel(b, x, y, seed & full);  // unused bits set too
      before.push_back(seed & full);
    }
  }
  // White has all colour bits set, so it serves as the mask of what must flip. Bits outside it,
  // such as the top bit of Rgb555, have to keep their value.
  std::uint32_t colour = plat::ColorToPixel(b.layout, 0xFFFFFF);
  RECT r{-3, 2, 5, 100};  // reaches off the left and bottom
  ASSERT_TRUE(InvertRect(c.dc(), &r));
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      std::uint32_t was = before[y * 9 + x];
      bool in = x < 5 && y >= 2;
      EXPECT_EQ(c.Raw(x, y), in ? was ^ colour : was) << x << "," << y;
    }
  }
  // The same area with its corners swapped. It must be put in order and clipped like the first,
  // and since inverting twice cancels out, the starting pixels come back.
  RECT reversed{5, 100, -3, 2};
  ASSERT_TRUE(InvertRect(c.dc(), &reversed));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(c.Raw(x, y), before[y * 9 + x]) << x << "," << y;
  EXPECT_FALSE(InvertRect(c.dc(), nullptr));
}

TEST(Pixels, SetPixelReturnsTheColourReadBack) {
  Canvas c16(4, 4, PixelLayout::Rgb565);
  // Red is 0x56, green 0x34 and blue 0x12. Cut to 5, 6 and 5 bits they are 10, 13 and 2, packed as
  // 0x51A2. Reading widens each by repeating its top bits: 10 becomes 82 (0x52), 13 becomes 52
  // (0x34) and 2 becomes 16 (0x10), which gives 0x103452.
  EXPECT_EQ(SetPixel(c16.dc(), 1, 2, 0x123456), 0x103452u);
  EXPECT_EQ(c16.Raw(1, 2), 0x51A2u);
  EXPECT_EQ(GetPixel(c16.dc(), 1, 2), 0x103452u);
  EXPECT_EQ(SetPixel(c16.dc(), 0, 0, 0x00FFFF), 0x00FFFFu);  // full intensity reads 255
  Canvas c32(4, 4, PixelLayout::Xrgb8888);
  EXPECT_EQ(SetPixel(c32.dc(), 3, 3, 0x123456), 0x123456u);
  EXPECT_EQ(GetPixel(c32.dc(), 3, 3), 0x123456u);
}

// Reading a pixel and setting what was read puts back the very same value,
// which the colour match of the framework relies on.
TEST(Pixels, ReadThenSetRestoresEverySixteenBitValue) {
  for (PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555}) {
    Canvas c(1, 1, layout);
    // Rgb555 stops at 0x8000 because its top bit carries no colour and could not come back through
    // a COLORREF.
    std::uint32_t limit = layout == PixelLayout::Rgb565 ? 0x10000 : 0x8000;
    for (std::uint32_t v = 0; v < limit; ++v) {
      plat::WritePixel(c.buffer(), 0, 0, v);
      COLORREF seen = GetPixel(c.dc(), 0, 0);
      // Flipping all red bits makes the stored value differ from v, so the restoring call below
      // has to do real work. Without this step it would pass even if it wrote nothing.
      COLORREF set = SetPixel(c.dc(), 0, 0, 0x0000FF ^ seen);
      ASSERT_EQ(set, GetPixel(c.dc(), 0, 0));
      SetPixel(c.dc(), 0, 0, seen);
      ASSERT_EQ(c.Raw(0, 0), v);
    }
  }
}

TEST(Pixels, OutsideTheTargetIsInvalidAndWritesNothing) {
  Canvas c(5, 4, PixelLayout::Rgb565);
  struct {
    int x, y;
  } outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {5, 4}, {INT_MIN, INT_MIN}, {INT_MAX, 0},
                 {0, INT_MAX}};
  for (auto p : outside) {
    EXPECT_EQ(GetPixel(c.dc(), p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    EXPECT_EQ(SetPixel(c.dc(), p.x, p.y, kPen), CLR_INVALID) << p.x << "," << p.y;
  }
  for (const std::string& row : c.Picture()) EXPECT_EQ(row, ".....");
  // The last valid pixel, so that a check that is one too strict fails as well.
  EXPECT_NE(GetPixel(c.dc(), 4, 3), CLR_INVALID);
}

// ---- Clipping ----

// Shapes partly or wholly outside, with coordinates up to the ends of the
// 32-bit range: the parts inside are drawn, nothing else is touched (the
// canvas checks its guards), and the work stays bounded by the buffer.
TEST_P(Shapes, ShapesAreClippedToTheTarget) {
  const int W = 13, H = 11;
  {
    Canvas c(W, H, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
    // The horizontal distance here is 2^32 - 1, which does not fit an int, so the line code needs
    // wider arithmetic and must not walk the steps outside the canvas one by one.
    Line(c.dc(), INT_MIN, 5, INT_MAX, 5);
    Line(c.dc(), -1000, -1000, 1000, 1000);
    // Along this line x + y is -1, so it passes just outside the top left corner; the checks below
    // concern the two lines before it.
    Line(c.dc(), INT_MAX, INT_MIN, INT_MIN, INT_MAX);
    for (int x = 0; x < W; ++x) EXPECT_TRUE(c.Is(x, 5, kPen)) << x;
    for (int k = 0; k < H; ++k) EXPECT_TRUE(c.Is(k, k, kPen)) << k;
  }
  for (int width : {2, 5, 1000, INT_MAX}) {
    SCOPED_TRACE(width);
    Canvas c(W, H, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, width, kPen), NullBrush());
    Line(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_TRUE(c.Is(6, 6, kPen));
    Line(c.dc(), INT_MAX, INT_MAX, INT_MAX - 1, INT_MIN);  // far off to the right
  }
  {
    Canvas c(W, H, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kBrush));
    ASSERT_TRUE(Rectangle(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // The outline lies at the ends of the int range, far off the canvas, so only the brush is
    // visible.
    for (const std::string& row : c.Picture()) EXPECT_EQ(row, std::string(W, 'B'));
    c.Fill(kGround);
    ASSERT_TRUE(Rectangle(c.dc(), -5, -5, 5, 4));
    // The bounds end before column 5 and row 4, which puts the visible outline in column 4 and row
    // 3. The left and top outlines are cut off, not moved to the canvas edge.
    EXPECT_EQ(c.Picture()[0], "BBBBP........");
    EXPECT_EQ(c.Picture()[2], "BBBBP........");
    EXPECT_EQ(c.Picture()[3], "PPPPP........");
    EXPECT_EQ(c.Picture()[4], ".............");
    c.Fill(kGround);
    const POINT huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
    ASSERT_TRUE(Polygon(c.dc(), huge, 3));
    for (const std::string& row : c.Picture()) EXPECT_EQ(row, std::string(W, 'B'));
    // Seven points suit both calls, as two joined curves and as a polygon that crosses itself. No
    // picture is expected; the calls must succeed, finish and leave the guards alone.
    const POINT wild[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX},
                          {INT_MIN, INT_MIN}, {3, 3}, {INT_MAX, 0}, {INT_MIN, 7}};
    ASSERT_TRUE(PolyBezier(c.dc(), wild, 7));
    ASSERT_TRUE(Polygon(c.dc(), wild, 7));
    RECT all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    c.Fill(kGround);
    ASSERT_TRUE(InvertRect(c.dc(), &all));
    std::uint32_t inverted = plat::ColorToPixel(GetParam(), kGround) ^
                             plat::ColorToPixel(GetParam(), 0xFFFFFF);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) EXPECT_EQ(c.Raw(x, y), inverted) << x << "," << y;
  }
  {
    // A wide line crossing the right edge: the inside part only.
    Canvas c(8, 5, GetParam());
    Tools t(c.dc(), CreatePen(PS_SOLID, 3, kPen), NullBrush());
    Line(c.dc(), 4, 2, 20, 2);
    std::vector<std::string> want = {"........", "...PPPPP", "...PPPPP", "...PPPPP",
                                     "........"};
    EXPECT_EQ(c.Picture(), want);
  }
}

// ---- Contexts and objects ----

TEST(Contexts, NoPixelsDrawsNothingAndDeadContextsFail) {
  HDC empty = plat::NewDeviceContext();
  std::uint8_t lone[4] = {1, 2, 3, 4};
  // One target has no memory at all, the other has memory but a width of 0. The bytes in lone must
  // come through unchanged.
  for (plat::PixelBuffer target : {plat::PixelBuffer{}, plat::PixelBuffer{lone, 4, 0, 1}}) {
    empty->target = target;
    const POINT p[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    RECT r{0, 0, 5, 5};
    EXPECT_TRUE(MoveToEx(empty, 0, 0, nullptr));
    // Success here means that the context is valid, not that a pixel was drawn. The pixel calls
    // fail all the same, since no position lies inside an empty target.
    EXPECT_TRUE(LineTo(empty, 5, 5));
    EXPECT_TRUE(Rectangle(empty, 0, 0, 5, 5));
    EXPECT_TRUE(Polygon(empty, p, 4));
    EXPECT_TRUE(PolyBezier(empty, p, 4));
    EXPECT_TRUE(InvertRect(empty, &r));
    EXPECT_EQ(GetPixel(empty, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(empty, 0, 0, 0), CLR_INVALID);
  }
  EXPECT_EQ(lone[0], 1);
  EXPECT_EQ(lone[3], 4);
  plat::FreeDeviceContext(empty);

  // Calls on a context that was freed, or never made, refuse.
  for (HDC dead : {empty, static_cast<HDC>(nullptr)}) {
    const POINT p[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    RECT r{0, 0, 5, 5};
    EXPECT_FALSE(MoveToEx(dead, 0, 0, nullptr));
    EXPECT_FALSE(LineTo(dead, 5, 5));
    EXPECT_FALSE(Rectangle(dead, 0, 0, 5, 5));
    EXPECT_FALSE(Polygon(dead, p, 4));
    EXPECT_FALSE(PolyBezier(dead, p, 4));
    EXPECT_FALSE(InvertRect(dead, &r));
    EXPECT_EQ(GetPixel(dead, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dead, 0, 0, 0), CLR_INVALID);
  }
}

TEST(Objects, UnsupportedStylesAreRefused) {
  // Leaves out 0 and 5, PS_SOLID and PS_NULL, the two pen styles the other tests create.
  for (int style : {-1, 1, 2, 3, 4, 6, 0x10000}) EXPECT_EQ(CreatePen(style, 1, 0), nullptr);
  // Valid hatch styles run from 0 to 5, so -1 and 6 are the nearest values outside. The LOGBRUSH
  // below takes the same limit through the other way of making a brush.
  for (int hatch : {-1, 6, 100}) EXPECT_EQ(CreateHatchBrush(hatch, 0), nullptr);
  EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
  LOGBRUSH pattern{3, 0, 0};  // a pattern brush: not offered
  EXPECT_EQ(CreateBrushIndirect(&pattern), nullptr);
  LOGBRUSH badHatch{BS_HATCHED, 0, 6};
  EXPECT_EQ(CreateBrushIndirect(&badHatch), nullptr);
}

}  // namespace
