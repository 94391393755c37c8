// Flips, smears, displacement by the object's red channel and the ripple
// surface.
#include <cmath>
#include <functional>

#include "effects_fixture.h"
#include "platform/faults.h"

namespace {

constexpr std::uint16_t kBack = 0x0841;  // the background before each drawing

// Pixel (x, y) of the ruler: y + 1 in the high byte, x + 1 in the low one.
std::uint16_t Ruler(int x, int y) { return static_cast<std::uint16_t>(((y + 1) << 8) | (x + 1)); }
Grid RulerGrid(int w, int h) {
  Grid g = Filled(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g[y][x] = Ruler(x, y);
  return g;
}

class Moves : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    Clear();
  }
  void Clear() { PaintBack(0, 0, Filled(kWidth, kHeight, kBack)); }
};

TEST_F(Moves, FlipsDrawTheMirroredPictureClippedLikeAnyDrawing) {
  Grid ruler = RulerGrid(5, 3);
  ruler[1][3] = 0;  // transparent
  const int o = Object(ruler);
  struct Case {
    const char* what;
    int type, x, y;
    RECT clip;
  };
  const Case cases[] = {
      {"plain", 0, 4, 6, {0, 0, kWidth, kHeight}},
      {"left-right", 1, 4, 6, {0, 0, kWidth, kHeight}},
      {"top-bottom", 2, 4, 6, {0, 0, kWidth, kHeight}},
      {"both", 3, 4, 6, {0, 0, kWidth, kHeight}},
      {"left-right over the left edge", 1, 8, 6, {10, 0, kWidth, kHeight}},
      {"left-right over the right edge", 1, 8, 6, {0, 0, 11, kHeight}},
      {"top-bottom over the top", 2, 4, 6, {0, 7, kWidth, kHeight}},
      {"both cut on every side", 3, 4, 6, {5, 7, 8, 8}},
      {"past the screen", 3, kWidth - 2, kHeight - 1, {0, 0, kWidth, kHeight}},
      {"plain over the left edge", 0, 8, 6, {10, 0, kWidth, kHeight}},
      {"top-bottom over the left edge", 2, 8, 6, {10, 0, kWidth, kHeight}},
      {"outside the clip", 1, 4, 6, {20, 20, 30, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    zuDraw::SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    EXPECT_EQ(zuDraw::DrawFlip(c.x, c.y, c.type, o, 0, 0, 5, 3), 1);
    // The mirrored picture drawn plainly, cut at the clip.
    Grid expected = Filled(kWidth, kHeight, kBack);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) {
        const int sx = c.type & 1 ? 4 - i : i, sy = c.type & 2 ? 2 - j : j;
        const int X = c.x + i, Y = c.y + j;
        if (X < c.clip.left || X >= c.clip.right || Y < c.clip.top || Y >= c.clip.bottom) continue;
        if (ruler[sy][sx] != 0) expected[Y][X] = ruler[sy][sx];
      }
    EXPECT_EQ(WholeBack(), expected);
  }
}

TEST_F(Moves, FlipsOfOtherTypesOrOutsideTheObjectDrawNothingWrong) {
  const int o = Object(RulerGrid(4, 2));
  for (int type : {-1, 4}) {
    EXPECT_EQ(zuDraw::DrawFlip(3, 3, type, o, 0, 0, 4, 2), 1);
    EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kBack));
  }
  // A rectangle reaching past the object mirrors the part inside it.
  EXPECT_EQ(zuDraw::DrawFlip(10, 10, 1, o, -2, 0, 6, 2), 1);
  EXPECT_EQ(
      Back(10, 10, 8, 1),
      (Grid{{kBack, kBack, Ruler(3, 0), Ruler(2, 0), Ruler(1, 0), Ruler(0, 0), kBack, kBack}}));
  EXPECT_EQ(zuDraw::DrawFlip(0, 0, 1, 600, 0, 0, 4, 2), 0);
  // A part of the object, mirrored both ways.
  EXPECT_EQ(zuDraw::DrawFlip(20, 20, 3, o, 1, 1, 3, 2), 1);
  EXPECT_EQ(Back(20, 20, 3, 1), (Grid{{Ruler(2, 1), Ruler(1, 1), kBack}}));
  ExpectUnlocked(o);
  const int tall = Object(RulerGrid(4, 4));
  EXPECT_EQ(zuDraw::DrawFlip(30, 30, 2, tall, 0, 1, 4, 3), 1);
  EXPECT_EQ(Back(30, 30, 4, 3), (Grid{{Ruler(0, 2), Ruler(1, 2), Ruler(2, 2), Ruler(3, 2)},
                                      {Ruler(0, 1), Ruler(1, 1), Ruler(2, 1), Ruler(3, 1)},
                                      {kBack, kBack, kBack, kBack}}));
}

