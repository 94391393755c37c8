/// \file
/// Sound (`zuSound`): the sound device, the table of 70 sounds with their
/// mixing copies, WAVE loading, sound packs, streaming and playback control.
///
/// A sound is known by its number 0..69, which every loader returns (-1 on
/// failure, after an error box titled "エラー発生" unless there is no sound
/// device). Each sound has 1..10 mixing copies, so one sound can overlap
/// itself; most operations take a copy selector: a copy's index, or -1 for
/// the next copy in turn (plays) or all copies (the rest), -2 as -1 that also
/// starts an echo or names the next copy in turn for settings. Without a sound
/// device every operation returns at once; a sound number or copy index out
/// of range is passed over. Names are Windows paths relative to the
/// executable's folder, at most 30 bytes.
#pragma once

#include "platform/dsound/dsound.h"
#include "platform/kernel/kernel.h"

constexpr int kSoundObjectCount = 70;  ///< sounds in `SoundObjectTable`
constexpr int kSoundCopyCount = 10;    ///< the most mixing copies a sound has
constexpr int kSoundNameLength = 30;   ///< the longest name a loader takes
constexpr DWORD kNoWrapMark = 0xFFFFFFFF;  ///< StreamState::wrapMark when none is held

/// Where a streamed pack member stands; dataSize is 0 for every other sound.
struct StreamState {
  DWORD dataStart;   ///< pack file offset of the first sample byte
  DWORD loopStart;   ///< pack file offset reading goes on at after the last
  DWORD readPos;     ///< pack file offset of the next read
  DWORD dataSize;    ///< sample bytes of the member; non-zero marks a stream
  DWORD bytesRead;   ///< sample bytes taken so far, counted from dataStart
  DWORD chunkStart;  ///< ring offset of the chunk written last
  DWORD writePos;    ///< ring offset of the next chunk
  DWORD chunkSize;   ///< two seconds of sound
  DWORD ringSize;    ///< four seconds: the buffer's size
  DWORD wrapMark;    ///< play cursor at a refill that wrote below the chunk before it
  DWORD lastPlay;    ///< play cursor at the last refill
  BYTE endCountdown;  ///< refills left before a stream that ended stops (2, 1), else 0
  char packPath[259];  ///< the pack the stream reads
  BYTE silence;  ///< the byte value of silence in the stream's samples
};

/// One mixing copy of a sound: a buffer of its own with its settings.
struct SoundCopy {
  IDirectSoundBuffer* buffer;  ///< the copy's buffer; null when it has none
  int volume;                  ///< hundredths of a decibel, -10000..0
  unsigned int frequency;      ///< hertz, 100..100000
  int pan;                     ///< hundredths of a decibel, -10000..10000
  unsigned int pausePosition;  ///< play cursor saved by zuSound::Pause
};

/// An entry of `SoundObjectTable`.
struct SoundObject {
  int loaded;    ///< 1 when the entry holds a sound
  int copies;    ///< 1..10
  int fromPack;  ///< loaded from a sound pack (also every stream)
  char name[kSoundNameLength + 1];  ///< the name it was loaded by
  int baseFrequency;  ///< the sample rate the copies were made at
  int nextCopy;       ///< the copy the next play in turn uses
  int echoStep;       ///< -1 no echo, 0 idle, n >= 1 the next repetition
  float echoTimer;    ///< milliseconds since the last repetition
  int echoLoop;       ///< 1 when the running echo began with a looping play
  float echoPan;      ///< decibels, -30..30
  int echoPanDirection;  ///< +1 or -1: where the wandering echo's pan moves
  int loopPlay;       ///< 1 when the sound was last started looping
  SoundCopy copy[kSoundCopyCount];  ///< the mixing copies 0..copies - 1
  StreamState stream;  ///< where a stream stands
};

/// 1 once the sound device is up; 0 without one (every operation then does
/// nothing).
extern int SoundEnabled;
extern IDirectSound* SoundDevice;         ///< the sound device
extern IDirectSoundBuffer* PrimaryBuffer;  ///< its primary buffer: the mixing format
/// 1 while the reload pass rebuilds the loaded sounds' buffers.
extern int Reloading;
/// The entry a loader fills.
extern int CurrentSlot;
/// Every sound, by number.
extern SoundObject SoundObjectTable[kSoundObjectCount];
/// The full path of the selected sound pack; empty until `zuSound::SetPack`.
extern char SoundPackPath[256];

