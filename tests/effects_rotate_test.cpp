// Rotation, zoom, mirrored tiling and the row zoom with colour factors:
// destination pixels against the source pixels the fixed-point mapping picks,
// worked out by hand; clipping; the arguments that would read outside memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "support/effects.h"
#include "support/program.h"

namespace {

constexpr std::uint16_t kBackground = 0x0F0F;

// Pixel (x, y) of a source: its column and row, each plus one.
std::uint16_t P(int x, int y) { return static_cast<std::uint16_t>(((y + 1) << 8) | (x + 1)); }

int MakePatterned(int w, int h) {
  std::vector<std::uint16_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(P(x, y));
  return MakeObject(w, h, pixels);
}

// Where each drawn destination pixel (column, row of the rectangle) comes
// from in the source: "xy" for column x, row y; ".." for unchanged.
using Picture = std::vector<std::string>;

class Rotation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    Clear();
  }
  void TearDown() override { plat::FailCall(plat::FaultCall::Lock, 0); }
  static void Clear() { zuDraw::FillRect(0, 0, 800, 600, kBackground); }

  // Compares the rectangle at (left, top) with the picture, a margin of one
  // pixel around it left as it was.
  static void ExpectPicture(int left, int top, const Picture& picture) {
    const int h = static_cast<int>(picture.size());
    const int w = static_cast<int>((picture[0].size() + 1) / 3);
    for (int r = -1; r <= h; ++r)
      for (int c = -1; c <= w; ++c) {
        std::uint16_t expected = kBackground;
        if (r >= 0 && r < h && c >= 0 && c < w) {
          const std::string& line = picture[static_cast<std::size_t>(r)];
          const std::string cell = line.substr(static_cast<std::size_t>(c) * 3, 2);
          if (cell != "..") expected = P(cell[0] - '0', cell[1] - '0');
        }
        EXPECT_EQ(Back(left + c, top + r), expected) << "column " << c << ", row " << r;
      }
  }

  Program p;
};

TEST_F(Rotation, RightAnglesAndAnOddAngleMapEachPixelBackToTheSource) {
  int wide = MakePatterned(4, 3);
  const std::pair<int, Picture> rightAngles[] = {
      {0, {".. .. .. .. .. ..", ".. 00 10 20 30 ..", ".. 01 11 21 31 ..", ".. 02 12 22 32 ..",
           ".. .. .. .. .. .."}},
      // The source's bottom edge on the right, its right edge at the top.
      {90, {".. .. .. .. .. ..", ".. .. 30 31 32 ..", ".. .. 20 21 22 ..", ".. .. 10 11 12 ..",
            ".. .. 00 01 02 .."}},
      {180, {".. .. .. .. .. ..", ".. .. 32 22 12 02", ".. .. 31 21 11 01", ".. .. 30 20 10 00",
             ".. .. .. .. .. .."}},
      {270, {".. .. 02 01 00 ..", ".. .. 12 11 10 ..", ".. .. 22 21 20 ..", ".. .. 32 31 30 ..",
             ".. .. .. .. .. .."}},
  };
  for (const auto& [angle, picture] : rightAngles) {
    SCOPED_TRACE(angle);
    Clear();
    EXPECT_EQ(zuDraw::DrawRotate(100, 100, 106, 105, angle, wide, 0, 0, 4, 3), 1);
    ExpectPicture(100, 100, picture);
  }
  // 30 degrees: sin 179/360, cos 311/360, and the divisions by 360 truncate.
  int square = MakePatterned(2, 2);
  Clear();
  EXPECT_EQ(zuDraw::DrawRotate(100, 100, 104, 104, 30, square, 0, 0, 2, 2), 1);
  ExpectPicture(100, 100, {".. .. .. ..", ".. .. 10 ..", ".. 00 11 11", ".. .. 01 .."});
  // Angles outside one turn are reduced to it.
  for (int angle : {390, -330, 30 + 360 * 1000}) {
    SCOPED_TRACE(angle);
    Clear();
    EXPECT_EQ(zuDraw::DrawRotate(100, 100, 104, 104, angle, square, 0, 0, 2, 2), 1);
    ExpectPicture(100, 100, {".. .. .. ..", ".. .. 10 ..", ".. 00 11 11", ".. .. 01 .."});
  }
}

