// fuzz-sources: sound/sound_pack_format.cpp
// fuzz-seeds: tests/data/sound_packs
// Sound pack files of any bytes: the whole-file walk, the member search, and
// the found member's format block and samples read as the loaders read them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/sound_pack_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return 0;
  std::string key = "SHOT.WAV";
  sound_pack::SurveyPack(f, [&](const sound_pack::Member& m) {
    // The walk promised whole, named members.
    if (m.name.empty() || m.End() > size) __builtin_trap();
    key = m.name;
    return true;
  });
  sound_pack::Member m;
  if (sound_pack::FindMember(f, key, m) == sound_pack::Found::Member) {
    std::vector<uint8_t> raw(m.formatSize);
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) __builtin_trap();
    std::vector<uint8_t> block = sound_pack::FormatBlock(raw.data(), m.formatSize);
    if (!block.empty()) {
      // Whatever reads the block as a format finds its extra bytes inside it.
      (void)sound_pack::FieldsOf(block.data(), block.size());
      uint16_t extra = static_cast<uint16_t>(block[16] | (block[17] << 8));
      if (block.size() < sound_pack::kFormatHead + extra) __builtin_trap();
      std::vector<uint8_t> samples(m.dataSize);
      if (std::fread(samples.data(), 1, samples.size(), f) != samples.size()) __builtin_trap();
    }
  }
  std::fclose(f);
  return 0;
}
