// Presenting the frame: the screen transitions, the overlay page, the
// vertical-blank wait and the copy to the window; and the clip-rectangle
// wipes.
#include <cstdlib>

#include "draw/zuDraw.h"
#include "platform/user/user.h"
#include "system/zuSystem.h"

// Finishes a frame and animates the clip rectangle. Present draws the current transition step,
// then the overlay, and then copies the back surface to the window. A transition is a counter: the
// two start functions set TransitionStep and its direction, and each Present draws one step and
// moves the counter on. Wipes run apart from Present: StartWipe saves ClipRect and gives it a
// starting shape, and UpdateWipe, called once a frame, moves its edges through MoveWipe until they
// arrive.
int TransitionStep = 0;
// 1 counts the steps up from 1 to 10, -1 counts them down from 10 to 1, and 0 means no movement.
int TransitionDirection = 0;
int TransitionType = 0;
// Band height for types 2 and 4, range of the random shift for 3 and 4, and divisor of the screen
// size for 5 to 12. Types 0 and 1 ignore it.
int TransitionPeriod = 0;
int OverlayShown = 0;
// Offset of the overlay's background tiles, kept above -64 and -48 and not above 0 while it
// drifts.
float OverlayTileX = 0, OverlayTileY = 0;
int WaitVBlank = 1;
// 0 is open or idle, 1 opening, 2 closing and -1 shut. UpdateWipe moves the edges only for
// positive values.
int WipeState = 0;
// The full rectangle: the goal of an opening wipe, the measure for a closing one, and what
// StartWipe puts back after a shut.
RECT SavedClipRect = {0, 0, 0, 0};
int WipeClosing = 0;
int WipeKind = 0;
float WipeSpeed = 0;
int WipeSlit = 0;
// Set when a wipe arrives at its end, and both cleared by the next StartWipe that is accepted.
int WipeOpened = 0, WipeClosed = 0;

namespace {

// A row of object 1 at a random horizontal offset within the period.
int RandomShift(int period, int step) {
  // Gives -(period - step + 1) to period - step. With period 10, step 1 yields -10 to 9 and step
  // 10 yields -1 or 0, so the rows settle as the step rises.
  return std::rand() % (2 * (period - step) + 2) - (period - step + 1);
}

void DrawTransition(int s) {
  const int W = ScreenWidth, H = ScreenHeight, P = TransitionPeriod;
  switch (TransitionType) {
    case 0:
      // The 10 by 10 tiles of 64 by 48 cover 640 by 480. The step picks the pattern cell: step 3
      // takes columns 128 to 191.
      for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
          zuDraw::BlitKeyed(i * 64, j * 48, TransitionPatternObject, (s - 1) * 64, 0, s * 64, 48);
      break;
    case 1:
      // Step 1 draws no row, since y % 1 is 0; step 4 leaves out every fourth row and step 10
      // every tenth, so object 1 fills in as the step rises.
      for (int y = 0; y < H; ++y)
        if (y % s != 0) zuDraw::BlitOpaque(0, y, 1, 0, y, W, y + 1);
      break;
    case 2:
      if (P < 1) break;
      // Each band of P rows shows its first s + 1 rows: with P = 16 and s = 3, rows 0 to 3, then
      // 16 to 19.
      for (int y = 0; y < H; y += P) zuDraw::BlitOpaque(0, y, 1, 0, y, W, y + s + 1);
      break;
    case 3:
      // The random range needs a period of ten steps at least.
      if (P < 10) break;
      for (int y = 0; y < H; ++y)
        if (y % s != 0) zuDraw::BlitOpaque(RandomShift(P, s), y, 1, 0, y, W, y + 1);
      break;
    case 4:
      if (P < 10) break;
      for (int y = 0; y < H; y += P) zuDraw::BlitOpaque(RandomShift(P, s), y, 1, 0, y, W, y + s + 1);
      break;
    default:
      if (TransitionType > 12 || P < 1) break;
      switch (TransitionType) {
        // Types 5 to 8 slide object 1 in from one side. With H = 480 and P = 10, step 1 puts it at
        // -480, just off the screen, and step 10 at -48.
        case 5: zuDraw::BlitOpaque(0, (-H / P) * (P - s + 1), 1, 0, 0, W, H); break;
        case 6: zuDraw::BlitOpaque(0, (H / P) * (P - s + 1), 1, 0, 0, W, H); break;
        case 7: zuDraw::BlitOpaque((-W / P) * (P - s + 1), 0, 1, 0, 0, W, H); break;
        case 8: zuDraw::BlitOpaque((W / P) * (P - s + 1), 0, 1, 0, 0, W, H); break;
        case 9:
          // Types 9 and 10 bring two halves together. With H = 480 and P = 10, step 1 has the
          // upper half at -240 and the lower at 480, both just outside.
          zuDraw::BlitOpaque(0, ((-H) / 2 / P) * (P - s + 1), 1, 0, 0, W, H / 2);
          zuDraw::BlitOpaque(0, H / 2 + (H / 2 / P) * (P - s + 1), 1, 0, H / 2, W, H);
          break;
        case 10:
          zuDraw::BlitOpaque(((-W) / 2 / P) * (P - s + 1), 0, 1, 0, 0, W / 2, H);
          zuDraw::BlitOpaque(W / 2 + (W / 2 / P) * (P - s + 1), 0, 1, W / 2, 0, W, H);
          break;
        case 11: zuDraw::BlitOpaque(0, 0, 1, 0, 0, (W / P) * s, H); break;
        case 12: {
          // The left edge of the visible part moves left as the step rises: with W = 640 and P =
          // 10 it is 640 at step 1 and 64 at step 10.
          int c = (W / P) * (P - s + 1);
          zuDraw::BlitOpaque(c, 0, 1, c, 0, W, H);
          break;
        }
        default: break;
      }
      break;
  }
}

void DrawOverlay() {
  // One tile more each way than the screen needs, because the negative offset would otherwise bare
  // a strip at the right and bottom.
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j)
      zuDraw::BlitKeyed(i * 64 + static_cast<int>(OverlayTileX), j * 48 + static_cast<int>(OverlayTileY),
                        OverlayTileObject, 0, 0, 64, 48);
  OverlayTileX -= FrameTime * 10;
  OverlayTileY -= FrameTime * 10;
  // Adding one whole tile does not show, since the pattern repeats: -64.5 becomes -0.5.
  if (OverlayTileX <= -64) OverlayTileX += 64;
  if (OverlayTileY <= -48) OverlayTileY += 48;

