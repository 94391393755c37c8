// zuMidi on the test host: a piece played from the executable's folder, its
// loop driven by the window procedure's notification, cancelled, stopped,
// replaced, and a file that is not there; and the real program's loop
// starting a looping piece again within one render of its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/winmm/synth.h"
#include "sound/zuMidi.h"
#include "support/display.h"
#include "support/process.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

const std::string kCorpus = std::string(ZU_TEST_DATA) + "/midi-jazz-soft";

std::string CorpusFile(const char* name) {
  std::ifstream in(kCorpus + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Mode() {
  char mode[32] = "";
  return mciSendStringA("status midi mode", mode, sizeof mode, nullptr) == 0 ? mode : "closed";
}

long Position() {
  char position[32] = "";
  return mciSendStringA("status midi position", position, sizeof position, nullptr) == 0 ? std::stol(position) : -1;
}

class Midi : public ::testing::Test {
 protected:
  void SetUp() override {
    // 4000 ms and 1500 ms; the first under a name with a space.
    p.WriteFile("A/G/bgm/title song.mid", CorpusFile("test-c-major-scale.mid"));
    p.WriteFile("A/G/bgm/short.mid", CorpusFile("test-track-length.mid"));
  }
  // The display, and the SoundFont loaded: a play begins at once.
  void Open() {
    ASSERT_EQ(OpenDisplay(), 1);
    plat::Synth();
  }

  // What the message loop does between frames: every message to the window.
  // The notifications it gets are noted.
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == MM_MCINOTIFY) notified.push_back(m.wParam);
      DispatchMessageA(&m);
    }
  }
  // Moves the clock on in frames of 20 ms, pumping after each.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 20) {
      p.host.AdvanceClock(20);
      Pump();
    }
  }

  Program p;
  std::vector<WPARAM> notified;
};

TEST_F(Midi, TheDisplayStartsTheModule) {
  MidiOpen = 7;
  MidiLoop = 7;
  MidiNotified = 7;
  Open();
  EXPECT_EQ(MidiOpen, 0);
  EXPECT_EQ(MidiLoop, 1);
  EXPECT_EQ(MidiNotified, 0);
}

