// MCI command strings sent to the sequencer on the test host: the answers
// and error codes of a session, plays timed by the virtual clock, the
// notifications and who gets them, the samples a play renders, and the
// machines without a SoundFont or without any audio output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/settings.h"
#include "platform/user/internal.h"
#include "platform/winmm/mmsystem.h"
#include "platform/winmm/synth.h"
#include "platform/winmm/wave_out.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

const std::string kCorpus = std::string(ZU_TEST_DATA) + "/midi-jazz-soft";

// Eight quarter notes at 120 a minute: 4000 ms, a note starting every 500.
const char* const kScale = "test-c-major-scale.mid";

std::string Corpus(const char* name) { return plat::WindowsPath(kCorpus + "/" + name); }

struct Notice {
  WPARAM flag;
  LPARAM device;
  bool operator==(const Notice& o) const { return flag == o.flag && device == o.device; }
};

std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{flag " << n.flag << ", device " << n.device << "}";
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

class Mci : public ::testing::Test {
 protected:
  void SetUp() override { CreateProgramWindow(); }

  // The error code; the answer into *answer.
  static DWORD Send(const std::string& command, std::string* answer = nullptr, HWND window = nullptr) {
    char buffer[64] = "unchanged";
    DWORD e = mciSendStringA(command.c_str(), buffer, sizeof buffer, window);
    if (answer) *answer = buffer;
    return e;
  }
  static std::string Ask(const std::string& command) {
    std::string answer;
    EXPECT_EQ(Send(command, &answer), 0u) << command;
    return answer;
  }
  // Opens a file of the corpus and waits for the SoundFont, so that a play
  // begins at once and its time is the virtual clock's alone.
  static void Open(const char* name, const char* alias) {
    ASSERT_EQ(Send("open \"" + Corpus(name) + "\" type sequencer alias " + alias), 0u) << name;
    plat::Synth();
  }
  // Takes the notifications the window has been sent.
  static std::vector<Notice> Notices() {
    std::vector<Notice> out;
    MSG m;
    while (PeekMessageA(&m, MainWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) out.push_back({m.wParam, m.lParam});
    return out;
  }
  // The samples rendered while the clock moved on by ms.
  std::vector<std::int16_t> Listen(std::uint32_t ms) {
    std::size_t from = p.host.AudioSamples().size();
    p.host.AdvanceClock(ms);
    return {p.host.AudioSamples().begin() + static_cast<std::ptrdiff_t>(from), p.host.AudioSamples().end()};
  }
  Program p;
};

TEST_F(Mci, ASessionOfCommandsWithTheirAnswersAndErrors) {
  const std::string scale = Corpus(kScale);
  p.WriteFile("A/G/noise.mid", "RIFF....RMIDdata");
  p.WriteFile("A/G/empty.mid", "");
  const std::string noise = plat::WindowsPath(p.exeFolder + "/noise.mid");
  const std::string empty = plat::WindowsPath(p.exeFolder + "/empty.mid");
  struct Step {
    std::string command;
    DWORD error;
    const char* answer;
  };
  const Step steps[] = {
      {"open \"" + scale + "\" type sequencer alias tune", 0, "1"},
      {"status tune length", 0, "4000"},
      {"status TUNE mode", 0, "stopped"},
      {"status tune position", 0, "0"},
      {"status tune ready", 0, "true"},
      {"status tune number of tracks", 0, "1"},
      {"status tune time format", 0, "milliseconds"},
      {"seek tune to 1500", 0, ""},
      {"status tune position", 0, "1500"},
      {"seek tune to end", 0, ""},
      {"status tune position", 0, "4000"},
      {"seek tune to 4001", MCIERR_OUTOFRANGE, ""},
      {"status tune position", 0, "4000"},
      {"seek tune to start", 0, ""},
      {"status tune position", 0, "0"},
      {"play tune from 4001", MCIERR_OUTOFRANGE, ""},
      {"play tune to 4001", MCIERR_OUTOFRANGE, ""},
      {"play tune from 3000 to 2000", MCIERR_OUTOFRANGE, ""},
      {"status tune mode", 0, "stopped"},
      // A second device of the same file under its own name, then a third
      // under the file's name.
      {"open \"" + scale + "\" type sequencer alias tune", MCIERR_DUPLICATE_ALIAS, ""},
      {"open \"" + scale + "\" alias other", 0, "2"},
      {"open \"" + scale + "\"", 0, "3"},
      {"open \"" + scale + "\" type sequencer", MCIERR_DEVICE_OPEN, ""},
      {"status \"" + scale + "\" length", 0, "4000"},
      {"close \"" + scale + "\"", 0, ""},
      {"status other length", 0, "4000"},
      // What does not open.
      {"open \"C:\\no such folder\\x.mid\" alias gone", MCIERR_FILE_NOT_FOUND, ""},
      {"open \"" + noise + "\" alias noise", MCIERR_INVALID_FILE, ""},
      {"open \"" + empty + "\" alias empty", MCIERR_INVALID_FILE, ""},
      {"open \"" + scale + "\" type waveaudio alias w", MCIERR_INVALID_DEVICE_NAME, ""},
      {"open sequencer alias bare", MCIERR_MISSING_PARAMETER, ""},
      {"status gone mode", MCIERR_INVALID_DEVICE_NAME, ""},
      {"play nobody", MCIERR_INVALID_DEVICE_NAME, ""},
      {"close nobody", MCIERR_INVALID_DEVICE_NAME, ""},
      {"fly tune", MCIERR_UNRECOGNIZED_COMMAND, ""},
      {"close other", 0, ""},
      {"status other mode", MCIERR_INVALID_DEVICE_NAME, ""},
      {"close all", 0, ""},
      {"status tune mode", MCIERR_INVALID_DEVICE_NAME, ""},
      // Numbers are never given twice.
      {"open \"" + scale + "\" alias again", 0, "4"},
  };
  for (const Step& s : steps) {
    std::string answer;
    EXPECT_EQ(Send(s.command, &answer), s.error) << s.command;
    EXPECT_EQ(answer, s.answer) << s.command;
  }
  // The last device closed lets the output go.
  EXPECT_TRUE(p.host.AudioOpen());
  EXPECT_EQ(Send("close again"), 0u);
  EXPECT_FALSE(p.host.AudioOpen());
}

TEST_F(Mci, AnAnswerTooLongForTheBufferIsCut) {
  Open(kScale, "tune");
  char small[4];
  EXPECT_EQ(mciSendStringA("status tune mode", small, sizeof small, nullptr), MCIERR_PARAM_OVERFLOW);
  EXPECT_STREQ(small, "sto");
  EXPECT_EQ(mciSendStringA("status tune mode", nullptr, 0, nullptr), 0u);
  EXPECT_EQ(mciSendStringA(nullptr, small, sizeof small, nullptr), MCIERR_MISSING_COMMAND_STRING);
  EXPECT_STREQ(small, "");
  // A buffer of no length is not written to.
  char none[2] = "x";
  EXPECT_EQ(mciSendStringA("status tune mode", none, 0, nullptr), 0u);
  EXPECT_EQ(mciSendStringA("fly", none, 0, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_STREQ(none, "x");
}

TEST_F(Mci, APlayEndsOnTheVirtualClockAndNotifiesTheWindowThatAsked) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune notify", nullptr, MainWindow), 0u);
  EXPECT_EQ(Ask("status tune mode"), "playing");
  p.host.AdvanceClock(1250);
  EXPECT_EQ(Ask("status tune position"), "1250");
  p.host.AdvanceClock(2749);
  EXPECT_EQ(Ask("status tune mode"), "playing");
  EXPECT_EQ(Ask("status tune position"), "3999");
  EXPECT_TRUE(Notices().empty());
  p.host.AdvanceClock(1);
  EXPECT_EQ(Ask("status tune mode"), "stopped");
  EXPECT_EQ(Ask("status tune position"), "4000");
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
  // Once only, and a play from the end ends at once.
  p.host.AdvanceClock(1000);
  EXPECT_TRUE(Notices().empty());
  ASSERT_EQ(Send("play tune notify", nullptr, MainWindow), 0u);
  p.host.AdvanceClock(1);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
}

TEST_F(Mci, ThePlayEndsAtTheFrameOfItsEnd) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune"), 0u);
  p.host.RenderAudio(4 * 44100 - 1);
  EXPECT_EQ(Ask("status tune mode"), "playing");
  p.host.RenderAudio(1);
  EXPECT_EQ(Ask("status tune mode"), "stopped");
}

TEST_F(Mci, TheEndIsPostedWhenTheMainThreadLooksAtItsQueue) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune notify", nullptr, MainWindow), 0u);
  // The output renders on a thread of its own, through the end.
  std::thread audio([this] { p.host.RenderAudio(44100 * 5); });
  audio.join();
  EXPECT_EQ(Ask("status tune mode"), "stopped");
  for (const MSG& m : plat::S().queue) EXPECT_NE(m.message, MM_MCINOTIFY);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
}

