// The showcase program: start-up, the page list and what every page shares
// (its keys, its caption, the frame rate, the screen capture).
#include "showcase/show.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

// The array size is fixed at 49, so the caption and its terminator must fit in that many bytes or
// the program does not compile.
const char AppCaption[49] = "zushow（フレームワーク見本帳）";

int DayImage = 0, NightImage = 0, PhotoImage = 0, SpriteImage = 0, TextureImage = 0;
// -1 stands for a sound that is not there. The sound pages test for >= 0 before they play one or
// look it up in SoundObjectTable.
int BellSound = -1, DrumSound = -1, HumSound = -1, MusicStream = -1;

namespace {

// Each page's title and scene frame, in page order: the scene number of a
// page is its index + 1.
struct PageEntry {
  const char* title;
  // Called once per frame while its page is the current scene.
  void (*frame)();
};
// The order must agree with the kPage constants, which GoTo and kGroupStart use as scene numbers.
// A list shorter than kPageCount would still compile, but would leave null frame pointers at the
// end for GameSceneFrame to call.
const PageEntry kPages[kPageCount] = {
    {"画面切替：12種類とタイル模様", show::TransitionsFrame},
    {"ワイプ：9種類", show::WipesFrame},
    {"重ね合わせページ", show::OverlayFrame},
    {"ブリット：抜き色・不透明・拡大縮小", show::BlitsFrame},
    {"塗りつぶしと半透明の影", show::FillsFrame},
    {"GDI：線・斜線の多角形・ベジェ曲線・反転", show::ShapesFrame},
    {"文字：標準明朝・標準ゴシック・欧文書体・枠内", show::PlainTextFrame},
    {"飾り文字となめらか文字、タイプライター表示", show::DecoratedTextFrame},
    {"半透明：50%・不透明度・色ごと・グラデーション", show::BlendFrame},
    {"クロスフェード：段階・色ごと・グラデーション", show::CrossFadeFrame},
    {"加算と減算、暗くする", show::AddSubFrame},
    {"回転と拡大、タイル", show::RotateFrame},
    {"ラスター：波・スクロール・ブラインド・揺れ・ドラム", show::RasterFrame},
    {"色の変換：チャンネル・明るさ・グレー・ぼかし", show::ColorFrame},
    {"反転・引き伸ばし・ずらし・波紋", show::FlipFrame},
    {"光線", show::RaysFrame},
    {"トンネル", show::TunnelFrame},
    {"全画面フィルタ：立ち上り・ぼかし・フェード", show::FiltersRiseFrame},
    {"全画面フィルタ：拡大・円モザイク・ノイズ", show::FiltersZoomFrame},
    {"効果音：コピー・エコー・パンと音量", show::SoundFrame},
    {"周波数とパンの掃引", show::SweepFrame},
    {"ストリーム再生：サウンドパックからループつきで", show::StreamFrame},
    {"MIDI の曲：MCI でくり返し演奏", show::MidiFrame},
    {"ジョイスティック", show::JoystickFrame},
    {"便利な関数：日付・時刻・ディスク・メモリ・版", show::UtilityFrame},
};

// The first page of each number key's group (1 to 9).
const int kGroupStart[9] = {kPageTransitions, kPageBlits, kPagePlainText, kPageBlend,  kPageRaster,
                            kPageTunnel,      kPageSound, kPageJoystick,  kPageUtility};

char ParamsText[256] = "";
bool PlainCaptionThisFrame = false;
int CaptureCount = 0;
char CaptureNote[512] = "";
float CaptureNoteTime = 0;
// "--capture N" on the command line: every page in turn, its picture saved
// as capture-PP.bmp at its frame N, then the end. With the fixed clock
// (ZU_FIXED_CLOCK) each picture is the same on every build.
int CaptureFrame = 0;
int CountedPage = 0, PageFrames = 0;
// Arrow readings, kept from frame to frame as GetKey wants.
int LeftReading = 0, RightReading = 0;
std::vector<show::LabelBox> LabelsShown;

// The title and the live parameters in decorated text: a shadow, and the
// title thickened; plain text where a page keeps its own decorated text.
void DrawCaption(const char* title, const char* params) {
  // Two kinds of page ask for this. The wipe page does because decorated text is blitted and would
  // be clipped, and the typewriter page because its prepared text must stay alone on the text
  // surface from frame to frame.
  if (PlainCaptionThisFrame) {
    zuFont::BeginText(1, 22, 0, 1, 0, 0);
    zuFont::SetTextColors(RGB(255, 250, 220), 0, 1);
    zuFont::PutText(16, 18, title);
    zuFont::EndText();
    zuFont::BeginText(1, 16, 0, 0, 0, 0);
    zuFont::SetTextColors(RGB(200, 240, 255), 0, 1);
    zuFont::PutText(16, 48, params);
    zuFont::EndText();
    return;
  }
  zuFont::BeginText(1, 22, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 250, 220), RGB(24, 24, 48), 1);
  zuFont::DrawDecoratedText(16, 18, 790, 46, title, kTextShadow | kTextThickenRight);
  zuFont::EndText();
  zuFont::BeginText(1, 16, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(200, 240, 255), RGB(24, 24, 48), 1);
  zuFont::DrawDecoratedText(16, 48, 790, 80, params, kTextShadow);
  zuFont::EndText();
}

