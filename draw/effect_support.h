// What the colour transforms, the geometric effects, the light rays, the
// tunnel and the full-screen filters share beside the frame: the 5-bit split
// and rebuild, a defined float-to-int truncation and the placement of a
// request.
#pragma once

#include <climits>
#include <cstdint>

#include "draw/effect_frame.h"

namespace zuDraw {

// Truncation toward zero as the processor's conversion gives it: a value
// that is not finite or does not fit an int becomes INT_MIN.
inline int TruncToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return static_cast<int>(v);
}

// The 5-bit red, green and blue of a pixel, from ChannelSplitTable.
struct Rgb5 {
  int r, g, b;
};
inline Rgb5 Split5(std::uint16_t p) {
  const std::uint8_t* c = ChannelSplitTable[p];
  return {c[0], c[1], c[2]};
}

// Rebuilds pixels from 5-bit channels; the shifts are read once.
struct Pack5 {
  unsigned rs = PixelFormat.redShift5, gs = PixelFormat.greenShift5, bs = PixelFormat.blueShift5;
  std::uint16_t operator()(unsigned r, unsigned g, unsigned b) const {
    return static_cast<std::uint16_t>((r << rs) | (g << gs) | (b << bs));
  }
  std::uint16_t operator()(Rgb5 c) const {
    return (*this)(static_cast<unsigned>(c.r), static_cast<unsigned>(c.g),
                   static_cast<unsigned>(c.b));
  }
};

// The 5-bit channels of every pixel value in one word, ten bits apart: red
// from bit 0, green from bit 10, blue from bit 20. Sums of up to 33 such
// words add the three channels at once without a carry between them.
constexpr std::uint32_t kPackedFives = 31u | 31u << 10 | 31u << 20;
const std::uint32_t* PackedChannels();
inline Rgb5 Unpack(std::uint32_t m) {
  return {static_cast<int>(m & 31), static_cast<int>((m >> 10) & 31), static_cast<int>(m >> 20)};
}

// A request placed as the frame places it: `full` is the source rectangle
// cut to the object (width x height) with the destination moved along,
// `visible` its part inside ClipRect on a back surface of backWidth x
// backHeight. False when nothing is visible (negative width or height).
bool PlaceEffect(int x, int y, int left, int top, int right, int bottom, int width, int height,
                 int backWidth, int backHeight, EffectRect& full, EffectRect& visible);

enum class Placed { Hidden, Failed, Locked };

// The frame's steps up to the locks, for effects that draw with the placed
// rectangles themselves: Hidden when nothing is visible (nothing locked),
// Failed when the object is unusable or a lock fails, Locked otherwise. The
// rectangles are placed again against the locked surfaces' own sizes.
Placed PlaceAndLock(int x, int y, int object, int left, int top, int right, int bottom,
                    EffectLocks& locks, EffectRect& full, EffectRect& visible);

// The frame around draw(locks, full, visible): 1 when drawn or nothing is
// visible, 0 when the object is unusable or a lock fails.
template <typename Draw>
int PlacedEffect(int x, int y, int object, int left, int top, int right, int bottom, Draw&& draw) {
  EffectLocks locks;
  EffectRect full, visible;
  switch (PlaceAndLock(x, y, object, left, top, right, bottom, locks, full, visible)) {
    case Placed::Hidden:
      return 1;
    case Placed::Failed:
      return 0;
    case Placed::Locked:
      break;
  }
  draw(locks, full, visible);
  locks.Unlock();
  return 1;
}

}  // namespace zuDraw
