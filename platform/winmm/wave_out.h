// The device output: one host audio stream that every sound source of the
// program mixes into (the DirectSound mixer, the MIDI sequencer).
//
// A source attaches, and from then on its MixInto is called on the host's
// audio thread for each stretch of output, with the output lock held: it
// adds `frames` frames of interleaved samples (full scale is +-1.0) at the
// output's rate and channel count to `mix`, which already holds what the
// sources before it added. Whatever the sources add up to is saturated to
// the output's sample size afterwards. When the output's format changes
// (the primary sound buffer's SetFormat), FormatChanged tells every source,
// with the lock held, before the first stretch at the new format.
//
// WaveLock guards the sources' state against the mixing thread: hold it
// whenever the main thread reads or changes anything MixInto uses. It is
// the host's audio lock and is not recursive; never call Attach, Detach or
// SetWaveFormat while holding it.
//
// The host output is open while at least one source is attached; the
// format stays until SetWaveFormat changes it (a sound device that chose
// one gives it back when it goes).
#pragma once

#include "platform/host/host.h"

namespace plat {

class WaveSource {
 public:
  virtual void MixInto(float* mix, int frames) = 0;
  virtual void FormatChanged(const host::AudioFormat& format) = 0;

 protected:
  ~WaveSource() = default;
};

// Attaches a source (opening the output for the first); false when the
// host has no audio output. The source is told the current format first.
bool AttachWaveSource(WaveSource* source);
void DetachWaveSource(WaveSource* source);

// The output's format: 44100 Hz, 2 channels, 16 bits until changed.
host::AudioFormat WaveFormat();
// Reopens the output at another format; false (and the old format kept)
// when the host refuses it.
bool SetWaveFormat(const host::AudioFormat& format);

class WaveLock {
 public:
  WaveLock();
  ~WaveLock();
  WaveLock(const WaveLock&) = delete;
  WaveLock& operator=(const WaveLock&) = delete;
};

}  // namespace plat