void DrawHelp() {
  char line[192];
  std::snprintf(line, sizeof line,
                " %d / %d   PageUp・PageDown: ページ   1〜9: ページの組   ←→: 値   Space: 再生  "
                " F12: 画面保存   Esc: 終了 ",
                CurrentScene, static_cast<int>(kPageCount));
  zuFont::PutDebugText(0, 586, line);
  if (CaptureNoteTime > 0) {
    zuFont::PutDebugText(0, 572, CaptureNote);
    CaptureNoteTime -= FrameTime;
  }
}

// The capture goes beside the executable; the note over the key help and
// stderr say where that is.
void SaveCapture() {
  char name[32];
  std::snprintf(name, sizeof name, "capture%03d.bmp", ++CaptureCount);
  const std::string where = plat::HostPath(std::string(zuSystem::GetExeFolder(0)) + name);
  const bool saved = zuDraw::SaveScreenBmp(name, ScreenWidth, ScreenHeight) != 0;
  std::fprintf(stderr, saved ? "zushow: saved the screen to %s\n" : "zushow: cannot save the screen to %s\n",
               where.c_str());
  std::snprintf(CaptureNote, sizeof CaptureNote, saved ? " 保存しました：%s " : " 保存できません：%s ",
                plat::Utf8ToCp932(where).c_str());
  CaptureNoteTime = 3;
}

int CaptureFrameOf(const char* commandLine) {
  const char* at = std::strstr(commandLine, "--capture ");
  int frame = at ? std::atoi(at + std::strlen("--capture ")) : 0;
  return frame > 0 ? frame : 0;
}

// Wraps at both ends: 0 becomes the last page and kPageCount + 1 becomes page 1.
void GoTo(int page) {
  if (page < 1) page = kPageCount;
  if (page > kPageCount) page = 1;
  // Choosing the page already shown does nothing: its sounds go on and it is not entered again.
  if (page == CurrentScene) return;
  // Both clean-ups run whichever page is being left, so each has to check for itself what needs
  // undoing. They stop the sounds, close the overlay and reopen a shut wipe before the next page
  // draws.
  show::LeaveSoundPages();
  show::LeavePresentation();
  CurrentScene = page;
  // A closing transition that has just started ends on NextScene.
  NextScene = page;
}

// The capture run's step, after the page's frame.
void CaptureStep() {
  // Counted by the page itself: a transition's frames may have taken the
  // page's first one, and with it Entered().
  if (CurrentScene != CountedPage) {
    CountedPage = CurrentScene;
    PageFrames = 0;
  }
  ++PageFrames;
  if (PageFrames != CaptureFrame) return;
  char name[32];
  std::snprintf(name, sizeof name, "capture-%02d.bmp", CurrentScene);
  if (!zuDraw::SaveScreenBmp(name, ScreenWidth, ScreenHeight)) std::fprintf(stderr, "zushow: cannot save %s\n", name);
  if (CurrentScene == kPageCount)
    zuSystem::Quit();
  else
    GoTo(CurrentScene + 1);
}

// The page keys, after the page's frame: a new page starts with the next frame.
void HandlePageKeys() {
  // Runs after the page's frame because a page may change Key: the overlay page puts the keys it
  // caught in ScrollKey there. Digit keys have the codes of their characters, so '4' picks
  // kGroupStart[3], the blend page.
  switch (show::Key) {
    case VK_NEXT: GoTo(CurrentScene + 1); break;
    case VK_PRIOR: GoTo(CurrentScene - 1); break;
    case VK_F12: SaveCapture(); break;
    default:
      if (show::Key >= '1' && show::Key <= '9') GoTo(kGroupStart[show::Key - '1']);
      break;
  }
}

}  // namespace

