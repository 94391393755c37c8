// The sound module: the sound device, the table of sounds with their mixing
// copies, WAVE loading, the reload pass and playback control.
#pragma once

#include "platform/dsound/dsound.h"
#include "platform/kernel/kernel.h"

constexpr int kSoundObjectCount = 70;
constexpr int kSoundCopyCount = 10;
constexpr int kSoundNameLength = 30;
constexpr DWORD kNoWrapMark = 0xFFFFFFFF;  // StreamState::wrapMark when none is held

// Where a streamed pack member stands; dataSize is 0 for every other sound.
struct StreamState {
  DWORD dataStart;   // pack file offset of the first sample byte
  DWORD loopStart;   // pack file offset reading goes on at after the last
  DWORD readPos;     // pack file offset of the next read
  DWORD dataSize;    // sample bytes of the member; non-zero marks a stream
  DWORD bytesRead;   // sample bytes taken so far, counted from dataStart
  DWORD chunkStart;  // ring offset of the chunk written last
  DWORD writePos;    // ring offset of the next chunk
  DWORD chunkSize;   // two seconds of sound
  DWORD ringSize;    // four seconds: the buffer's size
  DWORD wrapMark;    // play cursor at a refill that wrote below the chunk before it
  DWORD lastPlay;    // play cursor at the last refill
  BYTE endCountdown;
  char packPath[259];
  BYTE silence;  // the byte value of silence in the stream's samples
};

struct SoundCopy {
  IDirectSoundBuffer* buffer;
  int volume;                  // hundredths of a decibel, -10000..0
  unsigned int frequency;      // hertz, 100..100000
  int pan;                     // hundredths of a decibel, -10000..10000
  unsigned int pausePosition;  // play cursor saved by zuSound::Pause
};

struct SoundObject {
  int loaded;
  int copies;    // 1..10
  int fromPack;  // loaded from a sound pack (also every stream)
  char name[kSoundNameLength + 1];
  int baseFrequency;  // the sample rate the copies were made at
  int nextCopy;       // the copy the next play in turn uses
  int echoStep;       // -1 no echo, 0 idle, n >= 1 the next repetition
  float echoTimer;    // milliseconds since the last repetition
  int echoLoop;
  float echoPan;      // decibels, -30..30
  int echoPanDirection;
  int loopPlay;
  SoundCopy copy[kSoundCopyCount];
  StreamState stream;
};

extern int SoundEnabled;
extern IDirectSound* SoundDevice;
extern IDirectSoundBuffer* PrimaryBuffer;
extern int Reloading;
extern int CurrentSlot;
extern SoundObject SoundObjectTable[kSoundObjectCount];
// The full path of the selected sound pack; empty until zuSound::SetPack.
extern char SoundPackPath[256];

namespace zuSound {

int CreateDevice();
void ReleaseDevice();
// Every entry to its free state (the display's set-up calls it).
void EmptyTable();
int LoadObject(const char* name, int count);
void ReleaseObject(int sound);
int SelectFormat(int channels, int rate, int bits);
void PlayWaveSync(const char* name);
void RestoreDevice();
// 0 and the blocks (to be freed with GlobalFree) on success, 1 on failure.
int ReadWave(const char* path, WAVEFORMATEX** format, DWORD* formatLength, BYTE** samples,
             DWORD* sampleLength);

// Reports a loader's failure; gives its -1.
int Refuse(const char* operation, const char* message);
// What every loader does first outside a reload pass: refuses a name of more
// than 30 characters with the loader's own text and takes the lowest free
// entry as CurrentSlot. False after a reported failure.
bool TakeSlot(const char* operation, const char* name, const char* tooLong);

// The copies of the entry CurrentSlot from a format block and samples, as
// every loader makes them; 0 after a reported failure, with no buffer left.
int MakeCopies(const char* operation, int count, const WAVEFORMATEX* format, const BYTE* samples,
               DWORD sampleLength);

// Marks the entry CurrentSlot loaded (a stream when streamBytes is not 0) and
// stores its name outside a reload pass; gives CurrentSlot.
int FinishLoad(const char* name, int fromPack, DWORD streamBytes);
// Writes bytes at offset (wrapping past the buffer's end) under one lock:
// from `from`, or `fill` bytes when it is null.
void WriteBuffer(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, const BYTE* from, BYTE fill);
// A new copy's volume, frequency and pan: the stored ones during a reload,
// else the buffer's own (which become the sound's base frequency).
void SettleCopy(SoundObject& entry, SoundCopy& c);
// Stops and releases a copy's buffer, if it has one, and clears it.
void ReleaseBuffer(SoundCopy& c);

// Sound packs.
void SetPack(const char* name);
int LoadPack(const char* name, int count);
int Convert(const char* pack, const char* folder, int fresh);
void AppendPack(const char* pack, const char* path);

// Streaming a long pack member through a ring of four seconds.
int LoadStream(const char* name, int loopOffset);
int Streaming();
int ResetStream(int sound);

// The reload pass's steps for sounds from a pack and streams.
void ReloadPackSound(int sound);
void ReloadStream(int sound);

// Playback control. The selector is a copy index, or negative for the next
// copy in turn (plays) or all copies (the rest); -2 also starts an echo.
void Play(int sound, int copy);
void PlayLoop(int sound, int copy);
void Stop(int sound, int copy);
void Pause(int sound, int copy);
void AddFrequency(int sound, int steps, int copy);
void ResetFrequency(int sound, int copy);
void SetFrequency(int sound, int steps, int copy);
void AddPan(int sound, int decibels, int copy);
void ResetPan(int sound, int copy);
void SetPan(int sound, int decibels, int copy);
void PanLeft(int sound, int copy);
void PanRight(int sound, int copy);
void AddVolume(int sound, int decibels, int copy);
void ResetVolume(int sound, int copy);
void SetVolume(int sound, int decibels, int copy);
void Echo(int sound, int interval, int repeats, int step);
void EchoPan(int sound, int interval, int repeats, int step, int speed);
DWORD GetPosition(int sound);

}  // namespace zuSound
