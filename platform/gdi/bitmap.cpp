// Bitmaps: loading BMP files and bitmap resources, and copying between
// device contexts.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/gdi/bmp_decode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/kernel.h"
#include "platform/pixels/pixel_ops.h"
#include "platform/kernel/resources.h"
#include "platform/user/message_box.h"

namespace plat {

namespace {

// Larger files than this are no bitmap a program could hold.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& data) {
  std::FILE* f = OpenStream(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    data.resize(static_cast<std::size_t>(size));
    ok = size == 0 || std::fread(data.data(), 1, data.size(), f) == data.size();
  }
  std::fclose(f);
  return ok;
}

HBITMAP MakeBitmap(DecodedBitmap& image) {
  auto* bitmap = new (std::nothrow) HBITMAP__;
  if (!bitmap) return nullptr;
  bitmap->width = image.width;
  bitmap->height = image.height;
  bitmap->pixels = std::move(image.pixels);
  return bitmap;
}

// Scales a bitmap to the size LoadImageA was asked for.
void Resize(HBITMAP bitmap, int width, int height) {
  if (width <= 0) width = bitmap->width;
  if (height <= 0) height = bitmap->height;
  if (width == bitmap->width && height == bitmap->height) return;
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
  PixelBuffer to{reinterpret_cast<std::uint8_t*>(scaled.data()), width * 4, width, height,
                 PixelLayout::Xrgb8888};
  RECT all{0, 0, width, height};
  StretchPixels(to, all, all, bitmap->Buffer(), RECT{0, 0, bitmap->width, bitmap->height}, false, 0);
  bitmap->pixels = std::move(scaled);
  bitmap->width = width;
  bitmap->height = height;
}

}  // namespace

}  // namespace plat

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || type != IMAGE_BITMAP) return nullptr;
  plat::DecodedBitmap image;
  if (flags & LR_LOADFROMFILE) {
    std::vector<std::uint8_t> data;
    if (!plat::ReadWholeFile(name, data) || !plat::DecodeBmp(data.data(), data.size(), image, true)) {
      plat::NoteUnreadableFile(name);
      return nullptr;
    }
  } else {
    if (IS_INTRESOURCE(name)) return nullptr;
    const plat::ResourceEntry* e = plat::FindResourceEntry("BITMAP", name);
    if (!e) return nullptr;
    // A bitmap resource holds the picture without its file header; the build
    // embeds whole files.
    bool file = e->size >= 2 && e->data[0] == 'B' && e->data[1] == 'M';
    if (!plat::DecodeBmp(e->data, e->size, image, file)) return nullptr;
  }
  HBITMAP bitmap = plat::MakeBitmap(image);
  if (bitmap) plat::NoteUnreadableFile("");  // a picture was found after all
  if (bitmap && (cx > 0 || cy > 0)) plat::Resize(bitmap, cx, cy);
  return bitmap;
}

BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop) {
  if (!plat::IsLiveContext(dest) || !plat::IsLiveContext(src) || rop != SRCCOPY) return FALSE;
  // Mirroring by negative sizes is not offered.
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  const plat::PixelBuffer& from = src->target;
  const plat::PixelBuffer& to = dest->target;
  if (!from.data || !to.data || wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  // A source rectangle reaching past the bitmap is cut to it, the
  // destination in proportion.
  long long sl = xSrc, st = ySrc, sr = static_cast<long long>(xSrc) + wSrc,
            sb = static_cast<long long>(ySrc) + hSrc;
  long long dl = xDest, dt = yDest, dr = static_cast<long long>(xDest) + wDest,
            db = static_cast<long long>(yDest) + hDest;
  auto cut = [](long long& s0, long long& s1, long long& d0, long long& d1, long long limit) {
    long long sw = s1 - s0, dw = d1 - d0;
    if (s0 < 0) {
      d0 += (-s0) * dw / sw;
      s0 = 0;
    }
    if (s1 > limit) {
      d1 -= (s1 - limit) * dw / sw;
      s1 = limit;
    }
  };
  cut(sl, sr, dl, dr, from.width);
  cut(st, sb, dt, db, from.height);
  if (sl >= sr || st >= sb || dl >= dr || dt >= db) return TRUE;
  // Rectangles far outside any buffer are cut to a size RECT can hold.
  auto fit = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
  RECT d{fit(dl), fit(dt), fit(dr), fit(db)};
  RECT s{static_cast<LONG>(sl), static_cast<LONG>(st), static_cast<LONG>(sr), static_cast<LONG>(sb)};
  RECT clip = d;
  if (!plat::ClipToBounds(clip, to.width, to.height)) return TRUE;
  plat::StretchPixels(to, d, clip, from, s, false, 0);
  plat::MarkDrawn(dest);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  return StretchBlt(dest, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}
