// The MIDI file check: which files are refused and with what code, what a
// sound file reads as (tracks, events, the tempo map and its length), over
// the corpus and over files made here byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/winmm/midi_file.h"
#include "platform/winmm/mmsystem.h"
#include "support/program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kCorpus = std::string(ZU_TEST_DATA) + "/midi-jazz-soft";

// Read in binary mode, so that no byte is translated on the way. A path that does not open gives
// an empty vector and no error here; the parser is then what refuses it.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Highest byte first, the order of chunk lengths in a MIDI file: 6 becomes 00 00 00 06.
void Put32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The stated length is written as given and is not compared with the body, which is how the cases
// below make chunks that lie: a body of 16 bytes may claim 100. The id must have at least four
// characters, since four are copied whatever it holds.
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t length) {
  Bytes b(id, id + 4);
  Put32(b, length);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
Bytes Chunk(const char* id, const Bytes& body) { return Chunk(id, body, static_cast<std::uint32_t>(body.size())); }

// Format, tracks and division are each cut to their low 16 bits and written high byte first, so a
// division of 0xE728 becomes E7 28. The length changes only what the chunk claims: the body stays
// six bytes, and a caller who states 8 has to add the other two itself.
Bytes Header(int format, int tracks, int division, std::uint32_t length = 6) {
  Bytes body = {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
                static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
  return Chunk("MThd", body, length);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// One track of its bytes, ending with the end-of-track event.
Bytes Track(const Bytes& events) { return Chunk("MTrk", Join({events, {0x00, 0xFF, 0x2F, 0x00}})); }

// A note of one quarter at 96 ticks a quarter.
const Bytes kQuarter = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40};
const Bytes kTempo250ms = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};  // 250000 µs a quarter

// The header announces one track whatever the format. With the default of 96 ticks and no tempo
// event, each kQuarter adds 96 ticks, which is 500 ms.
Bytes Tune(const Bytes& events, int format = 0, int division = 96) {
  return Join({Header(format, 1, division), Track(events)});
}

std::uint32_t Check(const Bytes& b, MidiFile& f) { return ReadMidiFile(b.data(), b.size(), f); }

// Files are loaded by their Windows path here, so the path mapping is exercised together with the
// parser. A refused file must also leave no tracks behind.
TEST(MidiFile, TheCorpusOpensButForItsBrokenFiles) {
  const std::set<std::string> refused = {"test-empty-file.mid", "test-not-a-midi-file.mid",
                                         "test-corrupt-file-missing-byte.mid"};
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    std::string name = entry.path().filename().string();
    MidiFile f;
    std::uint32_t error = LoadMidiFile(plat::WindowsPath(entry.path().string()).c_str(), f);
    if (refused.count(name)) {
      EXPECT_EQ(error, MCIERR_INVALID_FILE) << name;
      EXPECT_TRUE(f.tracks.empty()) << name;
      continue;
    }
    EXPECT_EQ(error, 0u) << name;
    EXPECT_FALSE(f.tracks.empty()) << name;
    // The map has an entry at tick 0 even for a piece that sets no tempo of its own, so a look-up
    // by tick or by time finds a tempo to start from.
    EXPECT_EQ(f.tempoMap.front().tick, 0u) << name;
    // At its end time the whole piece has been reached.
    EXPECT_GE(f.TickAt(f.MicrosecondsAt(f.lengthTicks)), f.lengthTicks) << name;
  }
  // The exact count keeps the loop from passing on a folder that is empty or lacks files. It has
  // to change whenever a .mid file is added or removed.
  EXPECT_EQ(files, 72);
}

// No result is fixed for any one file: each must be either read or refused as invalid, and one
// that is read must reach its last tick at its end time. The bytes go straight to the parser, so
// the error codes of file access cannot occur.
TEST(MidiFile, WhatTheFuzzerFound) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZU_TEST_DATA) + "/midi-fuzz")) {
    if (entry.path().extension() != ".mid") continue;
    MidiFile f;
    std::string name = entry.path().filename().string();
    std::uint32_t error = Check(FileBytes(entry.path().string()), f);
    EXPECT_TRUE(error == 0 || error == MCIERR_INVALID_FILE) << name;
    if (error == 0) {
      EXPECT_GE(f.TickAt(f.MicrosecondsAt(f.lengthTicks)), f.lengthTicks) << name;
    }
  }
}

