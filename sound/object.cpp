// Loading sounds from WAVE files and WAVE resources into the table, each as
// one buffer per mixing copy, and releasing them.
#include <cstdio>
#include <cstring>

#include "sound/zuSound.h"
#include "system/file_error.h"
#include "system/zuSystem.h"

namespace zuSound {

namespace {

constexpr const char* kLoadObject = "zuSound::LoadObject";
// A WAVE resource is a whole file with the plain 44-byte header.
constexpr DWORD kResourceHeader = 44;
constexpr DWORD kResourceFormat = 20;
constexpr DWORD kResourceLength = 40;

// The entry is not marked as taken here: only FinishLoad sets loaded, so a load that fails on the
// way leaves it free for the next one. -1 when the table is full.
int LowestFreeEntry() {
  for (int i = 0; i < kSoundObjectCount; ++i) {
    if (!SoundObjectTable[i].loaded) return i;
  }
  return -1;
}

// The format block and samples of a WAVE resource; false when there is
// none, or when it is too short for its header or its sample length.
bool FindWaveResource(const char* name, WAVEFORMATEX& format, const BYTE*& samples, DWORD& length) {
  HRSRC found = FindResourceA(AppInstance, name, "WAVE");
  if (!found) found = FindResourceA(AppInstance, name, RT_RCDATA);
  if (!found) return false;
  const auto* image = static_cast<const BYTE*>(LockResource(LoadResource(AppInstance, found)));
  DWORD size = SizeofResource(AppInstance, found);
  if (!image || size < kResourceHeader) return false;
  std::memcpy(&length, image + kResourceLength, 4);
  // The size check above keeps this subtraction from wrapping: a 144-byte resource admits at most
  // 100 bytes of samples.
  if (length > size - kResourceHeader) return false;
  // The header holds the format's 16 bytes and no extra ones.
  std::memcpy(&format, image + kResourceFormat, 16);
  format.cbSize = 0;
  samples = image + kResourceHeader;
  return true;
}

}  // namespace

int Refuse(const char* operation, const char* message) {
  zuSystem::ReportError(operation, message);
  return -1;
}

// Chooses the entry that the rest of the load reaches through CurrentSlot. During a reload the
// entry is already chosen and named, so neither the name nor the table is checked.
bool TakeSlot(const char* operation, const char* name, const char* tooLong) {
  if (Reloading) return true;
  const char* refusal = tooLong;
  if (std::strlen(name) <= kSoundNameLength) {
    CurrentSlot = LowestFreeEntry();
    if (CurrentSlot >= 0) return true;
    CurrentSlot = 0;
    refusal = "オブジェクト数が多過ぎます";
  }
  zuSystem::ReportError(operation, refusal);
  return false;
}

// The sign of count only selects echoStep: 3 gives three copies and echoStep 0, -3 three copies
// and -1, and 0 or 1 a single copy and -1. LoadObject and LoadPack hold count within
// kSoundCopyCount beforehand; nothing here does.
int MakeCopies(const char* operation, int count, const WAVEFORMATEX* format, const BYTE* samples,
               DWORD sampleLength) {
  SoundObject& entry = SoundObjectTable[CurrentSlot];
  // A count of 0 gives the one copy a sound needs.
  entry.copies = count == 0 ? 1 : count < 0 ? -count : count;
  entry.echoStep = count > 1 ? 0 : -1;
  if (!Reloading) entry.nextCopy = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  desc.dwBufferBytes = sampleLength;
  desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(format);
  for (int i = 0; i < entry.copies; ++i) {
    SoundCopy& c = entry.copy[i];
    if (SoundDevice->CreateSoundBuffer(&desc, &c.buffer, nullptr) != DS_OK) {
      c.buffer = nullptr;
      // All copies or none: when the third fails (i = 2), copies 0 and 1 are released again.
      for (int j = 0; j < i; ++j) {
        entry.copy[j].buffer->Release();
        entry.copy[j].buffer = nullptr;
      }
      // A reload keeps the count, since ReloadPackSound takes it from the entry.
      if (!Reloading) entry.copies = 1;
      return zuSystem::ReportError(operation, "サウンドバッファが生成できません");
    }
    WriteBuffer(c.buffer, 0, sampleLength, samples, 0);
    SettleCopy(entry, c);
  }
  return 1;
}

// Lock gives two parts when the range runs past the buffer's end: 200 bytes at offset 300 of a
// 400-byte ring come as 100 and 100, the second filled from from + 100. Otherwise part2 is null. A
// null from writes fill instead, and a failed Lock leaves the buffer as it was.
void WriteBuffer(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, const BYTE* from, BYTE fill) {
  LPVOID part1, part2;
  DWORD bytes1, bytes2;
  if (buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return;
  if (from) {
    std::memcpy(part1, from, bytes1);
    if (part2) std::memcpy(part2, from + bytes1, bytes2);
  } else {
    std::memset(part1, fill, bytes1);
    if (part2) std::memset(part2, fill, bytes2);
  }
  buffer->Unlock(part1, bytes1, part2, bytes2);
}

// A reload puts the settings remembered in the copy onto its new buffer. A first load goes the
// other way: it takes over the frequency the buffer got from its format, and starts with volume
// and pan at 0, DirectSound's full volume and centre.
void SettleCopy(SoundObject& entry, SoundCopy& c) {
  if (Reloading) {
    c.buffer->SetVolume(c.volume);
    c.buffer->SetFrequency(c.frequency);
    c.buffer->SetPan(c.pan);
  } else {
    DWORD frequency = 0;
    c.buffer->GetFrequency(&frequency);
    c.frequency = frequency;
    entry.baseFrequency = static_cast<int>(frequency);
    c.volume = 0;
    c.pan = 0;
  }
}

int LoadObject(const char* name, int count) {
  // Between ReleaseDevice and RestoreDevice there is no device to load into.
  if (!SoundEnabled || !SoundDevice) return -1;
  if (count > kSoundCopyCount || count < -kSoundCopyCount) return Refuse(kLoadObject, "ミックス数が多過ぎます");
  if (!TakeSlot(kLoadObject, name, "ファイル名またはリソース名が長すぎます")) return -1;

  char path[256];
  int pathLength = std::snprintf(path, sizeof path, "%s%s", zuSystem::GetExeFolder(0), name);
  WAVEFORMATEX* fileFormat = nullptr;
  BYTE* fileSamples = nullptr;
  DWORD formatLength = 0, sampleLength = 0;
  // A path past 255 characters names no file of ours.
  bool fromFile = pathLength < static_cast<int>(sizeof path) &&
                  ReadWave(path, &fileFormat, &formatLength, &fileSamples, &sampleLength) == 0;
  WAVEFORMATEX resourceFormat{};
  const WAVEFORMATEX* format = fileFormat;
  const BYTE* samples = fileSamples;
  if (!fromFile) {
    // A readable file in the program's folder wins over a resource of the same name.
    if (!FindWaveResource(name, resourceFormat, samples, sampleLength)) {
      zuSystem::ReportFileError(kLoadObject, "WAVEリソースが見つかりません", path);
      return -1;
    }
    format = &resourceFormat;
  }

  int made = MakeCopies(kLoadObject, count, format, samples, sampleLength);
  // The samples are in the buffers by now, so the file's blocks are freed here, ahead of the
  // failure return. A resource's samples are not ours to free.
  if (fromFile) {
    GlobalFree(fileFormat);
    GlobalFree(fileSamples);
  }
  if (!made) return -1;
  return FinishLoad(name, 0, 0);
}

// Last step of a load, shared with LoadPack and LoadStream: from here on the entry counts as
// taken. With streamBytes 0 the sound is held whole and Streaming passes over it. In a reload the
// entry already has its name.
int FinishLoad(const char* name, int fromPack, DWORD streamBytes) {
  SoundObject& entry = SoundObjectTable[CurrentSlot];
  entry.loaded = 1;
  entry.fromPack = fromPack;
  entry.stream.dataSize = streamBytes;
  if (!Reloading) zuSystem::CopyText(entry.name, sizeof entry.name, name);
  return CurrentSlot;
}

void ReleaseObject(int sound) {
  if (!SoundEnabled || sound < 0 || sound >= kSoundObjectCount) return;
  SoundObject& entry = SoundObjectTable[sound];
  if (!entry.loaded) return;
  entry.loaded = 0;
  entry.baseFrequency = 0;
  entry.name[0] = 0;
  entry.fromPack = 0;
  entry.stream.dataSize = 0;
  for (int i = 0; i < entry.copies; ++i) {
    SoundCopy& c = entry.copy[i];
    c.volume = 0;
    c.frequency = 0;
    c.pan = 0;
    ReleaseBuffer(c);
  }
  // Reset only after the loop, which needs the old count to reach each buffer.
  entry.copies = 1;
}

void ReleaseBuffer(SoundCopy& c) {
  if (!c.buffer) return;
  c.buffer->Stop();
  c.buffer->Release();
  c.buffer = nullptr;
}

}  // namespace zuSound
