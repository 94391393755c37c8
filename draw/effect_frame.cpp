// The pixel effect frame's clipping and locks.
#include "draw/effect_frame.h"

#include <algorithm>

namespace zuDraw {

// Cuts a request down to pixels that exist on both surfaces and holds the two locks around the
// pixel loops. ClampToSource and then ClipToScreen shrink the same EffectRect, moving the source
// corner and the destination point together so the picture does not slide. A successful lock
// records the pixels, stride and size that the row loops step by, and it needs a matching unlock.
bool LockedSurface16::Lock(IDirectDrawSurface* s) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (!s || s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  if (desc.ddpfPixelFormat.dwRGBBitCount != 16) {
    s->Unlock(nullptr);
    return false;
  }
  surface = s;
  pixels = static_cast<std::uint16_t*>(desc.lpSurface);
  // lPitch counts bytes but Row steps in 16-bit pixels: a pitch of 1280 gives a stride of 640.
  stride = desc.lPitch / 2;
  width = static_cast<int>(desc.dwWidth);
  height = static_cast<int>(desc.dwHeight);
  return true;
}

void LockedSurface16::Unlock() {
  if (surface) surface->Unlock(nullptr);
  surface = nullptr;
  pixels = nullptr;
}

bool EffectLocks::Lock(IDirectDrawSurface* source) {
  if (!src.Lock(source)) return false;
  if (!dst.Lock(BackSurface)) {
    src.Unlock();
    return false;
  }
  return true;
}

void EffectLocks::Unlock() {
  src.Unlock();
  dst.Unlock();
}

IDirectDrawSurface* EffectSource(int object) {
  if (!HasSurface(object) || DisplayBits != 16) return nullptr;
  return DrawObjectTable[object].surface;
}

void ClampToSource(EffectRect& r, int width, int height) {
  if (r.left < 0) {
    // With left -3, x 10 and w 20 this gives x 13, w 17; left is zeroed last because both lines
    // use it.
    r.x -= r.left;
    r.w += r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    r.y -= r.top;
    r.h += r.top;
    r.top = 0;
  }
  // A left edge past the width makes w negative, which ClipToScreen later reports as nothing
  // visible.
  if (r.left + r.w > width) r.w = width - r.left;
  if (r.top + r.h > height) r.h = height - r.top;
}

RECT ClipWithin(int surfaceWidth, int surfaceHeight) {
  return {std::max<int>(ClipRect.left, 0), std::max<int>(ClipRect.top, 0),
          std::min<int>(ClipRect.right, surfaceWidth),
          std::min<int>(ClipRect.bottom, surfaceHeight)};
}

bool ClipToScreen(EffectRect& r, int surfaceWidth, int surfaceHeight) {
  const RECT clip = ClipWithin(surfaceWidth, surfaceHeight);
  if (r.x + r.w > clip.right) r.w = clip.right - r.x;
  if (r.y + r.h > clip.bottom) r.h = clip.bottom - r.y;
  if (r.x < clip.left) {
    int d = clip.left - r.x;
    r.left += d;
    r.w -= d;
    r.x = clip.left;
  }
  if (r.y < clip.top) {
    int d = clip.top - r.y;
    r.top += d;
    r.h -= d;
    r.y = clip.top;
  }
  return r.w >= 0 && r.h >= 0;
}

}  // namespace zuDraw
