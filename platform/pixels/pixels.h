// Pixel layouts and views on pixel memory, shared by the display, GDI and
// the hosts.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace plat {

enum class PixelLayout : std::uint8_t {
  Indexed8,  // one byte per pixel through the fixed 3-3-2 palette
  Rgb555,    // 16 bits, x-r5-g5-b5
  Rgb565,    // 16 bits, r5-g6-b5
  Rgb888,    // 24 bits, bytes b, g, r
  Xrgb8888,  // 32 bits, bytes b, g, r, x
};

constexpr int BytesPerPixel(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Indexed8: return 1;
    case PixelLayout::Rgb555:
    case PixelLayout::Rgb565: return 2;
    case PixelLayout::Rgb888: return 3;
    case PixelLayout::Xrgb8888: return 4;
  }
  return 4;
}

constexpr int BitsPerPixel(PixelLayout layout) {
  return layout == PixelLayout::Rgb555 ? 16 : BytesPerPixel(layout) * 8;
}

struct ChannelMasks {
  std::uint32_t red, green, blue;
};

// Channel masks as the display reports them; all zero for the palette layout.
constexpr ChannelMasks MasksOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Indexed8: return {0, 0, 0};
    case PixelLayout::Rgb555: return {0x7C00, 0x03E0, 0x001F};
    case PixelLayout::Rgb565: return {0xF800, 0x07E0, 0x001F};
    case PixelLayout::Rgb888:
    case PixelLayout::Xrgb8888: return {0xFF0000, 0x00FF00, 0x0000FF};
  }
  return {0, 0, 0};
}

// A view on pixel rows; pitch is in bytes. Owns nothing.
struct PixelBuffer {
  std::uint8_t* data = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Xrgb8888;

  std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * pitch; }
  std::uint8_t* At(int x, int y) const { return Row(y) + x * BytesPerPixel(layout); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// COLORREF to a native pixel value: each channel keeps its top bits.
std::uint32_t ColorToPixel(PixelLayout layout, COLORREF color);
// Native pixel value to COLORREF: each channel is widened to 8 bits by
// repeating its top bits in the low ones, so that full intensity reads 255.
COLORREF PixelToColor(PixelLayout layout, std::uint32_t pixel);

std::uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y);
void WritePixel(const PixelBuffer& buffer, int x, int y, std::uint32_t value);

// Intersects r with [0, width) x [0, height); returns false when empty.
bool ClipToBounds(RECT& r, int width, int height);

}  // namespace plat
