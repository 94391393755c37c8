// Presenting: the copy to the window, the transitions' geometry, the overlay
// page and the clip-rectangle wipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

constexpr int W = 800, H = 600;

// Object 1 (the picture the transitions bring in) gets a pattern in which
// every pixel is non-zero and tells where it came from.
std::uint32_t Pattern(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 13) % 65521 + 1); }

void PaintObjectOne() {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(DrawObjectTable[1].surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (int x = 0; x < W; ++x) row[x] = static_cast<std::uint16_t>(Pattern(x, y));
  }
  DrawObjectTable[1].surface->Unlock(nullptr);
}

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    PaintObjectOne();
  }
  // Draws step s of a transition type once onto a black back surface.
  std::vector<std::uint32_t> Step(int type, int s, int period = 10) {
    zuDraw::ClearScreen();
    TransitionType = type;
    TransitionPeriod = period;
    TransitionStep = s;
    TransitionDirection = 1;
    zuDraw::Present();
    return SurfacePixels(BackSurface);
  }
  Program p;
};

TEST_F(Present, CopiesTheBackSurfaceIntoTheWindowAfterTheVerticalBlank) {
  zuDraw::ClearScreen();
  zuDraw::FillRect(10, 20, 11, 21, 0xF800);  // red
  zuDraw::FillRect(799, 599, 800, 600, 0x001F);
  int waits = p.host.VerticalBlankWaits();
  zuDraw::Present();
  EXPECT_EQ(p.host.VerticalBlankWaits(), waits + 1);
  ASSERT_EQ(p.host.PictureWidth(), 800);
  ASSERT_EQ(p.host.PictureHeight(), 600);
  EXPECT_EQ(p.host.PixelAt(10, 20), 0xFF0000u);
  EXPECT_EQ(p.host.PixelAt(799, 599), 0x0000FFu);
  EXPECT_EQ(p.host.PixelAt(11, 20), 0u);
  zuDraw::SetWaitVBlank(0);
  zuDraw::Present();
  EXPECT_EQ(p.host.VerticalBlankWaits(), waits + 1);
}

// Which pixel of object 1 lands at (x, y) for a type and step, or none.
struct Expect {
  bool covered;
  int sx, sy;
};

void CheckAgainst(const std::vector<std::uint32_t>& back, const std::function<Expect(int, int)>& model) {
  int wrong = 0;
  for (int y = 0; y < H && wrong < 5; ++y) {
    for (int x = 0; x < W && wrong < 5; ++x) {
      Expect e = model(x, y);
      std::uint32_t want = e.covered ? Pattern(e.sx, e.sy) : 0;
      if (back[y * W + x] != want) {
        ADD_FAILURE() << "at (" << x << ", " << y << ") got " << back[y * W + x] << " want " << want;
        ++wrong;
      }
    }
  }
}

TEST_F(Present, RowTransitionsCopyRowsAndBands) {
  std::vector<std::uint32_t> none = Step(1, 1);
  EXPECT_EQ(std::count(none.begin(), none.end(), 0u), static_cast<long>(W * H));
  CheckAgainst(Step(1, 10), [](int x, int y) { return Expect{y % 10 != 0, x, y}; });
  CheckAgainst(Step(1, 3), [](int x, int y) { return Expect{y % 3 != 0, x, y}; });
  CheckAgainst(Step(2, 3), [](int x, int y) { return Expect{y % 10 <= 3, x, y}; });
  CheckAgainst(Step(2, 10), [](int x, int y) { return Expect{true, x, y}; });
}

TEST_F(Present, RandomRowTransitionsShiftEachRowWithinThePeriod) {
  for (int type : {3, 4}) {
    for (int s : {1, 6}) {
      std::vector<std::uint32_t> back = Step(type, s);
      int reach = 10 - s + 1;
      for (int y = 0; y < H; ++y) {
        bool drawn = type == 3 ? y % s != 0 : y % 10 <= s;
        // Find the shift of this row from a pixel in the middle.
        int found = -1000;
        for (int dx = -reach; dx < reach && drawn; ++dx)
          if (back[y * W + 400] == Pattern(400 - dx, y)) found = dx;
        if (!drawn) {
          EXPECT_EQ(back[y * W + 400], 0u) << type << " " << s << " row " << y;
          continue;
        }
        ASSERT_NE(found, -1000) << type << " " << s << " row " << y;
        // The row's first pixel sits at the shift; the side it left is empty.
        if (found >= 0) {
          EXPECT_EQ(back[y * W + found], Pattern(0, y));
          if (found > 0) {
            EXPECT_EQ(back[y * W], 0u);
          }
        } else {
          EXPECT_EQ(back[y * W], Pattern(-found, y));
          EXPECT_EQ(back[y * W + W + found], 0u);
        }
      }
    }
  }
}

