// The Standard MIDI File check and reader. Byte-level work on files from
// outside the program: no framework state, no code page 932 literals.
#include "platform/winmm/midi_file.h"

#include <algorithm>
#include <cstring>

#include "platform/winmm/mmsystem.h"

namespace {

using u128 = unsigned __int128;

constexpr std::uint32_t kDefaultTempo = 500000;  // 120 quarters a minute
constexpr std::uint64_t kMaxMilliseconds = 0xFFFFFFFFull;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Times too long for 64 bits stay at the most they hold (and are refused).
std::uint64_t Saturated(u128 v) { return v > u128{UINT64_MAX} ? UINT64_MAX : static_cast<std::uint64_t>(v); }

// Gathered from all tracks first; its time can be worked out only once the changes are in tick
// order.
struct TempoChange {
  std::uint64_t tick;
  std::uint32_t microsPerQuarter;
};

// One track chunk's bytes, read as events.
class TrackReader {
 public:
  // begin and end count from the start of the file, not of the chunk, so payload offsets index
  // MidiFile::bytes directly.
  TrackReader(const std::uint8_t* data, std::size_t begin, std::size_t end)
      : d_(data), p_(begin), end_(end) {}

  // Ticks here count from the track's own start; the caller shifts them for format 2. On false,
  // track and tempos may be partly filled.
  bool Read(MidiTrack& track, std::vector<TempoChange>& tempos) {
    std::uint8_t running = 0;
    std::uint64_t tick = 0;
    while (p_ < end_) {
      std::uint32_t delta;
      // A delta with no event after it is refused, which also keeps the read of d_[p_] inside the
      // chunk.
      if (!Number(delta) || p_ >= end_) return false;
      tick += delta;
      std::uint8_t b = d_[p_];
      if (b == 0xFF) {
        ++p_;
        if (p_ >= end_) return false;
        std::uint8_t type = d_[p_++];
        MidiEvent e;
        if (!Payload(e)) return false;
        if (type == 0x2F) {
          // The end; anything after it in the chunk is not played.
          track.endTick = tick;
          return true;
        }
        e.tick = tick;
        e.status = 0xFF;
        e.data1 = type;
        if (type == 0x51 && e.length == 3) {
          // Three bytes, high first: 07 A1 20 gives 500000. A tempo of 0 is dropped because TickAt
          // divides by it.
          std::uint32_t tempo = (std::uint32_t{d_[e.offset]} << 16) | (std::uint32_t{d_[e.offset + 1]} << 8) |
                                d_[e.offset + 2];
          if (tempo != 0) tempos.push_back({tick, tempo});
        }
        track.events.push_back(e);
      } else if (b == 0xF0 || b == 0xF7) {
        ++p_;
        MidiEvent e;
        if (!Payload(e)) return false;
        e.tick = tick;
        e.status = b;
        track.events.push_back(e);
      } else if (b > 0xF0) {
        // System common and real-time messages have no place in a file:
        // skipped with their data bytes.
        ++p_;
        int n = b == 0xF2 ? 2 : (b == 0xF1 || b == 0xF3) ? 1 : 0;
        if (!DataBytes(n)) return false;
      } else {
        if (b & 0x80) {
          running = b;
          ++p_;
        } else if (running == 0) {
          return false;
        }
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two. The test uses running, not b: without a status byte, b is already the
        // first data byte and p_ still stands on it.
        int n = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
        std::size_t at = p_;
        if (!DataBytes(n)) return false;
        MidiEvent e;
        e.tick = tick;
        e.status = running;
        e.data1 = d_[at];
        e.data2 = n == 2 ? d_[at + 1] : 0;
        track.events.push_back(e);
      }
    }
    // No end event: the track ends with its last event.
    track.endTick = tick;
    return true;
  }

