// Finding a member of a sound pack, shared by the pack and stream loaders.
#pragma once

#include <cstdio>
#include <vector>

#include "sound/sound_pack_format.h"
#include "sound/zuSound.h"

namespace zuSound {

struct PackMember {
  sound_pack::Member member;
  std::vector<std::uint8_t> format;  // empty when the member holds no format
  const WAVEFORMATEX* Format() const {
    return format.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(format.data());
  }
};

// Opens the pack at path, finds the member called name (in upper case) and
// reads its format block; the stream is left at the first sample byte. Null
// after a reported failure: no pack, or no whole member of that name.
std::FILE* OpenPackMember(const char* operation, const char* path, const char* name, PackMember& out);

// Reads bytes into `to`, zero bytes where the file ends first; false then.
bool ReadSamples(std::FILE* f, BYTE* to, DWORD bytes);

}  // namespace zuSound