TEST_F(Moves, ATableSizeLargerThanTheSurfaceReadsOnlyTheSurface) {
  const int o = Object(RulerGrid(4, 2));
  DrawObjectTable[o].width = 100;
  DrawObjectTable[o].height = 50;
  EXPECT_EQ(zuDraw::DrawFlip(3, 3, 1, o, 50, 0, 60, 2), 1);
  EXPECT_EQ(zuDraw::DrawFlip(3, 3, 0, o, 2, 0, 10, 2), 1);
  Grid expected = Filled(kWidth, kHeight, kBack);
  expected[3][3] = Ruler(2, 0);
  expected[3][4] = Ruler(3, 0);
  expected[4][3] = Ruler(2, 1);
  expected[4][4] = Ruler(3, 1);
  EXPECT_EQ(WholeBack(), expected);
}

TEST_F(Moves, AFailedLockDrawsNothingAndLeavesNothingLocked) {
  const int o = Object(RulerGrid(4, 2));
  const std::function<int()> draws[] = {
      [o] { return zuDraw::DrawFlip(3, 3, 1, o, 0, 0, 4, 2); },
      [o] { return zuDraw::DrawSmear(3, 3, 3, 0, o, 0, 0, 4, 2); },
      [o] { return zuDraw::DrawRippleSurface(3, 3, 0, 0, 1, 1.0f, 0.0f, o, 0, 0, 4, 2); },
      [o] { return zuDraw::DrawLightRays(3, 3, 0, 0, 0, 0xFF, 1, o, 0, 0, 4, 2); },
  };
  int n = 0;
  for (const auto& draw : draws) {
    SCOPED_TRACE(n++);
    for (int nth : {1, 2}) {
      SCOPED_TRACE(nth);
      plat::FailCall(plat::FaultCall::Lock, nth);
      EXPECT_EQ(draw(), 0);
      ExpectUnlocked(o);
      EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kBack));
    }
    // Then it draws, and lets go.
    EXPECT_EQ(draw(), 1);
    ExpectUnlocked(o);
    EXPECT_NE(WholeBack(), Filled(kWidth, kHeight, kBack));
    Clear();
  }
}

