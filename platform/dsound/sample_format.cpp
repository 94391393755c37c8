/*
 * Turns a wave format block into a sample layout. ParseSampleFormat checks channels, rate and
 * frame size, reduces an extensible block to a plain tag and valid bit count, then lets KindOf
 * choose the layout. The output is written only after every check has passed.
 */
#include "platform/dsound/sample_format.h"

#include <cstring>

#include "platform/dsound/dsound.h"

namespace plat {

namespace {

// The tail of KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT; Data1 is the tag.
constexpr BYTE kSubtypeTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                   0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// May set kind even when it returns false, so the caller passes a local.
bool KindOf(WORD tag, int containerBytes, int validBits, SampleKind& kind) {
  if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    kind = SampleKind::F32;
    return containerBytes == 4 && validBits == 32;
  }
  if (tag != WAVE_FORMAT_PCM || validBits < 1 || validBits > containerBytes * 8) return false;
  // Valid bits must need the container's last byte: 12 bits in 2 bytes is S16, but 16 bits in 3 is
  // refused.
  switch (containerBytes) {
    case 1: kind = SampleKind::U8; return validBits == 8;
    case 2: kind = SampleKind::S16; return validBits > 8;
    case 3: kind = SampleKind::S24; return validBits > 16;
    case 4:
      kind = validBits == 32 ? SampleKind::S32 : SampleKind::S24In32;
      return validBits == 32 || (validBits > 16 && validBits <= 24);
    default: return false;
  }
}

}  // namespace

bool ParseSampleFormat(const WAVEFORMATEX& f, SampleFormat& out) {
  if (f.nChannels < 1 || f.nChannels > 2 || f.nBlockAlign == 0 || f.nBlockAlign % f.nChannels != 0)
    return false;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
  const int container = f.nBlockAlign / f.nChannels;
  WORD tag = f.wFormatTag;
  int validBits = f.wBitsPerSample;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (f.cbSize < 22) return false;
    const auto* extra = reinterpret_cast<const BYTE*>(&f) + sizeof(WAVEFORMATEX);
    WORD valid;
    // memcpy, since these fields may be unaligned: valid bits at 0, subformat GUID at 6.
    std::memcpy(&valid, extra, 2);
    DWORD sub;
    std::memcpy(&sub, extra + 6, 4);
    if (std::memcmp(extra + 10, kSubtypeTail, sizeof kSubtypeTail) != 0 || sub > 0xFFFF)
      return false;
    if (f.wBitsPerSample != container * 8) return false;
    tag = static_cast<WORD>(sub);
    // Zero keeps wBitsPerSample, which here equals the full container.
    if (valid != 0) validBits = valid;
  }
  SampleKind kind;
  if (!KindOf(tag, container, validBits, kind)) return false;
  out.kind = kind;
  out.channels = f.nChannels;
  out.rate = f.nSamplesPerSec;
  out.blockAlign = f.nBlockAlign;
  return true;
}

}  // namespace plat
