// fuzz-sources: platform/winmm/midi_file.cpp
// fuzz-seeds: tests/data/midi-jazz-soft
// Any file is read or refused with MCIERR_INVALID_FILE, never read past; a
// file read has tracks whose events keep their order and stay inside the
// piece, payloads inside the file, and a tempo map that runs forward.
#include <cstdint>
#include <cstdlib>

#include "platform/winmm/midi_file.h"
#include "platform/winmm/mmsystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MidiFile f;
  std::uint32_t error = ReadMidiFile(data, size, f);
  if (error != 0) {
    if (error != MCIERR_INVALID_FILE || !f.tracks.empty()) std::abort();
    return 0;
  }
  if (f.tracks.empty() || f.tempoMap.empty() || f.tempoMap[0].tick != 0) std::abort();
  for (const MidiTrack& t : f.tracks) {
    std::uint64_t last = t.startTick;
    for (const MidiEvent& e : t.events) {
      if (e.tick < last || e.tick > t.endTick || e.tick > f.lengthTicks) std::abort();
      if (std::uint64_t{e.offset} + e.length > f.bytes.size()) std::abort();
      last = e.tick;
    }
  }
  for (std::size_t i = 1; i < f.tempoMap.size(); ++i) {
    if (f.tempoMap[i].tick <= f.tempoMap[i - 1].tick || f.tempoMap[i].micros < f.tempoMap[i - 1].micros)
      std::abort();
  }
  std::uint64_t end = f.MicrosecondsAt(f.lengthTicks);
  if (f.TickAt(end) < f.lengthTicks) std::abort();
  (void)f.LengthMilliseconds();
  return 0;
}
