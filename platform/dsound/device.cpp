// The sound device: creation, the cooperative level, buffer creation, the
// primary buffer (the mixing format) and the mix of all playing buffers.
#include "platform/dsound/device.h"

#include <algorithm>
#include <new>

#include "platform/faults.h"

namespace plat {

namespace {

// The primary buffer stands for the device output; its format is the
// output's format.
class PrimaryBuffer final : public IDirectSoundBuffer {
 public:
  // Holds a reference on the device, so the device outlives its primary buffer even if the caller
  // releases the device first.
  explicit PrimaryBuffer(SoundDevice* device) : device_(device) { device_->AddRef(); }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    if (--refs_ > 0) return refs_;
    // The device is kept in a local because `delete this` takes the member away. Its pointer to
    // this buffer is cleared first, so a later request creates a new one, and the reference is
    // given back last because that may delete the device.
    SoundDevice* device = device_;
    device->PrimaryReleased();
    delete this;
    device->Release();
    return 0;
  }
  // Succeeds only at the priority level; a new device starts at level 0, so SetCooperativeLevel
  // has to come first.
  HRESULT SetFormat(const WAVEFORMATEX* f) override {
    if (!f) return DSERR_INVALIDPARAM;
    if (device_->Level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    const int bits = f->wBitsPerSample;
    // The derived fields must agree with the basic ones: 16-bit stereo at 22050 Hz needs a block
    // of 2 * 16 / 8 = 4 bytes and 22050 * 4 = 88200 bytes per second.
    if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > 2 ||
        (bits != 8 && bits != 16) || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
        f->nSamplesPerSec > DSBFREQUENCY_MAX || f->nBlockAlign != f->nChannels * bits / 8 ||
        f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign)
      return DSERR_BADFORMAT;
    host::AudioFormat format;
    format.rate = static_cast<int>(f->nSamplesPerSec);
    format.channels = f->nChannels;
    format.bits = bits;
    if (!SetWaveFormat(format)) return DSERR_BADFORMAT;
    // Noted only once the output has taken the format, so that the device's last Release knows to
    // put the default back.
    device_->FormatChosen();
    return DS_OK;
  }

  // The primary buffer's samples are the mix itself: nothing to reach here.
  HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
  HRESULT GetFrequency(DWORD*) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    return DS_OK;
  }
  HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
    return DSERR_PRIOLEVELNEEDED;
  }
  // Play and Stop succeed without effect, and GetStatus reports playing and looping at all times.
  HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT Stop() override { return DS_OK; }
  HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }

 private:
  SoundDevice* device_;
  ULONG refs_ = 1;
};

}  // namespace

ULONG SoundDevice::AddRef() { return ++refs_; }

ULONG SoundDevice::Release() {
  if (--refs_ > 0) return refs_;
  // Detached before the delete, so that the output keeps no pointer to a device that is gone.
  DetachWaveSource(this);
  // The format its primary buffer chose goes with the device: the next
  // device, and whatever plays meanwhile, mix at the output's own.
  if (formatChosen_) SetWaveFormat(host::AudioFormat{});
  delete this;
  return 0;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND window, DWORD level) {
  if (!window || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY)) return DSERR_INVALIDPARAM;
  level_ = level;
  return DS_OK;
}

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                       IUnknown* outer) {
  // The result pointer is cleared only after these checks; every later failure leaves it null.
  if (!desc || !buffer || outer || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (ShouldFail(FaultCall::CreateSoundBuffer)) return DSERR_OUTOFMEMORY;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    // There is one primary buffer per device. A second request shares it with one more reference;
    // the device's own pointer counts as none.
    if (primary_) {
      primary_->AddRef();
    } else {
      primary_ = new PrimaryBuffer(this);
    }
    *buffer = primary_;
    return DS_OK;
  }
  SampleFormat format;
  if (!desc->lpwfxFormat || !ParseSampleFormat(*desc->lpwfxFormat, format)) return DSERR_BADFORMAT;
  // Besides the fixed limits, the buffer must hold at least one whole frame.
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
      desc->dwBufferBytes < static_cast<DWORD>(format.blockAlign))
    return DSERR_INVALIDPARAM;
  SoundBuffer* made;
  try {
    made = new SoundBuffer(this, format, desc->dwBufferBytes, desc->dwFlags);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // The mixer walks this list on the audio thread, and push_back may move its storage, so the lock
  // is held while the list grows.
  WaveLock hold;
  buffers_.push_back(made);
  *buffer = made;
  return DS_OK;
}

void SoundDevice::Forget(SoundBuffer* buffer) {
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void SoundDevice::FormatChanged(const host::AudioFormat& format) {
  format_ = format;
  // Runs after format_ is stored, since the buffers get the new rate through OutputRate().
  for (SoundBuffer* b : buffers_) b->OutputRateChanged();
}

void SoundDevice::MixInto(float* mix, int frames) {
  if (format_.channels == 2) {
    for (SoundBuffer* b : buffers_) b->MixInto(mix, frames);
    return;
  }
  // A mono output still mixes in stereo, because voices write left and right pairs. The scratch
  // starts at zero as voices add into it, and each pair is then averaged: 0.5 and 0.25 add 0.375
  // to the output.
  stereo_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  for (SoundBuffer* b : buffers_) b->MixInto(stereo_.data(), frames);
  for (int i = 0; i < frames; ++i) mix[i] += (stereo_[2 * i] + stereo_[2 * i + 1]) * 0.5f;
}

}  // namespace plat

HRESULT DirectSoundCreate(GUID* guid, IDirectSound** device, IUnknown* outer) {
  if (!device || outer || guid) return DSERR_INVALIDPARAM;
  *device = nullptr;
  if (plat::ShouldFail(plat::FaultCall::DirectSoundCreate)) return DSERR_NODRIVER;
  auto* made = new plat::SoundDevice;
  if (!plat::AttachWaveSource(made)) {
    // Deleted directly rather than released: Release would detach a source that was never
    // attached.
    delete made;
    return DSERR_NODRIVER;
  }
  *device = made;
  return DS_OK;
}