namespace show {

int Key = 0;
float PageTime = 0;

// Pages use this to start their sounds, transitions and counters. PageTime goes back to 0 on the
// same frame.
bool Entered() { return SceneChanged == 1; }

// Steps only on a reading of 1, the frame in which the key goes down, so holding an arrow moves
// the value once. It wraps: with 0..12, left at 0 gives 12. If both arrows go down in the same
// frame the steps cancel, and the result is false because the value is compared with the old one.
bool ArrowStep(int* value, int lo, int hi) {
  int old = *value;
  if (LeftReading == 1) *value = *value <= lo ? hi : *value - 1;
  if (RightReading == 1) *value = *value >= hi ? lo : *value + 1;
  return *value != old;
}

// Bit 0 is set in readings 1 (just pressed) and 3 (held), so the value moves for as long as the
// key is down. rate is per second: at 1.0, going from 0.1 to 4.0 takes 3.9 seconds. Unlike
// ArrowStep it stops at the ends.
void ArrowSlide(float* value, float lo, float hi, float rate) {
  if (LeftReading & 1) *value -= rate * FrameTime;
  if (RightReading & 1) *value += rate * FrameTime;
  if (*value < lo) *value = lo;
  if (*value > hi) *value = hi;
}

bool Replay() { return Key == VK_SPACE; }

// Text beyond 255 bytes is cut off. A later call in the same frame replaces the earlier text.
void Params(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(ParamsText, sizeof ParamsText, format, args);
  va_end(args);
}

const std::vector<LabelBox>& Labels() { return LabelsShown; }

void Label(int x, int y, const char* text) {
  zuFont::BeginText(1, 14, 0, 0, 0, 0);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(TextDC, text, static_cast<int>(std::strlen(text)), &extent);
  LabelsShown.push_back({x, y, x + 1 + extent.cx, y + 1 + extent.cy});
  zuFont::SetTextColors(RGB(16, 16, 16), 0, 1);
  zuFont::PutText(x + 1, y + 1, text);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  zuFont::PutText(x, y, text);
  zuFont::EndText();
}

void PanelLabels(const char* const names[4]) {
  for (int i = 0; i < 4; ++i) Label(kPanelX[i], kPanelY[i] + 232, names[i]);
}

// The picture covers the whole 800 by 600 screen, so nothing of the last frame remains; call it
// before drawing anything else.
void DimmedBackground(int image) {
  zuDraw::BlitOpaque(0, 0, image, 0, 0, 800, 600);
  zuDraw::ShadeRect(20, 84, 780, 570, static_cast<int>(Pixel16(0, 0, 0)));
}

void PlainCaption() { PlainCaptionThisFrame = true; }

// Scales each 0..255 component to the display's own range and shifts it into place. With a 5-6-5
// format, red 255 becomes 255 * 31 / 255 = 31, shifted by 11 to 63488. Multiplying before dividing
// keeps the precision. Components must not be negative, as the cast to unsigned would make them
// huge.
unsigned Pixel16(int red, int green, int blue) {
  const PixelFormatRecord& f = PixelFormat;
  return (static_cast<unsigned>(red) * f.redMax / 255 << f.redShift) |
         (static_cast<unsigned>(green) * f.greenMax / 255 << f.greenShift) |
         (static_cast<unsigned>(blue) * f.blueMax / 255 << f.blueShift);
}

// Everything drawn after the page's own picture goes in before Present, so it shows in the same
// frame. The plain caption flag is cleared last, so a page that wants it must ask every frame.
// CurrentScene still names the page being drawn, since the page keys are handled only afterwards.
void EndFrame() {
  DrawCaption(kPages[CurrentScene - 1].title, ParamsText);
  zuFont::ShowFps();
  DrawHelp();
  zuDraw::Present();
  PlainCaptionThisFrame = false;
}

}  // namespace show

int GameInit() {
  CaptureFrame = CaptureFrameOf(zuSystem::GetCommandLine());
  // A capture run draws the same noise and jitter every time.
  if (CaptureFrame) std::srand(1);
  zuDraw::Screen(800, 600, 1);
  DayImage = zuDraw::LoadObject("bmp\\day.bmp", 2);
  NightImage = zuDraw::LoadObject("bmp\\night.bmp", 2);
  PhotoImage = zuDraw::LoadObject("bmp\\photo.bmp", 2);
  SpriteImage = zuDraw::LoadObject("bmp\\sprites.bmp", 2);
  TextureImage = zuDraw::LoadObject("bmp\\texture.bmp", 2);
  zuDraw::LoadTransitionPattern("bmp\\pattern.bmp");
  zuDraw::LoadOverlayPage("bmp\\page.bmp", "bmp\\tile.bmp", 1800);
  BellSound = zuSound::LoadObject("se\\bell.wav", 4);
  DrumSound = zuSound::LoadObject("se\\drum.wav", 4);
  HumSound = zuSound::LoadObject("se\\hum.wav", 1);
  // The tune is 8 seconds long; its loop starts 2 seconds in (11025 Hz, 16 bits, mono).
  zuSound::SetPack("music.pak");
  MusicStream = zuSound::LoadStream("MUSIC.WAV", 2 * 11025 * 2);
  CurrentScene = kPageTransitions;
  PreviousScene = 0;
  return 1;
}

void GameSceneFrame(int scene) {
  // Page keys are events: the last key pressed, taken once.
  show::Key = PressedKey;
  PressedKey = 0;
  zuSystem::GetKey(VK_LEFT, &LeftReading);
  zuSystem::GetKey(VK_RIGHT, &RightReading);
  show::PageTime = show::Entered() ? 0 : show::PageTime + FrameTime;
  show::Params("%s", "");
  LabelsShown.clear();
  if (scene >= 1 && scene <= kPageCount) kPages[scene - 1].frame();
  if (CaptureFrame)
    CaptureStep();
  else
    HandlePageKeys();
}