TEST_F(Moves, SmearsStretchOneColumnOrRowToTheEdge) {
  Grid ruler = RulerGrid(4, 3);
  ruler[2][0] = 0;
  const int o = Object(ruler);
  const std::uint16_t b = kBack;

  // Towards the right from column 0: the width becomes the screen's less
  // twice the left edge, whatever the given right; every row repeats its
  // first pixel, a transparent one draws nothing.
  EXPECT_EQ(zuDraw::DrawSmear(2, 3, 0, 0, o, 0, 0, 1, 3), 1);
  Grid expected = Filled(kWidth, kHeight, kBack);
  for (int x = 2; x < kWidth; ++x) {
    expected[3][x] = Ruler(0, 0);
    expected[4][x] = Ruler(0, 1);
  }
  EXPECT_EQ(WholeBack(), expected);

  // From column 2 of the rectangle that starts at column 1: 62 pixels wide.
  Clear();
  EXPECT_EQ(zuDraw::DrawSmear(0, 0, 0, 2, o, 1, 0, 4, 1), 1);
  EXPECT_EQ(Back(0, 0, 4, 1), (Grid{{Ruler(1, 0), Ruler(2, 0), Ruler(3, 0), Ruler(3, 0)}}));
  EXPECT_EQ(Back(kWidth - 4, 0, 4, 1), (Grid{{Ruler(3, 0), Ruler(3, 0), b, b}}));

  // Towards the left: left of the drawing the screen row takes the edge
  // column, also where ClipRect does not reach, and also when it is 0.
  Clear();
  Grid left = RulerGrid(4, 3);
  left[1][1] = 0;
  const int l = Object(left);
  zuDraw::SetClipRect(8, 0, kWidth, kHeight);
  EXPECT_EQ(zuDraw::DrawSmear(10, 20, 1, 1, l, 0, 0, 4, 3), 1);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const std::uint16_t edge = left[r][1], shown = edge != 0 ? edge : b;
    // Columns 0 and 1 of the drawing show column 1.
    EXPECT_EQ(Back(0, 20 + r, 15, 1), (Grid{{edge, edge, edge, edge, edge, edge, edge, edge, edge,
                                             edge, shown, shown, left[r][2], left[r][3], b}}));
  }

  // Downwards from row 0: every row shows the first row.
  Clear();
  zuDraw::SetClipRect(0, 0, kWidth, kHeight);
  EXPECT_EQ(zuDraw::DrawSmear(5, 40, 2, 0, o, 0, 0, 4, 1), 1);
  for (int y = 40; y < kHeight; ++y) EXPECT_EQ(Back(5, y, 4, 1), Grid{ruler[0]}) << y;
  EXPECT_EQ(Back(5, 39, 4, 1), Filled(4, 1, b));

  // Upwards from row 1: the screen above takes row 1, ClipRect or not; the
  // drawing shows rows max(r, 1).
  Clear();
  zuDraw::SetClipRect(0, 4, kWidth, kHeight);
  EXPECT_EQ(zuDraw::DrawSmear(6, 5, 3, 1, o, 0, 0, 4, 3), 1);
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Back(6, y, 4, 1), Grid{ruler[1]}) << y;
  EXPECT_EQ(Back(6, 7, 4, 1), (Grid{{b, Ruler(1, 2), Ruler(2, 2), Ruler(3, 2)}}));
  EXPECT_EQ(Back(5, 0, 1, 1)[0][0], b);
  EXPECT_EQ(Back(10, 0, 1, 1)[0][0], b);
}

TEST_F(Moves, SmearsReadNothingOutsideTheObject) {
  const int o = Object(RulerGrid(4, 3));
  // An edge past the object's last column: the drawing and the fill left of
  // it stay as they were.
  for (int edge : {4, 9}) EXPECT_EQ(zuDraw::DrawSmear(10, 5, 1, edge, o, 0, 0, 4, 3), 1);
  for (int edge : {3, 7}) EXPECT_EQ(zuDraw::DrawSmear(10, 10, 3, edge, o, 0, 0, 4, 3), 1);
  EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kBack));
  // No object, or nothing visible.
  EXPECT_EQ(zuDraw::DrawSmear(10, 10, 3, 0, 600, 0, 0, 4, 3), 0);
  EXPECT_EQ(zuDraw::DrawSmear(kWidth + 5, 10, 3, 0, o, 0, 0, 4, 3), 1);
  EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kBack));
  // Towards the right with an edge past the object: its columns, then
  // nothing.
  EXPECT_EQ(zuDraw::DrawSmear(0, 20, 0, 30, o, 0, 0, 4, 1), 1);
  EXPECT_EQ(Back(0, 20, 6, 1),
            (Grid{{Ruler(0, 0), Ruler(1, 0), Ruler(2, 0), Ruler(3, 0), kBack, kBack}}));
  // Columns and rows before the object's first give nothing either.
  EXPECT_EQ(zuDraw::DrawSmear(10, 25, 2, 0, o, -2, 0, 4, 1), 1);
  for (int y = 25; y < kHeight; ++y)
    EXPECT_EQ(Back(10, y, 4, 1), (Grid{{kBack, kBack, Ruler(0, 0), Ruler(1, 0)}})) << y;
  EXPECT_EQ(zuDraw::DrawSmear(0, 40, 0, 1, o, 0, -1, 4, 2), 1);
  EXPECT_EQ(Back(0, 40, 3, 2),
            (Grid{{kBack, kBack, kBack}, {Ruler(0, 0), Ruler(1, 0), Ruler(1, 0)}}));
  // Other types draw nothing.
  EXPECT_EQ(zuDraw::DrawSmear(0, 30, 4, 0, o, 0, 0, 4, 1), 1);
  EXPECT_EQ(Back(0, 30, 4, 1), Filled(4, 1, kBack));
}