 private:
  // A variable-length number of at most four bytes.
  bool Number(std::uint32_t& out) {
    // Seven bits a byte, high first, the top bit meaning more follow: 81 48 gives 128 + 72 = 200.
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ >= end_) return false;
      std::uint8_t b = d_[p_++];
      out = (out << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

  bool Payload(MidiEvent& e) {
    std::uint32_t length;
    // Compared with what is left rather than by adding to p_, so a huge length cannot wrap; Number
    // never moves p_ past end_.
    if (!Number(length) || length > end_ - p_) return false;
    e.offset = static_cast<std::uint32_t>(p_);
    e.length = length;
    p_ += length;
    return true;
  }

  // Steps p_ over n bytes, failing at the chunk's end or at a byte with the top bit set, which
  // would be a status.
  bool DataBytes(int n) {
    for (int i = 0; i < n; ++i, ++p_) {
      if (p_ >= end_ || (d_[p_] & 0x80)) return false;
    }
    return true;
  }

  const std::uint8_t* d_;
  std::size_t p_;
  std::size_t end_;
};

bool KnownSmpteRate(int fps) { return fps == 24 || fps == 25 || fps == 29 || fps == 30; }

}  // namespace

std::uint64_t MidiFile::MicrosecondsAt(std::uint64_t tick) const {
  if (Smpte()) {
    // The high byte is the frame rate negated: division 0xE728 is 25 frames of 40 ticks, so a tick
    // lasts 1000 microseconds.
    int fps = -static_cast<std::int8_t>(division >> 8);
    std::uint64_t ticksPerFrame = division & 0xFF;
    // 29 stands for 30000 frames in 1001 seconds.
    u128 numerator = u128{tick} * (fps == 29 ? 1001000000ull : 1000000ull);
    u128 denominator = u128{ticksPerFrame} * (fps == 29 ? 30000ull : static_cast<std::uint64_t>(fps));
    return Saturated(numerator / denominator);
  }
  auto next = std::upper_bound(tempoMap.begin(), tempoMap.end(), tick,
                               [](std::uint64_t t, const MidiTempo& m) { return t < m.tick; });
  // The entry at tick 0 guarantees a predecessor, so the tempo map must be filled before this is
  // called for a file in ticks per quarter.
  const MidiTempo& m = *(next - 1);
  // Widened to 128 bits before multiplying, then rounded down: at 480 ticks and 500000 a quarter,
  // tick 1 falls at 1041.
  return Saturated(m.micros + u128{tick - m.tick} * m.microsPerQuarter / division);
}

std::uint64_t MidiFile::TickAt(std::uint64_t micros) const {
  if (Smpte()) {
    int fps = -static_cast<std::int8_t>(division >> 8);
    std::uint64_t ticksPerFrame = division & 0xFF;
    u128 perTick = fps == 29 ? 1001000000ull : 1000000ull;
    u128 numerator = (u128{micros} + 1) * ticksPerFrame * (fps == 29 ? 30000ull : static_cast<std::uint64_t>(fps));
    return Saturated((numerator - 1) / perTick);
  }
  auto next = std::upper_bound(tempoMap.begin(), tempoMap.end(), micros,
                               [](std::uint64_t us, const MidiTempo& m) { return us < m.micros; });
  const MidiTempo& m = *(next - 1);
  // Undoes the rounding down: the latest tick whose exact time is below micros + 1. At 480 ticks
  // and 500000 a quarter, 1040 gives tick 0 and 1041 gives tick 1. The result is not capped at
  // lengthTicks.
  return Saturated(m.tick + ((u128{micros - m.micros} + 1) * division - 1) / m.microsPerQuarter);
}

std::uint32_t MidiFile::LengthMilliseconds() const {
  // The cast loses nothing for a file that was read, since Read refuses longer pieces.
  return static_cast<std::uint32_t>((MicrosecondsAt(lengthTicks) + 500) / 1000);
}

namespace {

std::uint32_t Read(const std::uint8_t* data, std::size_t size, MidiFile& file) {
  // 14 bytes are a chunk header and the shortest MThd body; the upper limit lets payload offsets
  // fit in 32 bits.
  if (!data || size < 14 || size > 0xFFFFFFFFull) return MCIERR_INVALID_FILE;
  // RIFF-wrapped files are not taken.
  if (std::memcmp(data, "MThd", 4) != 0) return MCIERR_INVALID_FILE;
  std::uint32_t headerLength = Be32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) return MCIERR_INVALID_FILE;
  int format = Be16(data + 8);
  std::size_t trackCount = Be16(data + 10);
  std::uint16_t division = Be16(data + 12);
  if (format > 2 || trackCount == 0) return MCIERR_INVALID_FILE;
  if (division & 0x8000) {
    // Zero ticks a frame would make MicrosecondsAt divide by zero.
    if (!KnownSmpteRate(-static_cast<std::int8_t>(division >> 8)) || (division & 0xFF) == 0)
      return MCIERR_INVALID_FILE;
  } else if (division == 0) {
    return MCIERR_INVALID_FILE;
  }
  // Skips any header bytes beyond the six read; the check above keeps pos within size, so size -
  // pos cannot wrap.
  std::size_t pos = 8 + std::size_t{headerLength};
  // Each track needs at least its chunk header.
  if (trackCount > (size - pos) / 8) return MCIERR_INVALID_FILE;