// The silence in the track length file counts because a track lasts to its end event, not to its
// last note: 500 ms for the quarter and 1000 ms for 192 ticks at 96 a quarter.
TEST(MidiFile, CorpusLengthsCountedByHand) {
  struct Case {
    const char* name;
    std::uint32_t ms;
    std::size_t tracks;
  };
  const Case cases[] = {
      {"test-c-major-scale.mid", 4000, 1},      // eight quarters at 120 a minute
      {"test-empty.mid", 0, 1},
      {"test-track-length.mid", 1500, 1},       // a quarter, then 192 ticks of silence
      {"test-2-tracks-type-1.mid", 4500, 2},    // two scales together
      {"test-2-tracks-type-2.mid", 9000, 2},    // two scales one after the other
      {"test-non-midi-track.mid", 4000, 1},     // the other chunk is not a track
      {"test-corrupt-file-extra-byte.mid", 4000, 1},
  };
  for (const Case& c : cases) {
    MidiFile f;
    ASSERT_EQ(Check(FileBytes(kCorpus + "/" + c.name), f), 0u) << c.name;
    EXPECT_EQ(f.LengthMilliseconds(), c.ms) << c.name;
    EXPECT_EQ(f.tracks.size(), c.tracks) << c.name;
  }
}

TEST(MidiFile, EventsOfTheScaleWithRunningStatusSystemExclusiveAndStrayMessages) {
  // The same C major scale, written three ways; the notes read the same.
  std::vector<std::vector<MidiEvent>> notes;
  for (const char* name : {"test-c-major-scale.mid", "test-running-status-sysex.mid", "test-illegal-message-all.mid"}) {
    MidiFile f;
    Bytes b = FileBytes(kCorpus + "/" + name);
    ASSERT_EQ(Check(b, f), 0u) << name;
    std::vector<MidiEvent> channel;
    for (const MidiEvent& e : f.tracks[0].events) {
      // Statuses from 0xF0 up are system and meta events. Without them the three lists can be
      // compared index by index, though the files differ in what stands between the notes.
      if (e.status < 0xF0) channel.push_back(e);
    }
    notes.push_back(channel);
    if (std::string(name) == "test-running-status-sysex.mid") {
      const MidiEvent* sysex = nullptr;
      for (const MidiEvent& e : f.tracks[0].events) {
        if (e.status == 0xF0) sysex = &e;
      }
      ASSERT_NE(sysex, nullptr);
      // The five bytes are those after the 0xF0 status, the closing 0xF7 included. Event data is
      // not copied into the event: offset and length point into the bytes the MidiFile keeps.
      ASSERT_EQ(sysex->length, 5u);
      EXPECT_EQ(Bytes(f.bytes.begin() + sysex->offset, f.bytes.begin() + sysex->offset + 5),
                (Bytes{0x7E, 0x7F, 0x06, 0x01, 0xF7}));
      // Four quarters of 96 ticks, the moment the fourth note ends.
      EXPECT_EQ(sysex->tick, 384u);
    }
  }
  // Eight note-ons and eight note-offs. This has to stop the test on failure, as the loop below
  // indexes up to 15.
  ASSERT_EQ(notes[0].size(), 16u);
  // Meta events stay, with their type and text.
  MidiFile f;
  // The events copied into notes outlive the file they came from, but an offset means something
  // only beside the bytes of its own file, so the scale is read again to get at its name.
  ASSERT_EQ(Check(FileBytes(kCorpus + "/test-c-major-scale.mid"), f), 0u);
  const MidiEvent& name = f.tracks[0].events.front();
  EXPECT_EQ(name.status, 0xFF);
  EXPECT_EQ(name.data1, 0x03);
  EXPECT_EQ(std::string(f.bytes.begin() + name.offset, f.bytes.begin() + name.offset + name.length),
            "C Major Scale Test");
  const std::uint8_t scale[] = {0x3C, 0x3E, 0x40, 0x41, 0x43, 0x45, 0x47, 0x48};
  // The notes do not overlap, so each on is followed by its own off: for i = 3 they are entries 6
  // and 7, at ticks 288 and 384.
  for (int i = 0; i < 8; ++i) {
    const MidiEvent& on = notes[0][2 * i];
    const MidiEvent& off = notes[0][2 * i + 1];
    EXPECT_EQ(on.status, 0x90);
    EXPECT_EQ(on.data1, scale[i]);
    EXPECT_EQ(on.data2, 0x7F);
    EXPECT_EQ(on.tick, 96u * i);
    EXPECT_EQ(off.data1, scale[i]);
    EXPECT_EQ(off.tick, 96u * i + 96);
  }
  for (std::size_t k = 1; k < notes.size(); ++k) {
    ASSERT_EQ(notes[k].size(), notes[0].size());
    for (std::size_t i = 0; i < notes[0].size(); ++i) {
      EXPECT_EQ(notes[k][i].tick, notes[0][i].tick);
      EXPECT_EQ(notes[k][i].data1, notes[0][i].data1);
      // Running status writes note-offs as note-ons of velocity 0.
      auto off = [](const MidiEvent& e) { return e.status == 0x80 || (e.status == 0x90 && e.data2 == 0); };
      // Only the kind of message is compared, since a note-off may be written in two ways. For the
      // same reason data2, the velocity, is left out of the comparison.
      EXPECT_EQ(off(notes[k][i]), off(notes[0][i])) << i;
    }
  }
}

