// The General MIDI synthesiser the sequencer plays through: FluidSynth with
// the SoundFont the settings name, made once per program on a thread of its
// own, so that loading the SoundFont holds up neither the program's start
// nor its first frame.
#pragma once

typedef struct _fluid_synth_t fluid_synth_t;

namespace plat {

// The rate the synthesiser is made at; the sequencer sets the output's.
constexpr int kSynthRate = 44100;

// Starts making the synthesiser, unless that has begun already.
void PrepareSynth();

// Whether the synthesiser has been made, or could not be; never waits.
bool SynthReady();

// The synthesiser, waiting for it to be made if need be; null when it could
// not be made or the SoundFont did not load (MIDI is then silent). Every
// call into it is made with the device output's lock held.
fluid_synth_t* Synth();

// For tests: while held, the load waits before it starts, as behind a slow disk.
void HoldSynthLoad(bool hold);

}  // namespace plat