TEST_F(Present, SlidesAndSplitsMoveObjectOneByPeriodSteps) {
  struct Case {
    int type, s;
    std::function<Expect(int, int)> model;
  };
  const Case cases[] = {
      {5, 10, [](int x, int y) { return Expect{y < H - 60, x, y + 60}; }},
      {5, 1, [](int, int) { return Expect{false, 0, 0}; }},
      {6, 10, [](int x, int y) { return Expect{y >= 60, x, y - 60}; }},
      {7, 10, [](int x, int y) { return Expect{x < W - 80, x + 80, y}; }},
      {8, 1, [](int, int) { return Expect{false, 0, 0}; }},
      {8, 9, [](int x, int y) { return Expect{x >= 160, x - 160, y}; }},
      {9, 10, [](int x, int y) {
         if (y < 270) return Expect{true, x, y + 30};
         if (y >= 330) return Expect{true, x, y - 30};
         return Expect{false, 0, 0};
       }},
      {10, 8, [](int x, int y) {
         if (x < 400 - 120) return Expect{true, x + 120, y};
         if (x >= 400 + 120) return Expect{true, x - 120, y};
         return Expect{false, 0, 0};
       }},
      {11, 4, [](int x, int y) { return Expect{x < 320, x, y}; }},
      {12, 10, [](int x, int y) { return Expect{x >= 80, x, y}; }},
      {12, 1, [](int, int) { return Expect{false, 0, 0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " step " << c.s);
    CheckAgainst(Step(c.type, c.s), c.model);
  }
}

TEST_F(Present, TheTilePatternCoversSixHundredFortyByFourHundredEighty) {
  // Ten frames of 64 x 48, frame k in its own colour.
  p.WriteFile("A/G/tiles.bmp", Bmp24(640, 48, [](int x, int) { return 0x010101u * (20 + x / 64 * 20); }));
  int pattern = zuDraw::LoadTransitionPattern("tiles.bmp");
  ASSERT_NE(pattern, 0);
  std::vector<std::uint32_t> back = Step(0, 4);
  std::uint32_t frame3 = ObjectPixel(pattern, 3 * 64 + 5, 5);
  EXPECT_EQ(back[0], frame3);
  EXPECT_EQ(back[479 * W + 639], frame3);
  EXPECT_EQ(back[480 * W + 639], 0u);
  EXPECT_EQ(back[10 * W + 640], 0u);
}

TEST_F(Present, PeriodsTooSmallForATypeDrawNothing) {
  for (int type : {2, 5, 12}) {
    std::vector<std::uint32_t> back = Step(type, 3, 0);
    EXPECT_EQ(std::count(back.begin(), back.end(), 0u), static_cast<long>(W * H)) << type;
  }
  std::vector<std::uint32_t> back = Step(3, 3, 9);
  EXPECT_EQ(std::count(back.begin(), back.end(), 0u), static_cast<long>(W * H));
}

TEST_F(Present, AClosingTransitionDrawsTenStepsThenStops) {
  TransitionType = 11;
  TransitionPeriod = 10;
  zuDraw::ClearScreen();
  zuDraw::StartCloseTransition();
  std::vector<int> covered;
  for (int call = 0; call < 11; ++call) {
    zuDraw::Present();
    std::vector<std::uint32_t> row = SurfacePixels(BackSurface);
    int n = 0;
    while (n < W && row[n] != 0) ++n;
    covered.push_back(n);
  }
  EXPECT_EQ(covered, (std::vector<int>{80, 160, 240, 320, 400, 480, 560, 640, 720, 800, 800}));
  EXPECT_EQ(TransitionStep, 0);
  EXPECT_EQ(TransitionDirection, 0);
  zuDraw::StartOpenTransition();
  EXPECT_EQ(TransitionStep, 10);
  EXPECT_EQ(TransitionDirection, -1);
  for (int call = 0; call < 10; ++call) zuDraw::Present();
  EXPECT_EQ(TransitionStep, 0);
}

TEST_F(Present, TheOverlayPageScrollsWithinItsLength) {
  p.WriteFile("A/G/page.bmp", Bmp24(800, 1000, [](int, int y) { return 0x000100u * (1 + y % 200); }));
  p.WriteFile("A/G/tile.bmp", Bmp24(64, 48, [](int, int) { return 0x404040u; }));
  zuDraw::ToggleOverlay();
  EXPECT_EQ(OverlayShown, 0);  // nothing loaded yet
  zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 1000);
  zuDraw::ToggleOverlay();
  ASSERT_EQ(OverlayShown, 1);
  FrameTime = 10;  // a long frame
  ScrollKey = VK_DOWN;
  zuDraw::Present();
  EXPECT_EQ(OverlayScroll, 400.0f);  // 1000 high, 600 shown
  EXPECT_FLOAT_EQ(OverlayTileX, -36.0f);  // drifted by 100 and wrapped by 64
  ScrollKey = VK_UP;
  zuDraw::Present();
  EXPECT_EQ(OverlayScroll, 0.0f);
  // A page shorter than the clip rectangle sits at a negative scroll.
  zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 500);
  ScrollKey = VK_RIGHT;
  zuDraw::Present();
  EXPECT_EQ(OverlayScroll, -100.0f);
  zuDraw::Present();  // drawing from above the page's first row stays inside memory
  zuDraw::ToggleOverlay();
  EXPECT_EQ(OverlayShown, 0);
}