TEST_F(Moves, DisplacementPullsColourFromBelowByTheRedChannel) {
  // The back surface: each row a colour of its own.
  for (int y = 0; y < kHeight; ++y)
    PaintBack(0, y, Filled(kWidth, 1, static_cast<std::uint16_t>(0x100 + y)));
  auto row = [](int y) { return static_cast<std::uint16_t>(0x100 + y); };
  // Column 0: red 31; column 1: red 20; column 2: transparent.
  Grid map = Filled(3, 40, 0);
  map[0][0] = 0xF800;
  map[0][1] = 20 << 11;
  map[5][1] = 20 << 11;
  const int o = Object(map);
  struct Case {
    float strength;
    int height;                        // of the rectangle
    int pulled0, pulled1, pulled1At5;  // the rows the three marked pixels show
  };
  const Case cases[] = {
      {0, 40, 0, 0, 5},
      {1, 40, 31, 20, 25},
      {1, 31, 0, 20, 25},            // fewer than 32 rows: the red-31 pixel stays
      {1, 25, 0, 20, 5},             // from row 5, 20 rows to the rectangle's end
      {1, 21, 0, 20, 5},             // row 0 reaches the rectangle's last row
      {2, 40, 0, 0, 5},              // level -31: every pull goes past the rectangle
      {std::nanf(""), 40, 0, 0, 5},  // no strength: nothing moves
      {0.5f, 40, 16, 5, 10},         // level 15: 31 - 15 and 20 - 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strength << " " << c.height);
    for (int y = 0; y < kHeight; ++y) PaintBack(0, y, Filled(kWidth, 1, row(y)));
    EXPECT_EQ(zuDraw::DrawDisplace(8, 2, c.strength, o, 0, 0, 3, c.height), 1);
    EXPECT_EQ(Back(8, 2, 1, 1)[0][0], row(2 + c.pulled0));
    EXPECT_EQ(Back(9, 2, 1, 1)[0][0], row(2 + c.pulled1));
    EXPECT_EQ(Back(9, 7, 1, 1)[0][0], row(2 + c.pulled1At5));
    EXPECT_EQ(Back(10, 2, 1, 1)[0][0], row(2));
    EXPECT_EQ(Back(9, 3, 1, 1)[0][0], row(3));
  }
}

TEST_F(Moves, RippleSurfaceWithoutAWaveIsAnOpaqueCopy) {
  Grid picture = RulerGrid(5, 4);
  picture[1][2] = 0;  // black is drawn too
  const int o = Object(picture);
  EXPECT_EQ(zuDraw::DrawRippleSurface(7, 9, 0, 3, 1, 1.0f, 0.0f, o, 0, 0, 5, 4), 1);
  EXPECT_EQ(Back(7, 9, 5, 4), picture);
  // One row, in the screen's corner.
  EXPECT_EQ(zuDraw::DrawRippleSurface(0, 0, 0, 3, 1, 1.0f, 0.0f, o, 0, 2, 5, 3), 1);
  EXPECT_EQ(Back(0, 0, 5, 1), Grid{picture[2]});
  // One column.
  EXPECT_EQ(zuDraw::DrawRippleSurface(30, 9, 0, 3, 1, 1.0f, 0.0f, o, 4, 0, 5, 4), 1);
  EXPECT_EQ(Back(30, 9, 1, 4), (Grid{{Ruler(4, 0)}, {Ruler(4, 1)}, {Ruler(4, 2)}, {Ruler(4, 3)}}));

  // Every second sample.
  Clear();
  EXPECT_EQ(zuDraw::DrawRippleSurface(7, 9, 0, 3, 2, 1.0f, 0.0f, o, 0, 0, 5, 4), 1);
  Grid expected = Filled(5, 4, kBack);
  for (int r = 0; r < 4; r += 2)
    for (int c = 0; c < 5; c += 2) expected[r][c] = picture[r][c];
  EXPECT_EQ(Back(7, 9, 5, 4), expected);
}

