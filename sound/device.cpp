// The sound device, the mixing format and the reload pass that rebuilds
// every loaded sound's buffers in place.
#include <cstring>

#include "sound/zuSound.h"
#include "system/zuSystem.h"

// Holds the table of sounds and the DirectSound device they play on, and carries both through a
// change of device or mixing format. SelectFormat and PlayWaveSync let the sounds' buffers go, do
// their work, then have ReloadPass load each loaded entry again into its own slot. An entry keeps
// its name, copy count and settings meanwhile, so sound numbers held by callers stay valid. While
// Reloading is 1 the loaders use CurrentSlot as given and put stored settings back instead of
// resetting them.
int SoundEnabled = 0;
IDirectSound* SoundDevice = nullptr;
IDirectSoundBuffer* PrimaryBuffer = nullptr;
int Reloading = 0;
int CurrentSlot = 0;
SoundObject SoundObjectTable[kSoundObjectCount];

namespace zuSound {

namespace {

void ReleaseCopies(SoundObject& entry) {
  for (SoundCopy& c : entry.copy) ReleaseBuffer(c);
}

void ReleaseAllCopies() {
  for (SoundObject& entry : SoundObjectTable) {
    if (entry.loaded) ReleaseCopies(entry);
  }
}

// An entry whose reload fails keeps loaded at 1 with null buffers: its number stays taken, and a
// later pass tries it again.
void ReloadPass() {
  Reloading = 1;
  for (int i = 0; i < kSoundObjectCount; ++i) {
    SoundObject& entry = SoundObjectTable[i];
    if (!entry.loaded) continue;
    CurrentSlot = i;
    if (entry.stream.dataSize != 0) ReloadStream(i);
    else if (entry.fromPack == 1) ReloadPackSound(i);
    else LoadObject(entry.name, entry.copies);
  }
  Reloading = 0;
}

}  // namespace

int CreateDevice() {
  // A display brought up again starts a new device: the one held from the
  // start before is let go first, or it would leak and play on.
  if (SoundDevice) ReleaseDevice();
  SoundDevice = nullptr;
  PrimaryBuffer = nullptr;
  if (DirectSoundCreate(nullptr, &SoundDevice, nullptr) != DS_OK) {
    SoundDevice = nullptr;
    SoundEnabled = 0;
    return 0;
  }
  // DirectSound lets SetFormat change the primary buffer only at priority level. At the normal
  // level sounds still play, but SelectFormat takes its failure path.
  if (SoundDevice->SetCooperativeLevel(MainWindow, DSSCL_PRIORITY) != DS_OK)
    SoundDevice->SetCooperativeLevel(MainWindow, DSSCL_NORMAL);
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (SoundDevice->CreateSoundBuffer(&desc, &PrimaryBuffer, nullptr) != DS_OK) PrimaryBuffer = nullptr;
  // Only the pointers are cleared; volume, frequency and pan stay for SettleCopy to put back.
  for (SoundObject& entry : SoundObjectTable) {
    for (SoundCopy& c : entry.copy) c.buffer = nullptr;
  }
  Reloading = 0;
  SoundEnabled = 1;
  return 1;
}

void EmptyTable() {
  for (SoundObject& entry : SoundObjectTable) {
    entry.loaded = 0;
    entry.copies = 1;
    entry.nextCopy = 0;
    entry.baseFrequency = 0;
    entry.name[0] = 0;
    // -1 means the sound has no echo, 0 an echo at rest, and 1 or more the number of the next
    // repeat.
    entry.echoStep = -1;
    entry.fromPack = 0;
    entry.stream.dataSize = 0;
    for (SoundCopy& c : entry.copy) {
      c.volume = 0;
      c.frequency = 0;
      c.pan = 0;
    }
  }
}

// SoundEnabled stays 1, which is how RestoreDevice knows that there is a device to bring back.
void ReleaseDevice() {
  if (!SoundEnabled) return;
  ReleaseAllCopies();
  if (PrimaryBuffer) {
    PrimaryBuffer->Release();
    PrimaryBuffer = nullptr;
  }
  if (SoundDevice) {
    SoundDevice->Release();
    SoundDevice = nullptr;
  }
}

int SelectFormat(int channels, int rate, int bits) {
  if (!SoundEnabled || !SoundDevice) return 1;
  ReleaseAllCopies();
  switch (rate) {
    case 8: rate = 8000; break;
    case 11: rate = 11025; break;
    case 22: rate = 22050; break;
    case 44: rate = 44100; break;
    default: break;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = static_cast<WORD>(bits);
  // 2 channels at 16 bits give 2 * (16 / 8) = 4 bytes a frame; at 22050 Hz that is 88200 bytes a
  // second.
  format.nBlockAlign = static_cast<WORD>(static_cast<unsigned>(channels) * (static_cast<unsigned>(bits) / 8));
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (!PrimaryBuffer || PrimaryBuffer->SetFormat(&format) != DS_OK) {
    zuSystem::ReportError("zuSound::SelectFormat", "再生フォーマットを変更できません");
    // The old format stays: the sounds come back at it.
    ReloadPass();
    return 0;
  }
  ReloadPass();
  return 1;
}

void PlayWaveSync(const char* name) {
  ReleaseDevice();
  sndPlaySoundA(name, SND_SYNC);
  RestoreDevice();
}

void RestoreDevice() {
  if (!SoundEnabled) return;
  if (!CreateDevice()) return;
  ReloadPass();
}

}  // namespace zuSound
