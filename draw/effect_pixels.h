// Pixel arithmetic that the blends and cross-fades share: the rows of the
// effect frame a vector of pixels at a time, the 5-bit channels the effect
// tables work in, and the counter that steps a gradient.
#pragma once

#include <cstdint>
#include <cstring>

#include "draw/effect_frame.h"

namespace zuDraw {

// 16-bit pixels, or values of one channel: 8 of them for SSE2, 16 for AVX2.
using Pixels8 = std::uint16_t __attribute__((vector_size(16)));
using Pixels16 = std::uint16_t __attribute__((vector_size(32)));

// Whether the effects use the AVX2 rows; true where the processor has them.
// Tests turn it off to check the other rows too.
extern bool EffectsUseAvx2;

// max(0, a - b) per lane; b a vector or one value for every lane.
template <typename V, typename B>
inline V SubtractFloor(const V& a, const B& b) {
  return a > b ? a - b : V{};
}

// Walks the clipped rectangle a vector at a time: the destination becomes
// op(source, destination) wherever the source pixel is not 0.
template <typename V, typename Op>
__attribute__((always_inline)) inline void VectorRowsOf(const std::uint16_t* s, int ss,
                                                       std::uint16_t* d, int ds, int w, int h,
                                                       const Op& op) {
  constexpr int n = sizeof(V) / 2;
  // A copy of its own, which no store to the destination can reach: its
  // values stay in registers.
  const Op f = op;
  auto apply = [&f](const std::uint16_t* sp, const std::uint16_t* dp,
                    std::size_t bytes) __attribute__((always_inline)) {
    V sv{}, dv{};
    std::memcpy(&sv, sp, bytes);
    std::memcpy(&dv, dp, bytes);
    V out = f(sv, dv);
    return sv != 0 ? out : dv;
  };
  for (int row = 0; row < h; ++row, s += ss, d += ds) {
    if (w < n) {
      // Too narrow for one vector: through a padded copy.
      const std::size_t bytes = static_cast<std::size_t>(w) * 2;
      V out = apply(s, d, bytes);
      std::memcpy(d, &out, bytes);
      continue;
    }
    // The last vector may overlap the one before it: it is worked out from
    // the destination as it was and stored last.
    V last = apply(s + w - n, d + w - n, sizeof(V));
    for (int c = 0; c + n < w; c += n) {
      V out = apply(s + c, d + c, sizeof(V));
      std::memcpy(d + c, &out, sizeof out);
    }
    std::memcpy(d + w - n, &last, sizeof last);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
template <typename Op>
__attribute__((target("avx2"), flatten)) void VectorRowsAvx2(const std::uint16_t* s, int ss,
                                                             std::uint16_t* d, int ds, int w,
                                                             int h, const Op& op) {
  VectorRowsOf<Pixels16>(s, ss, d, ds, w, h, op);
}
#endif

// The pixel effect frame with a vector operation per pixel: op takes and
// gives Pixels8 or Pixels16.
template <typename Op>
int EffectFrameVector(int x, int y, int object, int left, int top, int right, int bottom, Op op) {
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
#if defined(__x86_64__) && defined(__GNUC__)
                       if (EffectsUseAvx2) return VectorRowsAvx2(s, ss, d, ds, w, h, op);
#endif
                       VectorRowsOf<Pixels8>(s, ss, d, ds, w, h, op);
                     });
}

// The three 5-bit channels of a vector of pixels, as ChannelSplitTable holds
// them.
template <typename V>
struct Channels5 {
  V r, g, b;
};

// The 5-bit channel positions of the display, copied for a pixel loop.
struct Layout5 {
  std::uint16_t redShift, greenShift, blueShift;
  std::uint16_t unused;  // bits of no channel (the top bit of 5-5-5)

  static Layout5 Current() {
    const PixelFormatRecord& f = PixelFormat;
    return {f.redShift5, f.greenShift5, f.blueShift5, static_cast<std::uint16_t>(~f.colorMask)};
  }
  // ChannelSplitTable has no entries for pixels with unused bits set: they
  // read as black there, and so they do here.
  template <typename V>
  Channels5<V> Split(const V& pixels) const {
    V p = (pixels & unused) == 0 ? pixels : V{};
    return {(p >> redShift) & 31, (p >> greenShift) & 31, (p >> blueShift) & 31};
  }
  template <typename V>
  V Join(const Channels5<V>& c) const {
    return (c.r << redShift) | (c.g << greenShift) | (c.b << blueShift);
  }
};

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
