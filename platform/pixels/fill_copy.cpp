// Fills and copies of rectangles.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/pixels/pixel_access.h"
#include "platform/pixels/pixel_loops.h"
#include "platform/pixels/pixel_ops.h"

namespace plat {

using namespace loops;

namespace {

// A run of 32-bit values through the C library's wide fill, which picks
// the widest stores the processor has.
inline void Fill32(std::uint8_t* p, std::size_t n, std::uint32_t v) {
  // wchar_t has 4 bytes on Linux but 2 on Windows, where the loop does the work. n counts values,
  // not bytes, and the wide fill needs p aligned to 4, which FillRow checks first.
  if constexpr (sizeof(wchar_t) == 4) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), n);
  } else {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(p + 4 * i, &v, 4);
  }
}

template <int B>
void FillRow(std::uint8_t* p, std::size_t n, std::uint32_t v) {
  const auto addr = reinterpret_cast<std::uintptr_t>(p);
  if constexpr (B == 4) {
    if (addr % 4 == 0) return Fill32(p, n, v);
  } else if constexpr (B == 2) {
    if (addr % 2 == 0) {
      // One pixel is written alone to reach a multiple of 4. At an address ending in 2 with n = 6,
      // that leaves 5: two pairs, then a single pixel at the end.
      if (addr % 4 != 0 && n > 0) {
        Store<2>(p, v);
        p += 2;
        --n;
      }
      // Two pixels make one 32-bit value, 0x1234 becoming 0x12341234. v must have no bits above
      // the low 16, or they would corrupt the upper pixel.
      Fill32(p, n / 2, v | (v << 16));
      if (n % 2 != 0) Store<2>(p + 2 * (n - 1), v);
      return;
    }
  }
  // Rows at odd addresses.
  for (std::size_t i = 0; i < n; ++i) Store<B>(p + i * B, v);
}

template <int B>
void FillRect(std::uint8_t* first, int pitch, int w, int h, std::uint32_t v) {
  bool sameBytes = true;
  // A value such as 0x1111 can be filled by memset. With B = 1 the loop doesn't run, so one-byte
  // pixels take the memset path and never reach FillRow.
  for (int i = 1; i < B; ++i) sameBytes &= ((v >> (8 * i)) & 0xFF) == (v & 0xFF);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * B;
  // A contiguous block is one long row.
  if (pitch == static_cast<int>(rowBytes)) {
    if (sameBytes)
      std::memset(first, static_cast<int>(v & 0xFF), rowBytes * h);
    else
      FillRow<B>(first, static_cast<std::size_t>(w) * h, v);
    return;
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * pitch;
    if (sameBytes)
      std::memset(row, static_cast<int>(v & 0xFF), rowBytes);
    else
      FillRow<B>(row, static_cast<std::size_t>(w), v);
  }
}

}  // namespace

bool CopyPixels(const PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& s) {
  if (dst.layout != src.layout || !Inside(s, src)) return false;
  const int w = s.right - s.left, h = s.bottom - s.top;
  if (w == 0 || h == 0) return true;
  if (!PlacedInside(dst, dx, dy, w, h)) return false;
  const int bpp = BytesPerPixel(src.layout);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * bpp;
  const std::uint8_t* sp = src.At(s.left, s.top);
  std::uint8_t* dp = dst.At(dx, dy);
  const bool contiguous = src.pitch == dst.pitch && src.pitch == static_cast<int>(rowBytes);

  // Byte ranges of both rectangles, to tell whether they share memory.
  const auto s0 = reinterpret_cast<std::uintptr_t>(sp);
  const auto d0 = reinterpret_cast<std::uintptr_t>(dp);
  // With a negative pitch the last row has the lower address, hence the min and max in the test
  // below.
  const std::uintptr_t s1 = s0 + static_cast<std::ptrdiff_t>(h - 1) * src.pitch;
  const std::uintptr_t d1 = d0 + static_cast<std::ptrdiff_t>(h - 1) * dst.pitch;
  // The ranges include the gaps between rows, so two rectangles side by side in one buffer count
  // as overlapping. That only costs them the memcpy path.
  const bool overlap = std::min(s0, s1) < std::max(d0, d1) + rowBytes &&
                       std::min(d0, d1) < std::max(s0, s1) + rowBytes;

  if (!overlap) {
    if (contiguous) {
      std::memcpy(dp, sp, rowBytes * h);
      return true;
    }
    for (int y = 0; y < h; ++y) {
      std::memcpy(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                  sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
    return true;
  }
  if (contiguous) {
    std::memmove(dp, sp, rowBytes * h);
    return true;
  }
  // Rows move in the order that reads each source row before it is written.
  if (d0 > s0) {
    // Moving down by one row in a buffer with positive pitch, row 3 must reach row 4 before row 2
    // is written over it. memmove also covers a sideways shift, where a row overlaps itself.
    for (int y = h - 1; y >= 0; --y) {
      std::memmove(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                   sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::memmove(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                   sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
  }
  return true;
}

bool FillPixels(const PixelBuffer& dst, const RECT& r, std::uint32_t value) {
  if (!Inside(r, dst)) return false;
  if (Empty(r)) return true;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::uint8_t* first = dst.At(r.left, r.top);
  WithBytes(dst.layout, [&]<int B>() {
    // The mask comes before FillRect because the pairing in FillRow relies on a value without
    // stray high bits.
    FillRect<B>(first, dst.pitch, w, h, value & ValueBits(B));
  });
  return true;
}

}  // namespace plat