struct Made {
  const char* what;
  Bytes bytes;
  std::uint32_t error;
  // A length has to fit 32 bits of milliseconds. At a tick a second, the delta 82 86 92 37 is
  // 4294967 ticks, or 4294967000 ms, which is still below 2^32 = 4294967296. One tick more makes
  // 4294968000, and the file is refused instead of the length wrapping round.
  std::uint32_t ms;  // when read
};

// The declared track count rules: a chunk of another kind does not count towards it, and a track
// beyond it is not read, so the one track of two lasts 1000 ms and not the 2000 of the second. A
// track may lack its end event, and bytes after that event are ignored, but an event cut off
// inside a track refuses the whole file.
TEST(MidiFile, RefusesWhatIsNoSoundFileAndTakesWhatPlayersTake) {
  Bytes scale = Join({kQuarter, kQuarter});
  Bytes tune = Tune(scale);
  Bytes riff = Join({{'R', 'I', 'F', 'F'}, {0x20, 0, 0, 0}, {'R', 'M', 'I', 'D'}, Chunk("data", Tune(scale))});
  // A division with its top bit set counts frames: the high byte is the negative frame rate and
  // the low byte the ticks in a frame. 0xE728 is 25 frames of 40 ticks, 1000 ticks a second, and
  // the delta 87 68 is 7 * 128 + 104 = 1000 ticks, hence 1000 ms. 0xE364 stands for 29.97 frames
  // of 100 ticks, and 97 35 is 23 * 128 + 53 = 2997 ticks, again one second. 0xE928 would be 23
  // frames, which is refused.
  const Made cases[] = {
      {"a sound file", tune, 0, 1000},
      {"nothing", {}, MCIERR_INVALID_FILE, 0},
      {"a header cut short", Bytes(tune.begin(), tune.begin() + 13), MCIERR_INVALID_FILE, 0},
      {"a header alone", Header(0, 1, 96), MCIERR_INVALID_FILE, 0},
      {"wrapped in RIFF", riff, MCIERR_INVALID_FILE, 0},
      {"another chunk first", Join({Chunk("MTrk", {}), Tune(scale)}), MCIERR_INVALID_FILE, 0},
      {"a header of five bytes", Join({Header(0, 1, 96, 5), Track(scale)}), MCIERR_INVALID_FILE, 0},
      {"a header longer than the file", Join({Header(0, 1, 96, 0xFFFFFFFFu), Track(scale)}), MCIERR_INVALID_FILE, 0},
      {"a header with more", Join({Header(0, 1, 96, 8), {0, 0}, Track(scale)}), 0, 1000},
      {"format 3", Tune(scale, 3), MCIERR_INVALID_FILE, 0},
      {"format 256", Tune(scale, 256), MCIERR_INVALID_FILE, 0},
      {"no tracks", Join({Header(0, 0, 96), Track(scale)}), MCIERR_INVALID_FILE, 0},
      {"65535 tracks in one", Join({Header(1, 65535, 96), Track(scale)}), MCIERR_INVALID_FILE, 0},
      {"two tracks in one", Join({Header(1, 2, 96), Track(scale)}), MCIERR_INVALID_FILE, 0},
      {"two tracks in one with room", Join({Header(1, 2, 96), Track(scale), Chunk("XXXX", Bytes(8, 0))}),
       MCIERR_INVALID_FILE, 0},
      {"one track of two", Join({Header(1, 1, 96), Track(scale), Track(Join({scale, scale}))}), 0, 1000},
      {"0 ticks a quarter", Tune(scale, 0, 0), MCIERR_INVALID_FILE, 0},
      {"25 frames of 40 ticks", Tune({0x00, 0x90, 0x3C, 0x64, 0x87, 0x68, 0x80, 0x3C, 0x40}, 0, 0xE728), 0, 1000},
      {"29.97 frames of 100 ticks for 29.97 frames", Tune({0x00, 0x90, 0x3C, 0x64, 0x97, 0x35, 0x80, 0x3C, 0x40}, 0, 0xE364),
       0, 1000},
      {"23 frames", Tune(scale, 0, 0xE928), MCIERR_INVALID_FILE, 0},
      {"25 frames of 0 ticks", Tune(scale, 0, 0xE700), MCIERR_INVALID_FILE, 0},
      {"a track longer than the file", Join({Header(0, 1, 96), Chunk("MTrk", scale, 100)}), MCIERR_INVALID_FILE, 0},
      {"a track of 4 GiB", Join({Header(0, 1, 96), Chunk("MTrk", scale, 0xFFFFFFFFu)}), MCIERR_INVALID_FILE, 0},
      {"an unknown chunk longer than the file", Join({Header(0, 1, 96), Chunk("Junk", {}, 50), Track(scale)}),
       MCIERR_INVALID_FILE, 0},
      {"an unknown chunk", Join({Header(0, 1, 96), Chunk("Junk", {1, 2, 3}), Track(scale)}), 0, 1000},
      {"bytes after the tracks", Join({Tune(scale), {0x4D, 0x54, 0x72}}), 0, 1000},
      {"no end event", Join({Header(0, 1, 96), Chunk("MTrk", scale)}), 0, 1000},
      {"bytes after the end event", Join({Header(0, 1, 96), Chunk("MTrk", Join({scale, {0x00, 0xFF, 0x2F, 0x00},
                                                                                      {0xFF, 0xFF, 0xFF}}))}),
       0, 1000},
      {"a length of five bytes", Tune({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64}), MCIERR_INVALID_FILE, 0},
      {"a length of four bytes", Tune({0x80, 0x80, 0x80, 0x60, 0x90, 0x3C, 0x64}), 0, 500},
      {"a length cut off", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 0x3C, 0x64, 0x81})}),
       MCIERR_INVALID_FILE, 0},
      {"a time without its event", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 0x3C, 0x64, 0x10})}),
       MCIERR_INVALID_FILE, 0},
      {"data without a status", Tune({0x00, 0x3C, 0x64}), MCIERR_INVALID_FILE, 0},
      {"a note cut off", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 0x3C})}), MCIERR_INVALID_FILE, 0},
      {"a status for a data byte", Tune({0x00, 0x90, 0x3C, 0x90, 0x3C, 0x64}), MCIERR_INVALID_FILE, 0},
      {"a program change of one byte", Tune({0x00, 0xC0, 0x05, 0x60, 0xD0, 0x40}), 0, 500},
      {"a meta event longer than its track", Tune({0x00, 0xFF, 0x01, 0x40, 'h', 'i'}), MCIERR_INVALID_FILE, 0},
      {"a meta event without its type", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xFF})}), MCIERR_INVALID_FILE,
       0},
      {"a system exclusive event longer than its track", Tune({0x00, 0xF0, 0x7F, 0x7E}), MCIERR_INVALID_FILE, 0},
      {"an escaped system exclusive event", Join({Tune({0x00, 0xF7, 0x02, 0xF3, 0x01, 0x60, 0xFF, 0x01, 0x00})}), 0,
       500},
      {"a song select cut off", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xF3})}), MCIERR_INVALID_FILE, 0},
      {"a song position with a status byte", Tune({0x00, 0xF2, 0x01, 0x90}), MCIERR_INVALID_FILE, 0},
      {"stray real-time bytes", Tune({0x00, 0xF8, 0x00, 0xFE, 0x60, 0xFA}), 0, 500},
      {"a quarter a tick for 2^32 - 1 ms", Tune({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x82, 0x86, 0x92, 0x37,
                                                 0xFF, 0x01, 0x00},
                                                0, 1),
       0, 4294967000u},
      {"a quarter a tick for longer", Tune({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x82, 0x86, 0x92, 0x38,
                                            0xFF, 0x01, 0x00},
                                           0, 1),
       MCIERR_INVALID_FILE, 0},
      {"the slowest tempo for the longest time",
       Tune({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00}, 0, 1),
       MCIERR_INVALID_FILE, 0},
  };
  for (const Made& c : cases) {
    MidiFile f;
    EXPECT_EQ(Check(c.bytes, f), c.error) << c.what;
    if (c.error == 0) {
      EXPECT_EQ(f.LengthMilliseconds(), c.ms) << c.what;
    } else {
      // A refusal leaves nothing half read: neither the tracks parsed before the fault nor the
      // bytes of the file remain.
      EXPECT_TRUE(f.tracks.empty() && f.bytes.empty()) << c.what;
    }
  }
}

