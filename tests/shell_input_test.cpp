// Keyboard and mouse through the window procedure and the polled readings,
// with input arriving from the test host between frames.
#include <gtest/gtest.h>

#include <vector>

#include "draw/zuDraw.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

TEST(GetKey, ReadsPressHeldReleaseAndUp) {
  Program p;
  int reading = 0;
  std::vector<int> seen;
  p.RunFrames(8, [&](int turn) {
    if (turn > 0) {
      zuSystem::GetKey('A', &reading);
      seen.push_back(reading);
    }
    if (turn == 1) p.host.PressKey('A');
    if (turn == 3) p.host.ReleaseKey('A');
    if (turn == 4) p.host.PressKey('A');  // down again right after the 2
    if (turn == 6) p.host.ReleaseKey('A');
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 2, 3, 3, 2}));
}

TEST(GetKey, ReadsZeroDuringATransitionOrTextEntryAndOneAgainAfter) {
  Program p;
  int reading = 0;
  std::vector<int> seen;
  p.RunFrames(8, [&](int turn) {
    if (turn == 0) p.host.PressKey(VK_SPACE);
    if (turn == 1) zuDraw::StartOpenTransition();
    if (turn == 2) TransitionStep = 0;  // the transition ends, the key is still down
    if (turn == 4) zuSystem::BeginTextEntry();
    if (turn == 5) TextEntryMode = 0;
    if (turn >= 1) {
      zuSystem::GetKey(VK_SPACE, &reading);
      seen.push_back(reading);
    }
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 0, 1, 3, 3}));
}

TEST(HeldKey, TracksOnlyTheLastKeyPressed) {
  Program p;
  p.RunFrames(3, [&](int turn) {
    if (turn == 0) {
      p.host.PressKey('A');
      p.host.PressKey('B');
      p.host.ReleaseKey('B');
    }
    if (turn == 1) {
      EXPECT_EQ(HeldKey, 0);
      EXPECT_EQ(PressedKey, 'B');
      EXPECT_TRUE(GetKeyState('A') & 0x80);
    }
  });
}

TEST(WaitKey, ReturnsTheCodeOnceAfterPressAndRelease) {
  Program p;
  const int codes[] = {VK_RETURN, 1, 0};
  std::vector<int> results;
  p.RunFrames(7, [&](int turn) {
    if (turn == 1) p.host.TapKey(VK_RETURN);                       // both between two calls
    if (turn == 3) p.host.Click(host::MouseButton::Left, 50, 50);  // a left click returns 1
    results.push_back(zuSystem::WaitKey(codes));
  });
  EXPECT_EQ(results, (std::vector<int>{0, 0, VK_RETURN, 0, 1, 0, 0}));
}

TEST(WaitKey, AKeyHeldWhenWaitingBeginsArmsOnlyAfterItsRelease) {
  Program p;
  const int codes[] = {VK_RETURN, 1, 0};
  std::vector<int> results;
  p.RunFrames(6, [&](int turn) {
    if (turn == 0) p.host.PressKey(VK_RETURN);
    if (turn == 3) p.host.ReleaseKey(VK_RETURN);
    if (turn >= 1) results.push_back(zuSystem::WaitKey(codes));
  });
  // Held: not armed. Released: armed, and the press still in PressedKey matches.
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, VK_RETURN, 0}));
}

TEST(Mouse, PressedLastsOneFrameAndDownFollowsTheButton) {
  Program p;
  p.RunFrames(4, [&](int turn) {
    if (turn == 0) {
      p.host.MoveMouse(30, 40);
      p.host.Click(host::MouseButton::Left, 30, 40);
    }
    if (turn == 1) {
      // The frame after the click saw it; the loop cleared the one-frame flag.
      EXPECT_EQ(MouseLeftPressed, 0);
      EXPECT_EQ(MouseLeftClicked, 1);
      EXPECT_EQ(MouseLeftDown, 0);
      EXPECT_EQ(MouseX, 30);
      EXPECT_EQ(MouseY, 40);
      p.host.PressButton(host::MouseButton::Left, 30, 40);
    }
  });
}

TEST(Mouse, OneFrameFlagsAreSetDuringTheFrame) {
  Program p;
  p.CopyGameData();
  std::vector<int> pressed, dbl;
  p.host.SetOnPresent([&] {
    pressed.push_back(MouseLeftPressed);
    dbl.push_back(MouseLeftDoubleClick);
  });
  p.RunFrames(4, [&](int turn) {
    if (turn == 1) {
      p.host.Click(host::MouseButton::Left, 5, 5);
      p.host.Click(host::MouseButton::Left, 5, 5);  // within the double-click time
    }
  });
  ASSERT_GE(pressed.size(), 3u);
  EXPECT_EQ(pressed[0], 0);
  EXPECT_EQ(pressed[1], 1);
  EXPECT_EQ(pressed[2], 0);
  EXPECT_EQ(dbl[1], 1);
  EXPECT_EQ(dbl[2], 0);
}

