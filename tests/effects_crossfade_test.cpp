// Cross-fades, additive light, the subtracted mask and the darkened source,
// in 5-6-5 and 5-5-5: single pixels worked out by hand, and every pixel value
// against the effect tables that zuDraw::Screen builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "draw/effect_pixels.h"
#include "draw/zuDraw.h"
#include "support/effects.h"
#include "support/program.h"

namespace {

// 5-bit channel values.
struct Rgb5 {
  unsigned r, g, b;
};

// Runs the tests on a 5-6-5 and a 5-5-5 display. GetParam() is the layout and also packs a pixel,
// taking green at the layout's own width, so In and Out widen a 5-bit green to six bits for 5-6-5.
class TableEffects : public OnePixelEffects {
 protected:
  bool Is565() const { return !GetParam().rgb555; }
  // A pixel with these 5-bit values; a 6-bit green gets its lowest bit set,
  // which every effect here must drop.
  std::uint16_t In(Rgb5 c) const { return GetParam()(c.r, Is565() ? c.g * 2 + 1 : c.g, c.b); }
  // The expected pixel, with the lowest green bit of 5-6-5 clear. Green 21 goes in as 43 and must
  // come out as 42, so an effect that carried the sixth bit through would fail the comparison.
  std::uint16_t Out(Rgb5 c) const { return GetParam()(c.r, Is565() ? c.g * 2 : c.g, c.b); }
};

using Draw = std::function<int(int x, int y, int object)>;

// The level is captured by value because the returned function runs after this call has ended. The
// helpers below that take arguments rely on the same thing.
Draw Fade(int level) {
  return [=](int x, int y, int o) { return zuDraw::CrossFade(x, y, level, o, 0, 0, 1, 1); };
}
Draw FadeRGB(int r, int g, int b) {
  return [=](int x, int y, int o) { return zuDraw::CrossFadeRGB(x, y, r, g, b, o, 0, 0, 1, 1); };
}
Draw Add() {
  return [](int x, int y, int o) { return zuDraw::AddBlend(x, y, o, 0, 0, 1, 1); };
}
Draw AddAlpha(float strength) {
  return [=](int x, int y, int o) { return zuDraw::AddBlendAlpha(x, y, strength, o, 0, 0, 1, 1); };
}
Draw Sub() {
  return [](int x, int y, int o) { return zuDraw::SubBlend(x, y, o, 0, 0, 1, 1); };
}
Draw Darken(int level) {
  return [=](int x, int y, int o) { return zuDraw::DrawDarken(x, y, level, o, 0, 0, 1, 1); };
}
Draw DarkenRGB(int r, int g, int b) {
  return [=](int x, int y, int o) { return zuDraw::DrawDarkenRGB(x, y, r, g, b, o, 0, 0, 1, 1); };
}

// One hand-worked pixel: source drawn over destination must give expected. All three are 5-bit
// values, so a single table serves both layouts.
struct PixelCase {
  const char* what;
  Draw draw;
  Rgb5 source, destination, expected;
};

// The figures follow from saturating arithmetic at five bits. A cross-fade takes 31 - level off
// the source and level off the destination, cuts each at 0 and adds them: at 8, green is max(21 -
// 23, 0) + (30 - 8) = 22. Additive light at 0.5 takes 15 off the source first, so red is 20 - 15 +
// 3 = 8. Darkening at 20 takes 11 off: 20, 21, 7 become 9, 10, 0.
TEST_P(TableEffects, EachChannelIsCombinedAtFiveBits) {
  const Rgb5 a{20, 21, 7}, b{3, 30, 30};
  const PixelCase cases[] = {
      {"cross-fade at 31 is the source", Fade(31), a, b, a},
      {"cross-fade at 0 is the destination", Fade(0), a, b, b},
      {"cross-fade at 16: bright channels show, dark ones are cut", Fade(16), {31, 10, 31},
       {31, 10, 0}, {31, 0, 16}},
      {"cross-fade at 8", Fade(8), a, b, {0, 22, 22}},
      {"a level below 0 is 0", Fade(-5), a, b, b},
      {"a level above 31 is 31", Fade(40), a, b, a},
      {"cross-fade per channel", FadeRGB(31, 0, 16), a, b, {20, 30, 14}},
      {"cross-fade per channel, out of range", FadeRGB(99, -1, 16), a, b, {20, 30, 14}},
      {"additive saturates", Add(), a, b, {23, 31, 31}},
      {"additive white is white", Add(), {31, 31, 31}, {1, 2, 3}, {31, 31, 31}},
      {"additive at half strength", AddAlpha(0.5f), a, {3, 5, 30}, {8, 11, 30}},
      {"additive at 0.9", AddAlpha(0.9f), a, {3, 5, 20}, {20, 23, 24}},
      {"additive at full strength", AddAlpha(1.0f), a, {3, 5, 30}, {23, 26, 31}},
      {"additive at no strength", AddAlpha(0.0f), a, {3, 5, 30}, {3, 5, 30}},
      {"a strength above 1 is 1", AddAlpha(2.0f), a, {3, 5, 30}, {23, 26, 31}},
      {"a strength below 0 is 0", AddAlpha(-1.0f), a, {3, 5, 30}, {3, 5, 30}},
      {"the source's red is taken off every channel", Sub(), {10, 20, 3}, {25, 20, 5}, {15, 10, 0}},
      {"a source without red takes nothing", Sub(), {0, 20, 9}, b, b},
      {"darkened at 31 is the source", Darken(31), a, b, a},
      {"darkened at 20", Darken(20), a, b, {9, 10, 0}},
      {"darkened per channel", DarkenRGB(31, 0, 25), a, b, {20, 0, 1}},
      {"a darkening level outside 0 ... 31 is cut to it", DarkenRGB(50, -7, 25), a, b, {20, 0, 1}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Over(In(c.source), In(c.destination), c.draw), Out(c.expected));
    // A source pixel of 0 is transparent. The expectation uses In, not Out, because the
    // destination must stay untouched, including the low green bit that a blended pixel loses.
    EXPECT_EQ(Over(0, In(c.destination), c.draw), In(c.destination));
  }
  // Darkened to level 0 is the pixel value 0, lowest green bit and all.
  EXPECT_EQ(Over(In(a), In(b), Darken(0)), 0);
  if (Is565()) {
    // All channels saturate at 31, and green 31 is stored as 62, so bit 5 stays clear: 0xFFDF
    // rather than 0xFFFF.
    EXPECT_EQ(Over(0xFFFF, 0x1234, Add()), 0xFFDF);
  }
}

// Every source pixel value over a spread of destinations, against the tables,
// drawn in two strips whose widths are no multiple of a vector, through the
// AVX2 rows (where the processor has them) and the SSE2 rows.
TEST_P(TableEffects, EveryPixelValueMatchesTheTables) {
  // Kept so that run can put the global switch back after forcing it, and so that AVX2 is not
  // turned on where it was off.
  const bool avx2 = zuDraw::EffectsUseAvx2;
  std::vector<std::uint16_t> all(65536);
  // The counter is an int because a 16-bit one would wrap before reaching 65536. Value v lands at
  // column v % 256, row v / 256 of the object, the same place where run paints its destination.
  for (int v = 0; v < 65536; ++v) all[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(v);
  int source = MakeObject(256, 256, all);
  // The product is cut to 16 bits. As the multiplier is odd, different sources get different
  // destinations: 0 gives 12345, 1 gives 52848, 2 wraps round to 27815.
  auto destination = [](int v) { return static_cast<std::uint16_t>(v * 40503u + 12345u); };
  using Entry = std::function<unsigned(int ch, const std::uint8_t* s, const std::uint8_t* d)>;
  using Draw = std::function<void(int left, int right)>;
  // Draws the whole 256 x 256 picture once per row width and compares it with entry, which looks
  // up one channel's contribution from the split source and destination. The three contributions
  // are ORed into the expected pixel. The draw argument takes the left and right edges of a strip.
  auto run = [&](const std::string& what, const Draw& draw, const Entry& entry) {
    // Without AVX2 both passes take the SSE2 rows, and the trace label says so.
    for (bool wide : {true, false}) {
      SCOPED_TRACE(what + (wide && avx2 ? ", AVX2" : ", SSE2"));
      zuDraw::EffectsUseAvx2 = wide && avx2;
      // The back surface is repainted for each pass, since the previous one has blended into it.
      for (int v = 0; v < 65536; ++v) SetBack(v % 256, v / 256, destination(v));
      draw(0, 100);
      // The strips are 100 and 156 pixels wide. With 16 pixels to an AVX2 register they leave 4
      // and 12 over, and with 8 to an SSE2 register 4 each, so the ends of rows are tested too.
      draw(100, 256);
      std::vector<std::uint16_t> out = BackRect(0, 0, 256, 256);
      int wrong = 0;
      // Starts at 1 because source 0 is transparent and has no table result; its pixel is checked
      // after the loop.
      for (int v = 1; v < 65536; ++v) {
        std::uint16_t d = destination(v);
        unsigned expected = 0;
        for (int ch = 0; ch < 3; ++ch)  // the entries are 16 bits
          expected |= entry(ch, ChannelSplitTable[v], ChannelSplitTable[d]) & 0xFFFF;
        // Only mismatches are counted, and the first three are reported, so a broken effect does
        // not flood the log with thousands of lines.
        if (out[static_cast<std::size_t>(v)] != expected && ++wrong <= 3)
          ADD_FAILURE() << "source " << v << " over " << d << " gave "
                        << out[static_cast<std::size_t>(v)] << ", expected " << expected;
      }
      EXPECT_EQ(out[0], destination(0));
    }
    zuDraw::EffectsUseAvx2 = avx2;
  };
  for (int level = 0; level < 32; ++level) {
    run("cross-fade " + std::to_string(level),
        [&](int l, int r) { zuDraw::CrossFade(l, 0, level, source, l, 0, r, 256); },
        [&](int ch, const std::uint8_t* s, const std::uint8_t* d) {
          // The second index is the amount taken off the source, 31 - level, so block 0 is the
          // plain source and block 31 the plain destination.
          return static_cast<unsigned>(CrossFadeTable[ch][31 - level][s[ch]][d[ch]]);
        });
    run("darkened " + std::to_string(level),
        [&](int l, int r) { zuDraw::DrawDarken(l, 0, level, source, l, 0, r, 256); },
        [&](int ch, const std::uint8_t* s, const std::uint8_t*) {
          // Darkening ignores the destination: it subtracts 31 - level from the source channel, so
          // level 31 subtracts nothing.
          return static_cast<unsigned>(SubTable[ch][s[ch]][31 - level]);
        });
  }
  // Must hold the same levels as the literal arguments in the two calls below, in red, green, blue
  // order, or the expected entries come from the wrong blocks.
  const int levels[3] = {3, 17, 30};
  run("cross-fade per channel",
      [&](int l, int r) { zuDraw::CrossFadeRGB(l, 0, 3, 17, 30, source, l, 0, r, 256); },
      [&](int ch, const std::uint8_t* s, const std::uint8_t* d) {
        return static_cast<unsigned>(CrossFadeTable[ch][31 - levels[ch]][s[ch]][d[ch]]);
      });
  run("darkened per channel",
      [&](int l, int r) { zuDraw::DrawDarkenRGB(l, 0, 3, 17, 30, source, l, 0, r, 256); },
      [&](int ch, const std::uint8_t* s, const std::uint8_t*) {
        return static_cast<unsigned>(SubTable[ch][s[ch]][31 - levels[ch]]);
      });
  // Strengths and the table block they pick: 31 - strength x 31, truncated.
  const std::pair<float, int> strengths[] = {{1.0f, 0}, {0.0f, 31}, {0.5f, 15}, {0.25f, 23}, {0.9f, 3}};
  // Plain names, not a structured binding: the lambdas below capture them.
  for (const auto& entry : strengths) {
    const float strength = entry.first;
    const int i = entry.second;
    run("additive " + std::to_string(strength),
        [&](int l, int r) { zuDraw::AddBlendAlpha(l, 0, strength, source, l, 0, r, 256); },
        [&](int ch, const std::uint8_t* s, const std::uint8_t* d) {
          // Truncation decides the block: 0.9 gives 31 - 27.9 = 3.1, so block 3, and 0.25 gives
          // 23.25, so block 23.
          return static_cast<unsigned>(AddTable[ch][i][s[ch]][d[ch]]);
        });
  }
  // Plain additive light has to equal strength 1, which is block 0.
  run("additive", [&](int l, int r) { zuDraw::AddBlend(l, 0, source, l, 0, r, 256); },
      [&](int ch, const std::uint8_t* s, const std::uint8_t* d) {
        return static_cast<unsigned>(AddTable[ch][0][s[ch]][d[ch]]);
      });
  run("subtracted", [&](int l, int r) { zuDraw::SubBlend(l, 0, source, l, 0, r, 256); },
      [&](int ch, const std::uint8_t* s, const std::uint8_t* d) {
        // The amount subtracted is s[0], the source's red, for all three channels; the source's
        // green and blue play no part.
        return static_cast<unsigned>(SubTable[ch][d[ch]][s[0]]);
      });
}

// One expected list serves both directions, as the level depends only on the distance along the
// gradient.
struct FadeGradientCase {
  const char* what;
  int red, green, blue;  // levels
  int start, step;
  std::vector<Rgb5> rows;  // each row (vertical) or column (horizontal)
};

// A level goes up at index i when i is past start and i - start is a multiple of step, and it
// stops at 31. With start 2 and step 3 the first rise is at index 5, so 10 becomes 11 there; index
// 2 itself does not count.
TEST_P(TableEffects, GradientCrossFadesRaiseTheLevelEveryStepPastStart) {
  // White over black: each channel written is its level.
  const FadeGradientCase cases[] = {
      {"one level a row", 16, 16, 16, 0, 1,
       {{16, 16, 16}, {17, 17, 17}, {18, 18, 18}, {19, 19, 19},
        {20, 20, 20}, {21, 21, 21}, {22, 22, 22}, {23, 23, 23}}},
      {"stops at the full level", 30, 29, 31, 0, 1,
       {{30, 29, 31}, {31, 30, 31}, {31, 31, 31}, {31, 31, 31},
        {31, 31, 31}, {31, 31, 31}, {31, 31, 31}, {31, 31, 31}}},
      {"each channel from its own level", 31, 0, 16, 0, 1,
       {{31, 0, 16}, {31, 1, 17}, {31, 2, 18}, {31, 3, 19},
        {31, 4, 20}, {31, 5, 21}, {31, 6, 22}, {31, 7, 23}}},
      {"start 0, step 3", 10, 10, 10, 0, 3,
       {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {11, 11, 11},
        {11, 11, 11}, {11, 11, 11}, {12, 12, 12}, {12, 12, 12}}},
      {"start 2, step 3", 10, 10, 10, 2, 3,
       {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10},
        {10, 10, 10}, {11, 11, 11}, {11, 11, 11}, {11, 11, 11}}},
      {"levels outside 0 ... 31 are cut to it", 40, -3, 31, 0, 1,
       {{31, 0, 31}, {31, 1, 31}, {31, 2, 31}, {31, 3, 31},
        {31, 4, 31}, {31, 5, 31}, {31, 6, 31}, {31, 7, 31}}},
  };
  const std::uint16_t white = In({31, 31, 31});
  int column = MakeObject(1, 8, std::vector<std::uint16_t>(8, white));
  std::vector<std::uint16_t> line(8, white);
  line[3] = 0;  // transparent, but still counted
  // Two identical rows, so the horizontal gradient also shows that the level starts afresh on the
  // second row.
  std::vector<std::uint16_t> two = line;
  two.insert(two.end(), line.begin(), line.end());
  int row = MakeObject(8, 2, two);
  for (const FadeGradientCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected values hold only over black, and the previous case left its pixels behind.
    zuDraw::ClearScreen();
    const std::uint16_t under = In({5, 5, 5});  // under the transparent pixels
    SetBack(13, 0, under);
    SetBack(13, 1, under);
    // The argument after the three levels picks the direction: 1 raises the level down the rows, 0
    // across the columns.
    EXPECT_EQ(zuDraw::CrossFadeGradient(0, 0, c.red, c.green, c.blue, 1, c.start, c.step, column, 0,
                                        0, 1, 8),
              1);
    EXPECT_EQ(zuDraw::CrossFadeGradient(10, 0, c.red, c.green, c.blue, 0, c.start, c.step, row, 0,
                                        0, 8, 2),
              1);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Back(0, i), Out(c.rows[static_cast<std::size_t>(i)]));
      // Column 3 is transparent and keeps what was under it, yet column 4 has the level it would
      // have had anyway.
      for (int y = 0; y < 2; ++y)
        EXPECT_EQ(Back(10 + i, y), i == 3 ? under : Out(c.rows[static_cast<std::size_t>(i)]));
    }
    // The pixels just past the right and bottom edges must still be black.
    EXPECT_EQ(Back(1, 0), 0);
    EXPECT_EQ(Back(0, 8), 0);
    EXPECT_EQ(Back(18, 0), 0);
    EXPECT_EQ(Back(18, 1), 0);
  }
  // At full level the source is drawn plain whatever start and step are.
  const Rgb5 colours[4] = {{20, 21, 7}, {1, 2, 3}, {31, 0, 9}, {5, 31, 31}};
  std::vector<std::uint16_t> pixels;
  for (const Rgb5& c : colours) pixels.push_back(In(c));
  int block = MakeObject(2, 2, pixels);
  // The pairs include a step of 0 and a negative start, neither of which may change a full-level
  // drawing. The lowest bit of start also picks the direction: 0 runs across, 1 and -1 run down.
  for (auto [start, step] : {std::pair{0, 1}, {1, 0}, {-1, 5}}) {
    // A background unlike any of the four colours, so a pixel that was skipped or blended shows
    // up.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) SetBack(x, y, In({9, 9, 9}));
    zuDraw::CrossFadeGradient(0, 0, 31, 31, 31, start & 1, start, step, block, 0, 0, 2, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Back(i % 2, i / 2), Out(colours[i])) << start << " " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TableEffects, ::testing::Values(k565, k555));

}  // namespace
