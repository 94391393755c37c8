// Presentation: the screen transitions (twelve types and the tile pattern),
// the clip-rectangle wipes and the scrolling overlay page.
#include <cmath>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"

namespace {

// Transitions: the page shows the day or the night picture; each replay
// brings the other one in, closing and opening in turn.
int TransitionKind = 1;
bool ShowingNight = false;
bool NextOpens = false;
float TransitionTimer = 0;

// Wipes.
int WipeKindShown = 1;
float WipeRest = 0;

// Overlay: the key last seen in ScrollKey, the drift of the page, and where
// it is shown.
int OverlayLastKey = 0;
float OverlayDrift = 60;
constexpr RECT kOverlayArea{0, 84, 800, 584};

void DrawPicture(int image) {
  zuDraw::BlitOpaque(0, 0, image, 0, 0, 800, 600);
  // A sprite goes round, so the picture is seen to be live under a transition.
  float t = show::PageTime * 2;
  zuDraw::BlitKeyed(368 + static_cast<int>(std::cos(t) * 200),
                    300 + static_cast<int>(std::sin(t) * 120), SpriteImage, 64, 0, 128, 64);
}

void StartTransition() {
  int from = ShowingNight ? NightImage : DayImage;
  int to = ShowingNight ? DayImage : NightImage;
  TransitionType = TransitionKind;
  TransitionPeriod = 10;
  NextScene = CurrentScene;
  if (NextOpens) {
    // Opening: object 1 holds the old picture, which steps away over the new.
    zuDraw::BlitOpaqueToObject(1, 0, 0, from, 0, 0, 800, 600);
    zuDraw::StartOpenTransition();
    ShowingNight = !ShowingNight;
  } else {
    // Closing: object 1 holds the new picture, which steps in over the old;
    // the scene is not drawn until it is done.
    zuDraw::BlitOpaqueToObject(1, 0, 0, to, 0, 0, 800, 600);
    zuDraw::StartCloseTransition();
    ShowingNight = !ShowingNight;
  }
  NextOpens = !NextOpens;
  TransitionTimer = 0;
}

}  // namespace

namespace show {

void TransitionsFrame() {
  if (ArrowStep(&TransitionKind, 0, 12) || Replay() || Entered()) StartTransition();
  TransitionTimer += FrameTime;
  // By itself the page goes through every type, closing and opening each.
  if (TransitionTimer > 2.0f && TransitionStep == 0) {
    if (!NextOpens) TransitionKind = (TransitionKind + 1) % 13;
    StartTransition();
  }
  DrawPicture(ShowingNight ? NightImage : DayImage);
  Params("種類 %d %s（←→で種類、Spaceで再生）  次は%s", TransitionKind,
         TransitionKind == 0 ? "タイル模様" : "", NextOpens ? "開く" : "閉じる");
  EndFrame();
}

void WipesFrame() {
  if (Entered()) zuDraw::StartWipe(0, WipeKindShown, 700, 40);
  bool changed = ArrowStep(&WipeKindShown, 1, 9);
  // Fills do not clip: the screen is black where the wipe keeps the picture out.
  zuDraw::ClearScreen();
  zuDraw::BlitOpaque(0, 0, NightImage, 0, 0, 800, 600);
  // The photo four times over the middle: a picture of the page's own, not
  // the one the transitions leave on the screen.
  for (int i = 0; i < 4; ++i)
    zuDraw::BlitOpaque(80 + 320 * (i % 2), 76 + 240 * (i / 2), PhotoImage, 0, 0, 320, 240);
  zuDraw::UpdateWipe();
  if (WipeState <= 0) WipeRest += FrameTime;
  if (changed || Replay() || WipeRest > 0.5f) {
    // Open from shut, close from open; by itself the page goes on to the
    // next kind after each closing.
    bool closing = WipeState == 0 && !changed;
    if (WipeState == -1 && !changed && !Replay()) WipeKindShown = WipeKindShown % 9 + 1;
    zuDraw::StartWipe(closing ? 1 : 0, WipeKindShown, 700, 40);
    WipeRest = 0;
  }
  // The decorated caption is blitted, so the wipe would clip it too.
  PlainCaption();
  static const char* const kStates[] = {"閉じた", "止まっている", "開いている", "閉じている"};
  Params("種類 %d（←→で種類、Spaceで再生）  %s  切り取り (%ld, %ld)-(%ld, %ld)", WipeKindShown,
         kStates[WipeState + 1], static_cast<long>(ClipRect.left), static_cast<long>(ClipRect.top),
         static_cast<long>(ClipRect.right), static_cast<long>(ClipRect.bottom));
  EndFrame();
}

void OverlayFrame() {
  if (Entered() && OverlayShown == 0) zuDraw::ToggleOverlay();
  // While the page is shown the keys go to ScrollKey; the page keys are taken
  // from it when they are new.
  if (OverlayShown == 1 && ScrollKey != OverlayLastKey) {
    if (ScrollKey != VK_UP && ScrollKey != VK_DOWN && ScrollKey != VK_LEFT && ScrollKey != VK_RIGHT)
      Key = ScrollKey;
    OverlayLastKey = ScrollKey;
  }
  if (Replay()) zuDraw::ToggleOverlay();
  // With no key held the page drifts up and down by itself.
  if (OverlayShown == 1 && ScrollKey == 0) {
    OverlayScroll += OverlayDrift * FrameTime;
    if (OverlayScroll > 1200 || OverlayScroll < 0) OverlayDrift = -OverlayDrift;
  }
  zuDraw::BlitOpaque(0, 0, DayImage, 0, 0, 800, 600);
  Params("スクロール %d / %d（↑↓←→でスクロール、Spaceで表示・非表示）",
         static_cast<int>(OverlayScroll), OverlayPageLength - (kOverlayArea.bottom - kOverlayArea.top));
  // The overlay page takes the clip rectangle's place: between the title and
  // the key help, which stay readable. The title is plain text, which the
  // clip rectangle does not cut.
  const RECT whole = ClipRect;
  ClipRect = kOverlayArea;
  PlainCaption();
  EndFrame();
  ClipRect = whole;
}

void LeavePresentation() {
  if (OverlayShown == 1) zuDraw::ToggleOverlay();
  OverlayLastKey = 0;
  // A shut wipe stays shut across scenes; the next page wants the screen.
  if (WipeState == -1) {
    ClipRect = SavedClipRect;
    WipeState = 0;
  }
}

}  // namespace show
