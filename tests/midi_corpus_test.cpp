// The corpus through the sequencer on the virtual clock: every file that is
// a sound MIDI file opens, reports its length, and plays to its end, where
// its notification comes; the broken ones are refused at open. The sound
// catalogues, of up to an hour, play their first minute and then their last
// from where it stands, every event before it given to the synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/winmm/midi_file.h"
#include "platform/winmm/mmsystem.h"
#include "platform/winmm/synth.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

const std::string kCorpus = std::string(ZU_TEST_DATA) + "/midi-jazz-soft";

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".mid") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class MidiCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(MidiCorpus, OpensReportsItsLengthAndPlaysToItsEnd) {
  const std::set<std::string> refused = {"test-empty-file.mid", "test-not-a-midi-file.mid",
                                         "test-corrupt-file-missing-byte.mid"};
  Program p;
  CreateProgramWindow();
  const std::string path = plat::WindowsPath(kCorpus + "/" + GetParam());
  DWORD e = mciSendStringA(("open \"" + path + "\" alias piece").c_str(), nullptr, 0, nullptr);
  if (refused.count(GetParam())) {
    EXPECT_EQ(e, MCIERR_INVALID_FILE);
    return;
  }
  ASSERT_EQ(e, 0u);
  plat::Synth();  // a play begins at once
  MidiFile file;
  ASSERT_EQ(LoadMidiFile(path.c_str(), file), 0u);
  const DWORD length = file.LengthMilliseconds();
  char answer[32];
  ASSERT_EQ(mciSendStringA("status piece length", answer, sizeof answer, nullptr), 0u);
  EXPECT_EQ(answer, std::to_string(length));

  constexpr DWORD kMinute = 60000;
  DWORD from = 0;
  if (length > 2 * kMinute) {
    ASSERT_EQ(mciSendStringA("play piece", nullptr, 0, nullptr), 0u);
    p.host.AdvanceClock(kMinute);
    ASSERT_EQ(mciSendStringA("status piece position", answer, sizeof answer, nullptr), 0u);
    EXPECT_EQ(answer, std::to_string(kMinute));
    from = length - kMinute;
  }
  ASSERT_EQ(mciSendStringA(("play piece from " + std::to_string(from) + " notify").c_str(), nullptr, 0, MainWindow),
            0u);
  // To a millisecond before the end; the sound rendered meanwhile is dropped.
  for (DWORD t = from; t + 1 < length;) {
    DWORD step = std::min<DWORD>(length - 1 - t, 10000);
    p.host.AdvanceClock(step);
    p.host.ClearAudio();
    t += step;
  }
  MSG m;
  if (length > 0) {
    ASSERT_EQ(mciSendStringA("status piece mode", answer, sizeof answer, nullptr), 0u);
    EXPECT_STREQ(answer, "playing");
    EXPECT_FALSE(PeekMessageA(&m, MainWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  }
  // The length is rounded to the millisecond: the end is less than half of
  // one after it.
  p.host.AdvanceClock(2);
  ASSERT_EQ(mciSendStringA("status piece mode", answer, sizeof answer, nullptr), 0u);
  EXPECT_STREQ(answer, "stopped");
  ASSERT_EQ(mciSendStringA("status piece position", answer, sizeof answer, nullptr), 0u);
  EXPECT_EQ(answer, std::to_string(length));
  ASSERT_TRUE(PeekMessageA(&m, MainWindow, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE));
  EXPECT_EQ(m.wParam, MCI_NOTIFY_SUCCESSFUL);
}

INSTANTIATE_TEST_SUITE_P(Files, MidiCorpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
