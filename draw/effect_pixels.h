// Pixel arithmetic that the blends and cross-fades share: the rows of the
// effect frame eight pixels at a time, the 5-bit channels the effect tables
// work in, and the counter that steps a gradient.
#pragma once

#include <cstdint>
#include <cstring>

#include "draw/effect_frame.h"

namespace zuDraw {

// Eight 16-bit pixels, or eight values of one channel.
using Pixels8 = std::uint16_t __attribute__((vector_size(16)));

// Walks the clipped rectangle eight pixels at a time: the destination becomes
// op(source, destination) wherever the source pixel is not 0. The last pixels
// of a row go through a padded copy, so op always sees whole vectors.
template <typename Op>
void VectorRows(const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h, Op& op) {
  for (int row = 0; row < h; ++row, s += ss, d += ds) {
    int c = 0;
    for (; c + 8 <= w; c += 8) {
      Pixels8 sv, dv;
      std::memcpy(&sv, s + c, sizeof sv);
      std::memcpy(&dv, d + c, sizeof dv);
      dv = sv != 0 ? op(sv, dv) : dv;
      std::memcpy(d + c, &dv, sizeof dv);
    }
    if (c < w) {
      const std::size_t bytes = static_cast<std::size_t>(w - c) * 2;
      Pixels8 sv{}, dv{};
      std::memcpy(&sv, s + c, bytes);
      std::memcpy(&dv, d + c, bytes);
      dv = sv != 0 ? op(sv, dv) : dv;
      std::memcpy(d + c, &dv, bytes);
    }
  }
}

// The pixel effect frame with a vector operation per pixel.
template <typename Op>
int EffectFrameVector(int x, int y, int object, int left, int top, int right, int bottom, Op op) {
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
                       VectorRows(s, ss, d, ds, w, h, op);
                     });
}

// The three 5-bit channels of eight pixels, as ChannelSplitTable holds them.
struct Channels5 {
  Pixels8 r, g, b;
};

// The 5-bit channel positions of the display, copied for a pixel loop.
struct Layout5 {
  std::uint16_t redShift, greenShift, blueShift;
  std::uint16_t unused;  // bits of no channel (the top bit of 5-5-5)

  static Layout5 Current() {
    const PixelFormatRecord& f = PixelFormat;
    return {f.redShift5, f.greenShift5, f.blueShift5,
            static_cast<std::uint16_t>(~f.colorMask)};
  }
  // ChannelSplitTable has no entries for pixels with unused bits set: they
  // read as black there, and so they do here.
  Channels5 Split(Pixels8 p) const {
    p = (p & unused) == 0 ? p : Pixels8{};
    return {(p >> redShift) & 31, (p >> greenShift) & 31, (p >> blueShift) & 31};
  }
  Pixels8 Join(Channels5 c) const {
    return (c.r << redShift) | (c.g << greenShift) | (c.b << blueShift);
  }
};

inline Pixels8 Splat(std::uint16_t v) { return Pixels8{} + v; }

// max(0, a - b) per lane.
inline Pixels8 SubtractFloor(Pixels8 a, Pixels8 b) { return a > b ? a - b : Pixels8{}; }

// Steps a gradient along the rows or the columns of the clipped rectangle:
// an index past start counts, and every step counted indices the weights
// move on once. A step of 0 or less moves them at every counted index.
struct GradientCounter {
  std::uint16_t start;
  int step;
  int counted = 0;

  bool Moves(int index) {
    if (static_cast<unsigned>(index) <= start) return false;
    if (++counted < step) return false;
    counted = 0;
    return true;
  }
};

}  // namespace zuDraw
