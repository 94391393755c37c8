// The frame the pixel effects share: clipping against ClipRect and against
// the surfaces, the locks and their failures, the objects it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "draw/zuDraw.h"
#include "platform/ddraw/surface.h"
#include "platform/faults.h"
#include "support/effects.h"
#include "support/program.h"

namespace {

// The sizes keep column + 1 and row + 1 within a byte each, so every ruler pixel is distinct and
// none is 0, the value the tests expect on a cleared screen. Pixel (2, 1), for example, is 0x0203.
constexpr int kRulerW = 8, kRulerH = 4;

// Pixel (x, y) of the ruler: its column and row, each plus one.
std::uint16_t RulerPixel(int x, int y) { return static_cast<std::uint16_t>(((y + 1) << 8) | (x + 1)); }

class EffectFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < kRulerH; ++y)
      for (int x = 0; x < kRulerW; ++x) pixels.push_back(RulerPixel(x, y));
    // The pixels are passed row by row, left to right, so entry y * kRulerW + x is pixel (x, y).
    ruler = MakeObject(kRulerW, kRulerH, pixels);
  }
  // A planted fault waits until some Lock call meets it; a count of 0 withdraws one that a test
  // left unused, so it can't reach later calls.
  void TearDown() override { plat::FailCall(plat::FaultCall::Lock, 0); }

  // True when the surface is not left locked: a locked surface gives no DC.
  static bool Unlocked(IDirectDrawSurface* s) {
    HDC dc = nullptr;
    if (s->GetDC(&dc) != DD_OK) return false;
    // The DC must go back before returning, or the check itself would keep the surface busy for
    // the next call.
    s->ReleaseDC(dc);
    return true;
  }

  Program p;
  int ruler = 0;
};

// One blend and its expected result. Right and bottom edges are exclusive in all three rectangles,
// and (x, y) is where the source's top-left would land before any clipping. In "over the left
// edge", drawing at x = 7 against a clip starting at 10 loses three columns, so the drawn
// rectangle starts at 10 and shows source column 3 first.
struct ClipCase {
  const char* what;
  RECT clip;
  int x, y;
  RECT source;
  RECT drawn;       // the pixels of the back surface that change; empty for none
  int column, row;  // the source pixel at the drawn rectangle's top-left
};

