// Wait timers, the delay, the error reporter and message boxes, the debug
// log, and the executable and redirect folders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/settings.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

// Calls the wait slots, the delay, the boxes, the log and the folder functions directly and checks
// them against what the test host recorded, such as boxes, beeps and the clock. The clock stands
// still unless a test moves it or gives it a step, so deadlines can be checked to the millisecond.
// The program handles text in code page 932 while the host records boxes in UTF-8, so the same
// text has different lengths on the two sides. Only the tests about frame time and the cursor run
// the frame loop.
const std::string kErrorTitle = U8(u8"エラー発生");

TEST(Wait, SlotsOutOfRangeAreReportedAndTouchNothing) {
  Program p;
  struct Case {
    int slot;
    bool setWait;
    const char8_t* text;
  };
  const Case cases[] = {
      {0, true, u8"zuSystem::SetWait : ウェイトNoが範囲外です"},
      {11, true, u8"zuSystem::SetWait : ウェイトNoが範囲外です"},
      {-3, false, u8"zuSystem::InitWait : ウェイトNoが範囲外です"},
      {11, false, u8"zuSystem::InitWait : ウェイトNoが範囲外です"},
  };
  // Slot 11 exists in the array, but SetWait and InitWait both refuse it. The marker shows that a
  // refused call writes nothing there.
  WaitSlots[11] = 1234;
  for (const Case& c : cases) {
    ErrorFlag = 0;
    std::size_t boxes = p.host.Boxes().size();
    int beeps = p.host.Beeps();
    int r = c.setWait ? zuSystem::SetWait(c.slot, 50) : zuSystem::InitWait(c.slot);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(p.host.Beeps(), beeps + 1);
    ASSERT_EQ(p.host.Boxes().size(), boxes + 1);
    EXPECT_EQ(p.host.Boxes().back().text, U8(c.text));
    EXPECT_EQ(p.host.Boxes().back().title, kErrorTitle);
    EXPECT_EQ(p.host.Boxes().back().icon, host::Icon::Warning);
  }
  EXPECT_EQ(WaitSlots[11], 1234u);
  EXPECT_EQ(WaitSlots[0], 0u);
}

TEST(Wait, ArmedSlotsReadOneFromTheirDeadlineAndDisarmedOnesWaitForEver) {
  Program p;
  p.host.SetClock(5000);
  EXPECT_EQ(zuSystem::SetWait(10, 0), 1);
  EXPECT_EQ(zuSystem::CheckWait(10), 1);
  EXPECT_EQ(zuSystem::SetWait(3, 200), 1);
  EXPECT_EQ(zuSystem::CheckWait(3), 0);
  // The deadline is 5000 + 200 = 5200, so 5199 still reads 0 and 5200 itself reads 1.
  p.host.AdvanceClock(199);
  EXPECT_EQ(zuSystem::CheckWait(3), 0);
  p.host.AdvanceClock(1);
  EXPECT_EQ(zuSystem::CheckWait(3), 1);
  EXPECT_EQ(zuSystem::CheckWait(3), 1);  // reading does not disarm

  EXPECT_EQ(zuSystem::InitWait(4), 1);
  EXPECT_EQ(zuSystem::CheckWait(4), 0);
  // A disarmed slot behaves like one with a far deadline, so it does read 1 once the clock gets
  // this high.
  p.host.SetClock(999999999);  // eleven and a half days after the system started
  EXPECT_EQ(zuSystem::CheckWait(4), 1);
  EXPECT_EQ(zuSystem::CheckWait(12), 0);
  EXPECT_EQ(zuSystem::CheckWait(-1), 0);
}

TEST(Wait, ResetInputDisarmsEverySlotAndEndsTextEntry) {
  Program p;
  zuSystem::SetWait(1, 0);
  zuSystem::BeginTextEntry();
  HeldKey = 'X';
  SysKeyMode = 2;
  FullScreenMode = 0;
  EXPECT_EQ(zuSystem::ResetInput(), 1);
  // Runs to 11, one past the last slot that SetWait takes.
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(WaitSlots[slot], kWaitDisarmed);
  EXPECT_EQ(TextEntryMode, 0);
  EXPECT_EQ(HeldKey, 0);
  EXPECT_EQ(SysKeyMode, 0);
}