TEST_F(Mci, NotificationsSupersededAbortedAndAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;  // each with MainWindow to notify
    std::vector<Notice> atOnce;         // taken after the commands
    std::vector<Notice> atTheEnd;       // taken after 5 s more
  };
  const Case cases[] = {
      {"a second play", {"play tune notify", "play tune notify"}, {{MCI_NOTIFY_SUPERSEDED, 1}}, {{MCI_NOTIFY_SUCCESSFUL, 1}}},
      {"a play without notify", {"play tune notify", "play tune"}, {}, {{MCI_NOTIFY_SUCCESSFUL, 1}}},
      {"stop", {"play tune notify", "stop tune"}, {{MCI_NOTIFY_ABORTED, 1}}, {}},
      {"stop with notify", {"play tune notify", "stop tune notify"},
       {{MCI_NOTIFY_ABORTED, 1}, {MCI_NOTIFY_SUCCESSFUL, 1}}, {}},
      {"pause", {"play tune notify", "pause tune"}, {{MCI_NOTIFY_ABORTED, 1}}, {}},
      {"seek", {"play tune notify", "seek tune to start"}, {{MCI_NOTIFY_ABORTED, 1}}, {}},
      {"close", {"play tune notify", "close tune"}, {{MCI_NOTIFY_ABORTED, 1}}, {}},
      {"close with notify", {"play tune notify", "close tune notify"},
       {{MCI_NOTIFY_ABORTED, 1}, {MCI_NOTIFY_SUCCESSFUL, 1}}, {}},
      {"close all", {"play tune notify", "close all notify"},
       {{MCI_NOTIFY_ABORTED, 1}, {MCI_NOTIFY_SUCCESSFUL, MCI_ALL_DEVICE_ID}}, {}},
      {"status with notify", {"play tune notify", "status tune mode notify"},
       {{MCI_NOTIFY_SUPERSEDED, 1}, {MCI_NOTIFY_SUCCESSFUL, 1}}, {}},
      {"status without", {"play tune notify", "status tune mode"}, {}, {{MCI_NOTIFY_SUCCESSFUL, 1}}},
      {"seek alone", {"seek tune to end notify"}, {{MCI_NOTIFY_SUCCESSFUL, 1}}, {}},
      {"a command that fails", {"seek tune to 9999 notify", "play tune from 9999 notify"}, {}, {}},
      {"resume after pause", {"play tune", "pause tune", "resume tune notify"}, {}, {{MCI_NOTIFY_SUCCESSFUL, 1}}},
      {"resume of a stopped device", {"resume tune notify"}, {{MCI_NOTIFY_SUCCESSFUL, 1}}, {}},
  };
  for (const Case& c : cases) {
    Send("close all");
    Notices();
    // Every case gets device 1 again: the table is emptied between them in
    // a way no program can, so open under a fresh name and read its number.
    std::string id;
    ASSERT_EQ(Send("open \"" + Corpus(kScale) + "\" alias tune", &id), 0u);
    plat::Synth();
    auto renumber = [&id](std::vector<Notice> notices) {
      for (Notice& n : notices) {
        if (n.device == 1) n.device = std::stol(id);
      }
      return notices;
    };
    for (const std::string& command : c.commands) Send(command, nullptr, MainWindow);
    EXPECT_EQ(Notices(), renumber(c.atOnce)) << c.name;
    p.host.AdvanceClock(5000);
    EXPECT_EQ(Notices(), renumber(c.atTheEnd)) << c.name;
  }
}