TEST_F(Moves, RippleSurfaceLiftsSamplesByTheWave) {
  const int o = Object({{Ruler(0, 0), Ruler(1, 0)}, {Ruler(0, 1), Ruler(1, 1)}});
  // Over 2 x 2, u and v are -1 and 0. Frequency 0: k = exp(v^2 - u^2), so
  // heights (k + 1) x 4 / 2 + r are 4, 2 (e + 1), 2 (1/e + 1) + 1 and 5:
  // 4, 7.44, 3.74, 5.
  EXPECT_EQ(zuDraw::DrawRippleSurface(10, 10, 4, 0, 1, 1.0f, 0.0f, o, 0, 0, 2, 2), 1);
  Grid expected = Filled(2, 8, kBack);
  expected[4][0] = Ruler(0, 0);
  expected[7][1] = Ruler(1, 0);
  expected[3][0] = Ruler(0, 1);
  expected[5][1] = Ruler(1, 1);
  EXPECT_EQ(Back(10, 10, 2, 8), expected);

  // Scale 2 and shear 1: columns (c + r) x 2, rows trunc(height x 2); the
  // samples at row 14 and at column 4 fall outside ClipRect.
  Clear();
  zuDraw::SetClipRect(0, 0, 14, 24);
  EXPECT_EQ(zuDraw::DrawRippleSurface(10, 10, 4, 0, 1, 2.0f, 1.0f, o, 0, 0, 2, 2), 1);
  expected = Filled(kWidth, kHeight, kBack);
  expected[18][10] = Ruler(0, 0);
  expected[17][12] = Ruler(0, 1);
  EXPECT_EQ(WholeBack(), expected);
  Clear();
  zuDraw::SetClipRect(0, 0, kWidth, kHeight);
  EXPECT_EQ(zuDraw::DrawRippleSurface(10, 10, 4, 0, 1, 2.0f, 1.0f, o, 0, 0, 2, 2), 1);
  EXPECT_EQ(Back(12, 24, 1, 1)[0][0], Ruler(1, 0));
  EXPECT_EQ(Back(14, 20, 1, 1)[0][0], Ruler(1, 1));

  // The frequency bends the surface: cos(sqrt(2)) at the first sample.
  Clear();
  zuDraw::SetClipRect(0, 0, kWidth, kHeight);
  EXPECT_EQ(zuDraw::DrawRippleSurface(10, 10, 40, 1, 1, 1.0f, 0.0f, o, 0, 0, 2, 2), 1);
  const int lifted = static_cast<int>((std::cos(std::sqrt(2.0)) + 1) * 40 / 2);
  EXPECT_EQ(Back(10, 10 + lifted, 1, 1)[0][0], Ruler(0, 0)) << lifted;
}

TEST_F(Moves, RippleSurfaceWithoutAStepOrASizeDrawsNothing) {
  const int o = Object(RulerGrid(4, 4));
  struct Case {
    int step, right, bottom;
  };
  for (Case c : {Case{0, 4, 4}, Case{-2, 4, 4}, Case{1, 0, 4}, Case{1, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.right << " " << c.bottom);
    EXPECT_EQ(zuDraw::DrawRippleSurface(3, 3, 5, 2, c.step, 1.0f, 0.0f, o, 0, 0, c.right, c.bottom),
              1);
    EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kBack));
  }
  // Nothing visible.
  EXPECT_EQ(zuDraw::DrawRippleSurface(kWidth + 5, 3, 0, 0, 1, 1.0f, 0.0f, o, 0, 0, 4, 4), 1);
}

}  // namespace
