// Secondary sound buffers: their samples, cursor, volume, pan and frequency.
#include <algorithm>
#include <cstring>

#include "platform/dsound/device.h"

namespace plat {

// Holds one sound's sample bytes and the Voice through which the mixer reads them. Setters store
// volume, pan or frequency and recompute the voice's target gains or step, while Lock and Unlock
// bring in new samples through a staging copy. The audio thread advances the same voice, so
// interface calls take WaveLock before touching it. voice_.data points into data_, so data_ must
// not be resized. The buffer holds a reference on its device until the end of Release.
SoundBuffer::SoundBuffer(SoundDevice* device, const SampleFormat& format, DWORD bytes, DWORD flags)
    : device_(device),
      format_(format),
      flags_(flags),
      data_(bytes, format.kind == SampleKind::U8 ? 0x80 : 0),
      mix_(MixerFor(format.kind, format.channels)),
      frequency_(format.rate) {
  device_->AddRef();
  voice_.data = data_.data();
  voice_.frames = bytes / static_cast<DWORD>(format.blockAlign);
  UpdateGains();
  // Current gains start at their targets, so the first mix does not ramp.
  voice_.gainLeft = voice_.targetLeft;
  voice_.gainRight = voice_.targetRight;
  UpdateStep();
}

ULONG SoundBuffer::AddRef() {
  WaveLock hold;
  return ++refs_;
}

ULONG SoundBuffer::Release() {
  SoundDevice* device = device_;
  {
    WaveLock hold;
    if (--refs_ > 0) return refs_;
    // Leaving the device's list under the lock keeps the mixer from reaching this buffer once it
    // is deleted.
    device->Forget(this);
  }
  delete this;
  // Comes last, through the saved pointer, because it may delete the device and the member is
  // already gone.
  device->Release();
  return 0;
}

void SoundBuffer::UpdateGains() {
  const float gain = GainOf(volume_);
  // Pan only attenuates the opposite side: a pan of 2000 leaves the right at full gain and scales
  // the left by GainOf(-2000), which is 0.1.
  voice_.targetLeft = pan_ > 0 ? gain * GainOf(-pan_) : gain;
  voice_.targetRight = pan_ < 0 ? gain * GainOf(pan_) : gain;
}

void SoundBuffer::UpdateStep() {
  const auto rate = static_cast<std::uint64_t>(device_->OutputRate());
  // Source frames per output frame, with 32 fraction bits: 22050 Hz into a 44100 Hz output gives
  // 0x80000000, half a frame.
  voice_.step = (static_cast<std::uint64_t>(frequency_) << 32) / rate;
}

void SoundBuffer::OutputRateChanged() { UpdateStep(); }

HRESULT SoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
  WaveLock hold;
  DWORD at = static_cast<DWORD>(voice_.position >> 32) * static_cast<DWORD>(format_.blockAlign);
  if (playCursor) *playCursor = at;
  if (writeCursor) *writeCursor = at;
  return DS_OK;
}

HRESULT SoundBuffer::GetFrequency(DWORD* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  WaveLock hold;
  *frequency = frequency_;
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  WaveLock hold;
  *status = voice_.playing ? DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0) : 0;
  return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                          DWORD* bytes2, DWORD flags) {
  const DWORD size = static_cast<DWORD>(data_.size());
  if (!part1 || !bytes1 || flags != 0 || offset >= size || bytes == 0 || bytes > size)
    return DSERR_INVALIDPARAM;
  const DWORD first = std::min(bytes, size - offset);
  // The second part is needed only when the range wraps: 300 bytes at offset 900 of 1000 give 100
  // at the end and 200 from the start.
  if (first < bytes && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  WaveLock hold;
  // A second Lock would refill staging_ under the pointers already handed out.
  if (locked_) return DSERR_INVALIDCALL;
  staging_.assign(data_.begin() + offset, data_.begin() + offset + first);
  staging_.insert(staging_.end(), data_.begin(), data_.begin() + (bytes - first));
  locked_ = true;
  lockOffset_ = offset;
  lockBytes1_ = first;
  lockBytes2_ = bytes - first;
  *part1 = staging_.data();
  *bytes1 = lockBytes1_;
  if (part2) *part2 = lockBytes2_ ? staging_.data() + first : nullptr;
  if (bytes2) *bytes2 = lockBytes2_;
  return DS_OK;
}

HRESULT SoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
  WaveLock hold;
  // The pointers must be those Lock gave, with part two directly after part one in staging_.
  // Smaller counts are accepted and copy back only that much; a refused call leaves the buffer
  // locked.
  if (!locked_ || part1 != staging_.data() || bytes1 > lockBytes1_ || bytes2 > lockBytes2_ ||
      (bytes2 && part2 != staging_.data() + lockBytes1_))
    return DSERR_INVALIDPARAM;
  std::memcpy(data_.data() + lockOffset_, staging_.data(), bytes1);
  std::memcpy(data_.data(), staging_.data() + lockBytes1_, bytes2);
  locked_ = false;
  return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
  if (reserved != 0) return DSERR_INVALIDPARAM;
  WaveLock hold;
  // A stopped voice jumps to its targets rather than ramping from old gains. One already playing
  // keeps its position and ramp, and only the looping flag changes.
  if (!voice_.playing) {
    voice_.gainLeft = voice_.targetLeft;
    voice_.gainRight = voice_.targetRight;
  }
  voice_.playing = true;
  voice_.looping = flags & DSBPLAY_LOOPING;
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
  if (position >= data_.size()) return DSERR_INVALIDPARAM;
  WaveLock hold;
  // Rounds down to a whole frame and clears the fraction: byte 7 with 4-byte frames becomes frame
  // 1.
  voice_.position = static_cast<std::uint64_t>(position / static_cast<DWORD>(format_.blockAlign)) << 32;
  return DS_OK;
}

HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDCALL; }

HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
  if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // DSBFREQUENCY_ORIGINAL is 0, below the minimum, so it must be replaced before the range check.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format_.rate;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  WaveLock hold;
  frequency_ = frequency;
  UpdateStep();
  return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan) {
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  WaveLock hold;
  pan_ = pan;
  UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  WaveLock hold;
  volume_ = volume;
  UpdateGains();
  return DS_OK;
}

HRESULT SoundBuffer::Stop() {
  WaveLock hold;
  // The position stays, so a later Play resumes here.
  voice_.playing = false;
  return DS_OK;
}

}  // namespace plat
