// Cross-fades in 32 levels (one per channel, and as a gradient), additive
// light with saturation, subtraction of a mask and the darkened source, all
// on 5-bit channels. The values are those of CrossFadeTable, AddTable and
// SubTable; the fixed-level effects compute them a vector of pixels at a
// time.
#include <algorithm>
#include <type_traits>

#include "draw/effect_pixels.h"

namespace zuDraw {

namespace {

// The tables have 32 levels; others would read outside them.
std::uint16_t Level(int level) { return static_cast<std::uint16_t>(std::clamp(level, 0, 31)); }

// Each visible non-zero source pixel: the channels op(source, destination).
template <typename Op>
int FiveBitEffect(int x, int y, int object, int left, int top, int right, int bottom, Op op) {
  const Layout5 l = Layout5::Current();
  return EffectFrameVector(x, y, object, left, top, right, bottom,
                           [l, op](const auto& s, const auto& d) {
    return l.Join(op(l.Split(s), l.Split(d)));
  });
}

}  // namespace

int CrossFade(int x, int y, int level, int object, int left, int top, int right, int bottom) {
  return CrossFadeRGB(x, y, level, level, level, object, left, top, right, bottom);
}

int CrossFadeRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                 int top, int right, int bottom) {
  // Source channels lose 31 - level, destination channels lose level.
  const std::uint16_t r = Level(redLevel), g = Level(greenLevel), b = Level(blueLevel);
  const std::uint16_t ir = 31 - r, ig = 31 - g, ib = 31 - b;
  return FiveBitEffect(x, y, object, left, top, right, bottom,
                       [=](const auto& s, const auto& d) -> std::remove_cvref_t<decltype(s)> {
    return {SubtractFloor(s.r, ir) + SubtractFloor(d.r, r),
            SubtractFloor(s.g, ig) + SubtractFloor(d.g, g),
            SubtractFloor(s.b, ib) + SubtractFloor(d.b, b)};
  });
}

int CrossFadeGradient(int x, int y, int redLevel, int greenLevel, int blueLevel, int vertical,
                      int start, int step, int object, int left, int top, int right, int bottom) {
  const int initial[3] = {31 - Level(redLevel), 31 - Level(greenLevel), 31 - Level(blueLevel)};
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
    GradientCounter counter{static_cast<std::uint16_t>(start), step};
    int i[3] = {initial[0], initial[1], initial[2]};
    auto move = [&] {
      for (int& v : i)
        if (v != 0) --v;
    };
    for (int row = 0; row < h; ++row, s += ss, d += ds) {
      if (vertical) {
        if (counter.Moves(row)) move();
      } else {
        counter.counted = 0;
        std::copy(initial, initial + 3, i);
      }
      for (int c = 0; c < w; ++c) {
        if (!vertical && counter.Moves(c)) move();
        if (s[c] == 0) continue;
        const std::uint8_t* sp = ChannelSplitTable[s[c]];
        const std::uint8_t* dp = ChannelSplitTable[d[c]];
        d[c] = static_cast<std::uint16_t>(CrossFadeTable[0][i[0]][sp[0]][dp[0]] |
                                          CrossFadeTable[1][i[1]][sp[1]][dp[1]] |
                                          CrossFadeTable[2][i[2]][sp[2]][dp[2]]);
      }
    }
  });
}

int AddBlend(int x, int y, int object, int left, int top, int right, int bottom) {
  return AddBlendAlpha(x, y, 1.0f, object, left, top, right, bottom);
}

int AddBlendAlpha(int x, int y, float strength, int object, int left, int top, int right,
                  int bottom) {
  // A strength outside 0 ... 1 (or none at all) would index outside AddTable.
  double taken = 31.0 - strength * 31.0;
  if (!(taken > 0.0)) taken = 0.0;
  if (taken > 31.0) taken = 31.0;
  const std::uint16_t i = static_cast<std::uint16_t>(taken);
  return FiveBitEffect(x, y, object, left, top, right, bottom,
                       [i](const auto& s, const auto& d) -> std::remove_cvref_t<decltype(s)> {
    auto add = [](const auto& v) { return v - SubtractFloor(v, std::uint16_t{31}); };  // at most 31
    return {add(SubtractFloor(s.r, i) + d.r), add(SubtractFloor(s.g, i) + d.g),
            add(SubtractFloor(s.b, i) + d.b)};
  });
}

int SubBlend(int x, int y, int object, int left, int top, int right, int bottom) {
  // The source's red is a grey shadow taken off every channel.
  return FiveBitEffect(x, y, object, left, top, right, bottom,
                       [](const auto& s, const auto& d) -> std::remove_cvref_t<decltype(s)> {
    return {SubtractFloor(d.r, s.r), SubtractFloor(d.g, s.r), SubtractFloor(d.b, s.r)};
  });
}

int DrawDarken(int x, int y, int level, int object, int left, int top, int right, int bottom) {
  return DrawDarkenRGB(x, y, level, level, level, object, left, top, right, bottom);
}

int DrawDarkenRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                  int top, int right, int bottom) {
  const std::uint16_t r = 31 - Level(redLevel), g = 31 - Level(greenLevel),
                      b = 31 - Level(blueLevel);
  return FiveBitEffect(x, y, object, left, top, right, bottom,
                       [=](const auto& s, const auto&) -> std::remove_cvref_t<decltype(s)> {
    return {SubtractFloor(s.r, r), SubtractFloor(s.g, g), SubtractFloor(s.b, b)};
  });
}

}  // namespace zuDraw