  int width = ClipRect.right - ClipRect.left;
  int height = ClipRect.bottom - ClipRect.top;
  int s = static_cast<int>(OverlayScroll);
  zuDraw::BlitKeyed(ClipRect.left, ClipRect.top, OverlayPageObject, 0, s, width, s + height);

  // Left and Right scroll the same way as Up and Down, at three times the speed.
  switch (ScrollKey) {
    case VK_UP: OverlayScroll -= 100 * FrameTime; break;
    case VK_LEFT: OverlayScroll -= 300 * FrameTime; break;
    case VK_DOWN: OverlayScroll += 100 * FrameTime; break;
    case VK_RIGHT: OverlayScroll += 300 * FrameTime; break;
    default: break;
  }
  if (OverlayScroll < 0) OverlayScroll = 0;
  // The last row of the page stops at the bottom of the clip rectangle: a page of 1000 rows in a
  // height of 480 scrolls to 520 at most.
  if (OverlayPageLength - height < OverlayScroll) OverlayScroll = static_cast<float>(OverlayPageLength - height);
}

// One step of the edges of ClipRect toward the shut or open shape.
void MoveWipe(int d) {
  RECT& c = ClipRect;
  const RECT& o = SavedClipRect;
  int cx = (o.right - o.left) / 2 + o.left;
  int cy = (o.bottom - o.top) / 2 + o.top;
  int h = WipeSlit / 2;
  auto opened = [] {
    WipeState = 0;
    WipeOpened = 1;
  };
  auto shut = [] {
    WipeState = -1;
    WipeClosed = 1;
  };
  // Moves both edges outward, and when either reaches its saved side both snap there. From 20 and
  // 460 with saved 0 and 480, a step of 25 gives -5 and 485, then 0 and 480.
  auto openPair = [](LONG& low, LONG& high, LONG savedLow, LONG savedHigh, int step) {
    low -= step;
    high += step;
    if (low <= savedLow || high >= savedHigh) {
      low = savedLow;
      high = savedHigh;
    }
  };
  auto all = [&] { return c.left == o.left && c.top == o.top && c.right == o.right && c.bottom == o.bottom; };

  if (!WipeClosing) {
    switch (WipeKind) {
      case 1:
        c.top -= d;
        if (c.top <= o.top) { c.top = o.top; opened(); }
        break;
      case 2:
        c.bottom += d;
        if (c.bottom >= o.bottom) { c.bottom = o.bottom; opened(); }
        break;
      case 3:
        c.left -= d;
        if (c.left <= o.left) { c.left = o.left; opened(); }
        break;
      case 4:
        c.right += d;
        if (c.right >= o.right) { c.right = o.right; opened(); }
        break;
      case 5:
        openPair(c.top, c.bottom, o.top, o.bottom, d);
        if (c.top == o.top && c.bottom == o.bottom) opened();
        break;
      case 6:
        openPair(c.left, c.right, o.left, o.right, d);
        if (c.left == o.left && c.right == o.right) opened();
        break;
      case 7:
        // A pair already home is left alone while the other still moves, and the wipe ends when
        // all four edges match.
        if (c.top != o.top || c.bottom != o.bottom) openPair(c.top, c.bottom, o.top, o.bottom, d);
        if (c.left != o.left || c.right != o.right) openPair(c.left, c.right, o.left, o.right, d);
        if (all()) opened();
        break;
      case 8:
        // Height first, then width: the sides stay at the slit StartWipe made until top and bottom
        // are home. Kind 9 swaps the two.
        if (c.top != o.top || c.bottom != o.bottom) openPair(c.top, c.bottom, o.top, o.bottom, d);
        else openPair(c.left, c.right, o.left, o.right, d);
        if (all()) opened();
        break;
      case 9:
        if (c.left != o.left || c.right != o.right) openPair(c.left, c.right, o.left, o.right, d);
        else openPair(c.top, c.bottom, o.top, o.bottom, d);
        if (all()) opened();
        break;
      default: opened(); break;
    }
    return;
  }

  switch (WipeKind) {
    case 1:
      c.top += d;
      // The edge may overshoot here, which only leaves the rectangle empty; the next StartWipe
      // takes the saved one back.
      if (c.top >= o.bottom) shut();
      break;
    case 2:
      c.bottom -= d;
      if (c.bottom <= o.top) shut();
      break;
    case 3:
      c.left += d;
      if (c.left >= o.right) shut();
      break;
    case 4:
      c.right -= d;
      if (c.right <= o.left) shut();
      break;
    case 5:
      c.top += d;
      c.bottom -= d;
      if (c.top >= c.bottom) shut();
      break;
    case 6:
      c.left += d;
      c.right -= d;
      if (c.left >= c.right) shut();
      break;
    case 7: {
      // Each axis closes onto the centre and then rests, so the shorter one does not cross over
      // while the longer one finishes.
      if (c.left < c.right) {
        c.left += d;
        c.right -= d;
        if (c.left >= c.right) c.left = c.right = cx;
      }
      if (c.top < c.bottom) {
        c.top += d;
        c.bottom -= d;
        if (c.top >= c.bottom) c.top = c.bottom = cy;
      }
      if (c.left >= c.right && c.top >= c.bottom) shut();
      break;
    }
    case 8:
      // First the sides close to the slit, then top and bottom meet. With cx = 320 and a slit of
      // 20 the sides stop at 310 and 330; they must land exactly there, because this test for
      // equality is what starts the second stage.
      if (c.left != cx - h && c.right != cx + h) {
        c.left += d;
        c.right -= d;
        if (c.left >= cx - h || c.right <= cx + h) {
          c.left = cx - h;
          c.right = cx + h;
        }
      } else {
        c.top += d;
        c.bottom -= d;
        if (c.top >= c.bottom) shut();
      }
      break;
    case 9:
      if (c.top != cy - h && c.bottom != cy + h) {
        c.top += d;
        c.bottom -= d;
        if (c.top >= cy - h || c.bottom <= cy + h) {
          c.top = cy - h;
          c.bottom = cy + h;
        }
      } else {
        c.left += d;
        c.right -= d;
        if (c.left >= c.right) shut();
      }
      break;
    default:
      // A kind with no edges to move shuts at once, and the rectangle with it.
      c.right = c.left;
      c.bottom = c.top;
      shut();
      break;
  }
}

}  // namespace

