// Clipped and stretched blits, fills and rectangle shading on the back
// surface and on objects.
#include <algorithm>

#include "draw/zuDraw.h"

namespace {

// The clipped blit: trims against ClipRect (right and bottom first, with the
// unclipped size, then left and top) and makes one BltFast.
void ClippedBlit(IDirectDrawSurface* dest, int x, int y, int source, int l, int t, int r, int b,
                 DWORD flags) {
  if (!dest || !zuDraw::HasSurface(source)) return;
  // The part past the clip edge is cut from the source rectangle. With ClipRect.right 640, x 600,
  // l 0 and r 100, the end would be 700, so r becomes 0 + 640 - 600 = 40.
  if (x + (r - l) > ClipRect.right) r = l + ClipRect.right - x;
  if (y + (b - t) > ClipRect.bottom) b = t + ClipRect.bottom - y;
  // Source and destination move by the same amount, so the visible pixels stay where they were: x
  // -10 with l 5 and a clip edge of 0 becomes x 0 with l 15.
  if (x < ClipRect.left) {
    l = l + (ClipRect.left - x);
    x = ClipRect.left;
  }
  if (y < ClipRect.top) {
    t = t + (ClipRect.top - y);
    y = ClipRect.top;
  }
  // A picture wholly outside ends up inverted: x 700 against a right edge of 640 gives r = l - 60.
  if (r < l || b < t) return;
  RECT rect{l, t, r, b};
  HRESULT hr = dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y),
                             DrawObjectTable[source].surface, &rect, flags | DDBLTFAST_WAIT);
  // The surfaces are restored, but this blit is not repeated; the picture shows again only when a
  // caller next draws it.
  if (hr == DDERR_SURFACELOST) zuDraw::RestoreAll();
}

// Scales the source rectangle to w x h at (x, y), in one Blt where stretching is available and
// otherwise through object 0. The Blt gets the destination rectangle untrimmed, while the other
// path is trimmed to ClipRect by ClippedBlit.
void StretchBlit(bool keyed, int x, int y, int source, int l, int t, int r, int b, int w, int h) {
  if (!BackSurface || !zuDraw::HasSurface(source)) return;
  if (CanStretchBlt) {
    RECT dest{x, y, x + w, y + h};
    RECT src{l, t, r, b};
    HRESULT hr = BackSurface->Blt(&dest, DrawObjectTable[source].surface, &src,
                                  DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr);
    if (hr == DDERR_SURFACELOST) zuDraw::RestoreAll();
    return;
  }
  // Without stretching blits, GDI scales into the scratch object 0 first.
  if (!zuDraw::HasSurface(0)) return;
  HDC scratch, from;
  if (DrawObjectTable[0].surface->GetDC(&scratch) != DD_OK) return;
  BOOL scaled = FALSE;
  if (DrawObjectTable[source].surface->GetDC(&from) == DD_OK) {
    scaled = StretchBlt(scratch, 0, 0, w, h, from, l, t, r - l, b - t, SRCCOPY);
    DrawObjectTable[source].surface->ReleaseDC(from);
  }
  // Both device contexts are released before the blit below, since a surface cannot be blitted
  // while its DC is held.
  DrawObjectTable[0].surface->ReleaseDC(scratch);
  // Object 0 holds whatever was drawn into it last unless the scaling went
  // through: then there is nothing to show.
  if (!scaled) return;
  // The scaled picture lies at (0, 0) in object 0, so w and h serve as the right and bottom of the
  // source rectangle. A keyed blit uses the color key of object 0 here, not that of the original
  // source.
  if (keyed) {
    zuDraw::BlitKeyed(x, y, 0, 0, 0, w, h);
  } else {
    zuDraw::BlitOpaque(x, y, 0, 0, 0, w, h);
  }
}

// The rectangle is used as given, without ClipRect, and a lost surface is only reported through
// the result: nothing is restored here.
HRESULT Fill(IDirectDrawSurface* target, RECT rect, DWORD value) {
  if (!target) return DDERR_INVALIDOBJECT;
  DDBLTFX fx{};
  fx.dwSize = 100;
  fx.dwFillColor = value;
  return target->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Averages each pixel with a color whose halves are already in h. The shift pushes each channel's
// lowest bit into its neighbor, and mask removes it; two halves cannot overflow a channel. With a
// 565 mask of 0x7BEF, 0xFFFF over black gives 0x7FFF & 0x7BEF = 0x7BEF.
template <typename Pixel>
void ShadeRows(DDSURFACEDESC& desc, int left, int top, int right, int bottom, Pixel h, Pixel mask) {
  auto* base = static_cast<std::uint8_t*>(desc.lpSurface);
  for (int y = top; y < bottom; ++y) {
    // lPitch counts bytes, so the row is found on the byte pointer before the cast to Pixel.
    Pixel* row = reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(y) * desc.lPitch);
    for (int x = left; x < right; ++x) row[x] = static_cast<Pixel>(((row[x] >> 1) & mask) + h);
  }
}

