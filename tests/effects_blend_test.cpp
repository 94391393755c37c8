// Half-transparent drawing, one opacity, one opacity per channel and the
// gradients, in 5-6-5 and 5-5-5, on single pixels worked out by hand and over
// every pixel value against the formula.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "draw/effect_pixels.h"
#include "draw/zuDraw.h"
#include "support/effects.h"
#include "support/program.h"

namespace {

struct Rgb {
  unsigned r, g, b;
};

// Each test below runs once per 16-bit layout. GetParam() is that layout: called with three
// channel values it gives the packed pixel, and its rgb555 flag tells the two apart.
class Blend : public OnePixelEffects {
 protected:
  // Packs native channel values, so green may go up to 63 in 5-6-5 but only up to 31 in 5-5-5.
  std::uint16_t L(Rgb c) const { return GetParam()(c.r, c.g, c.b); }
};

// Channel values fit both layouts unless only565 is set.
struct AlphaCase {
  const char* what;
  // A row whose three opacities are equal is also run through the call that takes one opacity.
  float red, green, blue;  // opacities
  Rgb source, destination, expected;
  // Set where green is 63, which does not fit the five bits of 5-5-5.
  bool only565;
};

TEST_P(Blend, OpacityMixesEachChannelAndTruncates) {
  const Rgb a{20, 21, 7}, b{3, 30, 30};
  // The two weighted parts are added first and truncated once. At a quarter, green is 21 x 0.25 +
  // 30 x 0.75 = 27.75, giving 27, and blue is 7 x 0.25 + 30 x 0.75 = 24.25, giving 24.
  const AlphaCase cases[] = {
      {"opacity 1 copies the source", 1, 1, 1, a, b, a, false},
      {"opacity 0 keeps the destination", 0, 0, 0, a, b, b, false},
      {"half: red 31 over 0 gives 15", 0.5f, 0.5f, 0.5f, {31, 0, 1}, {0, 0, 0}, {15, 0, 0}, false},
      {"half", 0.5f, 0.5f, 0.5f, a, b, {11, 25, 18}, false},
      {"a quarter", 0.25f, 0.25f, 0.25f, a, b, {7, 27, 24}, false},
      {"three quarters", 0.75f, 0.75f, 0.75f, a, b, {15, 23, 12}, false},
      {"0.3", 0.3f, 0.3f, 0.3f, a, b, {8, 27, 23}, false},
      // 1 - 0.1 rounds down as a float: the weights sum to less than 1.
      {"0.1 over an equal colour", 0.1f, 0.1f, 0.1f, {31, 31, 31}, {31, 31, 31}, {30, 30, 30}, false},
      {"one per channel", 1, 0, 0.5f, a, b, {20, 30, 18}, false},
      {"one per channel, not in 1/1024ths", 0.25f, 0.3f, 1, a, b, {7, 27, 7}, false},
      {"one per channel, two at half", 0.25f, 0.5f, 0.5f, a, b, {7, 25, 18}, false},
      {"one per channel, red and blue at half", 0.5f, 0.25f, 0.5f, a, b, {11, 27, 18}, false},
      {"one per channel, red and green at half", 0.5f, 0.5f, 0.25f, a, b, {11, 25, 24}, false},
      {"6-bit green at half", 0.5f, 0.5f, 0.5f, {0, 63, 1}, {0, 0, 0}, {0, 31, 0}, true},
      {"6-bit green at 0.75", 0.75f, 0.75f, 0.75f, {0, 63, 1}, {0, 0, 0}, {0, 47, 0}, true},
      {"6-bit green at 0.3", 0.3f, 0.3f, 0.3f, {0, 63, 1}, {0, 0, 0}, {0, 18, 0}, true},
  };
  for (const AlphaCase& c : cases) {
    if (c.only565 && GetParam().rgb555) continue;
    SCOPED_TRACE(c.what);
    auto rgb = [&](int x, int y, int o) {
      return zuDraw::BlendAlphaRGB(x, y, c.red, c.green, c.blue, o, 0, 0, 1, 1);
    };
    EXPECT_EQ(Over(L(c.source), L(c.destination), rgb), L(c.expected));
    // With equal opacities both entry points must write the same pixel, so the expected value is
    // shared.
    if (c.red == c.green && c.green == c.blue) {
      auto one = [&](int x, int y, int o) { return zuDraw::BlendAlpha(x, y, c.red, o, 0, 0, 1, 1); };
      EXPECT_EQ(Over(L(c.source), L(c.destination), one), L(c.expected));
    }
    // A transparent source pixel changes nothing at any opacity.
    EXPECT_EQ(Over(0, L(c.destination), rgb), L(c.destination));
  }
}

// Each side is halved and truncated before the sum, unlike BlendAlpha at 0.5, which truncates the
// sum. The two can differ by one when both channel values are odd.
TEST_P(Blend, HalfAddsBothHalvesRoundedDown) {
  auto half = [](int x, int y, int o) { return zuDraw::BlendHalf(x, y, o, 0, 0, 1, 1); };
  EXPECT_EQ(Over(L({20, 21, 7}), L({3, 30, 30}), half), L({11, 25, 18}));
  // 1 / 2 + 1 / 2 is 0 in whole numbers. The black result is still written, although 0 in a source
  // means transparent.
  EXPECT_EQ(Over(L({1, 1, 1}), L({1, 1, 1}), half), 0);
  // 15 + 15 = 30: a colour blended with itself loses one where the channel is odd.
  EXPECT_EQ(Over(L({31, 31, 31}), L({31, 31, 31}), half), L({30, 30, 30}));
  EXPECT_EQ(Over(0, L({3, 30, 30}), half), L({3, 30, 30}));
  // White as 31, 63, 31 becomes 30, 62, 30, which packs to 0xF7DE. The value holds for 5-6-5 only.
  if (!GetParam().rgb555) {
    EXPECT_EQ(Over(0xFFFF, 0xFFFF, half), 0xF7DE);
  }
}

// Every source pixel value over a spread of destinations, drawn at once,
// against the formula worked per channel here.
TEST_P(Blend, EveryPixelValueFollowsTheFormula) {
  const bool five = GetParam().rgb555;
  // Indexed red, green, blue. In 5-5-5 the top bit belongs to no channel, so source 0x8000 is not
  // transparent yet has three zero channels, and the expected pixel has that bit clear.
  const int shift[3] = {five ? 10 : 11, 5, 0};
  const unsigned max[3] = {31, five ? 31u : 63u, 31};
  std::vector<std::uint16_t> all(65536);
  for (int v = 0; v < 65536; ++v) all[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(v);
  // Pixel value v sits at column v % 256, row v / 256, which is how the check finds it again.
  int source = MakeObject(256, 256, all);
  // The multiplier is odd, so the low 16 bits take each of the 65536 values exactly once over the
  // square. Painting and checking must share this function, because the check recomputes what lay
  // under each pixel.
  auto destination = [](int x, int y) {
    return static_cast<std::uint16_t>((y * 256 + x) * 40503u + 12345u);
  };
  // Blending overwrites its own destination, so the background has to be painted again before each
  // new effect or opacity.
  auto paint = [&] {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) SetBack(x, y, destination(x, y));
  };
  using Channel = std::function<unsigned(int ch, unsigned s, unsigned d)>;
  // Rebuilds the expected pixel from the channel formula and compares the whole square. Only the
  // first three mismatches are reported, to keep a broken formula from flooding the log.
  auto check = [&](const char* what, const Channel& channel) {
    SCOPED_TRACE(what);
    std::vector<std::uint16_t> out = BackRect(0, 0, 256, 256);
    int wrong = 0;
    for (int v = 0; v < 65536; ++v) {
      std::uint16_t d = destination(v % 256, v / 256);
      unsigned expected = d;
      // The whole value 0 is the transparent one, and there the destination must survive
      // unchanged.
      if (v != 0) {
        expected = 0;
        for (int ch = 0; ch < 3; ++ch)
          expected |= channel(ch, (v >> shift[ch]) & max[ch], (d >> shift[ch]) & max[ch]) << shift[ch];
      }
      if (out[static_cast<std::size_t>(v)] != static_cast<std::uint16_t>(expected) && ++wrong <= 3)
        ADD_FAILURE() << "source " << v << " over " << d << " gave " << out[static_cast<std::size_t>(v)]
                      << ", expected " << (expected & 0xFFFF);
    }
  };
  // Two strips whose widths are no multiple of a vector, through the AVX2
  // rows (where the processor has them) and the SSE2 rows.
  const bool avx2 = zuDraw::EffectsUseAvx2;
  // Where the flag starts out false, both passes take the SSE2 rows and are labelled so.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide && avx2 ? "AVX2" : "SSE2");
    zuDraw::EffectsUseAvx2 = wide && avx2;
    paint();
    // Using l for both the screen and the source column keeps each source pixel at its own
    // coordinates across the two strips.
    for (auto [l, r] : {std::pair{0, 100}, {100, 256}}) zuDraw::BlendHalf(l, 0, source, l, 0, r, 256);
    check("half", [](int, unsigned s, unsigned d) { return s / 2 + d / 2; });
    for (float opacity : {0.0f, 1.0f, 0.5f, 0.25f, 0.625f, 1.0f / 1024, 1023.0f / 1024, 0.3f, 0.99f,
                          0.1f, 0.7f, 1.0f / 3, 0.123456f, 1e-6f, 0.9999f}) {
      paint();
      for (auto [l, r] : {std::pair{0, 100}, {100, 256}})
        zuDraw::BlendAlpha(l, 0, opacity, source, l, 0, r, 256);
      // The rounding to float matters. For 0.1 over equal channels of 31 the sum falls just short
      // of 31 and truncates to 30; with the weight left as a double it would be 31.
      const double keep = static_cast<float>(1.0 - opacity);
      check(std::to_string(opacity).c_str(), [&](int, unsigned s, unsigned d) {
        return static_cast<unsigned>(std::trunc(s * static_cast<double>(opacity) + d * keep));
      });
    }
  }
  zuDraw::EffectsUseAvx2 = avx2;
}

