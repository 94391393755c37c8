// Keyboard and mouse through the window procedure and the polled readings,
// with input arriving from the test host between frames.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

// The callback runs before its frame, so input given in one turn first shows in the next turn's
// reading. A press reads as 1 once, then 3 while the key stays down, 2 once after the release and
// 0 while it is up.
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
  // Turn 4 reads 2 and presses again. Turn 5 then reads 3 and not 1, since no reading of 0 came
  // between the 2 and the new press.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 2, 3, 3, 2}));
}

TEST(GetKey, ReadsZeroDuringATransitionOrTextEntryAndOneAgainAfter) {
  Program p;
  int reading = 0;
  std::vector<int> seen;
  p.RunFrames(8, [&](int turn) {
    // The key goes down once and is not released in this test, so the second 1 comes from the end
    // of a forced 0 and not from another press.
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

TEST(GetKey, EveryStateThatOwnsTheKeysForcesZero) {
  Program p;
  // Plain function pointers are enough here, because the lambdas capture nothing and only write
  // the program's globals.
  const struct {
    const char* what;
    void (*enter)();
    void (*leave)();
  } owners[] = {
      {"closing transition", [] { TransitionStep = 3; }, [] { TransitionStep = 0; }},
      {"opening transition", [] { TransitionStep = 10; }, [] { TransitionStep = 0; }},
      {"overlay page", [] { OverlayShown = 1; }, [] { OverlayShown = 0; }},
      {"text entry", [] { TextEntryMode = 1; }, [] { TextEntryMode = 0; }},
  };
  std::vector<std::vector<int>> seen(std::size(owners));
  std::size_t i = 0;
  int reading = 0, phase = 0;
  // One turn for the press and four for each owner: 4 x 4 + 1 = 17. The owner index and the phase
  // live outside the callback, so they carry over from turn to turn.
  p.RunFrames(4 * static_cast<int>(std::size(owners)) + 1, [&](int turn) {
    if (turn == 0) p.host.PressKey('K');
    if (turn == 0 || i >= std::size(owners)) return;
    // Per owner: read held, read under the owner, read under it again, read after.
    if (phase == 1) owners[i].enter();
    if (phase == 3) owners[i].leave();
    zuSystem::GetKey('K', &reading);
    seen[i].push_back(reading);
    if (++phase == 4) {
      phase = 0;
      ++i;
    }
  });
  // Only the first owner starts on a fresh press and reads 1. The key stays down throughout, and
  // each owner's last reading has already used up the 1, so the next owner starts at 3.
  for (std::size_t k = 0; k < std::size(owners); ++k) {
    SCOPED_TRACE(owners[k].what);
    // A key held across the owner's end reads as a new press.
    EXPECT_EQ(seen[k], (std::vector<int>{k == 0 ? 1 : 3, 0, 0, 1}));
  }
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
      // Releasing B empties HeldKey and does not fall back to A, although A is still down.
      // PressedKey keeps the last press after its release, so code that needs the true state of a
      // key has to ask for that key.
      EXPECT_EQ(HeldKey, 0);
      EXPECT_EQ(PressedKey, 'B');
      EXPECT_TRUE(GetKeyState('A') & 0x80);
    }
  });
}

TEST(HeldKey, EndsWhenTheKeyComesUpAsASystemKeyToo) {
  Program p;
  std::vector<int> held;
  p.RunFrames(6, [&](int turn) {
    if (turn == 0) zuSystem::SetSysKeyMode(2);
    if (turn == 1) p.host.PressKey(VK_F10);  // a system key, taken in mode 2
    if (turn == 2) p.host.ReleaseKey(VK_F10);
    if (turn == 3) {
      p.host.PressKey('X');
      p.host.PressKey(VK_MENU);
      p.host.ReleaseKey('X');  // up while Alt is down: a system key's release
      p.host.ReleaseKey(VK_MENU);
    }
    // This runs after the turn's input was queued but before the frame takes it in. F10 pressed in
    // turn 1 is therefore seen at index 2, even though its release has been queued by then.
    held.push_back(HeldKey);
  });
  // Index 4 covers the Alt case: if a release arriving as a system key were passed over, X would
  // still be in HeldKey there.
  EXPECT_EQ(held, (std::vector<int>{0, 0, VK_F10, 0, 0, 0}));
}

