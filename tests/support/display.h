// Brings the display up as the game's start-up does, on the test host,
// without running the main loop; and reads pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bmp_decode.h"
#include "platform/win_types.h"

struct IDirectDrawSurface;

// Sets the globals to their defaults and creates the program's 800 x 600
// window, as WinMain does.
void CreateProgramWindow();
// Creates the program's window and calls zuDraw::Screen.
int OpenDisplay(int width = 800, int height = 600, int type = 1);

// A pixel of a surface in its own format.
std::uint32_t SurfacePixel(IDirectDrawSurface* surface, int x, int y);
void SetSurfacePixel(IDirectDrawSurface* surface, int x, int y, std::uint32_t value);
// A pixel of the back surface or of a graphics object.
std::uint32_t BackPixel(int x, int y);
// Every pixel of a surface, row by row, read under one lock.
std::vector<std::uint32_t> SurfacePixels(IDirectDrawSurface* surface, int* width = nullptr);
std::uint32_t ObjectPixel(int index, int x, int y);

// A 16-bit 5-6-5 pixel of an RGB colour, as the display stores it.
constexpr std::uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Decodes a BMP file of the host's file system; false if it cannot.
bool DecodeBmpFile(const std::string& path, plat::DecodedBitmap& out);

// Writes a 24-bit BMP file; pixel(x, y) gives 0x00RRGGBB.
template <typename F>
std::string Bmp24(int width, int height, F pixel) {
  int rowBytes = (width * 3 + 3) & ~3;
  std::string data(54 + static_cast<std::size_t>(rowBytes) * height, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  data[0] = 'B';
  data[1] = 'M';
  put32(2, static_cast<std::uint32_t>(data.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  data[26] = 1;
  data[28] = 24;
  for (int y = 0; y < height; ++y) {
    std::size_t row = 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = pixel(x, y);
      data[row + x * 3 + 0] = static_cast<char>(c & 0xFF);
      data[row + x * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
      data[row + x * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
    }
  }
  return data;
}