TEST(Delay, WaitsPastTheDeadlineAndKeepsItOutOfTheNextFrameTime) {
  Program p;
  std::vector<float> frameTimes;
  DWORD before = 0, after = 0;
  p.host.SetOnPresent([&] { frameTimes.push_back(FrameTime); });
  p.CopyGameData();
  p.RunFrames(3, [&](int turn) {
    p.host.AdvanceClock(20);
    if (turn == 2) {
      // Delay waits for the clock to pass its deadline, so the clock has to move by itself here.
      // The step goes back to 0 afterwards so that the next frame is timed on a still clock.
      p.host.SetClockStep(1);
      before = p.host.Clock();
      // If Delay left the frame timer alone, the third frame would measure about 0.12 s: the 20 ms
      // advanced above plus these 100.
      zuSystem::Delay(100);
      after = p.host.Clock();
      p.host.SetClockStep(0);
    }
  });
  EXPECT_GT(after - before, 100u);
  ASSERT_EQ(frameTimes.size(), 3u);
  EXPECT_FLOAT_EQ(frameTimes[1], 0.02f);
  // After the delay only the time since it ended counts.
  EXPECT_LT(frameTimes[2], 0.005f);
}

TEST(Delay, ZeroReturnsOnceTheClockHasMoved) {
  Program p;
  p.host.SetClockStep(1);
  DWORD start = p.host.Clock();
  zuSystem::Delay(0);
  EXPECT_LE(p.host.Clock() - start, 4u);
  EXPECT_EQ(FrameTime, 0.0f);
}

TEST(Boxes, ShowMessageAddsALineEndAndAskYesNoTakesTheAnswer) {
  Program p;
  p.host.AnswerBoxes({host::Answer::Ok, host::Answer::No, host::Answer::Yes});
  zuSystem::ShowMessage("%d", 5);
  EXPECT_EQ(zuSystem::AskYesNo("again %s?", "now"), 0);
  EXPECT_EQ(zuSystem::AskYesNo("and?"), 1);
  ASSERT_EQ(p.host.Boxes().size(), 3u);
  EXPECT_EQ(p.host.Boxes()[0].text, "5\r\n");
  EXPECT_EQ(p.host.Boxes()[0].title, U8(u8"メッセージ"));
  EXPECT_EQ(p.host.Boxes()[0].icon, host::Icon::Warning);
  EXPECT_EQ(p.host.Boxes()[1].text, "again now?\r\n");
  EXPECT_EQ(p.host.Boxes()[1].buttons, host::Buttons::YesNo);
  EXPECT_EQ(p.host.Boxes()[1].icon, host::Icon::Question);
  EXPECT_EQ(p.host.Beeps(), 0);
}

TEST(Boxes, LongTextsAreCutToTheBuffersAtACharacterBoundary) {
  Program p;
  std::string longName(300, 'n');
  zuSystem::ReportError(longName.c_str(), "x");
  EXPECT_EQ(p.host.Boxes().back().text.size(), 255u);
  // 200 double-byte characters: the box keeps whole ones and the line end.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "あ";
  zuSystem::ShowMessage("%s", wide.c_str());
  std::string shown = p.host.Boxes().back().text;
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
  EXPECT_EQ((shown.size() - 2) % 3, 0u);  // whole characters (3 bytes each in UTF-8)
  // In code page 932, 126 characters take 252 bytes, and the line end makes 254. A 127th would
  // make 256 and leave no room for the closing null in 256 bytes.
  EXPECT_EQ((shown.size() - 2) / 3, 126u);
}