TEST_F(Mci, OneDevicePlaysAtATime) {
  Open(kScale, "a");
  Open("test-track-length.mid", "b");
  ASSERT_EQ(Send("play a"), 0u);
  EXPECT_EQ(Send("play b"), 337u);  // MCIERR_SEQ_PORT_INUSE
  EXPECT_EQ(Ask("status b mode"), "stopped");
  p.host.AdvanceClock(500);
  EXPECT_EQ(Send("play a from 1000"), 0u);  // the one playing plays on, from there
  p.host.AdvanceClock(250);
  ASSERT_EQ(Send("stop a"), 0u);
  EXPECT_EQ(Ask("status a position"), "1250");
  EXPECT_EQ(Send("play b"), 0u);
  EXPECT_EQ(Ask("status b mode"), "playing");
  p.host.AdvanceClock(1500);
  EXPECT_EQ(Ask("status b mode"), "stopped");
  EXPECT_EQ(Ask("status a position"), "1250");
}

TEST_F(Mci, PauseHoldsThePositionAndResumePlaysOnToTheEnd) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune"), 0u);
  p.host.AdvanceClock(1000);
  ASSERT_EQ(Send("pause tune"), 0u);
  EXPECT_EQ(Ask("status tune mode"), "paused");
  p.host.AdvanceClock(5000);
  EXPECT_EQ(Ask("status tune position"), "1000");
  ASSERT_EQ(Send("resume tune notify", nullptr, MainWindow), 0u);
  EXPECT_EQ(Ask("status tune mode"), "playing");
  p.host.AdvanceClock(2999);
  EXPECT_TRUE(Notices().empty());
  p.host.AdvanceClock(1);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
  // A stop of a paused device stops it.
  ASSERT_EQ(Send("play tune from 0"), 0u);
  ASSERT_EQ(Send("pause tune"), 0u);
  ASSERT_EQ(Send("stop tune"), 0u);
  EXPECT_EQ(Ask("status tune mode"), "stopped");
}

