// Placement and locks of the effects that reach past the frame's rectangle.
#include "draw/effect_support.h"

#include <algorithm>

namespace zuDraw {

// Keeps a table of every 16-bit pixel's channels packed into one word, and places requests for
// effects that need the whole source rectangle as well as its visible part. PlaceAndLock runs
// PlaceEffect twice: first with the object table's size, so a hidden request returns before any
// lock, then with the sizes of the locked surfaces. After Placed::Locked the caller must unlock.
const std::uint32_t* PackedChannels() {
  static std::uint32_t packed[65536];
  // ChannelSplitTable changes only with the layout.
  static std::uint32_t builtFor = 0;
  // The lowest bit is set so that no layout equals the initial 0, and the first call builds the
  // table.
  const std::uint32_t layout = 1u | PixelFormat.redShift5 << 1 | PixelFormat.greenShift5 << 6 |
                               PixelFormat.blueShift5 << 11 | PixelFormat.greenMax << 16;
  if (builtFor != layout) {
    for (unsigned p = 0; p < 65536; ++p) {
      const std::uint8_t* c = ChannelSplitTable[p];
      // Channels sit ten bits apart, so 33 packed pixels can be added before a field overflows: 33
      // * 31 = 1023.
      packed[p] =
          c[0] | static_cast<std::uint32_t>(c[1]) << 10 | static_cast<std::uint32_t>(c[2]) << 20;
    }
    builtFor = layout;
  }
  return packed;
}

bool PlaceEffect(int x, int y, int left, int top, int right, int bottom, int width, int height,
                 int backWidth, int backHeight, EffectRect& full, EffectRect& visible) {
  full = EffectRect{x, y, left, top, right - left, bottom - top};
  ClampToSource(full, width, height);
  visible = full;
  return ClipToScreen(visible, backWidth, backHeight);
}

Placed PlaceAndLock(int x, int y, int object, int left, int top, int right, int bottom,
                    EffectLocks& locks, EffectRect& full, EffectRect& visible) {
  IDirectDrawSurface* source = EffectSource(object);
  if (!source || !BackSurface) return Placed::Failed;
  DDSURFACEDESC back{};
  back.dwSize = sizeof back;
  if (BackSurface->GetSurfaceDesc(&back) != DD_OK) return Placed::Failed;
  const DrawObject& o = DrawObjectTable[object];
  if (!PlaceEffect(x, y, left, top, right, bottom, o.width, o.height,
                   static_cast<int>(back.dwWidth), static_cast<int>(back.dwHeight), full, visible))
    return Placed::Hidden;
  if (!locks.Lock(source)) return Placed::Failed;
  // The locked surfaces decide what may be read and written.
  if (!PlaceEffect(x, y, left, top, right, bottom, locks.src.width, locks.src.height,
                   locks.dst.width, locks.dst.height, full, visible))
    visible.w = visible.h = 0;
  // Still Locked when the second placement found nothing visible: the size is 0, but both locks
  // are held.
  return Placed::Locked;
}

}  // namespace zuDraw
