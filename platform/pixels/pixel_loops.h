// What the pixel loops share: the rectangle checks every call makes, the
// colour bits a key compares, dispatch on the pixel size and the test for
// wider vectors. Internal to platform/pixels.
#pragma once

#include <cstdint>

#include "platform/pixels/pixels.h"

namespace plat::loops {

using L = PixelLayout;

// The bits of a pixel that carry colour; the key compares only these.
constexpr std::uint32_t ColourBits(PixelLayout layout) {
  switch (layout) {
    case L::Indexed8: return 0xFF;
    case L::Rgb555: return 0x7FFF;
    case L::Rgb565: return 0xFFFF;
    case L::Rgb888:
    case L::Xrgb8888: return 0xFFFFFF;
  }
  return 0xFFFFFFFF;
}

constexpr std::uint32_t ValueBits(int bpp) {
  return bpp >= 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
}

inline bool Inside(const RECT& r, const PixelBuffer& b) {
  if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right > b.width ||
      r.bottom > b.height)
    return false;
  return b.data != nullptr || r.left == r.right || r.top == r.bottom;
}

inline bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The rectangle of size w x h at (x, y), refused when it would leave the
// buffer (computed wide so that huge offsets cannot wrap).
inline bool PlacedInside(const PixelBuffer& b, long long x, long long y, long long w, long long h) {
  if (x < 0 || y < 0 || x + w > b.width || y + h > b.height) return false;
  return b.data != nullptr || w == 0 || h == 0;
}

// Calls f.template operator()<B>() with the layout's bytes per pixel.
template <class F>
inline void WithBytes(PixelLayout layout, F&& f) {
  switch (BytesPerPixel(layout)) {
    case 1: f.template operator()<1>(); break;
    case 2: f.template operator()<2>(); break;
    case 3: f.template operator()<3>(); break;
    default: f.template operator()<4>(); break;
  }
}

#if defined(__x86_64__) || defined(__i386__)
#define ZU_X86 1
#endif

inline bool HasAvx2() {
#if defined(ZU_X86)
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

}  // namespace plat::loops
