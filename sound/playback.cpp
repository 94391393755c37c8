// Playback control: starting, stopping and pausing copies, their volume, pan
// and frequency, and the echo built from a sound's copies. A sound number
// or copy index out of range, and a copy whose buffer is missing (its
// reload failed), are passed over.
#include <algorithm>
#include <cstdlib>

#include "sound/zuSound.h"
#include "system/zuSystem.h"

namespace zuSound {

namespace {

// Starts, stops and adjusts the copies of a sound, and spreads an echo over them. Public calls go
// through Target, which turns away numbers that name no loaded sound. The Put functions clamp a
// setting, store it in the copy and send it to the buffer; the stored value is what a reload puts
// back. Play or PlayLoop with selector -2 arms the echo, and Echo or EchoPan, called once a frame,
// then starts the repeats one copy at a time. Callers give pan and volume in decibels and
// frequency in steps of 100 Hz.
SoundObject* Target(int sound) {
  if (!SoundEnabled || sound < 0 || sound >= kSoundObjectCount) return nullptr;
  SoundObject& entry = SoundObjectTable[sound];
  return entry.loaded ? &entry : nullptr;
}

// Does not advance the turn, so asking twice names the same copy. Only Start moves it on.
int NextCopy(SoundObject& entry) {
  if (entry.nextCopy < 0 || entry.nextCopy >= entry.copies) entry.nextCopy = 0;
  return entry.nextCopy;
}

// A stop's or pause's copies: one index, or all of them.
template <typename F>
void ForCopies(SoundObject& entry, int selector, F apply) {
  if (selector >= entry.copies) return;
  int first = selector >= 0 ? selector : 0;
  int last = selector >= 0 ? selector : entry.copies - 1;
  for (int i = first; i <= last; ++i) apply(entry.copy[i]);
}

// A setting's copies: one index, the next in turn (-2), or all of them.
template <typename F>
void ForSetting(SoundObject& entry, int selector, F apply) {
  // On a sound without echo, -2 sets the very copy that the next Play with a negative selector
  // starts.
  if (selector == -2) apply(entry.copy[NextCopy(entry)]);
  else ForCopies(entry, selector, apply);
}

// The 64-bit argument lets callers multiply by 100 before the clamp without overflow. The value is
// stored even when the buffer is missing, so a later reload can apply it.
void PutFrequency(SoundCopy& c, long long hertz) {
  c.frequency = static_cast<unsigned int>(std::clamp<long long>(hertz, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX));
  if (c.buffer) c.buffer->SetFrequency(c.frequency);
}

void PutPan(SoundCopy& c, long long hundredths) {
  c.pan = static_cast<int>(std::clamp<long long>(hundredths, DSBPAN_LEFT, DSBPAN_RIGHT));
  if (c.buffer) c.buffer->SetPan(c.pan);
}

// DirectSound volume only attenuates: 0 is full level and -10000 the lowest, so a sum above 0 ends
// at 0.
void PutVolume(SoundCopy& c, long long hundredths) {
  c.volume = static_cast<int>(std::clamp<long long>(hundredths, DSBVOLUME_MIN, DSBVOLUME_MAX));
  if (c.buffer) c.buffer->SetVolume(c.volume);
}

void StartCopy(int sound, SoundObject& entry, int index, bool loop) {
  IDirectSoundBuffer* buffer = entry.copy[index].buffer;
  if (!buffer) return;
  // Play on a buffer that is already running would just let it run on; stopping and rewinding
  // first makes it start from the top.
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  // A stream's ring always cycles.
  if (entry.stream.dataSize != 0) {
    ResetStream(sound);
    loop = true;
  }
  buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

// A selector of 0 or more starts that copy and leaves the turn alone; a negative one starts the
// next copy in turn. With three copies the turn runs 0, 1, 2, 0.
void Start(int sound, int selector, bool loop) {
  SoundObject* entry = Target(sound);
  if (!entry || selector >= entry->copies) return;
  if (selector >= 0) {
    StartCopy(sound, *entry, selector, loop);
  } else {
    // Only -2 arms the echo. All copies go back to base frequency, centre and full volume first,
    // as an earlier echo may have left them quiet or panned.
    if (selector == -2 && entry->echoStep >= 0) {
      for (int i = 0; i < entry->copies; ++i) {
        SoundCopy& c = entry->copy[i];
        PutFrequency(c, entry->baseFrequency);
        PutPan(c, 0);
        PutVolume(c, 0);
      }
      entry->echoStep = 1;
      entry->echoTimer = 0;
      entry->echoLoop = loop ? 1 : 0;
      entry->echoPan = static_cast<float>(entry->copy[NextCopy(*entry)].pan / 100);
      // Either -1 or 1: the side the pan wanders to first.
      entry->echoPanDirection = (std::rand() % 2) * 2 - 1;
    }
    StartCopy(sound, *entry, NextCopy(*entry), loop);
    if (++entry->nextCopy >= entry->copies) entry->nextCopy = 0;
  }
  // Kept for Pause, which has to resume in the same mode.
  entry->loopPlay = loop ? 1 : 0;
}

// FrameTime is in seconds and interval in milliseconds. With step 5 and repeats 3 the echoes play
// at -500, -1000 and -1500 hundredths of a decibel; echoStep then reaches 4 and drops to 0, which
// ends the echo until it is armed again.
void RunEcho(int sound, int interval, int repeats, int step, int speed, bool wander) {
  SoundObject* entry = Target(sound);
  if (!entry || entry->echoStep < 1 || repeats < 1) return;
  entry->echoTimer += FrameTime * 1000.0f;
  if (entry->echoTimer < static_cast<float>(interval)) return;
  entry->echoTimer = 0;
  // The same copy that Play(sound, -3) picks below, so its pan and volume are set before it
  // sounds.
  SoundCopy& next = entry->copy[NextCopy(*entry)];
  if (wander) {
    // Moves once per echo, by the length of the current frame. At speed 6 and 0.02 s that is 12
    // decibels: from 0 to the right it goes 12, 24, then 36 is held at 30 and the direction turns,
    // giving 18.
    entry->echoPan += static_cast<float>(entry->echoPanDirection) * FrameTime * 100.0f * static_cast<float>(speed);
    if (entry->echoPan < -30.0f) {
      entry->echoPan = -30.0f;
      entry->echoPanDirection = -entry->echoPanDirection;
    } else if (entry->echoPan > 30.0f) {
      entry->echoPan = 30.0f;
      entry->echoPanDirection = -entry->echoPanDirection;
    }
    PutPan(next, static_cast<long long>(static_cast<int>(entry->echoPan)) * 100);
  }
  PutVolume(next, -static_cast<long long>(entry->echoStep) * step * 100);
  // -3 takes the next copy in turn as -2 does, but without arming the echo again, which would set
  // echoStep back to 1.
  if (entry->echoLoop) PlayLoop(sound, -3);
  else Play(sound, -3);
  if (++entry->echoStep > repeats) entry->echoStep = 0;
}

}  // namespace

void Play(int sound, int copy) { Start(sound, copy, false); }

void PlayLoop(int sound, int copy) { Start(sound, copy, true); }

void Stop(int sound, int copy) {
  SoundObject* entry = Target(sound);
  if (!entry) return;
  // Ends a running echo as well, or its next repeat would start the sound again. -1 is left alone,
  // since a 0 would let Start arm an echo on a sound that has none.
  if (copy < 0 && entry->echoStep != -1) entry->echoStep = 0;
  ForCopies(*entry, copy, [](SoundCopy& c) {
    if (!c.buffer) return;
    c.buffer->Stop();
    c.buffer->SetCurrentPosition(0);
  });
}

// A toggle, decided copy by copy: one that plays is stopped and its position kept, one that does
// not play starts from its kept position.
void Pause(int sound, int copy) {
  SoundObject* entry = Target(sound);
  if (!entry) return;
  const bool loop = entry->loopPlay == 1 || entry->stream.dataSize != 0;
  ForCopies(*entry, copy, [loop](SoundCopy& c) {
    if (!c.buffer) return;
    DWORD status = 0;
    c.buffer->GetStatus(&status);
    if (status & DSBSTATUS_PLAYING) {
      DWORD position = 0;
      c.buffer->GetCurrentPosition(&position, nullptr);
      c.pausePosition = position;
      c.buffer->Stop();
    } else {
      c.buffer->SetCurrentPosition(c.pausePosition);
      c.buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
    }
  });
}

// Counts from the copy's present frequency, where SetFrequency counts from the base. At a base of
// 22050 Hz, adding 2 steps twice gives 22450, while setting 2 steps twice stays at 22250.
void AddFrequency(int sound, int steps, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [steps](SoundCopy& c) { PutFrequency(c, c.frequency + steps * 100LL); });
}

void ResetFrequency(int sound, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [entry](SoundCopy& c) { PutFrequency(c, entry->baseFrequency); });
}

