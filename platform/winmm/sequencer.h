// The MIDI sequencer: plays a checked Standard MIDI File through the
// synthesiser into the device output, as one of its sources. Its clock is
// the frames the output renders, so a play lasts exactly its piece's time at
// the output's rate, on a virtual clock as in real time, and also when the
// synthesiser is missing and nothing is heard.
//
// One device plays at a time: the synthesiser is the one output port. The
// device table (mci_devices.cpp) owns the devices and calls these on the
// main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"
#include "platform/winmm/midi_file.h"
#include "platform/winmm/wave_out.h"

namespace plat {

// A piece as the sequencer plays it: every track's events in one list in
// time order, meta events left out.
struct SequencedEvent {
  std::uint64_t micros = 0;  // from the start of the piece
  MidiEvent event;
};

struct SequencedPiece {
  MidiFile file;
  std::vector<SequencedEvent> events;
  std::uint64_t lengthMicros = 0;
};

SequencedPiece SequencePiece(MidiFile file);

enum class SequencerState { Stopped, Playing, Paused };

// One open device. Read and changed only under the output's lock once the
// device is open: the audio thread plays it.
struct SequencerDevice {
  DWORD id = 0;
  SequencedPiece piece;
  SequencerState state = SequencerState::Stopped;
  // Where the device stands: at baseMicros when frames frames ago the play
  // started or the rate last changed.
  std::uint64_t baseMicros = 0;
  std::uint64_t frames = 0;
  std::uint64_t endMicros = 0;  // where the play stops
  std::size_t nextEvent = 0;
  bool starting = false;  // the play waits for the synthesiser to begin
  // The window that play's notify names, waiting for the play's end.
  HWND notifyWindow = nullptr;
  bool notifyPending = false;
};

namespace sequencer {

// Attaches the sequencer to the device output (opening it for the first
// source); false when the host has no audio output. Not with the lock held.
bool Attach();
void Detach();

// The rest with the output's lock (WaveLock) held.

// Starts the device playing from a position to an end (microseconds, both
// within the piece): the synthesiser is reset and given the controllers,
// programs and system exclusive messages before the position, so that the
// piece sounds as it would have there. No other device may be playing.
// While the SoundFont still loads, the play stands at its position and
// begins once the synthesiser is there; nothing waits for it.
void Start(SequencerDevice& device, std::uint64_t fromMicros, std::uint64_t toMicros);
// Stops or pauses the device where it stands; its notes are let go.
void Halt(SequencerDevice& device, SequencerState state);
// Stops the device and moves it to a position.
void Seek(SequencerDevice& device, std::uint64_t micros);
std::uint64_t Position(const SequencerDevice& device);
// The device is going away: stopped, its sound cut, no longer the synthesiser's.
void Forget(SequencerDevice& device);
// The device playing now, or null.
SequencerDevice* Playing();

}  // namespace sequencer

}  // namespace plat
