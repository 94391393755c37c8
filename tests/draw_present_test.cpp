// Presenting: the copy to the window, the transitions' geometry, the overlay
// page and the clip-rectangle wipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/ddraw/device.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

constexpr int W = 800, H = 600;

// Object 1 (the picture the transitions bring in) gets a pattern in which
// every pixel is non-zero and tells where it came from.
std::uint32_t Pattern(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 13) % 65521 + 1); }

// Writes 16-bit pixels straight into object 1, so the values from Pattern must fit in a word: they
// run from 1 to 65521. On 800 x 600 the largest is 799 * 7 + 599 * 13 + 1 = 13381, so the modulo
// does not wrap there.
void PaintObjectOne(int w = W, int h = H) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(DrawObjectTable[1].surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by lPitch, in bytes, because a surface's rows may be longer than its
    // visible width; the cast to 16-bit pixels comes after that step.
    auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (int x = 0; x < w; ++x) row[x] = static_cast<std::uint16_t>(Pattern(x, y));
  }
  // DirectDraw refuses to blit from a locked surface, so the lock has to end before Present copies
  // object 1.
  DrawObjectTable[1].surface->Unlock(nullptr);
}

// gtest builds a new fixture for each test, so p exists before SetUp runs and goes after the test
// body. A fatal failure in SetUp, including one inside PaintObjectOne, keeps the body from
// running.
class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    PaintObjectOne();
  }
  // Draws step s of a transition type once onto a black back surface.
  std::vector<std::uint32_t> Step(int type, int s, int period = 10) {
    // The back surface keeps its pixels between calls. Clearing it first makes 0 mean "not covered
    // by this step", since Pattern has no zero.
    zuDraw::ClearScreen();
    TransitionType = type;
    TransitionPeriod = period;
    // Present moves the step on by the direction while a transition runs, so the step and the
    // direction are set again before each draw.
    TransitionStep = s;
    TransitionDirection = 1;
    zuDraw::Present();
    // The result comes from the back surface and not from the window, so these checks do not
    // depend on the copy to the window. Pixel (x, y) is at index y * W + x.
    return SurfacePixels(BackSurface);
  }
  Program p;
};

TEST_F(Present, CopiesTheBackSurfaceIntoTheWindowAfterTheVerticalBlank) {
  zuDraw::ClearScreen();
  // Right and bottom are exclusive: 10, 20 to 11, 21 fills a single pixel, which is why (11, 20)
  // must still be black below.
  zuDraw::FillRect(10, 20, 11, 21, 0xF800);  // red
  zuDraw::FillRect(799, 599, 800, 600, 0x001F);
  // The count is taken just before Present, so the test measures only the waits that Present
  // itself adds.
  int waits = p.host.VerticalBlankWaits();
  zuDraw::Present();
  EXPECT_EQ(p.host.VerticalBlankWaits(), waits + 1);
  ASSERT_EQ(p.host.PictureWidth(), 800);
  ASSERT_EQ(p.host.PictureHeight(), 600);
  // The surface holds 5-6-5 colour and the window 8 bits a channel: full red 0xF800 must come out
  // as 0xFF0000, and full blue 0x001F as 0x0000FF.
  EXPECT_EQ(p.host.PixelAt(10, 20), 0xFF0000u);
  EXPECT_EQ(p.host.PixelAt(799, 599), 0x0000FFu);
  EXPECT_EQ(p.host.PixelAt(11, 20), 0u);
  // With waiting turned off the count must stay where the first Present left it, hence the same
  // waits + 1 further down.
  zuDraw::SetWaitVBlank(0);
  zuDraw::Present();
  EXPECT_EQ(p.host.VerticalBlankWaits(), waits + 1);
}

// Which pixel of object 1 lands at (x, y) for a type and step, or none.
struct Expect {
  // When this is false the pixel must be 0, and sx and sy are ignored.
  bool covered;
  int sx, sy;
};

// Walks the screen, asks the model what each pixel should be and compares. The vector must be
// packed with w pixels a row. Both loops stop after five differences, so a misplaced picture does
// not report half a million pixels.
void CheckAgainst(const std::vector<std::uint32_t>& back, const std::function<Expect(int, int)>& model,
                  int w = W, int h = H) {
  int wrong = 0;
  for (int y = 0; y < h && wrong < 5; ++y) {
    for (int x = 0; x < w && wrong < 5; ++x) {
      Expect e = model(x, y);
      std::uint32_t want = e.covered ? Pattern(e.sx, e.sy) : 0;
      if (back[y * w + x] != want) {
        ADD_FAILURE() << "at (" << x << ", " << y << ") got " << back[y * w + x] << " want " << want;
        ++wrong;
      }
    }
  }
}

