// zuFont::SmoothLine: a region of double-size pixels in object 3 averaged
// down, 3 x 3 around every second pixel, against the back surface into
// object 2.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/zuDraw.h"
#include "text/zuFont.h"

namespace {

constexpr int kTextObject = 2;
constexpr int kBufferObject = 3;

// A whole surface, locked.
struct Locked {
  IDirectDrawSurface* surface = nullptr;
  std::uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  int bytes = 0;  // per pixel

  bool Lock(IDirectDrawSurface* s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (!s || s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    surface = s;
    bits = static_cast<std::uint8_t*>(desc.lpSurface);
    pitch = static_cast<int>(desc.lPitch);
    width = static_cast<int>(desc.dwWidth);
    height = static_cast<int>(desc.dwHeight);
    bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    return true;
  }
  void Unlock() {
    if (surface) surface->Unlock(nullptr);
    surface = nullptr;
  }
  std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A pixel layout: how wide a pixel is and where its three channel values lie.
template <int Bytes>
struct Channels {
  int shift[3];
  std::uint32_t max;

  static std::uint32_t Read(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    } else if constexpr (Bytes == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    } else {
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
  }
  static void Write(std::uint8_t* row, int x, std::uint32_t v) {
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      const auto w = static_cast<std::uint16_t>(v);
      std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 4) {
      std::memcpy(p, &v, 4);
    } else {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
};

// The output pixels (dx + i, dy + j), 0 <= i < W, 0 <= j < H, from the 3 x 3
// blocks around source pixels (sl + 2i, st + 2j). The block leaves out the
// column left of sl and the row above st; pixels outside object 3 count as
// black.
template <int Bytes>
void Average(const Channels<Bytes>& ch, const Locked& src, const Locked& dst, const Locked& back,
             int dx, int dy, int sl, int st, int W, int H) {
  using C = Channels<Bytes>;
  const int x0 = std::max(sl, 0);
  const int x1 = std::min(sl + 2 * W, src.width);
  const int y0 = std::max(st, 0);
  const int y1 = std::min(st + 2 * H, src.height);
  if (x0 >= x1) return;
  const std::uint32_t M = ch.max;
  // A pixel spread into 16-bit fields: red, green, blue, and 1 when it is
  // not black. Nine of them add up without carries.
  auto spread = [&](std::uint32_t p) -> std::uint64_t {
    return ((p >> ch.shift[0]) & M) | (static_cast<std::uint64_t>((p >> ch.shift[1]) & M) << 16) |
           (static_cast<std::uint64_t>((p >> ch.shift[2]) & M) << 32) |
           (static_cast<std::uint64_t>(p != 0) << 48);
  };
  // Rows of a block outside the source region read as this black row.
  static std::vector<std::uint8_t> black;
  black.assign(static_cast<std::size_t>(x1) * Bytes, 0);
  // The sums of each source column over the block's rows; two columns each
  // side stay 0, for the blocks at the edges.
  static std::vector<std::uint64_t> columns;
  columns.assign(static_cast<std::size_t>(x1 - x0) + 4, 0);
  std::uint64_t* column = columns.data() + 2 - x0;
  for (int j = 0; j < H; ++j) {
    const int centreY = st + 2 * j;
    const std::uint8_t* rows[3];
    bool inside = false;
    for (int r = 0; r < 3; ++r) {
      const int y = centreY - 1 + r;
      rows[r] = y >= y0 && y < y1 ? src.Row(y) : black.data();
      inside = inside || rows[r] != black.data();
    }
    if (!inside) continue;
    // Empty stretches of eight columns are passed over on their bits alone.
    bool any = false;
    for (int x = x0; x < x1; x += 8) {
      const int end = std::min(x + 8, x1);
      // Eight pixels are Bytes 64-bit words.
      std::uint64_t bits = 0;
      if (end - x == 8) {
        for (const std::uint8_t* row : rows)
          for (int w = 0; w < Bytes; ++w) {
            std::uint64_t word;
            std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * Bytes + 8 * w, 8);
            bits |= word;
          }
      } else {
        for (int c = x; c < end; ++c)
          bits |= C::Read(rows[0], c) | C::Read(rows[1], c) | C::Read(rows[2], c);
      }
      if (bits == 0) {
        for (int c = x; c < end; ++c) column[c] = 0;
        continue;
      }
      any = true;
      for (int c = x; c < end; ++c)
        column[c] = spread(C::Read(rows[0], c)) + spread(C::Read(rows[1], c)) +
                    spread(C::Read(rows[2], c));
    }
    if (!any) continue;
    const std::uint8_t* under = back.Row(dy + j);
    std::uint8_t* out = dst.Row(dy + j);
    // Output columns whose block reaches into [x0, x1): centres from x0 - 1
    // to x1.
    const int iFirst = std::max(0, (x0 - sl) / 2);
    const int iLast = std::min(W, (x1 - sl) / 2 + 1);
    for (int i = iFirst; i < iLast; ++i) {
      const int centreX = sl + 2 * i;
      const std::uint64_t block = column[centreX - 1] + column[centreX] + column[centreX + 1];
      const auto n = static_cast<std::uint32_t>(block >> 48);
      if (n == 0) continue;
      const std::uint32_t b = C::Read(under, dx + i);
      std::uint32_t v = 0;
      for (int k = 0; k < 3; ++k) {
        std::uint32_t s = static_cast<std::uint32_t>((block >> (16 * k)) & 0xFFFF) + M;
        if (n < 8) s += ((b >> ch.shift[k]) & M) * (8 - n);
        v |= std::min(s / 8, M) << ch.shift[k];
      }
      C::Write(out, dx + i, v);
    }
  }
}

}  // namespace

namespace zuFont {

int SmoothLine(int dx, int dy, int sl, int st, int sr, int sb) {
  int W = (sr - sl) / 2;
  int H = (sb - st) / 2;
  if (dx + W > ClipRect.right) W = ClipRect.right - dx;
  if (dy + H > ClipRect.bottom) H = ClipRect.bottom - dy;
  if (dx < ClipRect.left) {
    W -= ClipRect.left - dx;
    sl += (ClipRect.left - dx) * 2;
    dx = ClipRect.left;
  }
  if (dy < ClipRect.top) {
    H -= ClipRect.top - dy;
    st += (ClipRect.top - dy) * 2;
    dy = ClipRect.top;
  }
  if (W < 0 || H < 0) return 1;

  Locked src, dst, back;
  if (!src.Lock(zuDraw::HasSurface(kBufferObject) ? DrawObjectTable[kBufferObject].surface
                                                  : nullptr))
    return 0;
  if (!dst.Lock(zuDraw::HasSurface(kTextObject) ? DrawObjectTable[kTextObject].surface
                                                : nullptr)) {
    src.Unlock();
    return 0;
  }
  if (!back.Lock(BackSurface)) {
    dst.Unlock();
    src.Unlock();
    return 0;
  }

  // A clip rectangle set wider than the surfaces must not carry the writes
  // out of object 2 or the reads out of the back surface.
  if (dx < 0) {
    W += dx;
    sl -= dx * 2;
    dx = 0;
  }
  if (dy < 0) {
    H += dy;
    st -= dy * 2;
    dy = 0;
  }
  W = std::min(W, std::min(dst.width, back.width) - dx);
  H = std::min(H, std::min(dst.height, back.height) - dy);
  const PixelFormatRecord& f = PixelFormat;
  // The three surfaces share the display's format; its pixel size decides.
  if (W > 0 && H > 0 && src.bytes == dst.bytes && dst.bytes == back.bytes) {
    if (src.bytes == 2) {
      Average(Channels<2>{{f.redShift5, f.greenShift5, f.blueShift5}, 31}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 4) {
      Average(Channels<4>{{f.redShift, f.greenShift, f.blueShift}, 255}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 3) {
      Average(Channels<3>{{0, 8, 16}, 255}, src, dst, back, dx, dy, sl, st, W, H);
    }
  }
  back.Unlock();
  dst.Unlock();
  src.Unlock();
  return 1;
}

}  // namespace zuFont