  file.format = format;
  file.division = division;
  file.bytes.assign(data, data + size);
  std::vector<TempoChange> tempos;
  std::uint64_t start = 0;
  // Counts only MTrk chunks. Each turn moves pos on by at least 8, so the loop ends even when
  // tracks are missing.
  while (file.tracks.size() < trackCount) {
    if (size - pos < 8) return MCIERR_INVALID_FILE;
    std::uint32_t length = Be32(data + pos + 4);
    if (length > size - pos - 8) return MCIERR_INVALID_FILE;
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      MidiTrack track;
      std::vector<TempoChange> own;
      // Put in before the track's own changes, so a tempo event at its tick 0 still wins.
      if (format == 2) own.push_back({0, kDefaultTempo});  // each sequence starts at the default
      if (!TrackReader(data, pos + 8, pos + 8 + length).Read(track, own)) return MCIERR_INVALID_FILE;
      if (format == 2) {
        // After a first track ending at tick 960, the second's tick 0 becomes 960.
        track.startTick = start;
        for (MidiEvent& e : track.events) e.tick += start;
        for (TempoChange& t : own) t.tick += start;
        track.endTick += start;
        start = track.endTick;
      }
      tempos.insert(tempos.end(), own.begin(), own.end());
      file.lengthTicks = std::max(file.lengthTicks, track.endTick);
      file.tracks.push_back(std::move(track));
    }
    pos += 8 + std::size_t{length};
  }

  // Stable, so changes on one tick keep track and event order and the last of them holds.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  file.tempoMap.push_back(MidiTempo{});
  for (const TempoChange& t : tempos) {
    MidiTempo& last = file.tempoMap.back();
    if (t.tick == last.tick) {
      last.microsPerQuarter = t.microsPerQuarter;
      continue;
    }
    // The time comes from the entries already in the map, so changes must be added in tick order:
    // at 480 ticks a quarter and the default tempo, a change at tick 960 gets 1000000.
    file.tempoMap.push_back({t.tick, t.microsPerQuarter, file.MicrosecondsAt(t.tick)});
  }
  // Every tempo point lies within the piece, so its end is the latest time.
  if ((u128{file.MicrosecondsAt(file.lengthTicks)} + 500) / 1000 > kMaxMilliseconds) return MCIERR_INVALID_FILE;
  return 0;
}

}  // namespace

std::uint32_t ReadMidiFile(const std::uint8_t* data, std::size_t size, MidiFile& file) {
  // Read appends tracks and tempos and only raises lengthTicks, so it must start from an empty
  // file.
  file = MidiFile{};
  std::uint32_t error = Read(data, size, file);
  // A refused file leaves nothing half read.
  if (error != 0) file = MidiFile{};
  return error;
}