TEST_F(Present, RowTransitionsCopyRowsAndBands) {
  // Type 1 leaves out the rows divisible by the step. At step 1 that is every row, so the screen
  // stays black.
  std::vector<std::uint32_t> none = Step(1, 1);
  EXPECT_EQ(std::count(none.begin(), none.end(), 0u), static_cast<long>(W * H));
  CheckAgainst(Step(1, 10), [](int x, int y) { return Expect{y % 10 != 0, x, y}; });
  CheckAgainst(Step(1, 3), [](int x, int y) { return Expect{y % 3 != 0, x, y}; });
  // Type 2 at step 3 draws rows 0 to 3 of each ten. At step 10, y % 10 <= 10 holds for every row,
  // so the picture is complete.
  CheckAgainst(Step(2, 3), [](int x, int y) { return Expect{y % 10 <= 3, x, y}; });
  CheckAgainst(Step(2, 10), [](int x, int y) { return Expect{true, x, y}; });
}

TEST_F(Present, RandomRowTransitionsShiftEachRowWithinThePeriod) {
  for (int type : {3, 4}) {
    for (int s : {1, 6}) {
      std::vector<std::uint32_t> back = Step(type, s);
      // The shift of a row lies in -reach to reach - 1: step 1 allows -10 to 9, step 6 allows -5
      // to 4. The range narrows as the transition goes on.
      int reach = 10 - s + 1;
      for (int y = 0; y < H; ++y) {
        // The rows drawn are chosen as in types 1 and 2; only the sideways shift is new. Type 3 at
        // step 1 therefore draws nothing.
        bool drawn = type == 3 ? y % s != 0 : y % 10 <= s;
        // Find the shift of this row from a pixel in the middle.
        int found = -1000;
        // Column 400 is covered whatever the shift. Neighbours in a row differ by 7 in Pattern, so
        // within this small range at most one dx matches.
        for (int dx = -reach; dx < reach && drawn; ++dx)
          if (back[y * W + 400] == Pattern(400 - dx, y)) found = dx;
        if (!drawn) {
          EXPECT_EQ(back[y * W + 400], 0u) << type << " " << s << " row " << y;
          continue;
        }
        // This must be fatal: with found still -1000 the index y * W + W + found below would be
        // negative for row 0.
        ASSERT_NE(found, -1000) << type << " " << s << " row " << y;
        // The row's first pixel sits at the shift; the side it left is empty.
        if (found >= 0) {
          // A shift of 3 puts the object's pixel 0 at x = 3 and leaves x = 0 to 2 black. A shift
          // of 0 leaves no empty side, so the black pixel is checked only for found > 0.
          EXPECT_EQ(back[y * W + found], Pattern(0, y));
          if (found > 0) {
            EXPECT_EQ(back[y * W], 0u);
          }
        } else {
          // A shift of -3 starts the row with the object's pixel 3, and x = 797, which is W +
          // found, is the first of the three empty pixels on the right.
          EXPECT_EQ(back[y * W], Pattern(-found, y));
          EXPECT_EQ(back[y * W + W + found], 0u);
        }
      }
    }
  }
}

