// The software effects, each animated: blending, cross-fades, additive and
// subtractive drawing, rotation and zoom with tiling, raster lines, colour
// transforms, flips, smears, displacement and ripple, light rays, the tunnel.
// Most pages show four panels of the 320 x 240 photo over the night picture.
#include <cmath>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "system/zuSystem.h"

namespace {

using show::kPanelX;
using show::kPanelY;

// Shared by the blend, cross-fade and additive pages, so a value set on one carries over to the
// others.
float Level = 0.5f;      // the main parameter of the blend pages, 0..1
float RotateSpeed = 45;  // degrees per second
float RotateAngle = 0;
int WaveAmplitude = 16;
int BlurSize = 3;
int SmearType = 0;
int RayShift = 1;
int TunnelMode = 0;
// -1 matches no mode, so the first tunnel frame makes the table.
int TunnelMadeMode = -1;

// 0..1 and back, once every period seconds.
float Swing(float period) {
  // Starts at 0 with the page and peaks at half the period: Swing(4) is 0.5 after one second, 1
  // after two and 0 again after four.
  return static_cast<float>(0.5 - 0.5 * std::cos(show::PageTime * 6.2831853 / period));
}

// Pixels to the right, 0..range and back, for the pictures of effects that
// have no time of their own.
int Drift(float period, int range) { return static_cast<int>(Swing(period) * range); }

// Covers the whole screen, so nothing of the last frame shows between the panels or through the
// blended pictures.
void Background() { zuDraw::BlitOpaque(0, 0, NightImage, 0, 0, 800, 600); }

// The turn advances by the speed; the angle stays in 0..359.
int Angle() {
  // The added 360 keeps a backward turn from going negative: at angle 1, a speed of -180 and a
  // frame of 0.016 s give -1.88, which becomes 358.12.
  RotateAngle = std::fmod(RotateAngle + RotateSpeed * FrameTime + 360.0f, 360.0f);
  return static_cast<int>(RotateAngle) % 360;
}

}  // namespace

