// The sound device and its buffers. Every call takes the output lock, so
// the main thread and the mixer, which runs on the host's audio thread,
// never see each other's half-done work.
#pragma once

#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/mix.h"
#include "platform/dsound/sample_format.h"
#include "platform/winmm/wave_out.h"

namespace plat {

class SoundDevice;

class SoundBuffer final : public IDirectSoundBuffer {
 public:
  SoundBuffer(SoundDevice* device, const SampleFormat& format, DWORD bytes, DWORD flags);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
               DWORD* bytes2, DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;

  // With the output lock held.
  void MixInto(float* stereo, int frames) { if (voice_.playing) mix_(voice_, stereo, frames); }
  // After the device has taken the new rate.
  void OutputRateChanged();

 private:
  void UpdateGains();
  void UpdateStep();

  SoundDevice* device_;
  ULONG refs_ = 1;
  SampleFormat format_;
  DWORD flags_;
  std::vector<std::uint8_t> data_;
  MixFunction mix_;
  Voice voice_;
  DWORD frequency_;
  LONG volume_ = 0;
  LONG pan_ = 0;
  // A Lock hands out a copy of the region, which Unlock writes back whole:
  // the mixer never reads a half-written chunk.
  bool locked_ = false;
  DWORD lockOffset_ = 0;
  std::vector<std::uint8_t> staging_;
  DWORD lockBytes1_ = 0, lockBytes2_ = 0;
};

class SoundDevice final : public IDirectSound, public WaveSource {
 public:
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                            IUnknown* outer) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

  void MixInto(float* mix, int frames) override;
  void FormatChanged(const host::AudioFormat& format) override;

  DWORD Level() const { return level_; }
  int OutputRate() const { return format_.rate; }
  void Forget(SoundBuffer* buffer);  // with the output lock held
  void PrimaryReleased() { primary_ = nullptr; }
  // The primary buffer set the output's format (until the device goes).
  void FormatChosen() { formatChosen_ = true; }

 private:
  ULONG refs_ = 1;
  bool formatChosen_ = false;
  DWORD level_ = 0;
  host::AudioFormat format_;
  std::vector<SoundBuffer*> buffers_;
  IDirectSoundBuffer* primary_ = nullptr;
  std::vector<float> stereo_;  // the mix of a mono output, before folding
};

}  // namespace plat