TEST_F(Rotation, TransparentPixelsAndTheOffsetOfTheSourceRectangle) {
  // A 2 x 2 rectangle at (1, 1) of a 4 x 3 object whose pixel (2, 1) is 0.
  int object = MakePatterned(4, 3);
  SetSurfacePixel(DrawObjectTable[object].surface, 2, 1, 0);
  EXPECT_EQ(zuDraw::DrawRotate(50, 50, 54, 54, 0, object, 1, 1, 3, 3), 1);
  ExpectPicture(50, 50, {".. .. .. ..", ".. 11 .. ..", ".. 12 22 ..", ".. .. .. .."});
  // Both surfaces are unlocked again: a locked one gives no DC.
  for (IDirectDrawSurface* s : {BackSurface, DrawObjectTable[object].surface}) {
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DD_OK);
    s->ReleaseDC(dc);
  }
}

TEST_F(Rotation, ZoomEnlargesAndShrinksAboutTheCentre) {
  int square = MakePatterned(2, 2);
  // Zoom 2: 2 x 2 blocks; the column left of the image and the row above it
  // repeat the first column and row, as the division truncates toward zero.
  EXPECT_EQ(zuDraw::DrawRotateZoom(100, 100, 106, 106, 0, 2.0f, square, 0, 0, 2, 2), 1);
  ExpectPicture(100, 100, {"00 00 00 10 10 ..", "00 00 00 10 10 ..", "00 00 00 10 10 ..",
                           "01 01 01 11 11 ..", "01 01 01 11 11 ..", ".. .. .. .. .. .."});
  // Zoom 0.5 keeps every second pixel.
  int big = MakePatterned(4, 4);
  EXPECT_EQ(zuDraw::DrawRotateZoom(200, 100, 204, 104, 0, 0.5f, big, 0, 0, 4, 4), 1);
  ExpectPicture(200, 100, {".. .. .. ..", ".. 00 20 ..", ".. 02 22 ..", ".. .. .. .."});
  // Zoomed and turned: at 90 degrees the enlarged bottom edge is on the right.
  EXPECT_EQ(zuDraw::DrawRotateZoom(300, 100, 306, 106, 90, 2.0f, square, 0, 0, 2, 2), 1);
  ExpectPicture(300, 100, {".. .. .. .. .. ..", ".. .. .. .. .. ..", "10 10 10 11 11 ..",
                           "10 10 10 11 11 ..", "00 00 00 01 01 ..", "00 00 00 01 01 .."});
}

TEST_F(Rotation, TilingRepeatsTheSourceAndMirrorsItLeftOfAndAboveTheOrigin) {
  // Angle 0, three source widths and more: the tile right of the origin is
  // the source, the one left of it its mirror image.
  int strip = MakePatterned(3, 1);
  EXPECT_EQ(zuDraw::DrawRotateTile(100, 100, 110, 101, 0, strip, 0, 0, 3, 1), 1);
  ExpectPicture(100, 100, {"00 20 10 00 10 20 00 10 20 00"});
  // At 30 degrees every pixel is drawn; the one at u = -81 reads column
  // |0 - 1| = 1, because -81 / 360 truncates to 0.
  int square = MakePatterned(2, 2);
  EXPECT_EQ(zuDraw::DrawRotateTile(200, 100, 204, 104, 30, square, 0, 0, 2, 2), 1);
  ExpectPicture(200, 100, {"01 11 11 01", "11 01 10 00", "10 00 11 11", "10 11 01 10"});
  // Zoomed tiles: the zoom does not enter the offsets.
  EXPECT_EQ(zuDraw::DrawRotateZoomTile(300, 100, 306, 106, 0, 2.0f, square, 0, 0, 2, 2), 1);
  ExpectPicture(300, 100, {"11 01 01 01 11 11", "10 00 00 00 10 10", "10 00 00 00 10 10",
                           "10 00 00 00 10 10", "11 01 01 01 11 11", "11 01 01 01 11 11"});
}