TEST(MidiFile, TempoMapTurnsTicksIntoTime) {
  // Format 1: the second track changes the tempo for all after one quarter.
  Bytes b = Join({Header(1, 2, 96), Track(Join({kQuarter, kQuarter, kQuarter})),
                  Track({0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90})});
  MidiFile f;
  ASSERT_EQ(Check(b, f), 0u);
  ASSERT_EQ(f.tempoMap.size(), 2u);
  EXPECT_EQ(f.tempoMap[1].tick, 96u);
  EXPECT_EQ(f.tempoMap[1].microsPerQuarter, 250000u);
  // Each entry carries the time at which it begins, so a later tick needs only the entry in force:
  // tick 192 is 500000 + 96 * 250000 / 96 = 750000.
  EXPECT_EQ(f.tempoMap[1].micros, 500000u);
  struct Point {
    std::uint64_t tick, micros;
  };
  // Fractions of a microsecond are dropped: one tick is 500000 / 96 = 5208.33, read as 5208.
  const Point points[] = {{0, 0}, {48, 250000}, {96, 500000}, {192, 750000}, {288, 1000000}, {1, 5208}};
  for (const Point& p : points) EXPECT_EQ(f.MicrosecondsAt(p.tick), p.micros) << p.tick;
  // The way back gives the latest tick already reached. At 499999 that is 95, because tick 96
  // begins one microsecond later.
  const Point ticks[] = {{0, 0}, {48, 250000}, {96, 500000}, {95, 499999}, {192, 750000}, {288, 1000000}};
  for (const Point& p : ticks) EXPECT_EQ(f.TickAt(p.micros), p.tick) << p.micros;
  // The longest track decides: the first ends at tick 288, the one with the tempo already at 96.
  EXPECT_EQ(f.lengthTicks, 288u);
  EXPECT_EQ(f.LengthMilliseconds(), 1000u);

  // A tempo at tick 0 replaces the default; ones of the wrong size or of 0
  // are not tempos.
  Bytes own = Tune(Join({kTempo250ms, kQuarter, {0x00, 0xFF, 0x51, 0x02, 0x01, 0x00},
                         {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}, kQuarter}));
  ASSERT_EQ(Check(own, f), 0u);
  // The two malformed tempos stand at tick 96, so taking either would add a second entry. The same
  // MidiFile is read into again, and the two entries of the previous piece are gone as well.
  ASSERT_EQ(f.tempoMap.size(), 1u);
  EXPECT_EQ(f.tempoMap[0].microsPerQuarter, 250000u);
  EXPECT_EQ(f.LengthMilliseconds(), 500u);

  // 23392 ticks a quarter of 512 µs: about 46 ticks a microsecond. The 96
  // ticks of the note take 2 µs (2.1); at 2 µs the latest tick reached is
  // the last one of them, 137.
  Bytes fast = Tune(Join({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x02, 0x00}, kQuarter}), 0, 0x5B60);
  ASSERT_EQ(Check(fast, f), 0u);
  EXPECT_EQ(f.MicrosecondsAt(96), 2u);
  // Just multiplying back, 2 * 45.69 gives 91, and the note's end at tick 96 would not be reached
  // at its own time. TickAt instead takes the last tick whose time, rounded down, is still 2: 137
  // / 45.69 is 2.99, while 138 gives 3.02. For 1 the same rule gives 91, as 92 already falls on 2.
  EXPECT_EQ(f.TickAt(2), 137u);
  EXPECT_EQ(f.TickAt(1), 91u);
}