// The same averaging for three-byte pixels, which no integer type matches: each is put together
// low byte first, shaded, and written back a byte at a time so that the next pixel is not touched.
void Shade24(DDSURFACEDESC& desc, int left, int top, int right, int bottom, std::uint32_t h,
             std::uint32_t mask) {
  auto* base = static_cast<std::uint8_t*>(desc.lpSurface);
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* p = base + static_cast<std::ptrdiff_t>(y) * desc.lPitch + left * 3;
    for (int x = left; x < right; ++x, p += 3) {
      std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      v = ((v >> 1) & mask) + h;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
}

}  // namespace

namespace zuDraw {

void BlitKeyed(int x, int y, int source, int left, int top, int right, int bottom) {
  ClippedBlit(BackSurface, x, y, source, left, top, right, bottom, DDBLTFAST_SRCCOLORKEY);
}

void BlitOpaque(int x, int y, int source, int left, int top, int right, int bottom) {
  ClippedBlit(BackSurface, x, y, source, left, top, right, bottom, DDBLTFAST_NOCOLORKEY);
}

void BlitKeyedToObject(int destination, int x, int y, int source, int left, int top, int right,
                       int bottom) {
  // Checked before the table entry is read. The trimming that follows still uses ClipRect, not the
  // size of the destination object.
  if (!HasSurface(destination)) return;
  ClippedBlit(DrawObjectTable[destination].surface, x, y, source, left, top, right, bottom,
              DDBLTFAST_SRCCOLORKEY);
}

void BlitOpaqueToObject(int destination, int x, int y, int source, int left, int top, int right,
                        int bottom) {
  if (!HasSurface(destination)) return;
  ClippedBlit(DrawObjectTable[destination].surface, x, y, source, left, top, right, bottom,
              DDBLTFAST_NOCOLORKEY);
}

void StretchBlitKeyed(int x, int y, int source, int left, int top, int right, int bottom, int width,
                      int height) {
  StretchBlit(true, x, y, source, left, top, right, bottom, width, height);
}

void StretchBlitOpaque(int x, int y, int source, int left, int top, int right, int bottom,
                       int width, int height) {
  StretchBlit(false, x, y, source, left, top, right, bottom, width, height);
}

HRESULT ClearScreen() { return Fill(BackSurface, {0, 0, ScreenWidth, ScreenHeight}, 0); }

HRESULT ClearObject(int index) {
  if (!HasSurface(index)) return DDERR_INVALIDOBJECT;
  const DrawObject& entry = DrawObjectTable[index];
  return Fill(entry.surface, {0, 0, entry.width, entry.height}, 0);
}

HRESULT ClearRect(int left, int top, int right, int bottom) {
  return Fill(BackSurface, {left, top, right, bottom}, 0);
}

// Draws a border one pixel thick inside the rectangle: for 10, 10, 20, 20 it covers rows and
// columns 10 and 19. Only the result of the last side is returned.
HRESULT ClearFrame(int left, int top, int right, int bottom) {
  Fill(BackSurface, {left, top, right, top + 1}, 0);
  Fill(BackSurface, {left, bottom - 1, right, bottom}, 0);
  Fill(BackSurface, {left, top, left + 1, bottom}, 0);
  return Fill(BackSurface, {right - 1, top, right, bottom}, 0);
}

HRESULT FillScreenWhite() {
  // colorMask has the bits of all channels set, which is white in the native format.
  return Fill(BackSurface, {0, 0, ScreenWidth, ScreenHeight}, PixelFormat.colorMask);
}

HRESULT FillRectWhite(int left, int top, int right, int bottom) {
  return Fill(BackSurface, {left, top, right, bottom}, PixelFormat.colorMask);
}

HRESULT FillRect(int left, int top, int right, int bottom, int color) {
  // The color is a native pixel value, of which the low 16 bits are kept.
  return Fill(BackSurface, {left, top, right, bottom}, static_cast<DWORD>(color) & 0xFFFF);
}

// Returns 1 after shading and also when clipping leaves nothing, even without a back surface; 0
// means that there is no surface or that it could not be locked.
int ShadeRect(int left, int top, int right, int bottom, int color) {
  right = std::min<int>(right, ClipRect.right);
  bottom = std::min<int>(bottom, ClipRect.bottom);
  left = std::max<int>(left, ClipRect.left);
  top = std::max<int>(top, ClipRect.top);
  if (right < left || bottom < top) return 1;
  if (!BackSurface) return 0;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (BackSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  // ClipRect may reach past the surface: stay inside its memory.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, static_cast<int>(desc.dwWidth));
  bottom = std::min(bottom, static_cast<int>(desc.dwHeight));
  // The color is halved once here, so the loops only halve the destination and add.
  std::uint32_t h = (static_cast<std::uint32_t>(color) >> 1) & PixelFormat.halfMask;
  switch (desc.ddpfPixelFormat.dwRGBBitCount) {
    case 16:
      ShadeRows<std::uint16_t>(desc, left, top, right, bottom, static_cast<std::uint16_t>(h),
                               static_cast<std::uint16_t>(PixelFormat.halfMask));
      break;
    case 24: Shade24(desc, left, top, right, bottom, h, PixelFormat.halfMask); break;
    case 32: ShadeRows<std::uint32_t>(desc, left, top, right, bottom, h, PixelFormat.halfMask); break;
    // Other depths are left unchanged, yet still reach the Unlock that must pair with the
    // successful Lock.
    default: break;
  }
  BackSurface->Unlock(nullptr);
  return 1;
}

}  // namespace zuDraw