// The distance still to go is one period step times P - S + 1. For type 5 at step 10 that is 60 *
// 1, so the picture sits 60 rows too high; at step 1 it is 60 * 10 = 600, fully off the screen.
// Step 10 is thus still one period step short of the end for the slides and splits.
TEST_F(Present, SlidesAndSplitsMoveObjectOneByPeriodSteps) {
  struct Case {
    int type, s;
    // Gives, for a screen pixel, the pixel of object 1 expected there. For type 9 at step 10 each
    // half is 300 / 10 = 30 rows from its place, which leaves rows 270 to 329 black.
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

// A period of 7 on an 803 x 601 screen, where no division comes out even.
// Where object 1 lands, worked out by hand from the placements: H / P = 85,
// W / P = 114, half-screen offsets 42 and 57, each times P - S + 1 = 8 - S
// (negative past step 8: the slides run on past the screen's edge).
TEST(PresentOddScreen, EveryTypeAtPeriodSevenPlacesObjectOneByTheFormulas) {
  constexpr int w = 803, h = 601;
  Program p;
  ASSERT_EQ(OpenDisplay(w, h, 1), 1);
  // The picture has to be painted at the odd size as well, because the default arguments would
  // leave the last columns and the last row without the pattern.
  PaintObjectOne(w, h);
  struct Piece {
    // The part of object 1 that is copied, with right and bottom exclusive. It may reach outside
    // the picture, as in type 11 at step 10, where 114 * 10 = 1140 is wider than 803; the check
    // below cuts it to the picture.
    RECT source;
    // Where the source's left top corner lands on the screen; negative values start off the
    // screen.
    int x, y;
  };
  auto whole = [](int x, int y) { return std::vector<Piece>{{{0, 0, w, h}, x, y}}; };
  struct Case {
    int type, s;
    std::vector<Piece> pieces;  // drawn in order: a later one covers an earlier one
  };
  // For type 9 the half height is 300 and the offset 42 * (8 - S). Step 1 gives 294: the top half
  // at -294, the lower one at 300 + 294 = 594. Step 10 gives -84: the halves land at 84 and 216
  // and overlap, which is where the order of the pieces counts.
  const Case cases[] = {
      {5, 1, whole(0, -595)}, {5, 5, whole(0, -255)}, {5, 10, whole(0, 170)},
      {6, 1, whole(0, 595)},  {6, 5, whole(0, 255)},  {6, 10, whole(0, -170)},
      {7, 1, whole(-798, 0)}, {7, 5, whole(-342, 0)}, {7, 10, whole(228, 0)},
      {8, 1, whole(798, 0)},  {8, 5, whole(342, 0)},  {8, 10, whole(-228, 0)},
      {9, 1, {{{0, 0, w, 300}, 0, -294}, {{0, 300, w, h}, 0, 594}}},
      {9, 5, {{{0, 0, w, 300}, 0, -126}, {{0, 300, w, h}, 0, 426}}},
      {9, 10, {{{0, 0, w, 300}, 0, 84}, {{0, 300, w, h}, 0, 216}}},
      {10, 1, {{{0, 0, 401, h}, -399, 0}, {{401, 0, w, h}, 800, 0}}},
      {10, 5, {{{0, 0, 401, h}, -171, 0}, {{401, 0, w, h}, 572, 0}}},
      {10, 10, {{{0, 0, 401, h}, 114, 0}, {{401, 0, w, h}, 287, 0}}},
      {11, 1, {{{0, 0, 114, h}, 0, 0}}},
      {11, 5, {{{0, 0, 570, h}, 0, 0}}},
      {11, 10, {{{0, 0, 1140, h}, 0, 0}}},
      {12, 1, {{{798, 0, w, h}, 798, 0}}},
      {12, 5, {{{342, 0, w, h}, 342, 0}}},
      {12, 10, {{{-228, 0, w, h}, -228, 0}}},
  };
  auto step = [&](int type, int s) {
    zuDraw::ClearScreen();
    TransitionType = type;
    TransitionPeriod = 7;
    TransitionStep = s;
    TransitionDirection = 1;
    zuDraw::Present();
    return SurfacePixels(BackSurface);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " step " << c.s);
    // Works backwards from the screen to the source. In type 9 at step 5 the lower piece starts at
    // source row 300 and lands at 426, so screen row 426 reads row 300. The loop does not stop at
    // the first hit, so a later piece overrides an earlier one.
    CheckAgainst(step(c.type, c.s), [&](int x, int y) {
      Expect e{false, 0, 0};
      for (const Piece& piece : c.pieces) {
        int sx = piece.source.left + x - piece.x, sy = piece.source.top + y - piece.y;
        // The left edge is raised to 0 because type 12 at step 10 has a source starting at -228,
        // and no pixel exists there.
        if (sx >= std::max(0, static_cast<int>(piece.source.left)) && sx < piece.source.right &&
            sx < w && sy >= piece.source.top && sy < piece.source.bottom)
          e = {true, sx, sy};
      }
      return e;
    }, w, h);
  }
  // Rows: type 1 keeps every row but each S-th; type 2 lays bands of S + 1
  // rows every 7 rows, the last one (from row 595) cut at the bottom.
  for (int s : {1, 5, 10}) {
    SCOPED_TRACE(s);
    // At step 10 type 2 covers every row, since y % 7 is at most 6, while type 1 still leaves out
    // rows 0, 10, 20 and so on.
    CheckAgainst(step(1, s), [&](int x, int y) { return Expect{y % s != 0, x, y}; }, w, h);
    CheckAgainst(step(2, s), [&](int x, int y) { return Expect{y % 7 <= s, x, y}; }, w, h);
    // The random shifts need a period of 10: nothing is drawn.
    for (int type : {3, 4}) {
      std::vector<std::uint32_t> back = step(type, s);
      EXPECT_EQ(std::count(back.begin(), back.end(), 0u), static_cast<long>(w * h)) << type;
    }
  }
}

TEST_F(Present, TheTilePatternCoversSixHundredFortyByFourHundredEighty) {
  // Ten frames of 64 x 48, frame k in its own colour.
  p.WriteFile("A/G/tiles.bmp", Bmp24(640, 48, [](int x, int) { return 0x010101u * (20 + x / 64 * 20); }));
  int pattern = zuDraw::LoadTransitionPattern("tiles.bmp");
  ASSERT_NE(pattern, 0);
  // Step 4 shows frame 3: frames count from 0 and steps from 1.
  std::vector<std::uint32_t> back = Step(0, 4);
  // Read from the loaded object and not worked out from the bitmap, because the colour has been
  // reduced to 16 bits. One sample is enough, as a frame has a single colour.
  std::uint32_t frame3 = ObjectPixel(pattern, 3 * 64 + 5, 5);
  EXPECT_EQ(back[0], frame3);
  // The last pixel of ten by ten tiles of 64 x 48. The two checks after it take the first pixel
  // below and the first to the right, which stay black on the larger screen.
  EXPECT_EQ(back[479 * W + 639], frame3);
  EXPECT_EQ(back[480 * W + 639], 0u);
  EXPECT_EQ(back[10 * W + 640], 0u);
}

TEST_F(Present, PeriodsTooSmallForATypeDrawNothing) {
  // The placements divide by the period, so 0 has to be turned away before any of them is worked
  // out.
  for (int type : {2, 5, 12}) {
    std::vector<std::uint32_t> back = Step(type, 3, 0);
    EXPECT_EQ(std::count(back.begin(), back.end(), 0u), static_cast<long>(W * H)) << type;
  }
  // The random shifts are stricter than the other types: a period of 9 is already too small for
  // them.
  std::vector<std::uint32_t> back = Step(3, 3, 9);
  EXPECT_EQ(std::count(back.begin(), back.end(), 0u), static_cast<long>(W * H));
}

TEST_F(Present, AClosingTransitionDrawsTenStepsThenStops) {
  TransitionType = 11;
  TransitionPeriod = 10;
  // Cleared once, before the loop. What one call draws stays for the next, so the last entry can
  // still read 800 after the transition has stopped.
  zuDraw::ClearScreen();
  zuDraw::StartCloseTransition();
  std::vector<int> covered;
  for (int call = 0; call < 11; ++call) {
    zuDraw::Present();
    std::vector<std::uint32_t> row = SurfacePixels(BackSurface);
    // Counts the pixels from the left of row 0 up to the first black one; with type 11 that is the
    // width uncovered so far.
    int n = 0;
    while (n < W && row[n] != 0) ++n;
    covered.push_back(n);
  }
  // Type 11 uncovers 800 / 10 = 80 columns a step, so the first call draws step 1 and the tenth
  // step 10. The eleventh finds no transition running and changes nothing.
  EXPECT_EQ(covered, (std::vector<int>{80, 160, 240, 320, 400, 480, 560, 640, 720, 800, 800}));
  EXPECT_EQ(TransitionStep, 0);
  EXPECT_EQ(TransitionDirection, 0);
  // Opening runs the same steps backwards, from the period down to 0, so ten calls end it.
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
  // Ten seconds at 100 pixels a second would scroll 1000 rows, far past the end in either
  // direction, so both limits are met.
  FrameTime = 10;  // a long frame
  ScrollKey = VK_DOWN;
  zuDraw::Present();
  EXPECT_EQ(OverlayScroll, 400.0f);  // 1000 high, 600 shown
  // -100 + 64 = -36: one tile width is enough to bring the offset back above -64.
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

TEST_F(Present, TheOverlayIsThePageOverADriftingTileGridPixelForPixel) {
  // The page's column band 300..399 is black (its key): the tiles show there,
  // as far as the grid reaches.
  p.WriteFile("A/G/page.bmp", Bmp24(800, 1000, [](int x, int y) {
    if (x >= 300 && x < 400) return 0u;
    // Each channel is at least 8, which stays above zero in 5 or 6 bits, so nothing outside the
    // band turns into the black key by accident.
    return static_cast<std::uint32_t>((8 + y % 240) << 16 | (8 + x % 240) << 8 | 8);
  }));
  p.WriteFile("A/G/tile.bmp", Bmp24(64, 48, [](int x, int y) {
    return static_cast<std::uint32_t>((8 + x * 3) << 16 | (8 + y * 4) << 8 | 64);
  }));
  zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 1000);
  zuDraw::ToggleOverlay();
  // Both are read back after loading, so the comparison uses colours already reduced to 16 bits.
  std::vector<std::uint32_t> page = SurfacePixels(DrawObjectTable[OverlayPageObject].surface);
  std::vector<std::uint32_t> tile = SurfacePixels(DrawObjectTable[OverlayTileObject].surface);
  struct Case {
    int key;
    float scrollAfter;  // from 200 with half a second a frame
  };
  // Down and up move 100 pixels a second, right and left 300. Half a second from 200 stays between
  // 0 and 400 in each case, so no limit hides a wrong speed.
  const Case cases[] = {{0, 200}, {VK_DOWN, 250}, {VK_RIGHT, 350}, {VK_UP, 150}, {VK_LEFT, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Present moves the scroll and the tiles, so each case puts them back to the same start.
    OverlayScroll = 200;
    OverlayTileX = -10;
    OverlayTileY = -5;
    ScrollKey = c.key;
    FrameTime = 0.5f;
    // The band below the grid, from row 523 on, is drawn by neither tile nor page; it reads 0 only
    // because the screen was cleared.
    zuDraw::ClearScreen();
    zuDraw::Present();
    EXPECT_FLOAT_EQ(OverlayScroll, c.scrollAfter);
    EXPECT_FLOAT_EQ(OverlayTileX, -15.0f);  // drifts 10 pixels a second
    EXPECT_FLOAT_EQ(OverlayTileY, -10.0f);
    // Drawn from the scroll the frame began with, and the tiles where they were.
    std::vector<std::uint32_t> back = SurfacePixels(BackSurface);
    int wrong = 0;
    for (int y = 0; y < H && wrong < 5; ++y)
      for (int x = 0; x < W && wrong < 5; ++x) {
        // Eleven by eleven tiles from (-10, -5): they end at x 694 and y 523.
        bool tiled = x + 10 < 11 * 64 && y + 5 < 11 * 48;
        // Uses the starting scroll of 200 whatever the key, since Present draws first and moves
        // afterwards. Inside the band, x + 10 and y + 5 undo the grid's start at (-10, -5): column
        // 300 shows tile column 310 % 64 = 54.
        std::uint32_t want = x < 300 || x >= 400 ? page[(200 + y) * 800 + x]
                             : tiled             ? tile[((y + 5) % 48) * 64 + (x + 10) % 64]
                                                 : 0;
        if (back[y * W + x] != want) {
          ADD_FAILURE() << "at (" << x << ", " << y << ")";
          ++wrong;
        }
      }
  }
  // The drift wraps by a whole tile.
  OverlayTileX = -62;
  OverlayTileY = -46;
  FrameTime = 0.5f;
  zuDraw::Present();
  EXPECT_FLOAT_EQ(OverlayTileX, -3.0f);
  EXPECT_FLOAT_EQ(OverlayTileY, -3.0f);
}

TEST_F(Present, ALostSurfaceDuringTheCopyIsRestoredAndTheNextFramePresents) {
  zuDraw::ClearScreen();
  zuDraw::FillRect(10, 10, 11, 11, 0xF800);
  zuDraw::Present();
  ASSERT_EQ(p.host.PixelAt(10, 10), 0xFF0000u);
  int shown = p.host.Presents();
  plat::LoseSurfaces();
  zuDraw::Present();  // meets the loss: restores, shows nothing new
  EXPECT_EQ(p.host.Presents(), shown);
  // DD_OK from IsLost means the surface is usable again. Object 1 is checked too, because the
  // restore must reach the object table and not only the back surface.
  EXPECT_EQ(BackSurface->IsLost(), DD_OK);
  EXPECT_EQ(DrawObjectTable[1].surface->IsLost(), DD_OK);
  // Restoring a DirectDraw surface brings back its memory but not its picture, so the frame is
  // drawn anew before the next Present.
  zuDraw::ClearScreen();
  zuDraw::FillRect(20, 20, 21, 21, 0x001F);
  zuDraw::Present();
  EXPECT_EQ(p.host.Presents(), shown + 1);
  EXPECT_EQ(p.host.PixelAt(20, 20), 0x0000FFu);
  EXPECT_EQ(p.host.PixelAt(10, 10), 0u);
}

// The clip rectangle after each call of UpdateWipe, until it stops.
std::vector<RECT> RunWipe(int closing, int kind, float speed, int slit, int limit = 50) {
  std::vector<RECT> seen;
  zuDraw::StartWipe(closing, kind, speed, slit);
  // An edge moves speed * FrameTime + 1 pixels a call; with one second a frame, speed 99 gives the
  // round 100.
  FrameTime = 1.0f;
  while (zuDraw::UpdateWipe() && limit-- > 0) seen.push_back(ClipRect);
  return seen;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every kind, both ways, one call at a time: 800 x 600 open, 100 pixels a
// call, a slit of 40 (the middle is 400, 300; the slit's edges 380 and 420,
// or 280 and 320).
struct WipeCase {
  int closing, kind;
  // The clip rectangle right after StartWipe, before any update: empty for an opening wipe, still
  // the full one for a closing wipe.
  RECT start;
  std::vector<RECT> steps;
};
// An edge that would pass its goal stops on it. Closing kind 8 moves the sides to 100, 200 and
// 300, then to 380 and not 400, because the slit's edge is there; only then do top and bottom
// move. Opening runs the two stages the other way round. Of these kinds only 8 and 9 show the
// slit.
const WipeCase kWipes[] = {
    {0, 1, {0, 600, 800, 600}, {{0, 500, 800, 600}, {0, 400, 800, 600}, {0, 300, 800, 600},
                                {0, 200, 800, 600}, {0, 100, 800, 600}, {0, 0, 800, 600}}},
    {0, 2, {0, 0, 800, 0}, {{0, 0, 800, 100}, {0, 0, 800, 200}, {0, 0, 800, 300},
                            {0, 0, 800, 400}, {0, 0, 800, 500}, {0, 0, 800, 600}}},
    {0, 3, {800, 0, 800, 600}, {{700, 0, 800, 600}, {600, 0, 800, 600}, {500, 0, 800, 600},
                                {400, 0, 800, 600}, {300, 0, 800, 600}, {200, 0, 800, 600},
                                {100, 0, 800, 600}, {0, 0, 800, 600}}},
    {0, 4, {0, 0, 0, 600}, {{0, 0, 100, 600}, {0, 0, 200, 600}, {0, 0, 300, 600},
                            {0, 0, 400, 600}, {0, 0, 500, 600}, {0, 0, 600, 600},
                            {0, 0, 700, 600}, {0, 0, 800, 600}}},
    {0, 5, {0, 300, 800, 300}, {{0, 200, 800, 400}, {0, 100, 800, 500}, {0, 0, 800, 600}}},
    {0, 6, {400, 0, 400, 600}, {{300, 0, 500, 600}, {200, 0, 600, 600}, {100, 0, 700, 600},
                                {0, 0, 800, 600}}},
    {0, 7, {400, 300, 400, 300}, {{300, 200, 500, 400}, {200, 100, 600, 500}, {100, 0, 700, 600},
                                  {0, 0, 800, 600}}},
    {0, 8, {380, 300, 420, 300}, {{380, 200, 420, 400}, {380, 100, 420, 500}, {380, 0, 420, 600},
                                  {280, 0, 520, 600}, {180, 0, 620, 600}, {80, 0, 720, 600},
                                  {0, 0, 800, 600}}},
    {0, 9, {400, 280, 400, 320}, {{300, 280, 500, 320}, {200, 280, 600, 320}, {100, 280, 700, 320},
                                  {0, 280, 800, 320}, {0, 180, 800, 420}, {0, 80, 800, 520},
                                  {0, 0, 800, 600}}},
    {1, 1, {0, 0, 800, 600}, {{0, 100, 800, 600}, {0, 200, 800, 600}, {0, 300, 800, 600},
                              {0, 400, 800, 600}, {0, 500, 800, 600}, {0, 600, 800, 600}}},
    {1, 2, {0, 0, 800, 600}, {{0, 0, 800, 500}, {0, 0, 800, 400}, {0, 0, 800, 300},
                              {0, 0, 800, 200}, {0, 0, 800, 100}, {0, 0, 800, 0}}},
    {1, 3, {0, 0, 800, 600}, {{100, 0, 800, 600}, {200, 0, 800, 600}, {300, 0, 800, 600},
                              {400, 0, 800, 600}, {500, 0, 800, 600}, {600, 0, 800, 600},
                              {700, 0, 800, 600}, {800, 0, 800, 600}}},
    {1, 4, {0, 0, 800, 600}, {{0, 0, 700, 600}, {0, 0, 600, 600}, {0, 0, 500, 600},
                              {0, 0, 400, 600}, {0, 0, 300, 600}, {0, 0, 200, 600},
                              {0, 0, 100, 600}, {0, 0, 0, 600}}},
    {1, 5, {0, 0, 800, 600}, {{0, 100, 800, 500}, {0, 200, 800, 400}, {0, 300, 800, 300}}},
    {1, 6, {0, 0, 800, 600}, {{100, 0, 700, 600}, {200, 0, 600, 600}, {300, 0, 500, 600},
                              {400, 0, 400, 600}}},
    {1, 7, {0, 0, 800, 600}, {{100, 100, 700, 500}, {200, 200, 600, 400}, {300, 300, 500, 300},
                              {400, 300, 400, 300}}},
    {1, 8, {0, 0, 800, 600}, {{100, 0, 700, 600}, {200, 0, 600, 600}, {300, 0, 500, 600},
                              {380, 0, 420, 600}, {380, 100, 420, 500}, {380, 200, 420, 400},
                              {380, 300, 420, 300}}},
    {1, 9, {0, 0, 800, 600}, {{0, 100, 800, 500}, {0, 200, 800, 400}, {0, 280, 800, 320},
                              {100, 280, 700, 320}, {200, 280, 600, 320}, {300, 280, 500, 320},
                              {400, 280, 400, 320}}},
};

// Comparing text instead of RECTs makes a failed check print the coordinates of both sides.
std::string Show(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

TEST_F(Present, EveryWipeKindMovesItsEdgesStepByStep) {
  for (const WipeCase& c : kWipes) {
    SCOPED_TRACE(testing::Message() << (c.closing ? "closing" : "opening") << " kind " << c.kind);
    // A closing case leaves the state at -1 and the rectangle empty, so both are set back for each
    // case to start from an open screen.
    WipeState = 0;
    zuDraw::SetClipRect(0, 0, W, H);
    ASSERT_EQ(zuDraw::StartWipe(c.closing, c.kind, 99, 40), 1);
    EXPECT_EQ(Show(ClipRect), Show(c.start));
    FrameTime = 1.0f;
    std::vector<std::string> seen, want;
    // A state above 0 means running. Two calls more than expected are allowed, so a wipe that runs
    // too long shows up as a longer list and not as an endless loop.
    for (std::size_t i = 0; i < c.steps.size() + 2 && WipeState > 0; ++i) {
      EXPECT_EQ(zuDraw::UpdateWipe(), 1);
      seen.push_back(Show(ClipRect));
    }
    for (const RECT& r : c.steps) want.push_back(Show(r));
    EXPECT_EQ(seen, want);
    EXPECT_EQ(WipeState, c.closing ? -1 : 0);
    EXPECT_EQ(WipeOpened, c.closing ? 0 : 1);
    EXPECT_EQ(WipeClosed, c.closing ? 1 : 0);
    EXPECT_EQ(Show(SavedClipRect), Show(RECT{0, 0, W, H}));
  }
}

// Closing edges that pass each other (more than half the rectangle left a
// step) stop at the middle, for kind 7 both pairs at once.
TEST_F(Present, AClosingWipeWhoseEdgesCrossSnapsToTheMiddle) {
  // Speed 249 moves 250 pixels a call. The second call would put left at 500 and right at 300, and
  // top at 500 and bottom at 100, so both pairs have crossed.
  std::vector<RECT> seen = RunWipe(1, 7, 249, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Show(seen[0]), Show({250, 250, 550, 350}));
  EXPECT_EQ(Show(seen[1]), Show({400, 300, 400, 300}));
  EXPECT_EQ(WipeState, -1);
  EXPECT_EQ(WipeClosed, 1);
}

TEST_F(Present, AWipeOfAnUnknownKindEndsAtOnceWithTheRectangleItReports) {
  for (int kind : {10, -3}) {
    SCOPED_TRACE(kind);
    WipeState = 0;
    zuDraw::SetClipRect(0, 0, W, H);
    ASSERT_EQ(zuDraw::StartWipe(0, kind, 99, 40), 1);
    EXPECT_EQ(Show(ClipRect), Show(RECT{0, 0, W, H}));
    EXPECT_EQ(zuDraw::UpdateWipe(), 1);
    EXPECT_EQ(WipeState, 0);  // open, and the rectangle is open
    EXPECT_EQ(Show(ClipRect), Show(RECT{0, 0, W, H}));

    // Starts from the state 0 the opening wipe ended with. One update must shut the rectangle
    // although no edge of this kind moves.
    ASSERT_EQ(zuDraw::StartWipe(1, kind, 99, 40), 1);
    EXPECT_EQ(zuDraw::UpdateWipe(), 1);
    EXPECT_EQ(WipeState, -1);  // shut, and nothing shows through
    EXPECT_EQ(ClipRect.right, ClipRect.left);
    EXPECT_EQ(ClipRect.bottom, ClipRect.top);
    zuDraw::ClearScreen();
    int sprite = zuDraw::CreateObject(4, 4, 2);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0xFFFF;
    // The fill goes to the sprite's own surface, so the sprite is white and a black back pixel
    // afterwards can only mean that the blit was clipped away.
    DrawObjectTable[sprite].surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    zuDraw::BlitOpaque(10, 10, sprite, 0, 0, 4, 4);
    EXPECT_EQ(BackPixel(10, 10), 0u);
    zuDraw::ReleaseObject(sprite);
  }
}

TEST_F(Present, ClosingWipesShutAndTheNextOpeningStartsFromTheSavedRectangle) {
  std::vector<RECT> seen = RunWipe(1, 5, 99, 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(Same(seen[0], RECT{0, 100, 800, 500}));
  EXPECT_EQ(ClipRect.top, ClipRect.bottom);
  EXPECT_EQ(WipeState, -1);
  EXPECT_EQ(WipeClosed, 1);
  // A shut screen, state -1, does not count as running, so the opening is accepted. It takes its
  // size from SavedClipRect, as ClipRect is empty by now.
  EXPECT_EQ(zuDraw::StartWipe(0, 1, 99, 0), 1);
  EXPECT_TRUE(Same(ClipRect, RECT{0, 600, 800, 600}));
  EXPECT_TRUE(Same(SavedClipRect, RECT{0, 0, 800, 600}));
  // A slit: the sides close to it first, then the top and bottom.
  WipeState = 0;
  ClipRect = {0, 0, W, H};
  seen = RunWipe(1, 8, 99, 40);
  // The fourth call: the sides would reach 400 and 400 but stop at the slit, 380 and 420. The
  // fifth call is the first to move top and bottom.
  EXPECT_TRUE(Same(seen[3], RECT{380, 0, 420, 600}));
  EXPECT_TRUE(Same(seen[4], RECT{380, 100, 420, 500}));
  EXPECT_EQ(WipeState, -1);
}

TEST_F(Present, AWipeRunningRefusesAnotherAndSpeedZeroStillMovesOnePixel) {
  ASSERT_EQ(zuDraw::StartWipe(0, 2, 0, 0), 1);
  RECT before = ClipRect;
  // The refusal returns 0 and must leave the rectangle and the kind of the running wipe as they
  // were.
  EXPECT_EQ(zuDraw::StartWipe(1, 5, 10, 0), 0);
  EXPECT_TRUE(Same(ClipRect, before));
  EXPECT_EQ(WipeKind, 2);
  FrameTime = 0.016f;
  zuDraw::UpdateWipe();
  // 0 * 0.016 + 1 = 1: the extra pixel a call makes even a wipe of speed 0 come to an end.
  EXPECT_EQ(ClipRect.bottom, 1);
  zuDraw::UpdateWipe();
  EXPECT_EQ(ClipRect.bottom, 2);
  // Shuts at once in the middle of an opening wipe; nothing is running afterwards, so UpdateWipe
  // reports 0.
  zuDraw::WipeShut();
  EXPECT_EQ(WipeState, -1);
  EXPECT_EQ(ClipRect.right, ClipRect.left);
  EXPECT_EQ(zuDraw::UpdateWipe(), 0);
}

TEST(SceneChange, EndsARunningWipeButLeavesAShutScreenShut) {
  Program p;
  std::vector<int> states;
  p.RunFrames(5, [&](int turn) {
    // Records the state at the start of a turn, so the effect of what one turn does is seen in the
    // next entry.
    states.push_back(WipeState);
    if (turn == 0) zuDraw::StartWipe(0, 1, 10, 0);
    if (turn == 1) CurrentScene = 2;
    if (turn == 2) zuDraw::WipeShut();
    if (turn == 3) CurrentScene = 3;
  });
  // The wipe started in turn 0 shows as 1 in turn 1, and the scene change made there has ended it
  // by turn 2. The shut screen of turn 2 reads -1 in turn 3 and still does in turn 4, after
  // another scene change.
  EXPECT_EQ(states, (std::vector<int>{0, 1, 0, -1, -1}));
  EXPECT_EQ(ClipRect.right, ClipRect.left);
}

}  // namespace