TEST(SysKeyMode, DecidesWhichSystemKeysAreTaken) {
  Program p;
  // One row for each mode: what HeldKey holds after F10, after Alt alone, and after X pressed with
  // Alt down. Mode 2 takes F10 and Alt+X but not Alt by itself, modes 1 and 7 take all three, and
  // mode 0 takes none.
  struct Case {
    int mode;
    int f10, alt, altX;  // HeldKey after each press, 0 when swallowed
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {2, VK_F10, 0, 'X'},
      {1, VK_F10, VK_MENU, 'X'},
      {7, VK_F10, VK_MENU, 'X'},
  };
  std::vector<std::vector<int>> seen(std::size(cases));
  p.RunFrames(4 * static_cast<int>(std::size(cases)), [&](int turn) {
    std::size_t i = static_cast<std::size_t>(turn / 4);
    if (i >= std::size(cases)) return;
    // Each reading belongs to the press made in the turn before, so the first turn of a row has
    // nothing to read.
    if (turn % 4 != 0) seen[i].push_back(HeldKey);
    // Cleared before the next press, so that a swallowed key reads as 0 and not as the key left
    // from the step before.
    HeldKey = 0;
    switch (turn % 4) {
      case 0:
        zuSystem::SetSysKeyMode(cases[i].mode);
        p.host.TapKey(VK_F10);
        p.host.PressKey(VK_F10);
        break;
      case 1:
        // F10 is released before Alt goes down, and Alt then stays down through the next turn, so
        // that X arrives as a system key.
        p.host.ReleaseKey(VK_F10);
        p.host.PressKey(VK_MENU);
        break;
      case 2: p.host.PressKey('X'); break;
      case 3:
        p.host.ReleaseKey('X');
        p.host.ReleaseKey(VK_MENU);
        break;
    }
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].mode);
    EXPECT_EQ(seen[i], (std::vector<int>{cases[i].f10, cases[i].alt, cases[i].altX}));
  }
}

