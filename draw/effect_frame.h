// The frame that the software effects share: clip the request against
// ClipRect, lock the object's surface and the back surface, walk the visible
// rows, unlock both. The effects compute 16-bit pixels themselves, so they
// refuse a display of any other depth.
#pragma once

#include <cstdint>

#include "draw/zuDraw.h"

namespace zuDraw {

// A whole surface locked for the pixel loops.
struct LockedSurface16 {
  IDirectDrawSurface* surface = nullptr;
  std::uint16_t* pixels = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;

  // Locks the whole surface, waiting; false when it cannot be locked or its
  // pixels are not 16 bits (then nothing stays locked).
  bool Lock(IDirectDrawSurface* s);
  void Unlock();
  std::uint16_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// A request after clipping: the destination point on the back surface and
// the source rectangle's top-left corner and size.
struct EffectRect {
  int x, y;
  int left, top;
  int w, h;
};

// The object's surface when it can take part in a 16-bit effect: a valid
// index with a surface, on a 16-bit display. Null otherwise.
IDirectDrawSurface* EffectSource(int object);

// Cuts the source rectangle to the object's surface (width x height),
// moving the destination point with it, so that no pixel outside the
// object is read. A rectangle inside the object is left as it is.
void ClampToSource(EffectRect& r, int width, int height);

// ClipRect, cut to a surface of that size: ClipRect can be set past the
// surface, but its memory ends there.
RECT ClipWithin(int surfaceWidth, int surfaceHeight);

// Cuts the request to ClipRect, as far as it lies on a surface of that size:
// steps 1 to 5 of the frame. Returns false when nothing is visible (the width
// or height became negative); a width or height of 0 is visible.
bool ClipToScreen(EffectRect& r, int surfaceWidth, int surfaceHeight);

// The object's surface and the back surface locked whole, in that order.
struct EffectLocks {
  LockedSurface16 src, dst;
  // False when either lock fails; then nothing stays locked.
  bool Lock(IDirectDrawSurface* source);
  // The object's surface first, then the back surface.
  void Unlock();
};

// The frame. rows(source row, source stride, destination row, destination
// stride, w, h) draws the clipped rectangle; both row pointers point at its
// top-left pixel. Returns 1 when the call completed (also when nothing was
// visible), 0 when the object is unusable or a lock failed.
template <typename Rows>
int EffectFrame(int x, int y, int object, int left, int top, int right, int bottom, Rows&& rows) {
  IDirectDrawSurface* source = EffectSource(object);
  if (!source || !BackSurface) return 0;
  EffectRect r{x, y, left, top, right - left, bottom - top};
  const DrawObject& o = DrawObjectTable[object];
  ClampToSource(r, o.width, o.height);
  DDSURFACEDESC back{};
  back.dwSize = sizeof back;
  if (BackSurface->GetSurfaceDesc(&back) != DD_OK) return 0;
  if (!ClipToScreen(r, static_cast<int>(back.dwWidth), static_cast<int>(back.dwHeight))) return 1;

  EffectLocks locks;
  if (!locks.Lock(source)) return 0;
  const LockedSurface16 &src = locks.src, &dst = locks.dst;
  // The object's table size and its surface agree unless a caller changed
  // one of them: the surface decides what may be read.
  ClampToSource(r, src.width, src.height);
  if (r.w > 0 && r.h > 0)
    rows(src.Row(r.top) + r.left, src.stride, dst.Row(r.y) + r.x, dst.stride, r.w, r.h);
  locks.Unlock();
  return 1;
}

// Each visible non-zero source pixel: dst = pixel(source, dst).
template <typename Pixel>
int EffectFramePixels(int x, int y, int object, int left, int top, int right, int bottom,
                      Pixel&& pixel) {
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
                       for (int row = 0; row < h; ++row, s += ss, d += ds) {
                         for (int c = 0; c < w; ++c) {
                           std::uint16_t p = s[c];
                           if (p != 0) d[c] = pixel(p, d[c]);
                         }
                       }
                     });
}

}  // namespace zuDraw