// The same drawing with ClipRect cutting each edge, and all four: inside the
// clip it is the unclipped drawing, outside nothing changes.
TEST_F(Rotation, AClippedDrawingIsTheVisiblePartOfTheUnclippedOne) {
  int object = MakePatterned(16, 12);
  const RECT dest{100, 100, 140, 130};
  using Drawing = std::function<int()>;
  const std::pair<const char*, Drawing> drawings[] = {
      {"turned", [&] { return zuDraw::DrawRotate(100, 100, 140, 130, 30, object, 0, 0, 16, 12); }},
      {"zoomed",
       [&] { return zuDraw::DrawRotateZoom(100, 100, 140, 130, 200, 1.5f, object, 0, 0, 16, 12); }},
      {"tiled",
       [&] {
         return zuDraw::DrawRotateZoomTile(100, 100, 140, 130, 77, 0.75f, object, 0, 0, 16, 12);
       }},
      {"row zoom", [&] {
         return zuDraw::DrawRotateZoomRows(100, 100, 140, 130, 300, 1, 0.03f, 0.8f, 0.01f, 1, 1, 1,
                                           object, 0, 0, 16, 12);
       }},
  };
  const RECT clips[] = {{110, 0, 800, 600}, {0, 107, 800, 600}, {0, 0, 121, 600}, {0, 0, 800, 119},
                        {103, 104, 137, 125}, {-30, -30, 2000, 2000}};
  for (const auto& [what, draw] : drawings) {
    SCOPED_TRACE(what);
    Clear();
    EXPECT_EQ(draw(), 1);
    std::vector<std::uint16_t> whole = BackRect(90, 90, 150, 140);
    EXPECT_NE(whole, std::vector<std::uint16_t>(whole.size(), kBackground));
    for (const RECT& clip : clips) {
      SCOPED_TRACE(std::to_string(clip.left) + " " + std::to_string(clip.top) + " " +
                   std::to_string(clip.right) + " " + std::to_string(clip.bottom));
      Clear();
      zuDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
      EXPECT_EQ(draw(), 1);
      zuDraw::SetClipRect(0, 0, 800, 600);
      std::vector<std::uint16_t> part = BackRect(90, 90, 150, 140);
      int wrong = 0;
      for (int y = 90; y < 140; ++y)
        for (int x = 90; x < 150; ++x) {
          bool visible = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom &&
                         x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom;
          std::size_t i = static_cast<std::size_t>((y - 90) * 60 + x - 90);
          if (part[i] != (visible ? whole[i] : kBackground) && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
  }
  // Wholly outside ClipRect nothing is locked: the planted fault waits.
  zuDraw::SetClipRect(200, 0, 800, 600);
  plat::FailCall(plat::FaultCall::Lock, 1);
  EXPECT_EQ(zuDraw::DrawRotate(100, 100, 140, 130, 30, object, 0, 0, 16, 12), 1);
  zuDraw::SetClipRect(0, 0, 800, 600);
  EXPECT_EQ(zuDraw::DrawRotate(100, 100, 140, 130, 30, object, 0, 0, 16, 12), 0);
  // A failed second lock leaves the object unlocked.
  plat::FailCall(plat::FaultCall::Lock, 2);
  EXPECT_EQ(zuDraw::DrawRotateTile(100, 100, 140, 130, 30, object, 0, 0, 16, 12), 0);
  HDC dc = nullptr;
  EXPECT_EQ(DrawObjectTable[object].surface->GetDC(&dc), DD_OK);
  DrawObjectTable[object].surface->ReleaseDC(dc);
}

TEST_F(Rotation, ArgumentsThatWouldReadOutsideMemoryAreRefused) {
  int square = MakePatterned(2, 2);
  plat::FailCall(plat::FaultCall::Lock, 1);
  // Tiling an empty source would take a remainder by 0: nothing is drawn or locked.
  EXPECT_EQ(zuDraw::DrawRotateTile(100, 100, 104, 104, 0, square, 1, 0, 1, 2), 1);
  EXPECT_EQ(zuDraw::DrawRotateZoomTile(100, 100, 104, 104, 0, 2.0f, square, 0, 2, 2, 1), 1);
  EXPECT_EQ(
      zuDraw::DrawRotateZoomRows(100, 100, 104, 104, 0, 1, 0, 1, 0, 1, 1, 1, square, 0, 0, 0, 2), 1);
  plat::FailCall(plat::FaultCall::Lock, 0);
  // A zoom of 0 (or not a number) maps nothing anywhere.
  const float nan = std::nanf("");
  EXPECT_EQ(zuDraw::DrawRotateZoom(100, 100, 104, 104, 0, 0.0f, square, 0, 0, 2, 2), 0);
  EXPECT_EQ(zuDraw::DrawRotateZoomTile(100, 100, 104, 104, 0, 0.0f, square, 0, 0, 2, 2), 0);
  EXPECT_EQ(zuDraw::DrawRotateZoom(100, 100, 104, 104, 0, nan, square, 0, 0, 2, 2), 0);
  EXPECT_EQ(zuDraw::DrawRotateZoomTile(100, 100, 104, 104, 0, nan, square, 0, 0, 2, 2), 0);
  ExpectPicture(100, 100, {".. .. .. ..", ".. .. .. ..", ".. .. .. ..", ".. .. .. .."});
  // A tiny zoom sends the coordinates far away, and the tiles still wrap
  // inside the source, on both sides of the origin.
  int three = MakePatterned(3, 3);
  EXPECT_EQ(zuDraw::DrawRotateZoomTile(100, 100, 106, 106, 45, 1e-30f, three, 0, 0, 3, 3), 1);
  for (std::uint16_t v : BackRect(100, 100, 106, 106)) {
    int column = (v & 0xFF) - 1, row = (v >> 8) - 1;
    EXPECT_TRUE(column >= 0 && column < 3 && row >= 0 && row < 3) << v;
  }
}

TEST_F(Rotation, ASourceRectanglePastTheObjectDrawsOnlyTheObjectsPixels) {
  // The same picture from a 2 x 2 object read one pixel past it on both
  // sides, and from a 4-pixel object whose middle pixels are those: where the
  // larger one draws its outer pixels, the small one leaves the destination
  // as it was. Across (4 x 2, read as (-1, 0)-(3, 2)) and down (2 x 4, read as
  // (0, -1)-(2, 3)).
  struct Way {
    const char* what;
    int narrow, whole;
    RECT past, all;
    std::uint16_t outer[4];
  };
  const Way ways[] = {
      {"across", MakeObject(2, 2, {P(1, 0), P(2, 0), P(1, 1), P(2, 1)}), MakePatterned(4, 2),
       {-1, 0, 3, 2}, {0, 0, 4, 2}, {P(0, 0), P(3, 0), P(0, 1), P(3, 1)}},
      {"down", MakeObject(2, 2, {P(0, 1), P(1, 1), P(0, 2), P(1, 2)}), MakePatterned(2, 4),
       {0, -1, 2, 3}, {0, 0, 2, 4}, {P(0, 0), P(1, 0), P(0, 3), P(1, 3)}},
  };
  for (const Way& way : ways) {
    for (int angle : {0, 30, 90, 211}) {
      for (bool tile : {false, true}) {
        SCOPED_TRACE(std::string(way.what) + " " + std::to_string(angle) + (tile ? " tiled" : ""));
        auto draw = [&](int object, const RECT& r) {
          Clear();
          EXPECT_EQ(tile ? zuDraw::DrawRotateTile(100, 100, 110, 108, angle, object, r.left, r.top,
                                                  r.right, r.bottom)
                         : zuDraw::DrawRotate(100, 100, 110, 108, angle, object, r.left, r.top,
                                              r.right, r.bottom),
                    1);
          return BackRect(100, 100, 110, 108);
        };
        std::vector<std::uint16_t> full = draw(way.whole, way.all);
        std::vector<std::uint16_t> cut = draw(way.narrow, way.past);
        int outer = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
          bool outerPixel = std::find(way.outer, way.outer + 4, full[i]) != way.outer + 4;
          outer += outerPixel;
          EXPECT_EQ(cut[i], outerPixel ? kBackground : full[i]) << i;
        }
        EXPECT_GT(outer, 0);
      }
    }
  }
}

class RowZoom : public ::testing::TestWithParam<Layout16> {
 protected:
  void SetUp() override {
    p.host.DisplaySettings().rgb555 = GetParam().rgb555;
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::FillRect(0, 0, 800, 600, kBackground);
  }
  Program p;
};

TEST_P(RowZoom, ZoomsEachRowItsOwnWayAndScalesTheChannels) {
  const Layout16& L = GetParam();
  const bool six = !L.rgb555;
  // Columns 0 ... 3 with red 9 + x, green (5-bit) 21, blue 7 + x; row 1 with
  // blue 1 more.
  auto in = [&](int x, int y) { return L(9 + x, six ? 43 : 21, 7 + x + y); };
  int object = MakeObject(
      4, 2, {in(0, 0), in(1, 0), in(2, 0), in(3, 0), in(0, 1), in(1, 1), in(2, 1), in(3, 1)});
  // Angle 0, the rectangles of one size: row r reads column trunc(c / (1 + r))
  // and row trunc(r / 1). Red x 0.5, green x 1, blue x 2, at 5 bits.
  EXPECT_EQ(
      zuDraw::DrawRotateZoomRows(10, 10, 14, 12, 0, 1, 1, 1, 0, 0.5f, 1, 2, object, 0, 0, 4, 2), 1);
  auto out = [&](int x, int y) {
    unsigned r = (9 + x) / 2, b = (7 + x + y) * 2;
    return L(r, six ? 42 : 21, b);
  };
  const int columns[2][4] = {{0, 1, 2, 3}, {0, 0, 1, 1}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Back(10 + c, 10 + r), out(columns[r][c], r)) << c << " " << r;
  // A row whose zoom is 0 stays as it was; the next one, zoomed 1, reads
  // row trunc(1 / 1).
  EXPECT_EQ(zuDraw::DrawRotateZoomRows(20, 10, 24, 12, 0, 1, 0, 0, 1, 1, 1, 1, object, 0, 0, 4, 2), 1);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Back(20 + c, 10), kBackground);
    EXPECT_EQ(Back(20 + c, 11), L(9 + c, six ? 42 : 21, 8 + c));
  }
}