/// Sound.
namespace zuSound {

/// @name Device and sounds
/// @{

/// Starts the sound device; `zuDraw::Screen` calls it. Returns 1, or 0 when
/// there is none: then the program runs silent, without a message.
int CreateDevice();
/// Stops and releases every sound's buffers and the device, keeping the
/// table's sounds for `RestoreDevice`; `zuSystem::Quit` calls it.
void ReleaseDevice();
/// Every entry to its free state (the display's set-up calls it).
void EmptyTable();
/// Loads a WAVE (PCM or float, 8 to 32 bits, mono or stereo) from the file
/// `name` beside the executable or, failing that, from a WAVE or RCDATA
/// resource of that name, with |`count`| mixing copies (at most 10; 0 gives
/// one). A `count` above 1 also lets it echo. Returns the sound number, or
/// -1 after an error box ("WAVEリソースが見つかりません" when there is no such
/// sound, "ミックス数が多過ぎます", "オブジェクト数が多過ぎます" ...).
int LoadObject(const char* name, int count);
/// Stops and frees sound `sound`.
void ReleaseObject(int sound);
/// Sets the device's mixing format: `channels` 1 or 2; `rate` 8, 11, 22 or
/// 44 for 8000, 11025, 22050 or 44100 Hz, any other value in hertz; `bits`
/// 8 or 16. Every sound is rebuilt, stopped, with its settings. Returns 1
/// (also without a device), or 0 after an error box when the format is
/// refused; the old one then stays. The format lasts as long as the device:
/// after `RestoreDevice` (and `PlayWaveSync`) the device mixes at its own
/// again until it is chosen anew.
int SelectFormat(int channels, int rate, int bits);
/// Plays the WAVE file `name` (as given: relative to the current folder, not
/// the executable's) to its end and returns only then; the device is let go
/// meanwhile and comes back with every sound, at the device's own format.
void PlayWaveSync(const char* name);
/// Starts the device again after `ReleaseDevice` and rebuilds every sound;
/// a format chosen earlier with `SelectFormat` is not chosen again.
void RestoreDevice();
/// Reads the WAVE file `path`: its format block and samples as blocks to be
/// freed with GlobalFree. 0 on success, 1 on failure (outputs then null and 0).
int ReadWave(const char* path, WAVEFORMATEX** format, DWORD* formatLength, BYTE** samples,
             DWORD* sampleLength);

/// @}
/// @name Loaders' steps
/// What every loader of the module does, shared by the file, pack and
/// stream loaders.
/// @{

/// Reports a loader's failure in an error box; returns -1.
int Refuse(const char* operation, const char* message);
/// Outside a reload pass: refuses a name of more than 30 bytes with the
/// loader's text `tooLong` and takes the lowest free entry as `CurrentSlot`.
/// False after a reported failure.
bool TakeSlot(const char* operation, const char* name, const char* tooLong);
/// The copies of the entry `CurrentSlot` from a format block and samples;
/// 1, or 0 after a reported failure, with no buffer left.
int MakeCopies(const char* operation, int count, const WAVEFORMATEX* format, const BYTE* samples,
               DWORD sampleLength);
/// Marks the entry `CurrentSlot` loaded (a stream when `streamBytes` is not
/// 0) and stores its name outside a reload pass; returns `CurrentSlot`.
int FinishLoad(const char* name, int fromPack, DWORD streamBytes);
/// Writes `bytes` at `offset` (wrapping past the buffer's end) under one
/// lock: from `from`, or `fill` bytes when it is null.
void WriteBuffer(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, const BYTE* from, BYTE fill);
/// A new copy's volume, frequency and pan: the stored ones during a reload,
/// else the buffer's own (which become the sound's base frequency).
void SettleCopy(SoundObject& entry, SoundCopy& c);
/// Stops and releases a copy's buffer, if it has one, and clears it.
void ReleaseBuffer(SoundCopy& c);

/// @}
/// @name Sound packs
/// A pack holds many WAVE sounds under their upper-case file names; `zupack`
/// makes and lists them from a shell.
/// @{

/// Selects the pack file `name` (beside the executable) that `LoadPack` and
/// `LoadStream` read.
void SetPack(const char* name);
/// Loads the member `name` (a file name without folder, any case) of the
/// selected pack as `LoadObject` loads a file. Returns the sound number, or
/// -1 after an error box ("パックファイル名が指定されていません" when no pack
/// opens, "WAVEファイルを読み込めません" when no member has that name).
int LoadPack(const char* name, int count);
/// Appends every WAV file of `folder` (beside the executable; empty: that
/// folder itself) to the pack `pack`, which `fresh` 1 starts afresh.
/// Returns 1.
int Convert(const char* pack, const char* folder, int fresh);
/// Appends the WAVE file `path` (beside the executable) to the pack `pack`
/// under its file name as written (an empty member when it does not read;
/// nothing for a path without a file name). A member that cannot be written
/// whole is taken off the pack again (see `ConvertWriteError`).
void AppendPack(const char* pack, const char* path);

/// @}
/// @name Streaming
/// A long pack member plays through a ring of four seconds refilled from the
/// pack, whatever its length.
/// @{

/// Loads the member `name` of the selected pack as a stream (one copy, no
/// echo); a member shorter than five seconds loads whole as `LoadPack` with
/// one copy. After its end a looping play goes on at `loopOffset` bytes into
/// the samples (0..the sample length - 1; a multiple of the sample frame
/// keeps frames whole). Returns the sound number, or -1 after an error box.
int LoadStream(const char* name, int loopOffset);
/// Refills every playing stream; call once a frame while one plays (less
/// than two seconds apart). Returns 1, or 0 without a device or after an
/// error box (a stream whose pack cannot be read then stops, once).
int Streaming();
/// Puts stream `sound` back to its start (`Play` and `PlayLoop` do). Returns
/// 1, or 0 after an error box or for a sound that is no stream.
int ResetStream(int sound);

/// @}
/// @name Reload pass
/// @{

/// Rebuilds the buffers of pack sound `sound` in the reload pass.
void ReloadPackSound(int sound);
/// Rebuilds the ring of stream `sound` in the reload pass.
void ReloadStream(int sound);

/// @}
/// @name Playback
/// Volume and pan are in whole decibels (volume 0 full, -100 silent; pan
/// -100 left .. 100 right), frequency in steps of 100 Hz; results are held
/// to -10000..0 and -10000..10000 hundredths of a decibel and 100..100000
/// Hz. Each setting is kept by the copy and comes back after a reload.
/// @{

/// Plays the copy `copy` once from its start; -1 the next copy in turn, so
/// quick plays overlap; -2 also starts an echo (a sound loaded with more
/// than one copy) that `Echo` or `EchoPan` then runs. A stream plays to its
/// end and stops.
void Play(int sound, int copy);
/// As `Play`, looping until `Stop`; a stream goes on at its loop point.
void PlayLoop(int sound, int copy);
/// Stops the copy `copy` (negative: all, and a running echo) and rewinds it.
void Stop(int sound, int copy);
/// Pauses a playing copy or resumes a paused one where it stopped (negative:
/// every copy toggles).
void Pause(int sound, int copy);
/// Raises the frequency by `steps` × 100 Hz (negative lowers it).
void AddFrequency(int sound, int steps, int copy);
/// Back to the sound's own rate.
void ResetFrequency(int sound, int copy);
/// The sound's own rate plus `steps` × 100 Hz.
void SetFrequency(int sound, int steps, int copy);
/// Moves the pan by `decibels` (negative: left).
void AddPan(int sound, int decibels, int copy);
/// Centres the pan.
void ResetPan(int sound, int copy);
/// Sets the pan to `decibels`, -100 (left) .. 100 (right).
void SetPan(int sound, int decibels, int copy);
/// All the way left.
void PanLeft(int sound, int copy);
/// All the way right.
void PanRight(int sound, int copy);
/// Changes the volume by `decibels` (negative: quieter).
void AddVolume(int sound, int decibels, int copy);
/// Full volume (0 dB).
void ResetVolume(int sound, int copy);
/// Sets the volume to `decibels`, -100..0.
void SetVolume(int sound, int decibels, int copy);
/// Runs the echo a `Play(sound, -2)` started: every `interval` ms the next
/// copy plays again, `step` dB quieter than the last, `repeats` times. Call
/// once a frame.
void Echo(int sound, int interval, int repeats, int step);
/// As `Echo`, the repetitions' pan wandering between -30 and 30 dB, `speed`
/// × 100 dB a second.
void EchoPan(int sound, int interval, int repeats, int step, int speed);
/// The play cursor of copy 0 in bytes from the buffer's start; 0 for a sound
/// that is not loaded.
DWORD GetPosition(int sound);

/// @}

}  // namespace zuSound