TEST(Boxes, AfterAQuestionTheCursorStaysVisibleUntilItIsOverThePicture) {
  Program p;
  std::vector<bool> visible;
  p.RunFrames(4, [&](int turn) {
    if (turn == 0) p.host.MoveMouse(10, 10);
    if (turn == 1) {
      zuSystem::AskYesNo("?");
      p.host.SetCursorPosition(-5, -5);  // the pointer was over the box, outside
    }
    if (turn == 2) p.host.MoveMouse(12, 12);
    // Recorded after the calls above: the question shows the cursor within its own turn, while the
    // move at turn 2 waits for its frame and counts at turn 3.
    visible.push_back(p.host.CursorVisible());
  });
  // Hidden over the picture, shown by the question and left shown outside,
  // hidden by the frame after the pointer came back over the picture.
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(CursorShown, 0);
}

TEST(Log, AppendsOneLineEachCallToDebugTxtInTheCurrentFolder) {
  Program p;
  EXPECT_EQ(zuSystem::Log("first %d", 1), 0);
  EXPECT_EQ(zuSystem::Log("second"), 0);
  EXPECT_EQ(p.ReadFile("DEBUG.TXT"), "first 1\nsecond\n");
}

TEST(Folder, TheExecutableFolderEndsInABackslash) {
  Program p;
  std::string expected = plat::WindowsPath(p.exeFolder) + "\\";
  char* first = zuSystem::GetExeFolder(0);
  EXPECT_EQ(std::string(first), expected);
  char* second = zuSystem::GetExeFolder(1);  // no redirect set
  // The pointers are equal because the result sits in one shared buffer; a caller that needs the
  // text across another call must copy it.
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::string(second), expected);
}

TEST(Folder, RedirectedFilesLiveInTheRedirectFolderUnderTheExecutablesFolderName) {
  Program p;
  std::strcpy(RedirectFolder, "S:\\saves");
  EXPECT_EQ(std::string(zuSystem::GetExeFolder(1)), "S:\\saves\\G\\");
  EXPECT_EQ(std::string(LastFolderName), "G\\");
  EXPECT_EQ(std::string(zuSystem::GetExeFolder(0)), plat::WindowsPath(p.exeFolder) + "\\");
}

TEST(Folder, AFolderNameWithABackslashTrailByteIsKeptWhole) {
  Program p;
  // 表 is 0x95 0x5C in code page 932.
  std::string folder = p.root + U8(u8"/A/表示");
  plat::CurrentSettings().moduleFile = folder + "/game";
  std::string got = zuSystem::GetExeFolder(0);
  EXPECT_EQ(got, plat::WindowsPath(folder) + "\\");
  std::strcpy(RedirectFolder, "R");
  // A search for backslashes byte by byte would stop at the 0x5C inside 表 and take only 示 as the
  // folder's name.
  EXPECT_EQ(std::string(zuSystem::GetExeFolder(1)), std::string("R\\") + "表示\\");
}

TEST(Folder, TheRedirectFileGivesTheFolderWithoutItsLineEndOrBackslash) {
  Program p;
  struct Case {
    const char* content;
    const char* folder;
  };
  // Only the first line counts, and a closing backslash goes with the line end. The last case ends
  // in 表, whose second byte is 0x5C, so trimming by bytes would cut the character in half.
  const Case cases[] = {
      {"D:\\games\\save\\\r\n", "D:\\games\\save"},
      {"D:\\games\\save\n", "D:\\games\\save"},
      {"D:\\games\\save", "D:\\games\\save"},
      {"D:\\表\r\nsecond line\r\n", "D:\\表"},
  };
  for (const Case& c : cases) {
    p.WriteFile("windows/redirect.txt", c.content);
    char* r = zuSystem::ReadRedirectFolder("redirect.txt");
    ASSERT_NE(r, nullptr) << c.content;
    EXPECT_EQ(std::string(r), c.folder);
  }
  // A missing file gives nullptr, and the empty RedirectFolder means that no redirect is set.
  EXPECT_EQ(zuSystem::ReadRedirectFolder("missing.txt"), nullptr);
  EXPECT_EQ(RedirectFolder[0], 0);
}

}  // namespace
