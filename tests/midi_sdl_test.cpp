// MIDI on the SDL2 host: a program plays a piece under SDL's disk audio
// driver and the file it writes holds the piece's notes; without any audio
// device the silent output still plays it in real time, and its end reaches
// the window through the message queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/sdl_host.h"
#include "platform/kernel/files.h"
#include "platform/winmm/mmsystem.h"
#include "support/display.h"
#include "support/process.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

const std::string kCorpus = std::string(ZU_TEST_DATA) + "/midi-jazz-soft";

TEST(MidiOnTheSdlHost, TheDiskDriverWritesEveryNoteOfThePiece) {
  Program p;
  std::ifstream in(kCorpus + "/test-c-major-scale.mid", std::ios::binary);
  p.WriteFile("A/G/BGM/Scale.mid", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  const std::string out = p.root + "/played.raw";
  std::vector<std::string> env = DiskAudioEnvironment(p.root, out);
  pid_t pid = Spawn({ZU_MIDI_PLAYER, p.exeFolder, "bgm\\scale.mid"}, env, false);
  ASSERT_NE(pid, 0);
  ASSERT_EQ(WaitFor(pid, 30000), 0);

  std::string raw = p.ReadFile("played.raw");
  std::vector<std::int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  const std::size_t frames = s.size() / 2;
  std::size_t first = frames;
  for (std::size_t i = 0; i < frames && first == frames; ++i) {
    if (std::abs(s[2 * i]) > 300 || std::abs(s[2 * i + 1]) > 300) first = i;
  }
  ASSERT_LT(first, frames);
  // Eight notes of half a second each, every one heard in its own half.
  ASSERT_GE(frames - first, 8u * 22050);
  for (std::size_t note = 0; note < 8; ++note) {
    int peak = 0;
    for (std::size_t i = first + note * 22050; i < first + (note + 1) * 22050; ++i)
      peak = std::max({peak, std::abs(static_cast<int>(s[2 * i])), std::abs(static_cast<int>(s[2 * i + 1]))});
    EXPECT_GT(peak, 1000) << note;
  }
}

TEST(MidiOnTheSdlHost, WithoutADeviceThePieceEndsInRealTime) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Program p;  // the test host stands aside for the SDL2 host
  host::SdlHost sdl;
  ASSERT_TRUE(sdl.Ready());
  host::SetCurrent(&sdl);
  CreateProgramWindow();
  // 1500 ms: a quarter note and a rest.
  std::string path = plat::WindowsPath(kCorpus + "/test-track-length.mid");
  ASSERT_EQ(mciSendStringA(("open \"" + path + "\" alias piece").c_str(), nullptr, 0, nullptr), 0u);
  EXPECT_TRUE(sdl.AudioSilent());
  long long start = NowMs();
  ASSERT_EQ(mciSendStringA("play piece notify", nullptr, 0, MainWindow), 0u);
  MSG m{};
  bool ended = WaitUntil([&] { return PeekMessageA(&m, MainWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE) != 0; },
                         10000, 2);
  long long took = NowMs() - start;
  ASSERT_TRUE(ended);
  EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(took, 1490);
  EXPECT_LT(took, 2500);
  char mode[32];
  ASSERT_EQ(mciSendStringA("status piece mode", mode, sizeof mode, nullptr), 0u);
  EXPECT_STREQ(mode, "stopped");
  EXPECT_EQ(mciSendStringA("close piece", nullptr, 0, nullptr), 0u);
  host::SetCurrent(nullptr);
}

}  // namespace