TEST_F(Mci, PlayFromToAndWait) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune from 1000 to 2500 notify", nullptr, MainWindow), 0u);
  p.host.AdvanceClock(1499);
  EXPECT_EQ(Ask("status tune position"), "2499");
  p.host.AdvanceClock(1);
  EXPECT_EQ(Ask("status tune mode"), "stopped");
  EXPECT_EQ(Ask("status tune position"), "2500");
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
  // Wait returns once the play has ended, the clock having run through it.
  std::uint32_t before = p.host.Clock();
  ASSERT_EQ(Send("play tune from 0 wait"), 0u);
  EXPECT_EQ(Ask("status tune mode"), "stopped");
  EXPECT_GE(p.host.Clock() - before, 4000u);
  EXPECT_LT(p.host.Clock() - before, 4010u);
}

TEST_F(Mci, ThePieceIsHeardWhileItPlaysAndDiesAwayAfter) {
  Open(kScale, "tune");
  EXPECT_EQ(Peak(Listen(500)), 0);
  ASSERT_EQ(Send("play tune"), 0u);
  // Every half second of the scale holds a note.
  for (int i = 0; i < 8; ++i) EXPECT_GT(Peak(Listen(500)), 1000) << i;
  EXPECT_EQ(Ask("status tune mode"), "stopped");
  Listen(3000);
  EXPECT_EQ(Peak(Listen(500)), 0);
  // Stop lets the notes go: a moment later nothing is heard.
  ASSERT_EQ(Send("play tune from 0"), 0u);
  EXPECT_GT(Peak(Listen(200)), 1000);
  ASSERT_EQ(Send("stop tune"), 0u);
  Listen(3000);
  EXPECT_EQ(Peak(Listen(500)), 0);
}

TEST_F(Mci, BothChannelsCarryEveryStretchOfANote) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune"), 0u);
  p.host.AdvanceClock(10);
  std::vector<std::int16_t> note = Listen(400);
  for (std::size_t block = 0; block + 512 <= note.size(); block += 512) {
    int left = 0, right = 0;
    for (std::size_t i = block; i < block + 512; i += 2) {
      left = std::max(left, std::abs(static_cast<int>(note[i])));
      right = std::max(right, std::abs(static_cast<int>(note[i + 1])));
    }
    EXPECT_GT(left, 100) << block / 2;
    EXPECT_GT(right, 100) << block / 2;
  }
}

// A piece of one track at 96 ticks a quarter, 120 quarters a minute.
std::string Piece(const std::vector<std::uint8_t>& events) {
  std::vector<std::uint8_t> track = events;
  for (std::uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) track.push_back(b);
  std::string file = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk";
  for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(track.size() >> shift);
  return file + std::string(track.begin(), track.end());
}

