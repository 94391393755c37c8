// Sound pack members written byte by byte, for the tests that read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wave_file.h"

namespace wave {

// dataSize, the name and its zero byte, formatSize, the format block, the samples.
inline std::string PackMember(const std::string& name, const std::string& format, const std::string& samples) {
  return Le(static_cast<std::uint32_t>(samples.size()), 4) + name + '\0' +
         Le(static_cast<std::uint32_t>(format.size()), 4) + format + samples;
}

// The format block of plain PCM: the 16 bytes and an extra count of 0.
inline std::string PcmBlock(int channels, int rate, int bits) { return Format(1, channels, rate, bits) + Le(0, 2); }

// frames frames of mono 16-bit samples that never repeat within 65536
// frames and step by 7 from one to the next (mod 65536).
inline std::int16_t RampAt(std::size_t frame) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(frame * 7));
}
inline std::vector<std::int16_t> Ramp(std::size_t frames) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) out.push_back(RampAt(i));
  return out;
}

}  // namespace wave