// The messages go straight to the window procedure without the loop running, so a window must be
// created first. The extra key's code, 257, lies above the one-byte key codes and cannot be
// mistaken for a real key.
TEST(HotKeys, MapToTheSnapshotKeyAndACodeAboveTheKeyRange) {
  Program p;
  CreateProgramWindow();
  struct Case {
    const char* what;
    WPARAM id;
    int text, overlay;
    int held, scroll;
  };
  const Case cases[] = {
      {"snapshot", 0xBF01, 0, 0, VK_SNAPSHOT, 0},
      {"extra", 0xBF02, 0, 0, 257, 0},
      {"another id", 0xBF03, 0, 0, 0, 0},
      {"in text entry", 0xBF01, 1, 0, 0, 0},
      {"over the overlay", 0xBF02, 0, 1, 0, 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so that a code left by an earlier row cannot pass for this row's
    // result.
    HeldKey = PressedKey = ScrollKey = 0;
    TextEntryMode = c.text;
    OverlayShown = c.overlay;
    EXPECT_EQ(zuSystem::WindowProc(MainWindow, WM_HOTKEY, c.id, 0), 0);
    EXPECT_EQ(HeldKey, c.held);
    EXPECT_EQ(PressedKey, c.held);
    EXPECT_EQ(ScrollKey, c.scroll);
  }
  // The last row leaves OverlayShown at 1, and these are globals, so both are put back.
  TextEntryMode = OverlayShown = 0;
}

TEST(WaitKey, ANewerPressCancelsTheWaitUnlessTheKeyIsAlreadyUp) {
  Program p;
  // The list ends at 0. The code 2 is answered by the right button, as the last case shows.
  const int codes[] = {VK_RETURN, 2, 0};
  struct Case {
    const char* what;
    std::function<void(int step)> input;  // before each of four calls
    std::vector<int> results;
  };
  const Case cases[] = {
      {"replaced while held",
       [&](int step) {
         if (step == 1) p.host.PressKey(VK_RETURN);
         if (step == 2) p.host.PressKey('A');
         if (step == 3) {
           p.host.ReleaseKey('A');
           p.host.ReleaseKey(VK_RETURN);
         }
       },
       {0, 0, 0, 0}},
      {"replaced and up by the same call",
       [&](int step) {
         if (step == 1) p.host.PressKey(VK_RETURN);
         if (step == 2) {
           p.host.TapKey('A');
           p.host.ReleaseKey(VK_RETURN);
         }
       },
       {0, 0, VK_RETURN, 0}},
      {"the right button",
       [&](int step) {
         if (step == 1) p.host.PressButton(host::MouseButton::Right, 5, 5);
         if (step == 2) p.host.ReleaseButton(host::MouseButton::Right, 5, 5);
       },
       {0, 0, 2, 0}},
  };
  std::vector<std::vector<int>> seen(std::size(cases));
  p.RunFrames(4 * static_cast<int>(std::size(cases)), [&](int turn) {
    std::size_t i = static_cast<std::size_t>(turn / 4);
    if (i >= std::size(cases)) return;
    // Each case starts with no wait under way and no earlier press left to match.
    if (turn % 4 == 0) WaitKeyState = PressedKey = PressedButton = 0;
    // The call comes before the turn's input, so what step 1 does can first affect the second
    // result. In the second case, Return goes down in step 1 and comes up in step 2 along with a
    // tap of A, and the third call returns Return. In the first case, a call finds Return still
    // down after the newer A, and the wait is lost for good.
    seen[i].push_back(zuSystem::WaitKey(codes));
    cases[i].input(turn % 4 + 1);
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(seen[i], cases[i].results);
  }
}

TEST(WaitKey, ReturnsTheCodeOnceAfterPressAndRelease) {
  Program p;
  const int codes[] = {VK_RETURN, 1, 0};
  std::vector<int> results;
  p.RunFrames(7, [&](int turn) {
    if (turn == 1) p.host.TapKey(VK_RETURN);                       // both between two calls
    if (turn == 3) p.host.Click(host::MouseButton::Left, 50, 50);  // a left click returns 1
    // The tap queued in turn 1 is not seen by this turn's call. It is returned in turn 2 and not
    // again in turn 3, so a caller gets each press once.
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
      // Unlike the pressed flag, this one outlives the frame that set it.
      EXPECT_EQ(MouseLeftClicked, 1);
      EXPECT_EQ(MouseLeftDown, 0);
      EXPECT_EQ(MouseX, 30);
      EXPECT_EQ(MouseY, 40);
      p.host.PressButton(host::MouseButton::Left, 30, 40);
    }
  });
}

TEST(Mouse, MovementIsThePositionLessTheOneAtTheEndOfThePreviousFrame) {
  Program p;
  std::vector<std::pair<int, int>> moves;
  p.RunFrames(5, [&](int turn) {
    // Turn 1 is left out because its movement depends on where the pointer was before the test.
    if (turn >= 2) moves.emplace_back(MouseMoveX, MouseMoveY);
    if (turn == 0) p.host.MoveMouse(100, 100);
    if (turn == 1) p.host.MoveMouse(90, 130);   // left and down
    if (turn == 2) p.host.MoveMouse(95, 120);   // right and up
  });
  // From (100, 100) to (90, 130) is (-10, 30), then to (95, 120) is (5, -10). A frame without
  // movement gives zero, so the difference does not linger.
  const std::vector<std::pair<int, int>> want{{-10, 30}, {5, -10}, {0, 0}};
  EXPECT_EQ(moves, want);
}

TEST(Cursor, FullScreenHidesItUnlessAMessageBoxIsOpen) {
  Program p;
  std::vector<bool> visible;
  p.RunFrames(4, [&](int turn) {
    // Turn 1 still sees the cursor although full screen was set in turn 0. It changes only after
    // the mouse moves, which is why the test moves it both times.
    visible.push_back(p.host.CursorVisible());
    if (turn == 0) FullScreenMode = 1;
    if (turn == 1) p.host.MoveMouse(10, 10);
    if (turn == 2) {
      MessageBoxOpen = 1;
      p.host.MoveMouse(11, 10);
    }
    if (turn == 3) {
      MessageBoxOpen = 0;
      FullScreenMode = 0;
    }
  });
  EXPECT_EQ(visible, (std::vector<bool>{true, true, false, true}));
}

TEST(Mouse, OneFrameFlagsAreSetDuringTheFrame) {
  Program p;
  p.CopyGameData();
  std::vector<int> pressed, dbl;
  // The flags are cleared before the next callback, so they are sampled while the frame is being
  // presented. Index 1 is the frame that took in the clicks of turn 1.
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
  // Stops the test before the indexing below could run past the end. Both vectors grow together,
  // so one check covers both.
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
      // The held button works like HeldKey: it follows the last button pressed, so the left
      // release clears it while the right one is still down. PressedButton keeps the left button's
      // code, 1.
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
      // In text entry the click and the key go to TextModeClick and TextKey, and the usual flags
      // stay at 0.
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
  // A position arrives as a 16-bit word, and a word above 32768 has 65536 taken off: 32769 becomes
  // -32767 and -1, sent as 65535, comes back as -1. Exactly 32768 stays positive.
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
  // Shows that all three rows were checked, since the checks run inside the callback.
  EXPECT_EQ(i, 3);
}

TEST(Window, EscapeInTextEntryDoesNotQuitButWithTheOverlayShownItDoes) {
  Program p;
  // Starts at a value the test does not expect, so it fails if turn 1 is never reached.
  int closeStateInTextEntry = -1;
  // No frame count is given: the second Escape has to end the loop by itself.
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
      // Both taps fall within one frame and are still counted separately.
      EXPECT_EQ(zuSystem::GetKeyCount(), 2);
      EXPECT_EQ(ShiftToggle, 1);
    }
  });
}