void SetFrequency(int sound, int steps, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [entry, steps](SoundCopy& c) { PutFrequency(c, entry->baseFrequency + steps * 100LL); });
}

void AddPan(int sound, int decibels, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [decibels](SoundCopy& c) { PutPan(c, c.pan + decibels * 100LL); });
}

void ResetPan(int sound, int copy) { SetPan(sound, 0, copy); }

void SetPan(int sound, int decibels, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [decibels](SoundCopy& c) { PutPan(c, decibels * 100LL); });
}

// SetPan multiplies by 100 again, so the DirectSound limit is divided first.
void PanLeft(int sound, int copy) { SetPan(sound, DSBPAN_LEFT / 100, copy); }

void PanRight(int sound, int copy) { SetPan(sound, DSBPAN_RIGHT / 100, copy); }

void AddVolume(int sound, int decibels, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [decibels](SoundCopy& c) { PutVolume(c, c.volume + decibels * 100LL); });
}

void ResetVolume(int sound, int copy) { SetVolume(sound, 0, copy); }

void SetVolume(int sound, int decibels, int copy) {
  if (SoundObject* entry = Target(sound))
    ForSetting(*entry, copy, [decibels](SoundCopy& c) { PutVolume(c, decibels * 100LL); });
}

void Echo(int sound, int interval, int repeats, int step) { RunEcho(sound, interval, repeats, step, 0, false); }

void EchoPan(int sound, int interval, int repeats, int step, int speed) {
  RunEcho(sound, interval, repeats, step, speed, true);
}

// Reads the first copy only, as a byte offset into its buffer. 0 can mean the start as well as no
// such sound.
DWORD GetPosition(int sound) {
  SoundObject* entry = Target(sound);
  if (!entry || !entry->copy[0].buffer) return 0;
  DWORD position = 0;
  entry->copy[0].buffer->GetCurrentPosition(&position, nullptr);
  return position;
}

}  // namespace zuSound
