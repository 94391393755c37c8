// fuzz-sources: draw/graphics_pack_format.cpp
// fuzz-seeds: tests/data/packs
// Graphics pack files of any bytes: the whole-file walk, the member search
// and the decode of the found member's rows into a surface-sized buffer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draw/graphics_pack_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return 0;
  // Look for the last intact member's name, or for one that is not there.
  std::string key = "BLOCK.BMP";
  graphics_pack::SurveyPack(f, [&](const graphics_pack::Member& m) {
    // The walk promised whole, named members.
    if (m.name.empty() || m.pixelOffset + m.PixelBytes() > size) __builtin_trap();
    key = m.name;
    return true;
  });
  graphics_pack::Member m;
  if (graphics_pack::FindMember(f, key, m) == graphics_pack::Found::Member && m.width > 0 &&
      m.height > 0) {
    static const graphics_pack::PixelTarget targets[] = {{2, 11, 6, 0}, {3, 16, 8, 0}, {4, 16, 8, 0}};
    const graphics_pack::PixelTarget& t = targets[m.width % 3];
    std::vector<uint8_t> words(static_cast<size_t>(m.width) * 2);
    std::vector<uint8_t> row(static_cast<size_t>(m.width) * t.bytesPerPixel);
    for (int y = 0; y < m.height; ++y) {
      size_t got = std::fread(words.data(), 1, words.size(), f);
      if (got != words.size()) __builtin_trap();  // the search promised whole rows
      graphics_pack::DecodeRow(words.data(), m.width, row.data(), t);
    }
  }
  std::fclose(f);
  return 0;
}
