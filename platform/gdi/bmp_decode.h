// BMP files and packed DIBs (bitmap resources) read into 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first, width * height entries
};

// The largest picture the decoder makes; anything bigger is refused before allocating.
inline constexpr int kBmpMaxSide = 16384;
inline constexpr std::int64_t kBmpMaxPixels = 16 * 1024 * 1024;

// data: a whole BMP file (starting with "BM"); with fileHeader = false, a packed DIB as a
// bitmap resource holds it (the information header first, no 14-byte file header).
// Returns false for anything it cannot read; `out` is then unchanged.
//
// Pixels an RLE picture skips (delta, early end of line or of bitmap) take palette entry 0,
// as in a freshly made DIB section of the picture's own depth. Alpha is ignored.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap& out,
               bool fileHeader = true);

// As above; `reason`, when not null, receives a short English text in static storage saying
// why the data was refused (null on success).
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap& out, bool fileHeader,
               const char** reason);

}  // namespace plat
