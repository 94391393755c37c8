// Standard MIDI Files, checked byte by byte before a synthesiser sees them,
// and read into tracks of timed events with the tempo map that turns ticks
// into time. Anything that is not a sound file of format 0, 1 or 2 is
// refused with the MCI error code open answers for it.
//
// Refused (MCIERR_INVALID_FILE): an empty or short file, a RIFF-wrapped file,
// a header that is not MThd or of less than six bytes, format above 2, no
// tracks, a division of 0 ticks or an unknown SMPTE rate, fewer track chunks
// than the header counts, a chunk longer than what is left of the file, an
// event cut off by its chunk's end, a length number of more than four bytes,
// data without a status, and a piece longer than 2^32 milliseconds.
// Taken as players take them: chunks of other kinds (skipped), bytes after
// the last track, a track without its end event (it ends with its data),
// running status across meta and system exclusive events, system common and
// real-time messages inside a track (skipped), two tracks in a format 0 file
// (played together), tempo events of the wrong size or of 0 (ignored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEvent {
  std::uint64_t tick = 0;     // from the start of the piece
  std::uint8_t status = 0;    // 0x80-0xEF channel message, 0xF0 or 0xF7 system exclusive, 0xFF meta
  std::uint8_t data1 = 0;     // channel message: first data byte; meta: its type
  std::uint8_t data2 = 0;     // channel message: second data byte, 0 for one-byte messages
  std::uint32_t offset = 0;   // system exclusive and meta: the payload within MidiFile::bytes
  std::uint32_t length = 0;
};

struct MidiTrack {
  std::vector<MidiEvent> events;  // in tick order; the end-of-track event is not among them
  std::uint64_t startTick = 0;    // format 2 plays its tracks one after another
  std::uint64_t endTick = 0;      // the end-of-track event's tick
};

// From its tick on, a quarter note lasts microsPerQuarter.
struct MidiTempo {
  std::uint64_t tick = 0;
  std::uint32_t microsPerQuarter = 500000;
  std::uint64_t micros = 0;  // time from the start of the piece to tick
};

struct MidiFile {
  int format = 0;
  std::uint16_t division = 0;      // the header's word: ticks per quarter, or SMPTE when bit 15 is set
  std::vector<std::uint8_t> bytes;  // the whole file
  std::vector<MidiTrack> tracks;
  std::vector<MidiTempo> tempoMap;  // the first at tick 0; unused for SMPTE time
  std::uint64_t lengthTicks = 0;    // the last track's end

  bool Smpte() const { return (division & 0x8000) != 0; }
  std::uint64_t MicrosecondsAt(std::uint64_t tick) const;
  // The last tick reached after that many microseconds: the latest whose
  // time is not later, so TickAt(MicrosecondsAt(t)) >= t.
  std::uint64_t TickAt(std::uint64_t micros) const;
  // The piece's length, rounded to the nearest millisecond.
  std::uint32_t LengthMilliseconds() const;
};

// 0 with the file read, or MCIERR_INVALID_FILE.
std::uint32_t ReadMidiFile(const std::uint8_t* data, std::size_t size, MidiFile& file);

// Reads and checks the file at a Windows path (through the path mapping):
// 0, MCIERR_FILE_NOT_FOUND, MCIERR_FILE_READ, MCIERR_OUT_OF_MEMORY or
// MCIERR_INVALID_FILE.
std::uint32_t LoadMidiFile(const char* windowsPath, MidiFile& file);
