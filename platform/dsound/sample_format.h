// The sample layouts a sound buffer can hold, read from a format block.
#pragma once

#include "platform/winmm/mmsystem.h"

namespace plat {

enum class SampleKind {
  U8,       // 8-bit unsigned
  S16,      // 16-bit signed (fewer valid bits are left-justified)
  S24,      // 24-bit signed in 3 bytes
  S24In32,  // 24 valid bits in the low 3 bytes of 4
  S32,      // 32-bit signed
  F32,      // 32-bit float
};

struct SampleFormat {
  SampleKind kind = SampleKind::S16;
  int channels = 1;  // 1 or 2
  DWORD rate = 0;    // frames per second, 100..100000
  int blockAlign = 2;  // bytes per frame
};

// The layout of a WAVEFORMATEX (PCM, float, or WAVE_FORMAT_EXTENSIBLE with a
// PCM or float subformat; its cbSize extra bytes follow it); false for any
// other (ADPCM, mu-law, more channels, an odd container ...).
bool ParseSampleFormat(const WAVEFORMATEX& format, SampleFormat& out);

}  // namespace plat
