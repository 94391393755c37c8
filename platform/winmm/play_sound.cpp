// The simple sound player: one WAVE file, played to its end through a sound
// device of its own.
#include <cstring>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/host/host.h"
#include "platform/winmm/mmsystem.h"

namespace {

// Plays a WAVE file synchronously. Load copies the format and sample chunks into memory and closes
// the file, then PlayToEnd puts the samples in a static sound buffer and waits until it stops. The
// sound device is created before the file is read and released on both the failed and the played
// path.
constexpr std::uint32_t kPollMs = 5;
constexpr std::uint32_t kTailMs = 30;

struct WaveFile {
  std::vector<char> format;  // a WAVEFORMATEX with its extra bytes
  std::vector<char> samples;
};

// Expects the file at the chunk's data, where mmioDescend leaves it. The size is checked against
// the bytes remaining before the resize, so a false size in the header cannot cause a huge
// allocation.
bool ReadChunk(HMMIO file, const MMCKINFO& chunk, std::vector<char>& out) {
  LONG here = mmioSeek(file, 0, SEEK_CUR);
  LONG size = mmioSeek(file, 0, SEEK_END);
  if (here < 0 || size < 0 || chunk.cksize > static_cast<DWORD>(size - here) ||
      mmioSeek(file, here, SEEK_SET) != here)
    return false;
  out.resize(chunk.cksize);
  return mmioRead(file, out.data(), static_cast<LONG>(out.size())) == static_cast<LONG>(out.size());
}

bool Load(LPCSTR name, WaveFile& wave) {
  HMMIO file = mmioOpenA(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return false;
  MMCKINFO riff{}, fmt{}, data{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  std::vector<char> chunk;
  // After the format is read the search goes back to the first chunk inside the RIFF, just past
  // its form type (8 + 4 = 12 for a RIFF at offset 0), so the data chunk may come before or after
  // it.
  bool ok = mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
            mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
            fmt.cksize >= 16 && ReadChunk(file, fmt, chunk) &&
            mmioSeek(file, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET) >= 0 &&
            mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
            ReadChunk(file, data, wave.samples);
  mmioClose(file, 0);
  if (!ok) return false;
  // The extra bytes count only where the chunk holds them.
  WORD extra = 0;
  if (chunk.size() >= 18) std::memcpy(&extra, chunk.data() + 16, 2);
  WORD tag;
  std::memcpy(&tag, chunk.data(), 2);
  // For a 40-byte chunk with 22 extra bytes, 18 + 22 fits and all are kept. With 30 extra bytes
  // claimed, 48 exceeds 40 and the count drops to 0.
  if (tag == WAVE_FORMAT_PCM || chunk.size() < 18u + extra) extra = 0;
  wave.format.assign(sizeof(WAVEFORMATEX) + extra, 0);
  std::memcpy(wave.format.data(), chunk.data(), 16);
  // Written from extra rather than copied, so cbSize agrees with the bytes that follow even when
  // the chunk had only 16.
  std::memcpy(wave.format.data() + 16, &extra, 2);
  std::memcpy(wave.format.data() + 18, chunk.data() + 18, extra);
  return true;
}

bool PlayToEnd(IDirectSound* device, WaveFile& wave) {
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC;
  desc.dwBufferBytes = static_cast<DWORD>(wave.samples.size());
  desc.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(wave.format.data());
  IDirectSoundBuffer* buffer = nullptr;
  if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return false;
  LPVOID part1 = nullptr, part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  // Locking the whole buffer from offset 0 does not wrap, so the first part takes all the samples.
  bool ok = buffer->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0) == DS_OK;
  if (ok) {
    std::memcpy(part1, wave.samples.data(), bytes1);
    ok = buffer->Unlock(part1, bytes1, part2, bytes2) == DS_OK && buffer->Play(0, 0, 0) == DS_OK;
  }
  DWORD status = DSBSTATUS_PLAYING;
  // Play without the looping flag clears the playing status at the end; a failing GetStatus also
  // ends the wait.
  while (ok && buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING))
    host::Current().WaitAudio(kPollMs);
  // The output still holds the last samples mixed.
  if (ok) host::Current().WaitAudio(kTailMs);
  buffer->Release();
  return ok;
}

}  // namespace

BOOL sndPlaySoundA(LPCSTR soundName, UINT flags) {
  if (!soundName || flags != SND_SYNC) return FALSE;
  IDirectSound* device = nullptr;
  if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) return FALSE;
  WaveFile wave;
  if (!Load(soundName, wave)) {
    device->Release();
    return FALSE;
  }
  bool played = PlayToEnd(device, wave);
  device->Release();
  return played ? TRUE : FALSE;
}