// Ticks run on through the whole piece, so the second sequence begins where the first ends, at 4 *
// 96 = 384, and its events carry that offset. The tempo of the first sequence must not leak into
// the second.
TEST(MidiFile, FormatTwoPlaysItsSequencesInTurnEachFromTheDefaultTempo) {
  Bytes b = Join({Header(2, 2, 96), Track(Join({kTempo250ms, kQuarter, kQuarter, kQuarter, kQuarter})),
                  Track(Join({kQuarter, kQuarter}))});
  MidiFile f;
  ASSERT_EQ(Check(b, f), 0u);
  EXPECT_EQ(f.tracks[0].startTick, 0u);
  EXPECT_EQ(f.tracks[1].startTick, 384u);
  EXPECT_EQ(f.tracks[1].events.front().tick, 384u);
  EXPECT_EQ(f.tracks[1].endTick, 576u);
  EXPECT_EQ(f.lengthTicks, 576u);
  EXPECT_EQ(f.LengthMilliseconds(), 2000u);  // 4 quarters of 250 ms, 2 of 500
}

TEST(MidiFile, SmpteTimeCountsFramesNotQuarters) {
  // 25 frames of 40 ticks: a millisecond a tick, whatever the tempo says.
  Bytes b = Tune(Join({kTempo250ms, {0x00, 0x90, 0x3C, 0x64, 0x87, 0x68, 0x80, 0x3C, 0x40}}), 0, 0xE728);
  MidiFile f;
  ASSERT_EQ(Check(b, f), 0u);
  EXPECT_TRUE(f.Smpte());
  EXPECT_EQ(f.MicrosecondsAt(1000), 1000000u);
  EXPECT_EQ(f.TickAt(1000000), 1000u);
  // Tick 2 begins at 2000 µs, so a microsecond earlier only tick 1 has been reached.
  EXPECT_EQ(f.TickAt(1999), 1u);
  // 30 frames of 2 ticks; 29.97 frames of 2 ticks (3 ticks: 50 ms and 50.05 ms).
  b = Tune(kQuarter, 0, 0xE202);
  ASSERT_EQ(Check(b, f), 0u);
  EXPECT_EQ(f.MicrosecondsAt(3), 50000u);
  b = Tune(kQuarter, 0, 0xE302);
  ASSERT_EQ(Check(b, f), 0u);
  // 29.97 frames of 2 ticks are 59.94 ticks a second, and 3 / 59.94 s is 50050 µs. Counting 29
  // whole frames would give 51724.
  EXPECT_EQ(f.MicrosecondsAt(3), 50050u);
  EXPECT_EQ(f.TickAt(50050), 3u);
  EXPECT_EQ(f.TickAt(50049), 2u);
}

