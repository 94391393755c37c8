// The full-screen filters, which change a rectangle of the back surface in
// place after the frame is drawn: rising smoke, blur, their fading variants,
// enlargement by 2 and 4, the circular mosaic and noise.
#include <cmath>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"

namespace {

using show::kPanelX;
using show::kPanelY;
constexpr int kW = 320, kH = 220;

// The smoke and trail panels build on their last frame: each is kept in an
// object of its own between frames.
int Kept[4] = {0, 0, 0, 0};
int BlurPasses = 2;
int MosaicCell = 8;

void Restore(int panel) {
  if (Kept[panel] == 0) {
    Kept[panel] = zuDraw::CreateObject(kW, kH, 2);
    zuDraw::ClearObject(Kept[panel]);
  }
  zuDraw::BlitOpaque(kPanelX[panel], kPanelY[panel], Kept[panel], 0, 0, kW, kH);
}

void Keep(int panel) {
  zuDraw::CopyScreenToObject(Kept[panel], kPanelX[panel], kPanelY[panel], kPanelX[panel] + kW,
                             kPanelY[panel] + kH);
}

// Sparks along the bottom of a panel, for the smoke to rise from.
void Sparks(int panel) {
  for (int i = 0; i < 5; ++i) {
    int x = kPanelX[panel] + 30 + (i * 61 + static_cast<int>(show::PageTime * 90)) % (kW - 90);
    zuDraw::BlitKeyed(x, kPanelY[panel] + kH - 40, SpriteImage, i % 2 ? 64 : 0, 0, i % 2 ? 128 : 64,
                      32);
  }
}

}  // namespace

namespace show {

void FiltersRiseFrame() {
  ArrowStep(&BlurPasses, 1, 8);
  zuDraw::BlitOpaque(0, 0, NightImage, 0, 0, 800, 600);
  // Smoke: sparks at the bottom, lifted and blurred each frame.
  Restore(0);
  Sparks(0);
  zuDraw::FilterRise(kPanelX[0], kPanelY[0], kW, kH);
  Keep(0);
  Restore(1);
  Sparks(1);
  zuDraw::FilterRiseFade(1, 0, 0, kPanelX[1], kPanelY[1], kW, kH);
  Keep(1);
  // Blur: the photo blurred afresh by as many passes as chosen.
  int drift = static_cast<int>((std::sin(PageTime) * 0.5 + 0.5) * 60);
  zuDraw::BlitOpaque(kPanelX[2] + drift, kPanelY[2], PhotoImage, 0, 0, kW - drift, kH);
  for (int i = 0; i < BlurPasses; ++i) zuDraw::FilterBlur(kPanelX[2], kPanelY[2], kW, kH);
  // A trail: the ball moves on what the faded blur left of it.
  Restore(3);
  float t = PageTime * 2;
  zuDraw::BlitKeyed(kPanelX[3] + 128 + static_cast<int>(std::cos(t) * 110),
                    kPanelY[3] + 78 + static_cast<int>(std::sin(t * 1.5) * 70), SpriteImage, 0, 0,
                    64, 64);
  zuDraw::FilterBlurFade(0, 1, 1, kPanelX[3], kPanelY[3], kW, kH);
  Keep(3);
  static const char* const kNames[] = {"FilterRise", "FilterRiseFade（赤を消す）", "FilterBlur",
                                       "FilterBlurFade（緑と青を消す）"};
  PanelLabels(kNames);
  Params("ぼかしの回数 %d（←→で変更）", BlurPasses);
  EndFrame();
}

void FiltersZoomFrame() {
  ArrowStep(&MosaicCell, 2, 24);
  zuDraw::BlitOpaque(0, 0, NightImage, 0, 0, 800, 600);
  for (int i = 0; i < 4; ++i) zuDraw::BlitOpaque(kPanelX[i], kPanelY[i], PhotoImage, 0, 0, kW, kH);
  // Enlargement of a part of the panel that wanders over the photo.
  int ox = static_cast<int>((std::sin(PageTime * 0.7) * 0.5 + 0.5) * (kW / 2));
  int oy = static_cast<int>((std::cos(PageTime * 0.9) * 0.5 + 0.5) * (kH / 2));
  zuDraw::BlitOpaque(kPanelX[0], kPanelY[0], PhotoImage, ox, oy, ox + kW / 2, oy + kH / 2);
  zuDraw::FilterZoom2(kPanelX[0], kPanelY[0], kW / 2, kH / 2, 0);
  zuDraw::BlitOpaque(kPanelX[1], kPanelY[1], PhotoImage, ox, oy, ox + kW / 4, oy + kH / 4);
  zuDraw::FilterZoom4(kPanelX[1], kPanelY[1], kW / 4, kH / 4, 1);
  int radius = 20 + static_cast<int>((std::sin(PageTime * 2) * 0.5 + 0.5) * 90);
  zuDraw::FilterMosaicCircle(kPanelX[2] + kW / 2, kPanelY[2] + kH / 2, radius, MosaicCell);
  zuDraw::FilterNoise(1, kPanelX[3], kPanelY[3], kW / 2, kH);
  zuDraw::FilterNoiseRGB(1, 0, 1, 2, kPanelX[3] + kW / 2, kPanelY[3], kW / 2, kH);
  static const char* const kNames[] = {"FilterZoom2", "FilterZoom4（点描）", "FilterMosaicCircle",
                                       "FilterNoise / FilterNoiseRGB"};
  PanelLabels(kNames);
  Params("モザイクの升目 %d（←→で変更）  半径 %d", MosaicCell, radius);
  EndFrame();
}

}  // namespace show
