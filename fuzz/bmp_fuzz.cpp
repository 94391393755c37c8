// fuzz-sources: platform/gdi/bmp_decode.cpp
// fuzz-seeds: tests/data/bmpsuite/g tests/data/bmpsuite/b tests/data/bmpsuite/q
// BMP files, and the same bytes past the file header as a bitmap resource
// holds them: the decoder refuses or gives a picture of the size it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/bmp_decode.h"

namespace {

void Check(const std::uint8_t* data, std::size_t size, bool fileHeader) {
  plat::DecodedBitmap out;
  if (!plat::DecodeBmp(data, size, out, fileHeader)) {
    if (out.width != 0 || out.height != 0 || !out.pixels.empty()) std::abort();
    return;
  }
  if (out.width <= 0 || out.height <= 0 || out.width > plat::kBmpMaxSide ||
      out.height > plat::kBmpMaxSide ||
      static_cast<std::int64_t>(out.width) * out.height > plat::kBmpMaxPixels ||
      out.pixels.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height))
    std::abort();
  for (std::uint32_t p : out.pixels)
    if (p >> 24) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(data, size, true);
  if (size > 14) Check(data + 14, size - 14, false);
  return 0;
}