// The path is matched without regard to case, in folders and file names alike. The codes tell
// apart a path that leads nowhere, a file whose content is refused, and a folder, which exists but
// cannot be read as a file.
TEST(MidiFile, LoadsThroughThePathMapping) {
  Program p;
  Bytes tune = Tune(kQuarter);
  p.WriteFile("A/G/Music/Title Song.MID", std::string(tune.begin(), tune.end()));
  p.WriteFile("A/G/Music/broken.mid", "MThd");
  std::string folder = plat::WindowsPath(p.exeFolder);
  MidiFile f;
  EXPECT_EQ(LoadMidiFile((folder + "\\music\\title song.mid").c_str(), f), 0u);
  EXPECT_EQ(f.LengthMilliseconds(), 500u);
  EXPECT_EQ(LoadMidiFile((folder + "\\Music\\broken.mid").c_str(), f), MCIERR_INVALID_FILE);
  EXPECT_EQ(LoadMidiFile((folder + "\\Music\\none.mid").c_str(), f), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadMidiFile((folder + "\\None\\none.mid").c_str(), f), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadMidiFile("", f), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadMidiFile((folder + "\\Music").c_str(), f), MCIERR_FILE_READ);
  // The first load filled this same object, so the failed ones must have emptied it; a caller
  // never finds the previous piece after an error.
  EXPECT_TRUE(f.tracks.empty());
}

}  // namespace