TEST_F(EffectFrame, ClipsAgainstClipRectTheSurfaceAndTheObject) {
  const RECT all{0, 0, 800, 600};
  const RECT none{0, 0, 0, 0};
  // Cutting the source on its left or top moves the drawing instead of shifting the picture: a
  // source starting at column -2 and drawn at x = 10 shows column 0 at x = 12. With all four edges
  // cut, (8, 9) against a clip starting at (10, 10) skips two columns and one row, hence source
  // pixel (2, 1).
  const ClipCase cases[] = {
      {"inside", all, 5, 7, {2, 1, 6, 4}, {5, 7, 9, 10}, 2, 1},
      {"over the left edge", {10, 0, 800, 600}, 7, 0, {0, 0, 6, 2}, {10, 0, 13, 2}, 3, 0},
      {"over the top edge", {0, 10, 800, 600}, 0, 8, {0, 0, 3, 4}, {0, 10, 3, 12}, 0, 2},
      {"over the right edge", {0, 0, 20, 600}, 18, 0, {0, 0, 6, 2}, {18, 0, 20, 2}, 0, 0},
      {"over the bottom edge", {0, 0, 800, 20}, 0, 19, {1, 0, 3, 3}, {0, 19, 2, 20}, 1, 0},
      {"over all four edges", {10, 10, 13, 12}, 8, 9, {0, 0, 8, 4}, {10, 10, 13, 12}, 2, 1},
      {"wholly left", {100, 0, 800, 600}, 0, 0, {0, 0, 6, 2}, none, 0, 0},
      {"ending at the left edge", {100, 0, 800, 600}, 94, 0, {0, 0, 6, 2}, none, 0, 0},
      {"wholly right", all, 805, 0, {0, 0, 6, 2}, none, 0, 0},
      {"starting at the right edge", all, 800, 0, {0, 0, 6, 2}, none, 0, 0},
      {"wholly above", {0, 100, 800, 600}, 0, 90, {0, 0, 6, 4}, none, 0, 0},
      {"wholly below", all, 0, 600, {0, 0, 6, 4}, none, 0, 0},
      {"ClipRect past the surface, bottom right", {-50, -50, 900, 700}, 797, 598, {0, 0, 6, 4},
       {797, 598, 800, 600}, 0, 0},
      {"ClipRect past the surface, top left", {-50, -50, 900, 700}, -3, -1, {0, 0, 6, 4},
       {0, 0, 3, 3}, 3, 1},
      {"source past the object's right edge", all, 0, 0, {5, 0, 12, 2}, {0, 0, 3, 2}, 5, 0},
      {"source past the object's bottom", all, 0, 0, {0, 2, 2, 9}, {0, 0, 2, 2}, 0, 2},
      {"source left of the object", all, 10, 0, {-2, 0, 3, 1}, {12, 0, 15, 1}, 0, 0},
      {"source above the object", all, 0, 20, {0, -1, 2, 2}, {0, 21, 2, 23}, 0, 0},
      {"source wholly outside the object", all, 0, 0, {9, 0, 12, 2}, none, 0, 0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    zuDraw::ClearScreen();
    zuDraw::SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    // At full opacity the blend writes the source pixel itself.
    EXPECT_EQ(zuDraw::BlendAlpha(c.x, c.y, 1.0f, ruler, c.source.left, c.source.top,
                                 c.source.right, c.source.bottom),
              1);
    // The clip rectangle persists between calls, so it goes back to the whole screen before the
    // next case.
    zuDraw::SetClipRect(0, 0, 800, 600);
    // SurfacePixels reports the row width, which the index y * width + x below depends on.
    int width = 0;
    std::vector<std::uint32_t> back = SurfacePixels(BackSurface, &width);
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        // For an empty drawn rectangle this is false everywhere, so the whole screen must still be
        // 0.
        bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        std::uint32_t expected =
            inside ? RulerPixel(c.column + x - c.drawn.left, c.row + y - c.drawn.top) : 0;
        // The counter only advances on a mismatch, which limits the messages to three per case; a
        // shifted drawing would otherwise report every wrong pixel.
        if (back[static_cast<std::size_t>(y * width + x)] != expected && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << ", " << y << " is "
                        << back[static_cast<std::size_t>(y * width + x)] << ", expected " << expected;
      }
  }
}

TEST_F(EffectFrame, NothingVisibleReturnsOneAndLocksOnlyWhenTheSizeIsZero) {
  // Wholly left of ClipRect: w < 0, no lock is taken, so the planted fault waits.
  zuDraw::SetClipRect(100, 0, 800, 600);
  plat::FailCall(plat::FaultCall::Lock, 1);
  EXPECT_EQ(zuDraw::BlendHalf(0, 0, ruler, 0, 0, 6, 2), 1);
  // Returning 0 here proves that the fault was still waiting, and so that the call before took no
  // lock.
  EXPECT_EQ(zuDraw::BlendHalf(100, 0, ruler, 0, 0, 6, 2), 0);  // this one meets it
  // Ending exactly at ClipRect.left: w = 0 goes on to lock.
  plat::FailCall(plat::FaultCall::Lock, 1);
  // The right edge is 94 + 6 = 100, equal to the clip's left. The 0 shows that a lock was tried;
  // it also uses up the fault, so the same call then returns 1.
  EXPECT_EQ(zuDraw::BlendHalf(94, 0, ruler, 0, 0, 6, 2), 0);
  EXPECT_EQ(zuDraw::BlendHalf(94, 0, ruler, 0, 0, 6, 2), 1);
  // An empty source rectangle is w = 0 as well; a reversed one w < 0.
  plat::FailCall(plat::FaultCall::Lock, 1);
  EXPECT_EQ(zuDraw::BlendHalf(200, 0, ruler, 3, 0, 3, 2), 0);
  plat::FailCall(plat::FaultCall::Lock, 1);
  EXPECT_EQ(zuDraw::BlendHalf(200, 0, ruler, 4, 0, 3, 2), 1);
  // The reversed rectangle never reached a lock, so its fault is still planted and has to be
  // withdrawn before the back surface is read.
  plat::FailCall(plat::FaultCall::Lock, 0);
  EXPECT_EQ(BackRect(0, 0, 800, 10), std::vector<std::uint16_t>(8000, 0));
}

TEST_F(EffectFrame, AFailedLockDrawsNothingAndLeavesBothSurfacesUnlocked) {
  IDirectDrawSurface* object = DrawObjectTable[ruler].surface;
  struct LockCase {
    const char* what;
    std::function<void()> plant;
    bool objectStaysLost;
  };
  // The counts 1 and 2 rely on the effect locking the object first and the back surface second.
  const LockCase cases[] = {
      {"the object's lock fails", [] { plat::FailCall(plat::FaultCall::Lock, 1); }, false},
      {"the back surface's lock fails", [] { plat::FailCall(plat::FaultCall::Lock, 2); }, false},
      {"the object's surface is lost", [&] { plat::AsSurface(object)->Lose(); }, true},
      {"the back surface is lost", [] { plat::AsSurface(BackSurface)->Lose(); }, false},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    zuDraw::ClearScreen();
    // Planted after ClearScreen, so that the blend is the first call to meet the fault.
    c.plant();
    EXPECT_EQ(zuDraw::BlendHalf(0, 0, ruler, 0, 0, 4, 2), 0);
    // Nothing restores a lost surface here.
    EXPECT_EQ(object->IsLost() == DDERR_SURFACELOST, c.objectStaysLost);
    // GetDC also fails on a lost surface, so both are restored before Unlocked can tell anything
    // about locks.
    object->Restore();
    BackSurface->Restore();
    zuDraw::ClearScreen();
    EXPECT_TRUE(Unlocked(object));
    EXPECT_TRUE(Unlocked(BackSurface));
    plat::FailCall(plat::FaultCall::Lock, 0);
  }
  // Once the locks succeed, the call draws and unlocks both.
  EXPECT_EQ(zuDraw::BlendHalf(0, 0, ruler, 0, 0, 4, 2), 1);
  EXPECT_NE(Back(0, 0), 0);
  EXPECT_TRUE(Unlocked(object));
  EXPECT_TRUE(Unlocked(BackSurface));
}

TEST_F(EffectFrame, RefusesObjectsItCannotUse) {
  int released = MakeObject(2, 2, {1, 2, 3, 4});
  zuDraw::ReleaseObject(released);
  // The first three indices lie outside the object table; the last was valid until its object was
  // released.
  for (int object : {-1, kDrawObjectCount, 100000, 300, released}) {
    SCOPED_TRACE(object);
    EXPECT_EQ(zuDraw::BlendHalf(0, 0, object, 0, 0, 2, 2), 0);
    EXPECT_EQ(zuDraw::BlendAlpha(0, 0, 0.5f, object, 0, 0, 2, 2), 0);
  }
  EXPECT_EQ(BackRect(0, 0, 4, 4), std::vector<std::uint16_t>(16, 0));
}

// At 32 bits there are no 16-bit pixels and no effect tables.
TEST(EffectDepth, EveryEffectRefusesADisplayThatIsNot16Bits) {
  Program p;
  // The depth has to be set before OpenDisplay, which is why this test builds its own Program
  // instead of using the fixture, whose SetUp opens the display at once.
  p.host.DisplaySettings().desktopBits = 32;
  ASSERT_EQ(OpenDisplay(), 1);
  int object = zuDraw::CreateObject(4, 4, 2);
  // A white pixel at the corner makes a drawing show: without it, a copy of the object could leave
  // the back surface's corner at 0 and pass the last check.
  SetSurfacePixel(DrawObjectTable[object].surface, 0, 0, 0x00FFFFFF);
  zuDraw::ClearScreen();
  const std::pair<const char*, std::function<int()>> effects[] = {
      {"BlendHalf", [&] { return zuDraw::BlendHalf(0, 0, object, 0, 0, 4, 4); }},
      {"BlendAlpha", [&] { return zuDraw::BlendAlpha(0, 0, 0.5f, object, 0, 0, 4, 4); }},
      {"BlendGradient",
       [&] { return zuDraw::BlendGradient(0, 0, 1, 1, 1, 1, 0, 1, object, 0, 0, 4, 4); }},
      {"CrossFade", [&] { return zuDraw::CrossFade(0, 0, 16, object, 0, 0, 4, 4); }},
      {"CrossFadeGradient",
       [&] { return zuDraw::CrossFadeGradient(0, 0, 9, 9, 9, 0, 0, 1, object, 0, 0, 4, 4); }},
      {"AddBlend", [&] { return zuDraw::AddBlend(0, 0, object, 0, 0, 4, 4); }},
      {"SubBlend", [&] { return zuDraw::SubBlend(0, 0, object, 0, 0, 4, 4); }},
      {"DrawDarken", [&] { return zuDraw::DrawDarken(0, 0, 3, object, 0, 0, 4, 4); }},
      {"DrawRotate", [&] { return zuDraw::DrawRotate(0, 0, 4, 4, 30, object, 0, 0, 4, 4); }},
      {"DrawRotateZoomRows", [&] {
         return zuDraw::DrawRotateZoomRows(0, 0, 4, 4, 0, 1, 0, 1, 0, 1, 1, 1, object, 0, 0, 4, 4);
       }},
  };
  for (const auto& [name, effect] : effects) EXPECT_EQ(effect(), 0) << name;
  EXPECT_EQ(BackPixel(0, 0), 0u);
}

}  // namespace