struct GradientCase {
  const char* what;
  float opacity;
  // Position i has been raised (i - start) / step times, in whole numbers, once i is past start.
  // With start 1 and step 2 the raises fall on positions 3, 5 and 7.
  int start, step;
  std::vector<unsigned> red;  // red of each row (vertical) or column (horizontal)
};

TEST_P(Blend, GradientsGrowMoreOpaqueEveryStepPastStart) {
  // Red 31 over black: the red written shows the source weight.
  const GradientCase cases[] = {
      {"start 1, step 2", 0.5f, 1, 2, {15, 15, 15, 16, 16, 17, 17, 18}},
      {"start 0, step 1", 0.5f, 0, 1, {15, 16, 17, 18, 19, 20, 21, 22}},
      {"start 0, step 3", 0.5f, 0, 3, {15, 15, 15, 16, 16, 16, 17, 17}},
      {"a step of 0 is 1", 0.5f, 0, 0, {15, 16, 17, 18, 19, 20, 21, 22}},
      {"a negative step is 1", 0.5f, 0, -4, {15, 16, 17, 18, 19, 20, 21, 22}},
      {"until opaque", 0.875f, 0, 1, {27, 28, 29, 30, 31, 31, 31, 31}},
      {"start -1 is 65535", 0.5f, -1, 1, {15, 15, 15, 15, 15, 15, 15, 15}},
      {"start 65537 is 1", 0.5f, 65537, 2, {15, 15, 15, 16, 16, 17, 17, 18}},
  };
  const std::uint16_t red = L({31, 0, 0});
  int column = MakeObject(1, 8, std::vector<std::uint16_t>(8, red));
  std::vector<std::uint16_t> rowPixels(8, red);
  rowPixels[4] = 0;  // transparent, but still counted
  int row = MakeObject(8, 2, [&] {
    std::vector<std::uint16_t> v = rowPixels;
    v.insert(v.end(), rowPixels.begin(), rowPixels.end());
    return v;
  }());
  for (const GradientCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Over black the destination adds nothing, and the pixels around the drawing can be checked
    // for 0.
    zuDraw::ClearScreen();
    // Column 14 is 10 + 4, the transparent place in the row. A colour other than black shows
    // whether that pixel was written.
    const std::uint16_t under = L({5, 5, 5});  // under the transparent pixels
    SetBack(14, 0, under);
    SetBack(14, 1, under);
    // The argument after the opacities picks the direction: 1 counts rows, 0 in the next call
    // counts columns.
    EXPECT_EQ(zuDraw::BlendGradient(0, 0, c.opacity, c.opacity, c.opacity, 1, c.start, c.step,
                                    column, 0, 0, 1, 8),
              1);
    EXPECT_EQ(zuDraw::BlendGradient(10, 0, c.opacity, c.opacity, c.opacity, 0, c.start, c.step, row,
                                    0, 0, 8, 2),
              1);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Back(0, i), L({c.red[static_cast<std::size_t>(i)], 0, 0}));
      // Each row starts again from the given opacity.
      for (int y = 0; y < 2; ++y)
        EXPECT_EQ(Back(10 + i, y), i == 4 ? under : L({c.red[static_cast<std::size_t>(i)], 0, 0}));
    }
    // The pixels just right of and below the drawn areas must stay black.
    EXPECT_EQ(Back(1, 0), 0);
    EXPECT_EQ(Back(0, 8), 0);
    EXPECT_EQ(Back(18, 0), 0);
    EXPECT_EQ(Back(18, 1), 0);
  }
  // Each channel keeps its own opacity; the destination's weight falls as the
  // source's grows.
  zuDraw::ClearScreen();
  int three = MakeObject(1, 4, std::vector<std::uint16_t>(4, L({31, 31, 7})));
  for (int y = 0; y < 4; ++y) SetBack(0, y, L({0, 0, 30}));
  zuDraw::BlendGradient(0, 0, 0.5f, 0.0f, 0.75f, 1, 0, 1, three, 0, 0, 1, 4);
  // Blue in the third row has weight 0.75 + 2/32 = 0.8125: 7 x 0.8125 + 30 x 0.1875 = 11.3, giving
  // 11. Green starts at 0 and reaches only 31/32 after one raise, hence the second 0.
  const unsigned reds[] = {15, 16, 17, 18}, greens[] = {0, 0, 1, 2}, blues[] = {12, 12, 11, 10};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Back(0, y), L({reds[y], greens[y], blues[y]})) << y;
  // Blue 1 keeps the source pixel from being 0, which would be transparent. Red and green are 0,
  // so what is written there is the destination's share alone.
  int blue = MakeObject(1, 4, std::vector<std::uint16_t>(4, L({0, 0, 1})));
  for (int y = 0; y < 4; ++y) SetBack(0, y, L({31, 31, 0}));
  zuDraw::BlendGradient(0, 0, 0.5f, 0.0f, 1.0f, 1, 0, 1, blue, 0, 0, 1, 4);
  const unsigned fading[] = {15, 14, 13, 12}, keeping[] = {31, 30, 29, 28};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Back(0, y), L({fading[y], keeping[y], 1})) << y;
}

TEST_P(Blend, AGradientCountsFromTheFirstVisibleRow) {
  const std::uint16_t red = L({31, 0, 0});
  int column = MakeObject(1, 8, std::vector<std::uint16_t>(8, red));
  // Object rows 3 to 7 land on screen rows 0 to 4. Counting from the object's own first row would
  // show 16 at the top instead of 15.
  zuDraw::BlendGradient(0, -3, 0.5f, 0.5f, 0.5f, 1, 1, 2, column, 0, 0, 1, 8);
  const unsigned expected[] = {15, 15, 15, 16, 16};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Back(0, y), L({expected[y], 0, 0})) << y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Blend, ::testing::Values(k565, k555));

}  // namespace