// Losing activation shows the system cursor for the other programs, once:
// in full screen, where the loop leaves the cursor alone, it stays shown, and
// a second loss does not raise the display count again.
TEST(Cursor, LosingActivationShowsTheCursorOnce) {
  Program p;
  std::vector<bool> visible;
  p.RunFrames(5, [&](int turn) {
    visible.push_back(p.host.CursorVisible());
    if (turn == 0) p.host.MoveMouse(10, 10);  // over the picture: hidden
    if (turn == 1) {
      FullScreenMode = 1;
      p.host.Focus(false);
    }
    if (turn == 2) {
      EXPECT_EQ(CursorShown, 1);
      p.host.Focus(false);
    }
    if (turn == 3) FullScreenMode = 0;  // the loop hides it again, once
  });
  // The last false proves the single raise. A second one would have left the display count one
  // higher, and the loop's one hide in turn 4 would not have been enough to hide the cursor.
  EXPECT_EQ(visible, (std::vector<bool>{true, false, true, true, false}));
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
      // A failed ASSERT leaves only this callback, not the test, but it keeps the lines below from
      // reading an empty optional.
      ASSERT_TRUE(p.host.CursorConfinement().has_value());
      EXPECT_EQ(p.host.CursorConfinement()->left, 100);
      // The window's top at 50 plus the screen height of 600.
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
