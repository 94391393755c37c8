// Light rays: directions, fading, the noise flicker, saturation and the
// clip.
#include <cstring>

#include "effects_fixture.h"

namespace {

constexpr int kAll = 0xFF;

class Rays : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // No flicker unless a test asks for it.
    std::memset(NoiseTable, 0, sizeof NoiseTable);
    zuDraw::LightRayNoisePosition = 0;
  }
  // A lone white pixel at (x, y), drawn with these directions.
  int WhitePixelAt(int x, int y, int directions, int shift = 0) {
    const int o = Object(Filled(1, 1, 0xFFFF));
    return zuDraw::DrawLightRays(x, y, static_cast<std::uint16_t>(shift),
                                 static_cast<std::uint16_t>(shift),
                                 static_cast<std::uint16_t>(shift), directions, 0, o, 0, 0, 1, 1);
  }
};

TEST_F(Rays, AWhitePixelSendsFadingRaysInEachFlaggedDirection) {
  struct Case {
    int flag, dx, dy;    // a step moves the lit pixel by (dx, dy)
    int firstX, firstY;  // the first pixel lit, from the source pixel
  };
  // The vertical and diagonal rays start one row away; the horizontal ones
  // at the pixel itself.
  const Case cases[] = {
      {0x01, -1, 1, 0, 1}, {0x02, 0, 1, 0, 1},    {0x04, 1, 1, 0, 1},   {0x08, -1, 0, 0, 0},
      {0x10, 1, 0, 0, 0},  {0x20, -1, -1, 0, -1}, {0x40, 0, -1, 0, -1}, {0x80, 1, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    zuDraw::ClearScreen();
    const int x = 31, y = 23;  // room for 24 steps each way
    ASSERT_EQ(WhitePixelAt(x, y, c.flag), 1);
    Grid expected = Filled(kWidth, kHeight, 0);
    // Intensity 30 at the first step, one less at each further one.
    for (int s = 0; s < 30; ++s) {
      const int px = x + c.firstX + s * c.dx, py = y + c.firstY + s * c.dy;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) break;
      expected[py][px] = Grey(30 - s);
    }
    EXPECT_EQ(WholeBack(), expected);
  }
}

TEST_F(Rays, AnUpRayLightsThirtyPixels) {
  ASSERT_EQ(WhitePixelAt(5, 40, 0x40), 1);
  for (int s = 0; s < 30; ++s) EXPECT_EQ(Back(5, 39 - s, 1, 1)[0][0], Grey(30 - s)) << s;
  EXPECT_EQ(Back(5, 9, 1, 1)[0][0], 0);
  EXPECT_EQ(Back(5, 40, 1, 1)[0][0], 0);  // the source itself is not drawn

  // A left ray reaches ClipRect's first column.
  ASSERT_EQ(WhitePixelAt(5, 44, 0x08), 1);
  EXPECT_EQ(Back(0, 44, 6, 1),
            (Grid{{Grey(25), Grey(26), Grey(27), Grey(28), Grey(29), Grey(30)}}));
}

TEST_F(Rays, RaysAddWithSaturation) {
  // At step 0 the left and right rays both land on the pixel, and the two
  // upper diagonals on the pixel above, with the up ray.
  ASSERT_EQ(WhitePixelAt(20, 20, 0x08 | 0x10 | 0x20 | 0x40), 1);
  EXPECT_EQ(Back(20, 20, 1, 1)[0][0], Grey(31));  // 30 + 30
  EXPECT_EQ(Back(20, 19, 1, 1)[0][0], Grey(31));
  EXPECT_EQ(Back(21, 20, 1, 1)[0][0], Grey(29));  // the right ray's second step

  // Onto a background: each channel adds, up to 31.
  PaintBack(40, 0, Filled(1, 48, P(10, 1, 0)));
  ASSERT_EQ(WhitePixelAt(40, 30, 0x40), 1);
  EXPECT_EQ(Back(40, 29, 1, 1)[0][0], P(31, 31, 30));
  EXPECT_EQ(Back(40, 18, 1, 1)[0][0], P(29, 20, 19));  // step 11: intensity 19
}