// The clip rectangle after each call of UpdateWipe, until it stops.
std::vector<RECT> RunWipe(int closing, int kind, float speed, int slit, int limit = 50) {
  std::vector<RECT> seen;
  zuDraw::StartWipe(closing, kind, speed, slit);
  FrameTime = 1.0f;
  while (zuDraw::UpdateWipe() && limit-- > 0) seen.push_back(ClipRect);
  return seen;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Present, WipesOpenFromTheirStartingShapeToTheFullRectangle) {
  struct Case {
    int kind;
    RECT start;
    int calls;
  };
  const Case cases[] = {
      {1, {0, 600, 800, 600}, 6}, {2, {0, 0, 800, 0}, 6},   {3, {800, 0, 800, 600}, 8},
      {4, {0, 0, 0, 600}, 8},     {5, {0, 300, 800, 300}, 3}, {6, {400, 0, 400, 600}, 4},
      {7, {400, 300, 400, 300}, 4}, {8, {380, 300, 420, 300}, 7}, {9, {400, 280, 400, 320}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    zuDraw::SetClipRect(0, 0, W, H);
    ASSERT_EQ(zuDraw::StartWipe(0, c.kind, 99, 40), 1);
    EXPECT_TRUE(Same(ClipRect, c.start));
    WipeState = 0;
    ClipRect = {0, 0, W, H};
    std::vector<RECT> seen = RunWipe(0, c.kind, 99, 40);  // 100 pixels a call
    EXPECT_EQ(static_cast<int>(seen.size()), c.calls);
    EXPECT_TRUE(Same(ClipRect, RECT{0, 0, W, H}));
    EXPECT_EQ(WipeState, 0);
    EXPECT_EQ(WipeOpened, 1);
  }
}

TEST_F(Present, ClosingWipesShutAndTheNextOpeningStartsFromTheSavedRectangle) {
  std::vector<RECT> seen = RunWipe(1, 5, 99, 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(Same(seen[0], RECT{0, 100, 800, 500}));
  EXPECT_EQ(ClipRect.top, ClipRect.bottom);
  EXPECT_EQ(WipeState, -1);
  EXPECT_EQ(WipeClosed, 1);
  EXPECT_EQ(zuDraw::StartWipe(0, 1, 99, 0), 1);
  EXPECT_TRUE(Same(ClipRect, RECT{0, 600, 800, 600}));
  EXPECT_TRUE(Same(SavedClipRect, RECT{0, 0, 800, 600}));
  // A slit: the sides close to it first, then the top and bottom.
  WipeState = 0;
  ClipRect = {0, 0, W, H};
  seen = RunWipe(1, 8, 99, 40);
  EXPECT_TRUE(Same(seen[3], RECT{380, 0, 420, 600}));
  EXPECT_TRUE(Same(seen[4], RECT{380, 100, 420, 500}));
  EXPECT_EQ(WipeState, -1);
}

TEST_F(Present, AWipeRunningRefusesAnotherAndSpeedZeroStillMovesOnePixel) {
  ASSERT_EQ(zuDraw::StartWipe(0, 2, 0, 0), 1);
  RECT before = ClipRect;
  EXPECT_EQ(zuDraw::StartWipe(1, 5, 10, 0), 0);
  EXPECT_TRUE(Same(ClipRect, before));
  EXPECT_EQ(WipeKind, 2);
  FrameTime = 0.016f;
  zuDraw::UpdateWipe();
  EXPECT_EQ(ClipRect.bottom, 1);
  zuDraw::UpdateWipe();
  EXPECT_EQ(ClipRect.bottom, 2);
  zuDraw::WipeShut();
  EXPECT_EQ(WipeState, -1);
  EXPECT_EQ(ClipRect.right, ClipRect.left);
  EXPECT_EQ(zuDraw::UpdateWipe(), 0);
}

TEST(SceneChange, EndsARunningWipeButLeavesAShutScreenShut) {
  Program p;
  std::vector<int> states;
  p.RunFrames(5, [&](int turn) {
    states.push_back(WipeState);
    if (turn == 0) zuDraw::StartWipe(0, 1, 10, 0);
    if (turn == 1) CurrentScene = 2;
    if (turn == 2) zuDraw::WipeShut();
    if (turn == 3) CurrentScene = 3;
  });
  EXPECT_EQ(states, (std::vector<int>{0, 1, 0, -1, -1}));
  EXPECT_EQ(ClipRect.right, ClipRect.left);
}

}  // namespace
