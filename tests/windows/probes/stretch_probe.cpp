// Which source pixel IDirectDrawSurface::Blt takes for each pixel of a
// stretched or shrunk row, plain and with the source colour key. Prints one
// line per case: the widths, then the source index each destination pixel
// shows ("-" where the key left it untouched).
#include <windows.h>
#include <ddraw.h>

#include <cstdio>

namespace {

// Makes a one-pixel-high surface in system memory and returns null when CreateSurface fails; the
// caller releases it. The 5-6-5 format is spelled out, so a pixel is one WORD whatever the
// display's own depth.
IDirectDrawSurface* Row(IDirectDraw* dd, int width) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = static_cast<DWORD>(width);
  d.dwHeight = 1;
  d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
  d.ddpfPixelFormat.dwFlags = DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = 16;
  d.ddpfPixelFormat.dwRBitMask = 0xF800;
  d.ddpfPixelFormat.dwGBitMask = 0x07E0;
  d.ddpfPixelFormat.dwBBitMask = 0x001F;
  IDirectDrawSurface* s = nullptr;
  return dd->CreateSurface(&d, &s, nullptr) == DD_OK ? s : nullptr;
}

// Copies `width` pixels between the array and the surface: into the surface when `write` is set,
// otherwise out of it, so `out` is the source in the first case. The row pitch is not needed
// because only row 0 is touched. A failed Lock leaves both sides as they were.
bool Pixels(IDirectDrawSurface* s, WORD* out, int width, bool write) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  WORD* p = static_cast<WORD*>(d.lpSurface);
  for (int x = 0; x < width; ++x) {
    if (write)
      p[x] = out[x];
    else
      out[x] = p[x];
  }
  s->Unlock(nullptr);
  return true;
}

}  // namespace

int main() {
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) {
    std::puts("no DirectDraw");
    return 1;
  }
  const int kSource = 8;
  struct Case { int width; bool keyed; } cases[] = {{12, false}, {13, false}, {5, false}, {3, false}, {12, true}};
  for (const Case& c : cases) {
    IDirectDrawSurface* src = Row(dd, kSource);
    IDirectDrawSurface* dst = Row(dd, c.width);
    // Holds the source row, then the destination row; a case wider than 64 needs a larger array.
    WORD pixels[64];
    // Each source pixel stores its index plus one, so the values 1 to 8 tell the pixels apart.
    for (int x = 0; x < kSource; ++x) pixels[x] = static_cast<WORD>(x + 1);
    Pixels(src, pixels, kSource, true);
    // 0xFFFF lies outside 1 to 8, so a pixel still holding it after the Blt was not written.
    for (int x = 0; x < c.width; ++x) pixels[x] = 0xFFFF;
    Pixels(dst, pixels, c.width, true);
    DDCOLORKEY key{2, 2};  // the key hides source pixel 1
    DWORD flags = DDBLT_WAIT;
    if (c.keyed) {
      src->SetColorKey(DDCKEY_SRCBLT, &key);
      flags |= DDBLT_KEYSRC;
    }
    RECT s{0, 0, kSource, 1}, d{0, 0, c.width, 1};
    HRESULT r = dst->Blt(&d, src, &s, flags, nullptr);
    Pixels(dst, pixels, c.width, false);
    std::printf("%d -> %d%s:", kSource, c.width, c.keyed ? " keyed" : "");
    if (r != DD_OK) std::printf(" Blt failed %08lx", static_cast<unsigned long>(r));
    for (int x = 0; x < c.width && r == DD_OK; ++x) {
      // With the key, a destination pixel that would take source pixel 1 (value 2) still holds
      // 0xFFFF and prints "-"; a value of 3 prints 2.
      if (pixels[x] == 0xFFFF)
        std::printf(" -");
      else
        std::printf(" %d", pixels[x] - 1);
    }
    std::printf("\n");
    dst->Release();
    src->Release();
  }
  dd->Release();
  return 0;
}
