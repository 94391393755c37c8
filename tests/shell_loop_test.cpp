// Start-up, the window, the main loop's frame and scene bookkeeping, and the
// roads to shutdown, through the real WinMain on the test host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <ostream>

#include "draw/zuDraw.h"
#include "game/block.h"
#include "platform/ddraw/surface.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

TEST(Startup, OpensTheCaptionedWindowCentredWithAnExactClientArea) {
  Program p;
  p.CopyGameData();
  p.host.DisplaySettings().screenWidth = 1024;
  p.host.DisplaySettings().screenHeight = 768;
  int result = p.RunFrames(1, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::strlen(AppCaption), 48u);
  const auto& w = p.host.Window();
  EXPECT_EQ(w.spec.captionUtf8, U8(u8"もくもくばこ（まだ切替が出来てねぇよバカヤロウ）"));
  EXPECT_EQ(w.spec.clientWidth, 800);
  EXPECT_EQ(w.spec.clientHeight, 600);
  // Outer 806 x 625 centred: (1024 - 806) / 2 = 109 and (768 - 625) / 2 = 71,
  // then the frame of 3 and the caption of 19.
  EXPECT_EQ(w.spec.clientX, 112);
  EXPECT_EQ(w.spec.clientY, 93);
  EXPECT_TRUE(w.spec.framed);
  EXPECT_FALSE(w.topmost);
  EXPECT_EQ(w.iconWidth, 0);  // the tests' executable has no icon resource
}

TEST(Startup, OnASmallScreenTheWindowStartsAtANegativePositionHalvedTowardZero) {
  Program p;
  p.host.DisplaySettings().screenWidth = 640;
  p.host.DisplaySettings().screenHeight = 480;
  p.RunFrames(1, nullptr);
  // (640 - 806) / 2 = -83, (480 - 625) / 2 = -72.
  EXPECT_EQ(p.host.Window().spec.clientX, -83 + 3);
  EXPECT_EQ(p.host.Window().spec.clientY, -72 + 22);
  EXPECT_EQ(WindowLeft, -80);
  EXPECT_EQ(WindowTop, -50);
}

TEST(Startup, ASecondCopyFindsTheMutexTakenAndOpensNoWindow) {
  Program p;
  std::string name = std::string(AppCaption) + ":ZuMutex";
  HANDLE other = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(p.Run(nullptr), 0);
  EXPECT_FALSE(p.host.Window().everOpened);
  EXPECT_EQ(p.host.Turns(), 0);
  CloseHandle(other);
}

TEST(Frame, TheFirstSceneFrameSeesSceneChangedAndTheSecondDoesNot) {
  Program p;
  p.CopyGameData();
  std::vector<int> seen;
  p.host.SetOnPresent([&] { seen.push_back(SceneChanged); });
  p.RunFrames(3, nullptr);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[2], 0);
}