namespace zuDraw {

void Present() {
  if (TransitionStep != 0) {
    DrawTransition(TransitionStep);
    TransitionStep += TransitionDirection;
    // The test follows the draw, so the last step is still shown before the counter returns to 0.
    if ((TransitionDirection == -1 && TransitionStep < 1) ||
        (TransitionDirection == 1 && TransitionStep > 10)) {
      TransitionStep = 0;
      TransitionDirection = 0;
    }
  }
  if (OverlayShown == 1) DrawOverlay();
  // Without the surfaces nothing is copied, but the transition and overlay above have already
  // moved on.
  if (!DirectDraw || !FrontSurface || !BackSurface) return;
  if (WaitVBlank == 1) DirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  HRESULT hr = FrontSurface->Blt(&PresentRect, BackSurface, &PresentSourceRect, DDBLT_WAIT, nullptr);
  // The lost frame is not copied again; the next Present shows a new one.
  if (hr == DDERR_SURFACELOST) RestoreAll();
}

void StartCloseTransition() {
  TransitionStep = 1;
  TransitionDirection = 1;
}

void StartOpenTransition() {
  TransitionStep = 10;
  TransitionDirection = -1;
}

int SetWaitVBlank(int flag) {
  WaitVBlank = flag;
  return flag;
}

// Turning the overlay on needs a page with a length, while turning it off works regardless.
void ToggleOverlay() {
  if (OverlayShown == 1) {
    OverlayShown = 0;
  } else if (OverlayPageLength != 0) {
    OverlayShown = 1;
  }
}

// Returns 0 and changes nothing while a wipe is moving. Kind 0 picks one of 1 to 9 at random.
int StartWipe(int closing, int kind, float speed, int slit) {
  if (WipeState > 0) return 0;
  // After a shut ClipRect is empty. Saving it like that would leave the new wipe no area to open
  // to, so the full rectangle comes back first.
  if (WipeState == -1) ClipRect = SavedClipRect;
  SavedClipRect = ClipRect;
  if (kind == 0) kind = std::rand() % 9 + 1;
  WipeOpened = 0;
  WipeClosed = 0;
  WipeClosing = closing;
  WipeKind = kind;
  WipeSpeed = speed;
  WipeSlit = slit;
  if (closing) {
    WipeState = 2;
    return 1;
  }
  WipeState = 1;
  RECT& c = ClipRect;
  const RECT o = SavedClipRect;
  int cx = (o.right - o.left) / 2 + o.left;
  int cy = (o.bottom - o.top) / 2 + o.top;
  int h = slit / 2;
  // An opening wipe starts empty at the place it grows from: kind 1 at the bottom edge, kind 5 on
  // the middle row. Kinds 8 and 9 start as a line as long as the slit, which MoveWipe widens in
  // its second stage.
  switch (kind) {
    case 1: c.top = c.bottom; break;
    case 2: c.bottom = c.top; break;
    case 3: c.left = c.right; break;
    case 4: c.right = c.left; break;
    case 5: c.top = c.bottom = cy; break;
    case 6: c.left = c.right = cx; break;
    case 7: c = {cx, cy, cx, cy}; break;
    case 8: c = {cx - h, cy, cx + h, cy}; break;
    case 9: c = {cx, cy - h, cx, cy + h}; break;
    default: break;
  }
  return 1;
}

int UpdateWipe() {
  if (WipeState <= 0) return 0;
  // The added 1 keeps a slow wipe moving: 0.4 becomes 1 pixel and 2.7 becomes 3.
  int d = static_cast<int>(FrameTime * WipeSpeed) + 1;
  MoveWipe(d);
  return 1;
}

// Shuts at once without a wipe. It saves whatever ClipRect holds, so call it while the rectangle
// is still open.
void WipeShut() {
  SavedClipRect = ClipRect;
  ClipRect.right = ClipRect.left;
  ClipRect.bottom = ClipRect.top;
  WipeState = -1;
}

}  // namespace zuDraw
