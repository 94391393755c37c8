// The block game end to end: scripted keys and clock moves through the real
// loop, checked on the game's state and on the presented picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/zuDraw.h"
#include "game/block.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

struct Game : ::testing::Test {
  Game() { p.CopyGameData(); }
  Program p;
};

// The 565 pixel of a game picture, widened as the window shows it.
std::uint32_t Shown(std::uint32_t p565) {
  unsigned r = p565 >> 11 & 31, g = p565 >> 5 & 63, b = p565 & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

TEST_F(Game, ABlockStartsStillThenFallsAHundredPixelsASecond) {
  std::vector<float> y;
  p.RunFrames(6, [&](int turn) {
    if (turn > 0) y.push_back(Blocks[0].y);
    p.host.AdvanceClock(100);
  });
  EXPECT_EQ(Blocks[0].x, 360.0f);
  const float expected[] = {-40, -30, -20, -10, 0};
  ASSERT_EQ(y.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(y[i], expected[i], 1e-4) << i;
  EXPECT_EQ(Blocks[0].xn, 0);
  EXPECT_EQ(Blocks[0].fl, 1);
  EXPECT_EQ(Blocks[1].fl, 0);
  EXPECT_EQ(n_fl, 1);
}

TEST_F(Game, DownDoublesTheSpeedFromTheNextFrameAndReleasingItHalvesItLikewise) {
  std::vector<float> y;
  p.RunFrames(9, [&](int turn) {
    if (turn > 0) y.push_back(Blocks[0].y);
    if (turn == 2) p.host.PressKey(VK_DOWN);
    if (turn == 5) p.host.ReleaseKey(VK_DOWN);
    p.host.AdvanceClock(100);
  });
  // Frame 3 reads Down as 1: it moves at 100, then sets 200. Frames 4 to 7
  // move at 200; frame 6 reads 2 and keeps it; frame 7 reads 0 and sets 100
  // after its move.
  const float expected[] = {-40, -30, -20, 0, 20, 40, 60, 70};
  ASSERT_EQ(y.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(y[i], expected[i], 1e-4) << i;
}

TEST_F(Game, DownHeldAcrossALandingLeavesTheNextBlockStillUntilItIsReleased) {
  std::vector<float> first, next;
  p.RunFrames(14, [&](int turn) {
    if (turn > 0) {
      first.push_back(Blocks[0].y);
      next.push_back(Blocks[1].y);
    }
    if (turn == 1) p.host.PressKey(VK_DOWN);
    if (turn == 10) p.host.ReleaseKey(VK_DOWN);
    p.host.AdvanceClock(500);
  });
  // Half a second a frame. The first block: still, then 100 a second for one
  // frame, then 200, down to the floor in frame 7.
  const std::vector<float> firstY{-40, 10, 110, 210, 310, 410, 510, 560, 560, 560, 560, 560, 560};
  // The next one starts in frame 8 with a speed of 0; the key it reads is
  // still held (3), which leaves that speed, and so is the release (2); the
  // first 0, in frame 11, sets 100.
  const std::vector<float> nextY{0, 0, 0, 0, 0, 0, 0, 0, -40, -40, -40, -40, 10};
  EXPECT_EQ(first, firstY);
  EXPECT_EQ(next, nextY);
  EXPECT_EQ(Blocks[0].s_fl, 0);
}

// Presses a key count times from turn first on. A press and its release in
// one turn would both pass before the frame reads the keys, and a press in
// the frame right after a release reads as held: each press gets a frame of
// its own and a frame up after it.
void PressTimes(host::TestHost& host, int turn, int first, int count, int key) {
  if (turn < first || turn >= first + 3 * count) return;
  if ((turn - first) % 3 == 0) host.PressKey(key);
  if ((turn - first) % 3 == 1) host.ReleaseKey(key);
}

TEST_F(Game, FiveLeftsStopAtTheLeftWallAndRightsAtTheRightOne) {
  float afterLefts = 0;
  std::vector<float> x;
  p.RunFrames(45, [&](int turn) {
    if (turn > 0) x.push_back(Blocks[0].x);
    PressTimes(p.host, turn, 1, 5, VK_LEFT);
    if (turn == 16) afterLefts = Blocks[0].x;
    PressTimes(p.host, turn, 16, 8, VK_RIGHT);
  });
  EXPECT_EQ(x[0], 360);
  EXPECT_EQ(x[1], 320);
  EXPECT_EQ(x[4], 280);
  EXPECT_EQ(afterLefts, 240);
  EXPECT_EQ(Blocks[0].x, 520);  // 240 + 8 x 40 = 560, held at 520
  EXPECT_EQ(Blocks[0].y, -40);  // the clock stood still
}

TEST_F(Game, UpCyclesTheSpriteAndThePictureShowsIt) {
  std::vector<int> xn;
  std::vector<std::uint32_t> shown;
  std::uint32_t sprite[3] = {};
  p.RunFrames(19, [&](int turn) {
    p.host.AdvanceClock(100);
    if (turn == 10) {
      for (int i = 0; i < 3; ++i) sprite[i] = Shown(ObjectPixel(BlockImage, i * 40 + 8, 30));
    }
    if (turn >= 10) {
      xn.push_back(Blocks[0].xn);
      // A pixel of the sprite's body, beside its white cloud mark.
      shown.push_back(p.host.PixelAt(368, static_cast<int>(Blocks[0].y) + 30));
    }
    PressTimes(p.host, turn, 10, 3, VK_UP);
  });
  EXPECT_EQ(xn, (std::vector<int>{0, 1, 1, 1, 2, 2, 2, 0, 0}));
  EXPECT_NE(sprite[0], sprite[1]);
  EXPECT_NE(sprite[1], sprite[2]);
  EXPECT_EQ(shown[0], sprite[0]);
  EXPECT_EQ(shown[1], sprite[1]);
  EXPECT_EQ(shown[4], sprite[2]);
  EXPECT_EQ(shown[7], sprite[0]);
}

TEST_F(Game, ABlockLandsOnTheFloorAtExactly560) {
  p.RunFrames(70, [&](int) { p.host.AdvanceClock(97); });
  EXPECT_EQ(Blocks[0].y, 560.0f);
  EXPECT_EQ(Blocks[0].s_fl, 0);
  // The next block started at once.
  EXPECT_EQ(Blocks[1].fl, 1);
  EXPECT_EQ(Blocks[1].s_fl, 1);
}

TEST_F(Game, AFallingBlockStacksFortyPixelsAboveARestingOneOnceTheGapIsBelow41) {
  std::vector<float> second;
  p.RunFrames(260, [&](int) {
    p.host.AdvanceClock(50);
    if (Blocks[1].fl) second.push_back(Blocks[1].y);
  });
  ASSERT_EQ(Blocks[0].y, 560.0f);
  EXPECT_EQ(Blocks[1].y, 520.0f);
  EXPECT_EQ(Blocks[1].s_fl, 0);
  // It stopped in the first frame whose gap was below 41: the one before
  // was still at least 41 above.
  auto landed = std::find(second.begin(), second.end(), 520.0f);
  ASSERT_NE(landed, second.end());
  ASSERT_NE(landed, second.begin());
  EXPECT_GE(560.0f - *(landed - 1), 41.0f);
  EXPECT_EQ(Blocks[2].x, 360.0f);
}

TEST_F(Game, MovingIntoATallerStackPutsTheBlockOnItsLowestCaughtBlock) {
  // Blocks 0 to 2 move to column 400 and rest there at 560, 520 and 480.
  // Block 3 falls in 360 to below that stack's top, then moves right.
  int pressedFor = -1;
  p.RunFrames(700, [&](int) {
    p.host.AdvanceClock(40);
    if (pressedFor >= 0) {
      p.host.ReleaseKey(VK_RIGHT);
      pressedFor = -1;
      return;
    }
    for (int i = 0; i < 4; ++i) {
      Block& b = Blocks[i];
      if (b.s_fl != 1 || b.x != 360) continue;
      if ((i < 3 && b.y > -30) || (i == 3 && b.y > 500)) {
        p.host.PressKey(VK_RIGHT);
        pressedFor = i;
      }
    }
  });
  ASSERT_EQ(Blocks[0].y, 560.0f);
  ASSERT_EQ(Blocks[1].y, 520.0f);
  ASSERT_EQ(Blocks[2].y, 480.0f);
  EXPECT_EQ(Blocks[3].x, 400.0f);
  // 40 above block 1, the lowest index less than 41 pixels below it,
  // overlapping block 2.
  EXPECT_EQ(Blocks[3].y, 480.0f);
  EXPECT_EQ(Blocks[3].s_fl, 0);
}

TEST_F(Game, TheEightiethBlockEndsTheGameQuietly) {
  int presentsAfterAll = -1;
  p.RunFrames(200, [&](int turn) {
    p.host.AdvanceClock(10000);  // each block reaches the floor in one frame
    if (turn == 190) presentsAfterAll = p.host.Presents();
  });
  for (int i = 0; i < kBlockCount; ++i) {
    EXPECT_EQ(Blocks[i].fl, 1) << i;
    EXPECT_EQ(Blocks[i].s_fl, 0) << i;
  }
  EXPECT_EQ(n_fl, 0);
  EXPECT_EQ(p.host.Boxes().size(), 0u);
  EXPECT_EQ(p.host.Presents(), presentsAfterAll + 10);  // the scene goes on drawing
}

// Renders a debug line alone and compares its cell with the window's picture.
bool ShowsDebugLine(Program& p, int x, int y, const char* text) {
  std::vector<std::uint32_t> picture = p.host.Picture();
  zuDraw::ClearScreen();
  zuFont::PutDebugText(x, y, text);
  int cellWidth = 0;
  while (BackPixel(x + cellWidth, y) != 0) ++cellWidth;
  if (cellWidth == 0) return false;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < cellWidth; ++i)
      if ((picture[(y + j) * 800 + x + i] & 0xFFFFFF) != Shown(BackPixel(x + i, y + j))) return false;
  return true;
}

TEST_F(Game, TheDebugLinesShowTheLastRecordAndTheCounters) {
  bool fresh = false, counters = false, falling = false;
  p.RunFrames(4, [&](int turn) {
    p.host.AdvanceClock(100);
    if (turn == 3) {
      // Record 79 has not been spawned: its zeros lie on top.
      fresh = ShowsDebugLine(p, 10, 10, "fl= 0") && ShowsDebugLine(p, 10, 90, "x= 0") &&
              ShowsDebugLine(p, 10, 110, "y= 0");
      counters = ShowsDebugLine(p, 10, 190, "cnt= 80") && ShowsDebugLine(p, 10, 210, "cnt2= 80");
      // The game's n_fl is global: the falling block shows through it.
      falling = ShowsDebugLine(p, 10, 50, "n_fl= 1");
    }
  });
  EXPECT_TRUE(fresh);
  EXPECT_TRUE(counters);
  EXPECT_TRUE(falling);
}

TEST_F(Game, ThePointerSquareFollowsTheMouseAndIsNotClipped) {
  std::uint32_t inside = 0, edge = 0, beside = 0, corner = 0;
  p.RunFrames(4, [&](int turn) {
    if (turn == 0) p.host.MoveMouse(500, 300);
    if (turn == 2) {
      inside = p.host.PixelAt(500, 300);
      edge = p.host.PixelAt(490, 300);
      beside = p.host.PixelAt(489, 300);
      ClipRect = {0, 0, 100, 100};  // GDI draws past ClipRect
      p.host.MoveMouse(795, 595);
    }
    if (turn == 3) corner = p.host.PixelAt(797, 597);
  });
  EXPECT_EQ(inside, 0xFFFF00u);
  EXPECT_EQ(edge, 0u);
  EXPECT_NE(beside, 0xFFFF00u);
  EXPECT_EQ(corner, 0xFFFF00u);
}

}  // namespace
