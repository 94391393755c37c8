// The showcase: every capability of the framework on a page of its own. Each
// page is a scene; its frame draws the page, then ends with show::EndFrame,
// which adds the caption, the frame rate and the key help and presents.
#pragma once

#include <vector>

// The pages, in order; the scene number of a page is its index + 1.
enum Page {
  kPageTransitions = 1,
  kPageWipes,
  kPageOverlay,
  kPageBlits,
  kPageFills,
  kPageShapes,
  kPagePlainText,
  kPageDecoratedText,
  kPageBlend,
  kPageCrossFade,
  kPageAddSub,
  kPageRotate,
  kPageRaster,
  kPageColor,
  kPageFlip,
  kPageRays,
  kPageTunnel,
  kPageFiltersRise,
  kPageFiltersZoom,
  kPageSound,
  kPageSweep,
  kPageStream,
  kPageMidi,
  kPageJoystick,
  kPageUtility,
  kPageCount = kPageUtility
};

// A short name of each page, for the files of its pictures.
inline constexpr const char* kPageNames[kPageCount] = {
    "transitions", "wipes", "overlay", "blits", "fills", "shapes", "text", "decorated-text",
    "blend", "crossfade", "add-sub", "rotate", "raster", "colour", "flip-smear-ripple",
    "light-rays", "tunnel", "filters-rise-blur", "filters-zoom-mosaic-noise", "sounds", "sweeps",
    "stream", "midi", "joystick", "utilities"};

// The showcase's pictures and sounds, loaded once at start-up.
extern int DayImage, NightImage, PhotoImage, SpriteImage, TextureImage;
extern int BellSound, DrumSound, HumSound, MusicStream;

namespace show {

// The key pressed since the last frame (a virtual-key code, 0 for none);
// the page keys are taken from it, so a press is seen even while the keys'
// readings are held at 0 (during a transition).
extern int Key;
// The page's own time in seconds since it was entered.
extern float PageTime;

// True in the first frame of a page.
bool Entered();
// Left/right arrows move value by one within lo..hi (wrapping); true when it
// changed.
bool ArrowStep(int* value, int lo, int hi);
// Held left/right arrows move value at rate per second within lo..hi.
void ArrowSlide(float* value, float lo, float hi, float rate);
// Space was pressed this frame.
bool Replay();

// The page's live parameters, shown under its title (printf-style).
void Params(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A label at (x, y) in small plain text, for the pieces of a page.
void Label(int x, int y, const char* text);
// Where this frame's labels went (left, top, right, bottom), so that a look
// can tell whether one runs into another.
struct LabelBox {
  int left, top, right, bottom;
};
const std::vector<LabelBox>& Labels();

// The four 320 x 220 panels of the effect and filter pages, left to right,
// top to bottom.
inline constexpr int kPanelX[4] = {40, 440, 40, 440};
inline constexpr int kPanelY[4] = {86, 86, 336, 336};
// A label under each panel.
void PanelLabels(const char* const names[4]);
// A full-screen picture shaded dark below the caption, for pages of text
// and bars.
void DimmedBackground(int image);
// Keeps the caption as plain text this frame: for a page whose own
// decorated text must stay in the text surface between frames.
void PlainCaption();
// Caption, frame rate, key help; then zuDraw::Present.
void EndFrame();

// The scene frames of the page groups.
void TransitionsFrame();
void WipesFrame();
void OverlayFrame();
void BlitsFrame();
void FillsFrame();
void ShapesFrame();
void PlainTextFrame();
void DecoratedTextFrame();
void BlendFrame();
void CrossFadeFrame();
void AddSubFrame();
void RotateFrame();
void RasterFrame();
void ColorFrame();
void FlipFrame();
void RaysFrame();
void TunnelFrame();
void FiltersRiseFrame();
void FiltersZoomFrame();
void SoundFrame();
void SweepFrame();
void StreamFrame();
void MidiFrame();
void JoystickFrame();
void UtilityFrame();

// What a page leaves behind when another page is chosen: the sounds that
// play, the overlay page and a shut wipe.
void LeaveSoundPages();
void LeavePresentation();

// The display's pixel value of a colour, for the fills.
unsigned Pixel16(int red, int green, int blue);

}  // namespace show