// The peak of the samples from..to ms after the first of them.
int PeakBetween(const std::vector<std::int16_t>& samples, int from, int to) {
  std::size_t a = static_cast<std::size_t>(from) * 88, b = static_cast<std::size_t>(to) * 88;
  return Peak({samples.begin() + static_cast<std::ptrdiff_t>(a), samples.begin() + static_cast<std::ptrdiff_t>(b)});
}

TEST_F(Mci, ANoteAfterALongRestIsHeard) {
  // A quarter, three seconds of rest, a quarter.
  p.WriteFile("A/G/rest.mid", Piece({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40,  //
                                     0x84, 0x40, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40}));
  ASSERT_EQ(Send("open \"" + plat::WindowsPath(p.exeFolder + "/rest.mid") + "\" alias rest"), 0u);
  plat::Synth();
  ASSERT_EQ(Send("play rest"), 0u);
  std::vector<std::int16_t> heard = Listen(4000);
  EXPECT_GT(PeakBetween(heard, 0, 500), 500);
  EXPECT_GT(PeakBetween(heard, 3500, 4000), 500);
}

TEST_F(Mci, AProgramChangeHoldsAlsoForAPlayFromPastIt) {
  // The church organ; a short note, then one held from 1 s to 3 s. The
  // organ holds its sound where the piano it replaces dies away.
  p.WriteFile("A/G/organ.mid", Piece({0x00, 0xC0, 0x13, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40,  //
                                      0x60, 0x90, 0x3C, 0x64, 0x83, 0x00, 0x80, 0x3C, 0x40}));
  ASSERT_EQ(Send("open \"" + plat::WindowsPath(p.exeFolder + "/organ.mid") + "\" alias organ"), 0u);
  plat::Synth();
  for (const char* play : {"play organ from 0", "play organ from 700"}) {
    ASSERT_EQ(Send(play), 0u);
    std::string at;
    Send("status organ position", &at);
    std::vector<std::int16_t> heard = Listen(3000 - static_cast<std::uint32_t>(std::stoi(at)));
    int offset = std::stoi(at);
    int early = PeakBetween(heard, 1100 - offset, 1500 - offset);
    int late = PeakBetween(heard, 2500 - offset, 2900 - offset);
    EXPECT_GT(early, 1000) << play;
    EXPECT_GT(late * 10, early * 7) << play << ": " << late << " after " << early;
  }
}

TEST_F(Mci, AChangeOfTheOutputFormatKeepsTheTime) {
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune notify", nullptr, MainWindow), 0u);
  p.host.AdvanceClock(1000);
  host::AudioFormat mono{22050, 1, 8};
  ASSERT_TRUE(plat::SetWaveFormat(mono));
  EXPECT_EQ(Ask("status tune position"), "1000");
  // The change cuts the note that sounds; the next one is heard.
  p.host.AdvanceClock(500);
  EXPECT_GT(Peak(Listen(500)), 1000);
  p.host.AdvanceClock(1999);
  EXPECT_TRUE(Notices().empty());
  p.host.AdvanceClock(1);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
}

TEST_F(Mci, WithoutTheSoundFontMidiIsSilentButKeepsItsTime) {
  plat::CurrentSettings().soundFont = p.root + "/no-such-font.sf2";
  Open(kScale, "tune");
  ASSERT_EQ(Send("play tune notify", nullptr, MainWindow), 0u);
  EXPECT_EQ(Peak(Listen(3999)), 0);
  EXPECT_TRUE(Notices().empty());
  p.host.AdvanceClock(1);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, 1}}));
}

TEST_F(Mci, WithoutAnyAudioOutputNothingOpens) {
  p.host.RefuseAudio(true);
  EXPECT_EQ(Send("open \"" + Corpus(kScale) + "\" alias tune"), 343u);  // MCIERR_SEQ_NOMIDIPRESENT
  EXPECT_EQ(Send("status tune mode"), MCIERR_INVALID_DEVICE_NAME);
  p.host.RefuseAudio(false);
  EXPECT_EQ(Send("open \"" + Corpus(kScale) + "\" alias tune"), 0u);
}

}  // namespace