TEST_F(Midi, ALoopingPieceStartsAgainEachTimeItEndsUntilStopped) {
  Open();
  ASSERT_EQ(zuMidi::Play("bgm\\title song.mid", 1), 0u);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(MidiNotified, 0);
  EXPECT_EQ(Mode(), "playing");
  Run(4000);
  EXPECT_EQ(notified, std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_EQ(MidiNotified, 1);
  EXPECT_EQ(Mode(), "playing");
  EXPECT_LE(Position(), 20);
  Run(8000);
  EXPECT_EQ(notified.size(), 3u);
  EXPECT_EQ(Mode(), "playing");
  zuMidi::Stop();
  EXPECT_EQ(MidiOpen, 0);
  EXPECT_EQ(Mode(), "closed");
  Run(8000);
  EXPECT_EQ(notified.size(), 4u);  // the play that was stopped: aborted
  EXPECT_EQ(notified.back(), MCI_NOTIFY_ABORTED);
}

TEST_F(Midi, APieceThatDoesNotLoopIsClosedAtItsEnd) {
  Open();
  ASSERT_EQ(zuMidi::Play("bgm\\short.mid", 0), 0u);
  Run(1480);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(MidiNotified, 0);
  Run(20);
  EXPECT_EQ(MidiOpen, 0);
  EXPECT_EQ(MidiNotified, 1);
  EXPECT_EQ(Mode(), "closed");
}

TEST_F(Midi, CancelLoopLetsThePassThatPlaysFinish) {
  Open();
  ASSERT_EQ(zuMidi::Play("bgm\\title song.mid", 1), 0u);
  Run(5000);
  EXPECT_EQ(MidiNotified, 1);
  zuMidi::CancelLoop();
  EXPECT_EQ(MidiLoop, 0);
  Run(2900);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(Mode(), "playing");
  Run(200);
  EXPECT_EQ(MidiOpen, 0);
  EXPECT_EQ(Mode(), "closed");
}

TEST_F(Midi, APlayWhileAnotherPlaysStopsAndClosesThatOneFirst) {
  Open();
  ASSERT_EQ(zuMidi::Play("bgm\\title song.mid", 1), 0u);
  Run(5000);
  ASSERT_EQ(MidiNotified, 1);
  notified.clear();
  ASSERT_EQ(zuMidi::Play("bgm\\short.mid", 0), 0u);
  char length[32] = "";
  ASSERT_EQ(mciSendStringA("status midi length", length, sizeof length, nullptr), 0u);
  EXPECT_STREQ(length, "1500");
  Pump();
  // The first play's notification: aborted, which restarts nothing.
  EXPECT_EQ(notified, std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  EXPECT_EQ(MidiNotified, 0);
  EXPECT_EQ(MidiOpen, 1);
  Run(1500);
  EXPECT_EQ(MidiOpen, 0);
}

TEST_F(Midi, StopWithNothingOpenSendsNothingButCloseSendsItsCommands) {
  Open();
  // A device under the module's alias that the module did not open.
  std::string path = std::string(zuSystem::GetExeFolder(0)) + "bgm\\short.mid";
  ASSERT_EQ(mciSendStringA(("open \"" + path + "\" alias midi").c_str(), nullptr, 0, nullptr), 0u);
  ASSERT_EQ(mciSendStringA("play midi", nullptr, 0, nullptr), 0u);
  zuMidi::Stop();
  EXPECT_EQ(Mode(), "playing");
  zuMidi::Close();
  EXPECT_EQ(Mode(), "closed");
  EXPECT_EQ(MidiOpen, 0);
  // Close leaves the flag as it was.
  ASSERT_EQ(zuMidi::Play("bgm\\short.mid", 1), 0u);
  zuMidi::Close();
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(Mode(), "closed");
}

TEST_F(Midi, AFileThatIsNotThereGivesThePlaysErrorAndNoMessage) {
  Open();
  EXPECT_EQ(zuMidi::Play("bgm\\missing.mid", 1), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(MidiNotified, 0);
  zuMidi::Stop();
  EXPECT_EQ(MidiOpen, 0);
  p.WriteFile("A/G/bgm/broken.mid", "MThd");
  EXPECT_EQ(zuMidi::Play("bgm\\broken.mid", 1), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_TRUE(p.host.Boxes().empty());
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(Midi, AnOpenCommandPastItsLengthIsCutAndFails) {
  Open();
  const std::string name = "bgm\\" + std::string(250, 'a') + ".mid";
  p.WriteFile("A/G/bgm/" + std::string(250, 'a') + ".mid", CorpusFile("test-track-length.mid"));
  EXPECT_EQ(zuMidi::Play(name.c_str(), 1), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(Mode(), "closed");
}

TEST_F(Midi, OnlyTheEndOfAPlayThatStoppedRestartsIt) {
  Open();
  ASSERT_EQ(zuMidi::Play("bgm\\short.mid", 0), 0u);
  Run(500);
  // A success that is not the play's end: the device still plays.
  SendMessageA(MainWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  EXPECT_EQ(MidiNotified, 0);
  EXPECT_EQ(MidiOpen, 1);
  // Others than success are left alone even when the device has stopped.
  ASSERT_EQ(mciSendStringA("stop midi", nullptr, 0, nullptr), 0u);
  for (WPARAM flag : {MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED, MCI_NOTIFY_FAILURE})
    SendMessageA(MainWindow, MM_MCINOTIFY, flag, 1);
  EXPECT_EQ(MidiNotified, 0);
  SendMessageA(MainWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  EXPECT_EQ(MidiNotified, 1);
  EXPECT_EQ(MidiOpen, 0);
}

// A piece played before the SoundFont has loaded: nothing waits for it, and
// the piece stands at its start until the synthesiser is there.
TEST_F(Midi, APlayBeforeTheSoundFontHasLoadedBeginsWhenItHas) {
  plat::HoldSynthLoad(true);
  ASSERT_EQ(OpenDisplay(), 1);
  ASSERT_EQ(zuMidi::Play("bgm\\title song.mid", 0), 0u);
  SleepMs(300);  // time enough for a load that nothing held back
  std::size_t from = p.host.AudioSamples().size();
  Run(1000);
  EXPECT_EQ(Mode(), "playing");
  EXPECT_EQ(Position(), 0);
  EXPECT_TRUE(std::all_of(p.host.AudioSamples().begin() + static_cast<std::ptrdiff_t>(from),
                          p.host.AudioSamples().end(), [](std::int16_t s) { return s == 0; }));
  plat::HoldSynthLoad(false);
  plat::Synth();
  Run(3980);
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_GT(Position(), 3900);
  Run(20);
  EXPECT_EQ(MidiOpen, 0);
}

// The real program: the notification reaches the window procedure through
// the message loop, and the piece starts again before the clock moves on.
TEST(MidiInTheProgram, ALoopStartsAgainWithinOneRenderOfItsEnd) {
  Program p;
  p.CopyGameData();
  p.WriteFile("A/G/bgm/scale.mid", CorpusFile("test-c-major-scale.mid"));
  plat::Synth();
  constexpr std::uint32_t kStep = 16;
  std::vector<std::uint32_t> starts;
  long last = -1;
  p.Run(
      [&](int turn) {
        if (turn == 0) {
          ASSERT_EQ(zuMidi::Play("bgm\\scale.mid", 1), 0u);
          starts.push_back(p.host.Clock());
        } else {
          long position = Position();
          if (position < last) starts.push_back(p.host.Clock());
          last = position;
        }
        if (turn == 800) p.host.TapKey(VK_ESCAPE);
        p.host.AdvanceClock(kStep);
      },
      1000);
  // Three ends in 12.8 s, each followed by a start in the same frame's wake.
  ASSERT_EQ(starts.size(), 4u);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], 4000u) << i;
    EXPECT_LT(starts[i] - starts[i - 1], 4000u + kStep) << i;
  }
  // Quit leaves MIDI playing.
  EXPECT_EQ(MidiOpen, 1);
  EXPECT_EQ(Mode(), "playing");
}

}  // namespace