namespace show {

// The arrows are read before anything is drawn, so a change shows in the same frame. The
// background comes next because the panels blend with it, then the labels, and EndFrame last; the
// other pages keep this order too.
void BlendFrame() {
  ArrowSlide(&Level, 0, 1, 0.5f);
  Background();
  // Level is the ceiling of the swing: at 0.5 the opacity runs between 0 and 0.5.
  float a = Level * Swing(3);
  // BlendHalf takes no strength, so the picture moves instead. Its 280 pixels and the drift of up
  // to 40 fill the panel's 320.
  zuDraw::BlendHalf(kPanelX[0] + Drift(4, 40), kPanelY[0], PhotoImage, 0, 0, 280, 220);
  zuDraw::BlendAlpha(kPanelX[1], kPanelY[1], a, PhotoImage, 0, 0, 320, 220);
  // The first and third strengths run against each other while the second stays at Level.
  zuDraw::BlendAlphaRGB(kPanelX[2], kPanelY[2], a, Level, 1 - a, PhotoImage, 0, 0, 320, 220);
  zuDraw::BlendGradient(kPanelX[3], kPanelY[3], 0, 0, 0, 1, static_cast<int>(Swing(4) * 100), 6,
                        PhotoImage, 0, 0, 320, 220);
  static const char* const kNames[] = {"BlendHalf", "BlendAlpha", "BlendAlphaRGB", "BlendGradient"};
  PanelLabels(kNames);
  Params("不透明度 %.2f（←→で上限を変更）", a);
  EndFrame();
}

void CrossFadeFrame() {
  ArrowSlide(&Level, 0, 1, 0.5f);
  Background();
  // A whole step from 0 to 31, cut down rather than rounded: at Level 0.5 the peak is 15.5, so 15.
  // The second panel also uses 31 - level, which stays in range for the same reason.
  int level = static_cast<int>(Swing(3) * 31 * Level);
  zuDraw::CrossFade(kPanelX[0], kPanelY[0], level, PhotoImage, 0, 0, 320, 220);
  zuDraw::CrossFadeRGB(kPanelX[1], kPanelY[1], level, 31 - level, 31, PhotoImage, 0, 0, 320, 220);
  zuDraw::CrossFadeGradient(kPanelX[2], kPanelY[2], level, level, level, 1, 0, 7, PhotoImage, 0, 0,
                            320, 220);
  zuDraw::CrossFadeGradient(kPanelX[3], kPanelY[3], level, level, level, 0, 0, 10, PhotoImage, 0, 0,
                            320, 220);
  static const char* const kNames[] = {"CrossFade", "CrossFadeRGB", "CrossFadeGradient 縦",
                                       "CrossFadeGradient 横"};
  PanelLabels(kNames);
  Params("段階 %d / 31（←→で上限を変更）", level);
  EndFrame();
}

void AddSubFrame() {
  ArrowSlide(&Level, 0, 1, 0.5f);
  Background();
  float s = Swing(2);
  // The sprites glide over the photo's panels: light adds, the mask subtracts.
  for (int i = 0; i < 4; ++i)
    zuDraw::BlitOpaque(kPanelX[i], kPanelY[i], PhotoImage, 0, 0, 320, 220);
  // One offset serves three panels, so the sprites move in step and the effects can be compared at
  // the same moment.
  int dx = static_cast<int>(s * 240);
  zuDraw::AddBlend(kPanelX[0] + dx, kPanelY[0] + 60, SpriteImage, 0, 0, 128, 64);
  zuDraw::AddBlendAlpha(kPanelX[1] + dx, kPanelY[1] + 60, Level, SpriteImage, 0, 0, 128, 64);
  zuDraw::SubBlend(kPanelX[2] + dx, kPanelY[2] + 60, SpriteImage, 0, 0, 128, 64);
  int level = static_cast<int>(31 * s);
  // The two calls take the left and right halves of the photo and set them side by side, so they
  // join into one picture with a different darkening on each side.
  zuDraw::DrawDarken(kPanelX[3], kPanelY[3], level, PhotoImage, 0, 0, 160, 220);
  zuDraw::DrawDarkenRGB(kPanelX[3] + 160, kPanelY[3], 31, level, 31 - level, PhotoImage, 160, 0,
                        320, 220);
  static const char* const kNames[] = {"AddBlend", "AddBlendAlpha", "SubBlend",
                                       "DrawDarken / DrawDarkenRGB"};
  PanelLabels(kNames);
  Params("加算の強さ %.2f（←→で変更）  暗さ %d / 31", Level, level);
  EndFrame();
}

void RotateFrame() {
  ArrowSlide(&RotateSpeed, -180, 180, 90);
  Background();
  // Called once a frame and kept: each call advances the turn, so calling it for every panel would
  // multiply the speed.
  int a = Angle();
  // Runs from 0.6 to 1.6; the second panel doubles it, to between 1.2 and 3.2, for its small
  // sprite.
  float zoom = 0.6f + Swing(4);
  const int w = 320, h = 220;
  zuDraw::DrawRotate(kPanelX[0], kPanelY[0], kPanelX[0] + w, kPanelY[0] + h, a, SpriteImage, 0, 0,
                     64, 64);
  zuDraw::DrawRotateZoom(kPanelX[1], kPanelY[1], kPanelX[1] + w, kPanelY[1] + h, a, zoom * 2,
                         SpriteImage, 64, 0, 128, 64);
  // The mirrored tilings, plain and zoomed, side by side.
  zuDraw::DrawRotateTile(kPanelX[2], kPanelY[2], kPanelX[2] + w / 2, kPanelY[2] + h, a, PhotoImage,
                         40, 20, 120, 100);
  zuDraw::DrawRotateZoomTile(kPanelX[2] + w / 2, kPanelY[2], kPanelX[2] + w, kPanelY[2] + h, a,
                             zoom, PhotoImage, 40, 20, 200, 140);
  zuDraw::DrawRotateZoomRows(kPanelX[3], kPanelY[3], kPanelX[3] + w, kPanelY[3] + h, a, 0.4f,
                             0.006f, 0.4f, 0.006f, 1.0f, Swing(2), 1.0f - Swing(2), TextureImage, 0,
                             0, 128, 128);
  static const char* const kNames[] = {"DrawRotate", "DrawRotateZoom",
                                       "DrawRotateTile / DrawRotateZoomTile", "DrawRotateZoomRows"};
  PanelLabels(kNames);
  Params("角度 %d 度  速さ %.0f 度/秒（←→で変更）  拡大 %.2f", a, RotateSpeed, zoom);
  EndFrame();
}

void RasterFrame() {
  ArrowStep(&WaveAmplitude, 0, 40);
  // A tiled background that scrolls, a band of waves across it, and the row
  // effects over it.
  zuDraw::DrawScrollTile(-30, 20, TextureImage, 0, 0, 256, 256);
  // The bricks are busy: the title and its line stand on a band shaded
  // twice, to a quarter of their brightness.
  for (int pass = 0; pass < 2; ++pass) zuDraw::ShadeRect(0, 12, 800, 82, static_cast<int>(Pixel16(0, 0, 0)));
  zuDraw::DrawWaveTile(296, 326, WaveAmplitude / 2, 2, 180, 30, NightImage, 0, 480, 800, 560);
  zuDraw::DrawWave(40, 86, WaveAmplitude, 1, 120, PhotoImage, 0, 0, 160, 180, 1);
  zuDraw::DrawWaveScroll(220, 86, WaveAmplitude, 3, 200, 40, PhotoImage, 160, 0, 320, 180);
  zuDraw::DrawRowMosaic(400, 86, 2 + static_cast<int>(Swing(3) * 14), PhotoImage, 0, 0, 160, 180);
  zuDraw::DrawBlinds(580, 86, 2 + static_cast<int>(Swing(2) * 6), PhotoImage, 160, 0, 320, 180);
  zuDraw::DrawJitter(40, 340, 2 + static_cast<int>(Swing(2) * 20), PhotoImage, 0, 20, 320, 220);
  zuDraw::DrawRoll(440, 340, 1, 80, PhotoImage, 0, 20, 320, 220);
  Label(40, 270, "DrawWave");
  Label(220, 270, "DrawWaveScroll");
  Label(400, 270, "DrawRowMosaic");
  Label(580, 270, "DrawBlinds");
  Label(40, 544, "DrawJitter");
  Label(440, 544, "DrawRoll");
  Label(300, 306, "DrawScrollTile（背景）・DrawWaveTile（帯）");
  Params("波の振幅 %d（←→で変更）", WaveAmplitude);
  EndFrame();
}

void ColorFrame() {
  ArrowStep(&BlurSize, 1, 9);
  Background();
  // Changes once a second, and each step switches off exactly one of the three channels: step 0
  // the first, step 1 the second, step 2 the third.
  int step = static_cast<int>(PageTime) % 3;
  zuDraw::DrawChannels(kPanelX[0], kPanelY[0], step != 0, step != 1, step != 2, PhotoImage, 0, 0,
                       320, 220);
  // Between 0.2 and 1, so the picture never goes fully black. The third factor of the next panel
  // half moves the other way: 0.9 when f is 0.2, 0.5 when f is 1.
  float f = 0.2f + Swing(3) * 0.8f;
  zuDraw::DrawBrightness(kPanelX[1], kPanelY[1], f, PhotoImage, 0, 0, 160, 220);
  zuDraw::DrawBrightnessRGB(kPanelX[1] + 160, kPanelY[1], 1.0f, f, 1.0f - f * 0.5f, PhotoImage, 160,
                            0, 320, 220);
  zuDraw::DrawGray(kPanelX[2] + Drift(3, 20), kPanelY[2], PhotoImage, 0, 0, 140, 220);
  // Stays inside the panel's right part: 176 and the sprites' 128 make 304 of 320 across, and 20,
  // 120 and 64 make 204 of 220 down.
  zuDraw::DrawSmoothEdge(kPanelX[2] + 176, kPanelY[2] + 20 + Drift(2, 120), SpriteImage, 0, 0, 128,
                         64);
  // Rounded to the nearest size, so that the largest is held for a while and not just touched at
  // the peak. With BlurSize 3 a swing of 0.25 gives 2 and a swing of 1 gives 3; with BlurSize 1
  // the result is always 1.
  int blur = 1 + static_cast<int>(Swing(3) * (BlurSize - 1) + 0.5f);
  zuDraw::DrawBlur(kPanelX[3], kPanelY[3], blur, PhotoImage, 0, 0, 320, 220);
  static const char* const kNames[] = {"DrawChannels", "DrawBrightness / RGB",
                                       "DrawGray / DrawSmoothEdge", "DrawBlur"};
  PanelLabels(kNames);
  Params("ぼかしの大きさ %d / %d（←→で上限を変更）  明るさ %.2f", blur, BlurSize, f);
  EndFrame();
}

void FlipFrame() {
  ArrowStep(&SmearType, 0, 3);
  Background();
  // The flip changes by itself each second; the arrows choose only the smear.
  int type = static_cast<int>(PageTime) % 4;
  zuDraw::DrawFlip(kPanelX[0], kPanelY[0], type, PhotoImage, 0, 0, 320, 220);
  // The smear stretches one column or row of the sprite strip to the screen edge.
  int edge = static_cast<int>(Swing(3) * 60);
  // The edge runs from 0 to 60, so it is never negative in the unsigned cast and stays within the
  // 64-pixel sprite.
  zuDraw::DrawSmear(kPanelX[1] + 120, kPanelY[1] + 60, SmearType, static_cast<std::uint16_t>(edge),
                    SpriteImage, 0, 0, 64, 64);
  // The displacement pulls what is below by the photo's red channel.
  zuDraw::BlitOpaque(kPanelX[2], kPanelY[2], PhotoImage, 0, 0, 320, 220);
  zuDraw::DrawDisplace(kPanelX[2], kPanelY[2], Swing(2), PhotoImage, 0, 0, 320, 220);
  zuDraw::DrawRippleSurface(kPanelX[3], kPanelY[3] - 20, 40, static_cast<int>(6 + Swing(4) * 10), 2,
                            0.9f, 0.3f, PhotoImage, 0, 0, 320, 220);
  static const char* const kNames[] = {"DrawFlip", "DrawSmear", "DrawDisplace",
                                       "DrawRippleSurface"};
  PanelLabels(kNames);
  Params("反転の種類 %d  引き伸ばしの種類 %d（←→で変更）  端 %d", type, SmearType, edge);
  EndFrame();
}

void RaysFrame() {
  ArrowStep(&RayShift, 0, 4);
  Background();
  // The sprites drift, each ray direction set in turn.
  int directions = 0xFF;
  float t = PageTime;
  for (int i = 0; i < 4; ++i) {
    // Adding i to the time sets each sprite at another point of the same path, so they do not move
    // as one.
    int x = 100 + i * 160 + static_cast<int>(std::sin(t + i) * 40);
    int y = 220 + static_cast<int>(std::cos(t * 1.3 + i) * 80);
    zuDraw::DrawLightRays(x, y, static_cast<std::uint16_t>(RayShift),
                          static_cast<std::uint16_t>(RayShift),
                          static_cast<std::uint16_t>(RayShift + (i & 1)), directions, 1,
                          SpriteImage, i * 64, 0, i * 64 + 64, 64);
  }
  // Three direction bits instead of the eight above, so rays from the larger picture leave in
  // fewer directions.
  zuDraw::DrawLightRays(240, 400, static_cast<std::uint16_t>(RayShift + 1),
                        static_cast<std::uint16_t>(RayShift),
                        static_cast<std::uint16_t>(RayShift + 2), 0x02 | 0x08 | 0x10, 1, PhotoImage,
                        60, 60, 260, 180);
  Params("光の弱まり %d（←→で変更）  8方向", RayShift);
  EndFrame();
}

void TunnelFrame() {
  ArrowStep(&TunnelMode, 0, 3);
  // The table is made once per shape: tube, square corridor, cone, floor.
  static const int kShapes[4][4] = {{0, 0, 0, 8}, {0, 1, 3, 8}, {0, 2, 4, 6}, {1, 5, 1, 8}};
  // The table is remade only when the shape changes; the frames between reuse it.
  if (TunnelMadeMode != TunnelMode) {
    const int* s = kShapes[TunnelMode];
    // The last number of a row is passed first: the cone's {0, 2, 4, 6} arrives as 6, 0, 2, 4.
    zuDraw::MakeTunnel(256, 256, 640, 480, -1, -1, s[3], s[0], s[1], s[2]);
    TunnelMadeMode = TunnelMode;
  }
  // The tunnel fills 640 by 480 of the screen, so the border around it has to be cleared here.
  zuDraw::ClearScreen();
  // Both offsets grow with time and wrap at 256, the size given to MakeTunnel: after 7 seconds 280
  // becomes 24 and 840 becomes 72.
  zuDraw::DrawTunnel(80, 90, static_cast<int>(PageTime * 40) % 256,
                     static_cast<int>(PageTime * 120) % 256, TextureImage);
  static const char* const kShapeNames[] = {"円い管", "四角い通路", "円すい", "床"};
  Params("形 %s（←→で変更）", kShapeNames[TunnelMode]);
  EndFrame();
}

}  // namespace show
