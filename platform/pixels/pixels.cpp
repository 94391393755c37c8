/*
 * Turns colours into native pixel values and back, moves single pixels in and out of a buffer, and
 * clips rectangles. A colour to be drawn goes through ColorToPixel and then WritePixel; ReadPixel
 * and PixelToColor are the way back. Neither pixel access checks its coordinates, so they must
 * already lie inside the buffer, for instance after ClipToBounds.
 */
#include "platform/pixels/pixels.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Widens a channel of `bits` bits to 8 by repeating its top bits.
constexpr unsigned Widen(unsigned v, int bits) {
  // Five bits: 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255. Two bits: 2 * 0x55 = 170.
  switch (bits) {
    case 2: return v * 0x55;
    case 3: return (v << 5) | (v << 2) | (v >> 1);
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    default: return v;
  }
}

}  // namespace

// RGB(255, 128, 0) in 5-6-5 is 31 << 11 | 32 << 5 = 0xFC00; PixelToColor reads that back as (255,
// 130, 0), so a round trip can shift a channel.
std::uint32_t ColorToPixel(PixelLayout layout, COLORREF color) {
  unsigned r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (layout) {
    case PixelLayout::Indexed8: return ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6);
    case PixelLayout::Rgb555: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelLayout::Rgb565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelLayout::Rgb888:
    case PixelLayout::Xrgb8888: return (r << 16) | (g << 8) | b;
  }
  return 0;
}

COLORREF PixelToColor(PixelLayout layout, std::uint32_t p) {
  switch (layout) {
    case PixelLayout::Indexed8:
      return RGB(Widen((p >> 5) & 7, 3), Widen((p >> 2) & 7, 3), Widen(p & 3, 2));
    case PixelLayout::Rgb555:
      return RGB(Widen((p >> 10) & 31, 5), Widen((p >> 5) & 31, 5), Widen(p & 31, 5));
    case PixelLayout::Rgb565:
      return RGB(Widen((p >> 11) & 31, 5), Widen((p >> 5) & 63, 6), Widen(p & 31, 5));
    case PixelLayout::Rgb888:
    case PixelLayout::Xrgb8888: return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  return 0;
}

std::uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y) {
  const std::uint8_t* p = buffer.At(x, y);
  switch (BytesPerPixel(buffer.layout)) {
    case 1: return p[0];
    // Copied bytewise because a pixel's address need not be aligned for a 16-bit load.
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void WritePixel(const PixelBuffer& buffer, int x, int y, std::uint32_t value) {
  std::uint8_t* p = buffer.At(x, y);
  switch (BytesPerPixel(buffer.layout)) {
    case 1: p[0] = static_cast<std::uint8_t>(value); break;
    case 2: {
      auto v = static_cast<std::uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value >> 8);
      p[2] = static_cast<std::uint8_t>(value >> 16);
      break;
    default: std::memcpy(p, &value, 4); break;
  }
}

// r is changed even when the result is false and may then be inverted, so use it only after true.
bool ClipToBounds(RECT& r, int width, int height) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, width);
  r.bottom = std::min<LONG>(r.bottom, height);
  return r.left < r.right && r.top < r.bottom;
}

}  // namespace plat