TEST(Frame, WritingCurrentSceneChangesSceneOnTheNextFrameOnly) {
  Program p;
  std::vector<int> changed;
  p.RunFrames(5, [&](int turn) {
    changed.push_back(SceneChanged);
    if (turn == 2) CurrentScene = 1;  // the same value: nothing happens
    if (turn == 3) CurrentScene = 2;
  });
  // Before frames 1..5: the value the previous frame left.
  EXPECT_EQ(changed, (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(PreviousScene, 2);
}

TEST(Frame, AClosingTransitionRunsInsteadOfTheSceneAndThenSwitchesToNextScene) {
  Program p;
  p.CopyGameData();
  std::vector<float> y;
  std::vector<int> steps;
  p.RunFrames(16, [&](int turn) {
    p.host.AdvanceClock(100);
    y.push_back(Blocks[0].y);
    steps.push_back(TransitionStep);
    if (turn == 3) {
      NextScene = 0;
      zuDraw::StartCloseTransition();
    }
  });
  // The block falls while the scene runs (after its first frame) ...
  EXPECT_LT(y[2], y[3]);
  // ... stands still during the ten transition frames 4 to 13 and after
  // them, since no scene follows.
  for (int i = 4; i < 16; ++i) EXPECT_EQ(y[i], y[3]) << i;
  EXPECT_EQ(steps[4], 2);
  EXPECT_EQ(steps[12], 10);
  EXPECT_EQ(steps[13], 0);
  EXPECT_EQ(CurrentScene, 0);
}

// A stall of 700 ms (a box being read, the window inactive) and 16 ms before
// each frame: the frame after a stall measures 0.716 s unless the stall's
// end reset the frame timer, when it measures 0.
TEST(Frame, FrameTimeIsResetAfterBoxesActivationAndStartUpButNotAfterAnErrorReport) {
  Program p;  // no pictures: GameInit's two error boxes stall the start-up
  constexpr std::uint32_t kStall = 700;
  p.host.SetOnBox([&] { p.host.AdvanceClock(kStall); });
  struct Case {
    const char* what;
    std::function<void()> stall;
    float frameTime;
  };
  const Case cases[] = {
      {"start-up", [] {}, 0.016f},
      {"error report", [] { zuSystem::ReportError("x", "y"); }, 0.716f},
      {"message", [] { zuSystem::ShowMessage("m"); }, 0.0f},
      {"question", [] { zuSystem::AskYesNo("q"); }, 0.0f},
      // The window procedure gets the activation as the platform sends it.
      {"activation", [&] { p.host.AdvanceClock(kStall); zuSystem::WindowProc(MainWindow, WM_ACTIVATEAPP, TRUE, 0); }, 0.0f},
      {"deactivation", [&] { zuSystem::WindowProc(MainWindow, WM_ACTIVATEAPP, FALSE, 0); p.host.AdvanceClock(kStall); }, 0.716f},
      {"plain frame", [] {}, 0.016f},
  };
  std::vector<float> seen;
  p.RunFrames(static_cast<int>(std::size(cases)) + 1, [&](int turn) {
    if (turn > 0) seen.push_back(FrameTime);
    if (turn >= static_cast<int>(std::size(cases))) return;
    p.host.AdvanceClock(16);
    cases[turn].stall();
  });
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_FLOAT_EQ(seen[i], cases[i].frameTime) << cases[i].what;
}

TEST(Frame, BlinkIsOnForASecondAndOffForAFifth) {
  Program p;
  std::vector<int> blink;
  p.RunFrames(30, [&](int) {
    blink.push_back(BlinkOn);
    p.host.AdvanceClock(100);
  });
  // Frame n runs at n x 100 ms: off at 1000 ms, on again at 1200 ms, off at
  // 2200 ms.
  EXPECT_EQ(blink[9], 1);
  EXPECT_EQ(blink[10], 0);
  EXPECT_EQ(blink[11], 0);
  EXPECT_EQ(blink[12], 1);
  EXPECT_EQ(blink[21], 1);
  EXPECT_EQ(blink[22], 0);
}

TEST(Frame, TheSystemCursorHidesOverThePictureAndShowsElsewhere) {
  Program p;
  std::vector<bool> visible;
  p.RunFrames(4, [&](int turn) {
    visible.push_back(p.host.CursorVisible());
    if (turn == 0) p.host.MoveMouse(10, 10);
    if (turn == 2) p.host.SetCursorPosition(-5, -5);
  });
  EXPECT_EQ(visible, (std::vector<bool>{true, false, false, true}));
}

struct ShutdownRoad {
  const char* name;
  void (*end)(host::TestHost&);
};
void PrintTo(const ShutdownRoad& c, std::ostream* out) { *out << c.name; }

class Shutdown : public ::testing::TestWithParam<ShutdownRoad> {};

TEST_P(Shutdown, ReleasesEveryModuleOnceAndEndsTheLoop) {
  Program p;
  p.CopyGameData();
  int result = p.Run([&](int turn) {
    if (turn == 2) GetParam().end(p.host);
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(p.host.RanOutOfTurns());
  EXPECT_EQ(ShutdownDone, 1);
  EXPECT_EQ(CloseState, 2);
  EXPECT_EQ(DirectDraw, nullptr);
  EXPECT_TRUE(plat::AllSurfaces().empty());
  EXPECT_EQ(TextLogFont, nullptr);
  EXPECT_EQ(InstanceMutex, nullptr);
  EXPECT_FALSE(p.host.Window().open);
  for (const DrawObject& o : DrawObjectTable) EXPECT_EQ(o.surface, nullptr);
  // A later copy can start: the mutex is gone.
  HANDLE again = CreateMutexA(nullptr, TRUE, (std::string(AppCaption) + ":ZuMutex").c_str());
  EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(again);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, Shutdown,
    ::testing::Values(ShutdownRoad{"CloseButton", [](host::TestHost& h) { h.RequestClose(); }},
                      ShutdownRoad{"Escape", [](host::TestHost& h) { h.TapKey(VK_ESCAPE); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shutdown, AltF4DoesNotCloseWhileSystemKeysAreSwallowed) {
  Program p;
  p.RunFrames(5, [&](int turn) {
    if (turn == 1) {
      p.host.PressKey(VK_MENU);
      p.host.PressKey(VK_F4);
      p.host.ReleaseKey(VK_F4);
      p.host.ReleaseKey(VK_MENU);
    }
    if (turn == 3) {
      EXPECT_EQ(CloseState, 0);
    }
  });
  EXPECT_EQ(p.host.Turns(), 6);  // ran to the Escape at the end
}

// Quit releases the confinement, the font record, the display and the mutex,
// in that order, and only then posts WM_CLOSE.
TEST(Shutdown, QuitReleasesInItsOrder) {
  Program p;
  CreateProgramWindow();
  FullScreenMode = 1;  // so that releasing the display leaves full screen, which the host sees
  ASSERT_EQ(zuDraw::Screen(800, 600, 1), 1);
  InstanceMutex = CreateMutexA(nullptr, TRUE, "order");
  struct Seen {
    std::string what;
    bool font, display, mutex;
    int closeState;
  };
  std::vector<Seen> seen;
  p.host.SetOnRelease([&](const char* what) {
    seen.push_back({what, TextLogFont != nullptr, FrontSurface != nullptr, InstanceMutex != nullptr,
                    CloseState});
  });
  EXPECT_EQ(zuSystem::Quit(), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].what, "unconfine");  // first: everything still there
  EXPECT_TRUE(seen[0].font);
  EXPECT_TRUE(seen[0].display);
  EXPECT_TRUE(seen[0].mutex);
  EXPECT_EQ(seen[1].what, "leave full screen");  // the font record went before the display
  EXPECT_FALSE(seen[1].font);
  EXPECT_TRUE(seen[1].mutex);
  EXPECT_EQ(seen[1].closeState, 0);
  EXPECT_EQ(InstanceMutex, nullptr);
  EXPECT_EQ(DirectDraw, nullptr);
  EXPECT_EQ(CloseState, 2);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_CLOSE);
}

TEST(Shutdown, QuitTwiceDoesTheWorkOnce) {
  Program p;
  p.CopyGameData();
  HANDLE held = nullptr;
  p.RunFrames(2, [&](int turn) {
    if (turn == 1) {
      EXPECT_EQ(zuSystem::Quit(), 1);
      EXPECT_EQ(DirectDraw, nullptr);
      // What a second run of the work would release again.
      ASSERT_EQ(zuDraw::Screen(800, 600, 1), 1);
      zuSystem::ClipCursorRect(0, 0, 10, 10);
      held = InstanceMutex = CreateMutexA(nullptr, TRUE, "another");
      CloseState = 0;
      EXPECT_EQ(zuSystem::Quit(), 1);
      EXPECT_NE(DirectDraw, nullptr);
      EXPECT_NE(TextLogFont, nullptr);
      EXPECT_TRUE(p.host.CursorConfinement().has_value());
      EXPECT_EQ(InstanceMutex, held);
      EXPECT_EQ(CloseState, 0);
      CloseState = 2;
    }
  });
  EXPECT_FALSE(p.host.Window().open);
  zuDraw::ReleaseScreen();
  zuFont::ReleaseFontBuffer();
  CloseHandle(held);
}

}  // namespace