TEST_F(Rays, ShiftsAndFlickerLowerTheStartingLight) {
  // Red shifted by 1 (15), green by 2 (7), blue by 5 (nothing).
  const int o = Object(Filled(1, 1, 0xFFFF));
  ASSERT_EQ(zuDraw::DrawLightRays(10, 30, 1, 2, 5, 0x40, 0, o, 0, 0, 1, 1), 1);
  EXPECT_EQ(Back(10, 29, 1, 1)[0][0], P(14, 6, 0));
  EXPECT_EQ(Back(10, 23, 1, 1)[0][0], P(8, 0, 0));
  EXPECT_EQ(Back(10, 15, 1, 1)[0][0], P(0, 0, 0));
  EXPECT_EQ(Back(10, 16, 1, 1)[0][0], P(1, 0, 0));

  // The rays go on while any channel has light: here red and green alike.
  ASSERT_EQ(zuDraw::DrawLightRays(20, 30, 0, 0, 5, 0x40, 0, o, 0, 0, 1, 1), 1);
  EXPECT_EQ(Back(20, 29, 1, 1)[0][0], P(30, 30, 0));
  EXPECT_EQ(Back(20, 1, 1, 1)[0][0], P(2, 2, 0));

  // A flicker of 2 takes 2 from every channel first.
  NoiseTable[zuDraw::LightRayNoisePosition] = 2;
  ASSERT_EQ(WhitePixelAt(30, 30, 0x40), 1);
  EXPECT_EQ(Back(30, 29, 1, 1)[0][0], Grey(28));
  EXPECT_EQ(Back(30, 2, 1, 1)[0][0], Grey(1));
  EXPECT_EQ(Back(30, 1, 1, 1)[0][0], 0);
}

TEST_F(Rays, WithNoLightOrNoDirectionsOnlyTheObjectIsDrawn) {
  const Grid sprite = {{0xFFFF, 0}, {P(3, 4, 5), 0xF800}};
  const int o = Object(sprite);
  struct Case {
    int shift, directions, drawSource;
  };
  for (Case c :
       {Case{5, kAll, 1}, Case{9, kAll, 1}, Case{0, 0, 1}, Case{0, 0, 0}, Case{5, kAll, 0}}) {
    SCOPED_TRACE(testing::Message() << c.shift << " " << c.directions << " " << c.drawSource);
    PaintBack(0, 0, Filled(kWidth, kHeight, P(1, 1, 1)));
    const auto shift = static_cast<std::uint16_t>(c.shift);
    ASSERT_EQ(zuDraw::DrawLightRays(20, 20, shift, shift, shift, c.directions, c.drawSource, o, 0,
                                    0, 2, 2),
              1);
    Grid expected = Filled(kWidth, kHeight, P(1, 1, 1));
    if (c.drawSource) {
      expected[20][20] = 0xFFFF;
      expected[21][20] = P(3, 4, 5);
      expected[21][21] = 0xF800;
    }
    EXPECT_EQ(WholeBack(), expected);
  }
}

TEST_F(Rays, RaysStayInsideClipRect) {
  const RECT clip{10, 8, 30, 20};
  zuDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  const std::uint16_t outside = P(2, 2, 2);
  PaintBack(0, 0, Filled(kWidth, kHeight, outside));
  // Lit pixels on the first and last visible rows and columns, and one
  // hanging over the top.
  // The object goes on to the right, lit, past the rectangle drawn.
  const std::uint16_t w = 0xFFFF;
  const int o = Object({{w, 0, w, w, w}, {0, 0, 0, w, w}, {w, 0, w, w, w}});
  ASSERT_EQ(zuDraw::DrawLightRays(10, 8, 0, 0, 0, kAll, 1, o, 0, 0, 3, 3), 1);
  ASSERT_EQ(zuDraw::DrawLightRays(27, 17, 0, 0, 0, kAll, 1, o, 0, 0, 3, 3), 1);
  ASSERT_EQ(zuDraw::DrawLightRays(20, 6, 0, 0, 0, kAll, 1, o, 0, 0, 3, 3), 1);
  const Grid after = WholeBack();
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      if (!inside) {
        EXPECT_EQ(after[y][x], outside) << x << "," << y;
      } else if (after[y][x] != outside) {
        ++lit;
      }
    }
  EXPECT_GT(lit, 100);
  // The third sprite's last row is visible, and lit.
  EXPECT_EQ(after[8][20], Grey(31));
  EXPECT_EQ(after[8][22], Grey(31));
}

TEST_F(Rays, TheFlickerAdvancesPerLitPixelAndWraps) {
  const int o = Object({{0xFFFF, 0, 0xFFFF}});
  zuDraw::LightRayNoisePosition = 9999;
  ASSERT_EQ(zuDraw::DrawLightRays(0, 0, 5, 5, 5, 0, 0, o, 0, 0, 3, 1), 1);
  EXPECT_EQ(zuDraw::LightRayNoisePosition, 1);

  // The same call twice differs once the flicker does.
  NoiseTable[1] = 0;
  NoiseTable[2] = 2;
  const int single = Object(Filled(1, 1, 0xFFFF));
  ASSERT_EQ(zuDraw::DrawLightRays(10, 40, 0, 0, 0, 0x40, 0, single, 0, 0, 1, 1), 1);
  const Grid first = Back(10, 0, 1, 40);
  zuDraw::ClearScreen();
  ASSERT_EQ(zuDraw::DrawLightRays(10, 40, 0, 0, 0, 0x40, 0, single, 0, 0, 1, 1), 1);
  EXPECT_NE(Back(10, 0, 1, 40), first);
  EXPECT_EQ(zuDraw::LightRayNoisePosition, 3);
}

}  // namespace