TEST(Mouse, ReleasingTheLeftButtonWhileTheRightIsHeldLeavesNoButtonHeld) {
  Program p;
  p.RunFrames(3, [&](int turn) {
    if (turn == 0) {
      p.host.PressButton(host::MouseButton::Right, 1, 1);
      p.host.Click(host::MouseButton::Left, 1, 1);
    }
    if (turn == 1) {
      EXPECT_EQ(MouseRightDown, 1);
      EXPECT_EQ(MouseButtonHeld, 0);
      EXPECT_EQ(PressedButton, 1);
    }
  });
}

TEST(Mouse, TextEntryKeepsTheMouseFlagsStill) {
  Program p;
  p.RunFrames(3, [&](int turn) {
    if (turn == 0) {
      zuSystem::BeginTextEntry();
      p.host.PressButton(host::MouseButton::Left, 1, 1);
      p.host.PressKey('Q');
    }
    if (turn == 1) {
      EXPECT_EQ(MouseLeftClicked, 0);
      EXPECT_EQ(TextModeClick, 1);
      EXPECT_EQ(TextKey, 'Q');
      EXPECT_EQ(HeldKey, 0);
    }
  });
}

TEST(Window, MoveTakesSixteenBitWordsAboveHalfAsNegative) {
  Program p;
  struct Case {
    int x, y, left, top;
  };
  const Case cases[] = {{-10, 20, -10, 20}, {32768, 0, 32768, 0}, {32769, -1, -32767, -1}};
  int i = 0;
  p.RunFrames(4, [&](int turn) {
    if (turn > 0) {
      const Case& c = cases[i++];
      EXPECT_EQ(WindowLeft, c.left) << turn;
      EXPECT_EQ(WindowTop, c.top) << turn;
    }
    if (turn < 3) p.host.MoveWindowTo(cases[turn].x, cases[turn].y);
  });
  EXPECT_EQ(i, 3);
}

TEST(Window, EscapeInTextEntryDoesNotQuitButWithTheOverlayShownItDoes) {
  Program p;
  int closeStateInTextEntry = -1;
  p.Run([&](int turn) {
    if (turn == 0) {
      zuSystem::BeginTextEntry();
      p.host.TapKey(VK_ESCAPE);
    }
    if (turn == 1) {
      closeStateInTextEntry = CloseState;
      zuSystem::EndTextEntry();
      OverlayShown = 1;
      p.host.TapKey(VK_ESCAPE);
    }
  });
  EXPECT_EQ(closeStateInTextEntry, 0);
  EXPECT_EQ(CloseState, 2);
  EXPECT_EQ(ScrollKey, 0);  // released again
}

TEST(Keys, CountKeyCountsReleasesAndShiftTogglesOnRelease) {
  Program p;
  p.RunFrames(3, [&](int turn) {
    if (turn == 0) {
      zuSystem::CountKey('Z');
      p.host.TapKey('Z');
      p.host.TapKey('Z');
      p.host.PressKey(VK_SHIFT, 0x2A);
      p.host.ReleaseKey(VK_SHIFT, 0x2A);
    }
    if (turn == 1) {
      EXPECT_EQ(zuSystem::GetKeyCount(), 2);
      EXPECT_EQ(ShiftToggle, 1);
    }
  });
}

TEST(Cursor, ConfinementFollowsTheWindowWhenAsked) {
  Program p;
  p.RunFrames(3, [&](int turn) {
    if (turn == 0) {
      CursorClipMode = 1;
      ScreenWidth = 800;
      ScreenHeight = 600;
      p.host.MoveWindowTo(100, 50);
    }
    if (turn == 1) {
      ASSERT_TRUE(p.host.CursorConfinement().has_value());
      EXPECT_EQ(p.host.CursorConfinement()->left, 100);
      EXPECT_EQ(p.host.CursorConfinement()->bottom, 650);
      EXPECT_EQ(zuSystem::IsCursorClipped(), 1);
      p.host.Focus(false);
    }
    if (turn == 2) {
      EXPECT_FALSE(p.host.CursorConfinement().has_value());
    }
  });
  EXPECT_FALSE(p.host.CursorConfinement().has_value());  // released at shutdown
}

}  // namespace