// Without steps and with factors of 1, the row zoom is the zoomed tiling at
// 5-bit precision.
TEST_P(RowZoom, WithoutStepsItIsTheZoomedTilingAtFiveBits) {
  const Layout16& L = GetParam();
  std::vector<std::uint16_t> pixels;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      pixels.push_back(L(x * 4 + 1, (x + y * 7) % (L.rgb555 ? 32 : 64), y * 6 + 2));
  int object = MakeObject(7, 5, pixels);
  for (auto [angle, zoom] : {std::pair{0, 1.0f}, {33, 1.7f}, {250, 0.6f}}) {
    SCOPED_TRACE(angle);
    zuDraw::FillRect(0, 0, 800, 600, kBackground);
    zuDraw::DrawRotateZoomTile(10, 10, 40, 30, angle, zoom, object, 0, 0, 7, 5);
    zuDraw::DrawRotateZoomRows(50, 10, 80, 30, angle, zoom, 0, zoom, 0, 1, 1, 1, object, 0, 0, 7, 5);
    std::vector<std::uint16_t> tiled = BackRect(10, 10, 40, 30), rows = BackRect(50, 10, 80, 30);
    const std::uint16_t lowGreen = L.rgb555 ? 0 : 0x20;
    for (std::size_t i = 0; i < tiled.size(); ++i)
      EXPECT_EQ(rows[i], tiled[i] & ~lowGreen) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RowZoom, ::testing::Values(k565, k555));

}  // namespace
