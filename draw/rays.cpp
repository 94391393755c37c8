// Light rays: every lit pixel of an object sends fading rays in up to eight
// directions, added onto the back surface with saturation.
#include <algorithm>

#include "draw/effect_support.h"

namespace zuDraw {

// Casts rays by adding each lit source pixel's fading colour to the destination around it.
// DrawLightRays passes Rays to PlacedEffect as a callback, which receives the locked surfaces and
// the visible rectangle. This position in the noise table is shared by all calls, so the flicker
// carries on where the last one stopped.
int LightRayNoisePosition = 0;

namespace {

// Enough for the strongest 5-bit channel: 31 loses one before each step, so it is spent by the
// last.
constexpr int kRaySteps = 31;

// A 5-bit intensity lowered by a channel shift; shifts of 5 or more leave
// nothing.
int Shifted(int value, unsigned shift) { return shift >= 5 ? 0 : value >> shift; }

// The rays of every lit pixel of the visible rectangle v.
void Rays(const EffectLocks& locks, const EffectRect& v, unsigned redShift, unsigned greenShift,
          unsigned blueShift, int directions, int drawSource) {
  const RECT clip = ClipWithin(locks.dst.width, locks.dst.height);
  const unsigned flags = static_cast<unsigned>(directions) & 0xFFFF;
  const Pack5 pack;
  for (int r = 0; r < v.h; ++r) {
    const std::uint16_t* s = locks.src.Row(v.top + r) + v.left;
    const int py = v.y + r;
    for (int c = 0; c < v.w; ++c) {
      const std::uint16_t p = s[c];
      if (p == 0) continue;
      const int px = v.x + c;
      // Drawn before this pixel's own rays, but over rays that earlier pixels cast here.
      if (drawSource) locks.dst.Row(py)[px] = p;
      const Rgb5 own = Split5(p);
      int red = Shifted(own.r, redShift), green = Shifted(own.g, greenShift),
          blue = Shifted(own.b, blueShift);
      // One noise value per lit pixel dims all three channels alike; black pixels use none up.
      const int flicker = NoiseTable[LightRayNoisePosition];
      if (++LightRayNoisePosition >= static_cast<int>(sizeof NoiseTable)) LightRayNoisePosition = 0;
      red = std::max(red - flicker, 0);
      green = std::max(green - flicker, 0);
      blue = std::max(blue - flicker, 0);
      auto light = [&](unsigned flag, int qx, int qy) {
        if (!(flags & flag)) return;
        std::uint16_t& q = locks.dst.Row(qy)[qx];
        const Rgb5 under = Split5(q);
        // Channels stop at 31 instead of wrapping into their neighbours: 20 + 15 gives 31.
        q = pack(static_cast<unsigned>(std::min(31, red + under.r)),
                 static_cast<unsigned>(std::min(31, green + under.g)),
                 static_cast<unsigned>(std::min(31, blue + under.b)));
      };
      for (int step = 0; step < kRaySteps; ++step) {
        if (red) --red;
        if (green) --green;
        if (blue) --blue;
        // A ray ends when all channels are spent. Red 3 alone lights two steps, at 2 and 1.
        if (red + green + blue == 0) break;
        const bool leftIn = px - step >= clip.left, rightIn = px + step < clip.right;
        // Vertical and diagonal rays start one row away, sideways ones on the pixel itself. At
        // step 2 the upper left ray is at px - 2, py - 3.
        const int above = py - step - 1, below = py + step + 1;
        if (above >= clip.top) {
          light(0x40, px, above);
          if (leftIn) light(0x20, px - step, above);
          if (rightIn) light(0x80, px + step, above);
        }
        if (below < clip.bottom) {
          light(0x02, px, below);
          if (leftIn) light(0x01, px - step, below);
          if (rightIn) light(0x04, px + step, below);
        }
        if (leftIn) light(0x08, px - step, py);
        if (rightIn) light(0x10, px + step, py);
      }
    }
  }
}

}  // namespace

int DrawLightRays(int x, int y, std::uint16_t redShift, std::uint16_t greenShift,
                  std::uint16_t blueShift, int directions, int drawSource, int object, int left,
                  int top, int right, int bottom) {
  return PlacedEffect(x, y, object, left, top, right, bottom,
                      [&](const EffectLocks& locks, const EffectRect&, const EffectRect& v) {
                        Rays(locks, v, redShift, greenShift, blueShift, directions, drawSource);
                      });
}

}  // namespace zuDraw
