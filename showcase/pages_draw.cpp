// Drawing: keyed, opaque and stretched blits; fills, outlines and shading;
// GDI lines, rectangles, hatched polygons, Bézier curves, inversion, pixels.
#include <cmath>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"

namespace {

float StretchScale = 2.0f;
int ShadeChoice = 0;
int PenWidth = 3;

struct Bouncer {
  float x, y, dx, dy;
};
Bouncer Bouncers[4] = {
    {100, 150, 160, 120}, {500, 200, -140, 170}, {300, 400, 190, -110}, {650, 350, -120, -150}};

void MoveBouncers() {
  for (Bouncer& b : Bouncers) {
    b.x += b.dx * FrameTime;
    b.y += b.dy * FrameTime;
    if (b.x < 0 || b.x > 736) b.dx = -b.dx;
    if (b.y < 80 || b.y > 520) b.dy = -b.dy;
  }
}

}  // namespace

namespace show {

void BlitsFrame() {
  ArrowSlide(&StretchScale, 0.25f, 4.0f, 1.5f);
  MoveBouncers();
  // Opaque: the whole background, then a part of the photo with its frame.
  zuDraw::BlitOpaque(0, 0, DayImage, 0, 0, 800, 600);
  zuDraw::BlitOpaque(20, 90, PhotoImage, 0, 0, 320, 240);
  Label(24, 334, "BlitOpaque：写真をそのまま");
  // Keyed: black is transparent, and the sprites are clipped at the screen edge.
  for (int i = 0; i < 4; ++i)
    zuDraw::BlitKeyed(static_cast<int>(Bouncers[i].x), static_cast<int>(Bouncers[i].y), SpriteImage,
                      i * 64, 0, i * 64 + 64, 64);
  // Stretched: the star pulses around the size the arrows choose.
  float pulse = StretchScale * (1.0f + 0.15f * std::sin(PageTime * 4));
  int size = static_cast<int>(64 * pulse);
  zuDraw::StretchBlitKeyed(560 - size / 2, 300 - size / 2, SpriteImage, 64, 0, 128, 64, size, size);
  zuDraw::StretchBlitOpaque(360, 420, PhotoImage, 80, 40, 240, 200, 120, 120);
  Label(360, 544, "StretchBlitOpaque");
  Label(504, 300 + size / 2 + 4, "StretchBlitKeyed");  // under the star as it pulses
  Params("拡大率 %.2f 倍（←→で変更）  抜き色ブリット 4個", StretchScale);
  EndFrame();
}

void FillsFrame() {
  static const struct {
    const char* name;
    int r, g, b;
  } kShades[] = {{"黒", 0, 0, 0}, {"赤", 255, 0, 0}, {"青", 0, 0, 255}, {"白", 255, 255, 255}};
  ArrowStep(&ShadeChoice, 0, 3);
  zuDraw::FillRect(0, 0, 800, 600, static_cast<int>(Pixel16(40, 48, 72)));
  zuDraw::FillRectWhite(30, 80, 770, 260);
  // Colour bars with the display's own pixel values.
  for (int i = 0; i < 8; ++i) {
    // The eight corners of the colour cube, white as grey on the white panel.
    int full = i == 7 ? 150 : 255;
    int r = (i & 4) ? full : 40, g = (i & 2) ? full : 40, b = (i & 1) ? full : 40;
    zuDraw::FillRect(40 + i * 90, 90, 120 + i * 90, 250, static_cast<int>(Pixel16(r, g, b)));
  }
  zuDraw::BlitOpaque(40, 280, PhotoImage, 0, 0, 320, 240);
  zuDraw::BlitOpaque(440, 280, NightImage, 100, 200, 420, 440);
  // A hole, an outline, a white patch.
  zuDraw::ClearRect(60, 110, 100, 230);
  zuDraw::ClearFrame(34, 84, 766, 256);
  zuDraw::FillRectWhite(620, 300, 680, 360);
  // The shade moves over both pictures: each pixel halfway to the colour.
  int x = 40 + static_cast<int>((std::sin(PageTime) * 0.5 + 0.5) * 520);
  const auto& shade = kShades[ShadeChoice];
  zuDraw::ShadeRect(x, 300, x + 200, 500, static_cast<int>(Pixel16(shade.r, shade.g, shade.b)));
  Label(x + 8, 304, "ShadeRect");
  Params("影の色 %s（←→で変更）  FillRect・ClearRect・ClearFrame・FillRectWhite", shade.name);
  EndFrame();
}

void ShapesFrame() {
  ArrowStep(&PenWidth, 1, 8);
  zuDraw::BlitOpaque(0, 0, NightImage, 0, 0, 800, 600);
  float t = PageTime;
  // A fan of lines.
  for (int i = 0; i < 12; ++i) {
    double a = t * 0.5 + i * 3.14159 / 6;
    zuDraw::DrawLine(160, 220, 160 + static_cast<int>(std::cos(a) * 110),
                     220 + static_cast<int>(std::sin(a) * 110), RGB(255, 200 - i * 10, 60 + i * 15),
                     PenWidth);
  }
  zuDraw::FillRectangle(320, 110, 460, 210, RGB(80, 160, 240), RGB(255, 255, 255), PenWidth);
  // Three stars: outline only, hatched on a background colour, hatched over the picture.
  for (int mode = 0; mode < 3; ++mode) {
    POINT star[10];
    for (int k = 0; k < 10; ++k) {
      double a = t * 0.8 + k * 3.14159 / 5;
      double r = (k % 2) ? 30 : 70;
      star[k] = {140 + mode * 250 + static_cast<LONG>(std::cos(a) * r),
                 400 + static_cast<LONG>(std::sin(a) * r)};
    }
    zuDraw::DrawPolygon(star, 10, RGB(255, 240, 120), RGB(120, 40, 100), 1, mode);
  }
  Label(90, 490, "多角形：輪郭");
  Label(340, 490, "斜線＋背景色");
  Label(590, 490, "斜線（透明）");
  // Two Bézier curves whose control points swing.
  POINT curve[7] = {{500, 100},
                    {560, static_cast<LONG>(40 + 60 * std::sin(t * 2))},
                    {640, static_cast<LONG>(200 + 60 * std::cos(t * 2))},
                    {700, 120},
                    {740, static_cast<LONG>(60 + 50 * std::sin(t * 3))},
                    {760, 220},
                    {780, 150}};
  zuDraw::DrawBezier(curve, 7, RGB(120, 255, 160), PenWidth);
  // A band that inverts what lies under it, and a few stars set pixel by pixel.
  int bx = static_cast<int>(300 + 250 * std::sin(t));
  zuDraw::InvertRect(bx, 520, bx + 160, 570);
  for (int i = 0; i < 8; ++i) zuDraw::SetPixel(40 + i * 90, 80 + (i * 37) % 20, RGB(255, 255, 255));
  Params("ペンの太さ %d（←→で変更）  線・四角形・多角形3種・ベジェ曲線・反転・点", PenWidth);
  EndFrame();
}

}  // namespace show
