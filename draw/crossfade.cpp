// Cross-fades in 32 levels (one per channel, and as a gradient), additive
// light with saturation, subtraction of a mask and the darkened source, all
// on 5-bit channels. The values are those of CrossFadeTable, AddTable and
// SubTable; the fixed-level effects compute them eight pixels at a time.
#include <algorithm>

#include "draw/effect_pixels.h"

namespace zuDraw {

namespace {

// The tables have 32 levels; others would read outside them.
std::uint16_t Level(int level) { return static_cast<std::uint16_t>(std::clamp(level, 0, 31)); }

// Each visible non-zero source pixel: the channels op(source, destination).
template <typename Op>
int FiveBitEffect(int x, int y, int object, int left, int top, int right, int bottom, Op op) {
  const Layout5 l = Layout5::Current();
  return EffectFrameVector(x, y, object, left, top, right, bottom, [l, op](Pixels8 s, Pixels8 d) {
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
  return FiveBitEffect(x, y, object, left, top, right, bottom, [r, g, b](Channels5 s, Channels5 d) {
    return Channels5{SubtractFloor(s.r, Splat(31 - r)) + SubtractFloor(d.r, Splat(r)),
                     SubtractFloor(s.g, Splat(31 - g)) + SubtractFloor(d.g, Splat(g)),
                     SubtractFloor(s.b, Splat(31 - b)) + SubtractFloor(d.b, Splat(b))};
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
  const Pixels8 i = Splat(static_cast<std::uint16_t>(taken));
  return FiveBitEffect(x, y, object, left, top, right, bottom, [i](Channels5 s, Channels5 d) {
    auto add = [](Pixels8 v) { return v > 31 ? Splat(31) : v; };
    return Channels5{add(SubtractFloor(s.r, i) + d.r), add(SubtractFloor(s.g, i) + d.g),
                     add(SubtractFloor(s.b, i) + d.b)};
  });
}

int SubBlend(int x, int y, int object, int left, int top, int right, int bottom) {
  // The source's red is a grey shadow taken off every channel.
  return FiveBitEffect(x, y, object, left, top, right, bottom, [](Channels5 s, Channels5 d) {
    return Channels5{SubtractFloor(d.r, s.r), SubtractFloor(d.g, s.r), SubtractFloor(d.b, s.r)};
  });
}

int DrawDarken(int x, int y, int level, int object, int left, int top, int right, int bottom) {
  return DrawDarkenRGB(x, y, level, level, level, object, left, top, right, bottom);
}

int DrawDarkenRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                  int top, int right, int bottom) {
  const Pixels8 r = Splat(31 - Level(redLevel)), g = Splat(31 - Level(greenLevel)),
                b = Splat(31 - Level(blueLevel));
  return FiveBitEffect(x, y, object, left, top, right, bottom, [r, g, b](Channels5 s, Channels5) {
    return Channels5{SubtractFloor(s.r, r), SubtractFloor(s.g, g), SubtractFloor(s.b, b)};
  });
}

}  // namespace zuDraw
