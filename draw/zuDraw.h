/// \file
/// Graphics (`zuDraw`): the display, the table of graphics objects, blits and
/// fills, presentation with transitions and wipes, GDI shapes, screen capture,
/// graphics packs, the software effects and the full-screen filters.
///
/// Conventions of every operation here:
/// - An image is a graphics object, named by its index in `DrawObjectTable`
///   (4..511 for a game's own; 0..3 are the framework's).
/// - Rectangles are left, top, right, bottom in pixels, right and bottom
///   exclusive. A source rectangle is in the object's pixels; (x, y) is where
///   its top-left pixel lands on the back surface.
/// - Drawing goes to the back surface, clipped against `ClipRect`, and shows
///   at the next `Present`.
/// - COLORREF colours are 0x00BBGGRR (as GDI's RGB); the fills take the
///   display's own 16-bit pixel value instead.
/// - An object index outside the table, or of a slot without a surface, makes
///   an operation draw nothing (and return 0, or DirectDraw's error code).
/// - Names are Windows paths relative to the executable's folder
///   ("bmp\back.bmp"), at most 30 bytes; a failed load shows an error box
///   titled "エラー発生" with the operation's name and sets `ErrorFlag`.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

/// A graphics object: one surface in the display's format, addressed by its
/// index in `DrawObjectTable`.
struct DrawObject {
  IDirectDrawSurface* surface;  ///< the picture; null when the slot holds none
  /// The name it was loaded by; empty = free slot, "*" = made by
  /// `zuDraw::CreateObject`.
  char name[32];
  int packed;     ///< 1 when it came from a graphics pack
  int placement;  ///< the placement a reload after surface loss uses (2)
  int colorKey;  ///< COLORREF, or -1 for the top-left pixel
  std::uint16_t width;   ///< width in pixels
  std::uint16_t height;  ///< height in pixels
};

/// Slots of `DrawObjectTable`.
constexpr int kDrawObjectCount = 512;
/// The first slot a load hands out; 0..3 are the framework's: 0 the scratch
/// of stretched blits, 1 the picture the transitions bring in, 2 and 3 the
/// decorated text's.
constexpr int kFirstUserObject = 4;
/// Every graphics object, by index.
extern DrawObject DrawObjectTable[kDrawObjectCount];

/// Layout of the back surface's pixels, as `zuDraw::Screen` found it.
struct PixelFormatRecord {
  std::uint32_t redMask;    ///< the red channel's bits
  std::uint32_t greenMask;  ///< the green channel's bits
  std::uint32_t blueMask;   ///< the blue channel's bits
  std::uint32_t colorMask;  ///< the three masks together: white
  std::uint32_t redMax;    ///< red's largest value, 31
  std::uint32_t greenMax;  ///< green's largest value, 31 or 63 (5-6-5)
  std::uint32_t blueMax;   ///< blue's largest value, 31
  std::uint16_t redShift;     ///< red's lowest bit
  std::uint16_t greenShift;   ///< green's lowest bit
  std::uint16_t blueShift;    ///< blue's lowest bit
  std::uint16_t redShift5;    ///< where red's top five bits start
  std::uint16_t greenShift5;  ///< where green's top five bits start
  std::uint16_t blueShift5;   ///< where blue's top five bits start
  /// Every channel's maximum halved, in place: ANDed with a pixel shifted
  /// right by one it clears the bits that crossed channels.
  std::uint32_t halfMask;
  std::uint32_t halfMaskPair;  ///< `halfMask` for two 16-bit pixels at once
};

/// @name Screen state
/// Set up by `zuDraw::Screen`.
/// @{

extern IDirectDraw* DirectDraw;            ///< the display device
extern IDirectDrawSurface* FrontSurface;   ///< the visible picture
/// The back surface every drawing operation writes to; `zuDraw::Present`
/// shows it.
extern IDirectDrawSurface* BackSurface;
extern IDirectDrawClipper* Clipper;        ///< ties the window to the picture (windowed)
extern int ScreenWidth;   ///< The screen's width in pixels, as given to `zuDraw::Screen`.
extern int ScreenHeight;  ///< The screen's height in pixels.
/// What blits and effects may draw into; the whole screen after
/// `zuDraw::Screen`. Set with `zuDraw::SetClipRect`.
extern RECT ClipRect;
/// Bits per pixel of the display: the desktop's in a window, the mode's in
/// full screen (16 unless `zuDraw::SetDisplayDepth` chose another).
extern int DisplayBits;
/// The depth full screen tries when `DisplayBits` cannot be set; 0 none.
extern int DisplayBitsFallback1;
/// The depth full screen tries when the first fallback cannot be set either.
extern int DisplayBitsFallback2;
extern int DeviceChosen;   ///< 1 when a 3D-capable device was picked
extern int CanStretchBlt;  ///< 1 when stretched blits are done by the device
/// Where the picture lands on the screen: the client area, in screen pixels.
extern RECT PresentRect;
/// What of the back surface is shown: (0, 0, `ScreenWidth`, `ScreenHeight`).
extern RECT PresentSourceRect;
extern PixelFormatRecord PixelFormat;  ///< the back surface's pixel layout

/// @}
/// @name Lookup tables of the software effects
/// Built by `zuDraw::Screen` on a 16-bit display (`SineTable` at every depth).
/// @{

/// sin(i degrees) × 360 truncated, for i = 0..449; the cosine of a is entry
/// a + 90.
extern std::int32_t SineTable[450];
/// Every 16-bit pixel's red, green and blue as 5-bit values.
extern std::uint8_t ChannelSplitTable[65536][3];
/// Cross-fade results per [channel][31 − level][source][destination].
extern std::int16_t CrossFadeTable[3][32][32][32];
/// Saturated sums per [channel][strength][source][destination].
extern std::int16_t AddTable[3][32][32][32];
/// Saturated differences per [channel][value][subtrahend].
extern std::int16_t SubTable[3][32][32];
/// The grey level s / 3 of a 5-bit channel sum s (0..93).
extern std::int16_t GrayTable[94];
/// 10000 pseudo-random values 0, 1 or 2 for the noise and the flicker.
extern std::uint8_t NoiseTable[10000];

/// @}

/// The colour key newly loaded objects get (COLORREF, black at the start);
/// set with `zuDraw::SetDefaultColorKey`.
extern COLORREF DefaultColorKey;
/// 1: newly loaded objects are keyed on their own top-left pixel instead.
extern int CornerColorKeyMode;

/// @name Transitions, overlay page and wipes
/// @{

/// The screen transition's step, 1..10; 0 when none runs.
extern int TransitionStep;
/// +1 closing, -1 opening, 0 none.
extern int TransitionDirection;
/// The transition's picture: 0 tiles `TransitionPatternObject`; 1..12 bring
/// object 1 in by rows (1), bands (2), shaken rows (3) or bands (4), slides
/// from above, below, left or right (5..8), halves closing vertically (9) or
/// horizontally (10), growing from the left (11) or the right (12). Scenes
/// set it.
extern int TransitionType;
/// The period of types 2..12 in steps; 10 makes slides end covering the
/// screen. Scenes set it.
extern int TransitionPeriod;
/// The tile pattern of type 0: ten 64 × 48 frames side by side
/// (`zuDraw::LoadTransitionPattern`).
extern int TransitionPatternObject;
/// 1 while the overlay page is shown (`zuDraw::ToggleOverlay`).
extern int OverlayShown;
/// The overlay page's object (`zuDraw::LoadOverlayPage`).
extern int OverlayPageObject;
/// The 64 × 48 tile drifting behind the overlay page.
extern int OverlayTileObject;
/// The page's height in pixels; 0: no page loaded.
extern int OverlayPageLength;
/// How far the page is scrolled, in pixels; the arrow keys scroll it.
extern float OverlayScroll;
extern float OverlayTileX;  ///< The background tiles' drift to the left, in pixels.
extern float OverlayTileY;  ///< The background tiles' drift upwards, in pixels.
/// 1 (the default): `zuDraw::Present` waits for the display's refresh.
extern int WaitVBlank;
/// The clip-rectangle wipe: 0 idle, 1 opening, 2 closing, -1 shut.
extern int WipeState;
/// `ClipRect` as it was when the wipe started: the open rectangle.
extern RECT SavedClipRect;
extern int WipeClosing;  ///< the running wipe closes (1) or opens (0)
extern int WipeKind;     ///< the running wipe's kind, 1..9 (`zuDraw::StartWipe`)
extern float WipeSpeed;  ///< pixels per second
extern int WipeSlit;     ///< the slit of kinds 8 and 9, in pixels
/// Set to 1 when an opening wipe has finished; cleared when a wipe starts.
extern int WipeOpened;
/// Set to 1 when a closing wipe has finished; cleared when a wipe starts.
extern int WipeClosed;

/// @}

/// The back surface's device context between `zuDraw::GetBackDC` and
/// `zuDraw::ReleaseBackDC`.
extern HDC BackSurfaceDC;

/// Graphics.
namespace zuDraw {

/// @name Display
/// @{

/// Brings the display up, once, from `GameInit`: a `width` × `height` screen
/// (`width` -1: the client size, 800 × 600), in the window or in full screen
/// by `FullScreenMode`. `type` 1 lets the device place the surfaces (video
/// memory where it can), 3 keeps objects 0 and 1 in system memory, any other
/// value everything. Then starts the sound device, MIDI, the input state, the
/// font list and the joysticks, and empties the object table. Returns 1, or
/// 0 after an error box ("DirectDrawが使用できません", "解像度が変更できません" ...).
int Screen(int width, int height, int type);
/// Sets `ClipRect`, the rectangle blits and effects draw into.
void SetClipRect(int left, int top, int right, int bottom);
/// Before `zuDraw::Screen`: the depth full screen asks for (8, 16, 24 or 32
/// bits) and two fallbacks tried in turn (0 for none). Returns `bits`.
int SetDisplayDepth(int bits, int fallback1, int fallback2);
/// After the display lost its surfaces: restores them and reloads every
/// loaded object from its file, resource or pack member (objects made by
/// `CreateObject` come back with undefined pixels). Drawing operations call
/// it themselves.
void RestoreAll();
/// Releases every object, the surfaces and the device (`zuSystem::Quit` calls
/// it).
void ReleaseScreen();
/// The device enumeration's callback; `zuDraw::Screen` passes it.
BOOL EnumDevice(GUID* guid, LPSTR description, LPSTR driverName, LPVOID slot);

/// @}
/// @name Graphics objects
/// @{

/// Loads a BMP (any depth and compression GDI reads) into a new object:
/// first a bitmap resource named by the full path, then the file `name`
/// beside the executable (its case need not match), last a bitmap resource
/// of the bare name. `placement` 2 lets the device choose the memory, any
/// other value takes system memory. The object gets the default colour key.
/// Returns its index (4..511), or 0 after an error box (name longer than 30
/// bytes, 508 objects already, no such picture).
int LoadObject(const char* name, int placement);
/// A new `width` × `height` object with undefined pixels (clear it with
/// `ClearObject`); its name is "*". Returns its index, or 0 after an error
/// box.
int CreateObject(int width, int height, int placement);
/// Loads the picture `name` into the existing object `index` (replacing its
/// surface; the index stays). Returns 1, or 0 after an error box, when the
/// slot is left empty.
int SwapObject(const char* name, int index, int placement);
/// Frees object `index` and its slot; nothing for a slot without a surface.
void ReleaseObject(int index);
/// The colour key objects loaded from now on get (COLORREF); ends the corner
/// mode.
void SetDefaultColorKey(COLORREF color);
/// Objects loaded from now on are keyed on the colour of their own top-left
/// pixel.
void SetDefaultColorKeyToCorner();
/// Sets object `index`'s colour key: a COLORREF, or -1 for its top-left
/// pixel. Returns DirectDraw's result (0 on success).
HRESULT SetColorKey(int index, int color);
/// Keys object `index` on its top-left pixel's colour. Returns DirectDraw's
/// result.
HRESULT SetColorKeyToCorner(int index);
/// Gives object `destination` the colour key of object `source`. Returns
/// DirectDraw's result.
HRESULT CopyColorKey(int destination, int source);
/// Loads the tile pattern of transition type 0 (ten 64 × 48 frames side by
/// side) with a black key; returns its index as `LoadObject` does.
int LoadTransitionPattern(const char* name);
/// Loads the overlay page `pageName` (as tall as `pageLength` pixels) and its
/// 64 × 48 background tile `tileName`, black-keyed, reusing the slots of an
/// earlier page. Returns `pageLength`.
int LoadOverlayPage(const char* pageName, const char* tileName, int pageLength);
/// The surface's own pixel value of a COLORREF (or, for -1, of its top-left
/// pixel); all bits set when the surface cannot be locked.
DWORD MatchColor(IDirectDrawSurface* surface, int color);
/// Keys the surface on `color` (COLORREF or -1). Returns DirectDraw's result.
HRESULT ApplyColorKey(IDirectDrawSurface* surface, int color);
/// Stretches the bitmap's rectangle `x`, `y`, `width`, `height` (0 for the
/// bitmap's own size) over the whole surface. Returns 0 on success.
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int x, int y, int width,
                            int height);
/// A new surface holding the BMP resource or file `name` (a full path), its
/// size through `outWidth` and `outHeight`; null when there is none.
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name,
                                      std::uint16_t* outWidth, std::uint16_t* outHeight,
                                      int placement);

/// @}
/// @name Blits, fills and shading
/// @{

/// Copies the rectangle of object `source` to the back surface at `x`, `y`,
/// leaving out the pixels of its colour key: the sprite's blit.
void BlitKeyed(int x, int y, int source, int left, int top, int right, int bottom);
/// Copies the rectangle of object `source` to the back surface at `x`, `y`,
/// every pixel.
void BlitOpaque(int x, int y, int source, int left, int top, int right, int bottom);
/// As `BlitKeyed`, onto object `destination` (still clipped against
/// `ClipRect`).
void BlitKeyedToObject(int destination, int x, int y, int source, int left, int top, int right,
                       int bottom);
/// As `BlitOpaque`, onto object `destination` (still clipped against
/// `ClipRect`).
void BlitOpaqueToObject(int destination, int x, int y, int source, int left, int top, int right,
                        int bottom);
/// Draws the rectangle of object `source` scaled to `width` × `height` pixels
/// at `x`, `y`, leaving out its colour key. Where the device cannot stretch,
/// GDI scales through object 0: then black is left out and the size is at
/// most the screen's.
void StretchBlitKeyed(int x, int y, int source, int left, int top, int right, int bottom,
                      int width, int height);
/// Draws the rectangle of object `source` scaled to `width` × `height` pixels
/// at `x`, `y`, every pixel (through object 0 where the device cannot
/// stretch: at most the screen's size).
void StretchBlitOpaque(int x, int y, int source, int left, int top, int right, int bottom,
                       int width, int height);
/// Fills the whole back surface with black. Returns DirectDraw's result.
HRESULT ClearScreen();
/// Fills object `index` with black. Returns DirectDraw's result.
HRESULT ClearObject(int index);
/// Fills the rectangle of the back surface with black (not clipped against
/// `ClipRect`, as no fill is). Returns DirectDraw's result.
HRESULT ClearRect(int left, int top, int right, int bottom);
/// Draws a black outline one pixel wide along the rectangle's inside edges.
/// Returns the last fill's result.
HRESULT ClearFrame(int left, int top, int right, int bottom);
/// Fills the whole back surface with white.
HRESULT FillScreenWhite();
/// Fills the rectangle of the back surface with white.
HRESULT FillRectWhite(int left, int top, int right, int bottom);
/// Fills the rectangle of the back surface with `color`, a pixel value of the
/// display (16-bit: its low 16 bits), not a COLORREF.
HRESULT FillRect(int left, int top, int right, int bottom, int color);
/// Mixes the rectangle half and half with `color` (a 16-bit pixel value),
/// within `ClipRect`: 0 halves its brightness. Returns 1, or 0 when the back
/// surface cannot be locked.
int ShadeRect(int left, int top, int right, int bottom, int color);

/// @}
/// @name Presentation
/// @{

/// Ends a frame: draws the next step of a running transition and the overlay
/// page, waits for the display's refresh (`WaitVBlank`) and shows the back
/// surface in the window. Call it last in every frame.
void Present();
/// Starts a closing transition of `TransitionType` over the next ten frames.
/// Until it ends the scene is not called; then `NextScene` becomes current.
void StartCloseTransition();
/// Starts an opening transition: the scene runs and the transition uncovers
/// its picture over the next ten frames. Keys read 0 meanwhile.
void StartOpenTransition();
/// Sets `WaitVBlank`: 1 holds the frame rate to the display's refresh, 0
/// presents at once. Returns `flag`.
int SetWaitVBlank(int flag);
/// Shows the overlay page, or hides it; it shows only once a page is loaded.
/// While it shows, the arrow keys scroll it and `GetKey` reads 0.
void ToggleOverlay();
/// Starts a clip-rectangle wipe: `closing` 1 closes `ClipRect`, 0 opens it,
/// from the edge or the middle by `kind` (1 from the top, 2 bottom, 3 left,
/// 4 right, 5 horizontal middle, 6 vertical middle, 7 centre, 8 a horizontal
/// and 9 a vertical slit of `slit` pixels, 0 any of them), at `speed` pixels
/// per second. Returns 1, or 0 while another wipe runs.
int StartWipe(int closing, int kind, float speed, int slit);
/// Moves the running wipe on by `FrameTime` (at least one pixel); call once a
/// frame. Returns 1 while a wipe ran, else 0; `WipeOpened` or `WipeClosed`
/// becomes 1 at its end.
int UpdateWipe();
/// Shuts `ClipRect` at once, as a finished closing wipe leaves it.
void WipeShut();

/// @}
/// @name GDI shapes and pixels
/// Drawn on the back surface through its device context, not clipped
/// against `ClipRect`; not inside a text bracket, which holds that context.
/// They return the context's release result (0 on success) where they return
/// anything.
/// @{

/// A line from (`x1`, `y1`) up to, not including, (`x2`, `y2`).
int DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int penWidth);
/// A rectangle filled with `fill` and outlined inside its bounds in
/// `outline`, `penWidth` pixels wide.
void FillRectangle(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline,
                   int penWidth);
/// A polygon of `count` points outlined in `color`. `fillMode` 0: outline
/// only; 1: cross-hatched in `color` on `background`; 2: cross-hatched over
/// what is below.
int DrawPolygon(const POINT* points, int count, COLORREF color, COLORREF background, int penWidth,
                int fillMode);
/// Bézier curves through `count` points (1 + 3 a curve).
int DrawBezier(const POINT* points, int count, COLORREF color, int penWidth);
/// Inverts the rectangle's colours.
int InvertRect(int left, int top, int right, int bottom);
/// Sets one pixel; slow, for a few pixels only.
void SetPixel(int x, int y, COLORREF color);
/// One pixel's red, green and blue, 0..255 each; 255, 255, 255 outside the
/// surface.
void GetPixelRGB(int x, int y, int* red, int* green, int* blue);
/// Copies the back surface's rectangle to object `index` at (0, 0), as a
/// scene prepares object 1 for a transition. Not clipped: the rectangle fits
/// both.
void CopyScreenToObject(int index, int left, int top, int right, int bottom);
/// Takes the back surface's device context into `BackSurfaceDC`.
HRESULT GetBackDC();
/// Gives `BackSurfaceDC` back.
HRESULT ReleaseBackDC();

/// @}
/// @name Graphics packs
/// A pack holds many pictures at 15-bit colour under their upper-case file
/// names; `zupack` makes and lists them from a shell.
/// @{

/// Selects the pack file `name` (beside the executable) that `LoadPack` and
/// `SwapPack` read.
void SetPackFile(const char* name);
/// Loads the member `name` (a file name without folder, any case) of the
/// selected pack into a new object with the default colour key. Returns its
/// index, or 0 after an error box ("パックファイル名が指定されていません" when no
/// pack opens, "BMPファイルを読み込めません" when no member has that name).
int LoadPack(const char* name, int placement);
/// Loads the pack member `name` into the existing object `index`. Returns
/// `index`, or 0 after an error box (the object keeps its old picture when
/// the member is missing).
int SwapPack(const char* name, int index, int placement);
/// Appends every BMP of `folder` (beside the executable; empty: that folder
/// itself) to the pack `packName`, which `deleteFirst` 1 starts afresh. Needs
/// a desktop of more than 16 bits. Returns 1, or 0 after an error box.
int Convert(const char* packName, const char* folder, int deleteFirst);
/// Appends the BMP `memberPath` (beside the executable) to the pack
/// `packName` under its upper-case file name; a picture that does not load
/// is left out, and one that cannot be written whole (a full disk) is taken
/// off the pack again (see `ConvertWriteError`).
void AppendPackMember(const char* packName, const char* memberPath);

/// @}

}  // namespace zuDraw

/// The full path of the selected pack; empty until `zuDraw::SetPackFile`.
extern char PackFilePath[256];
/// Called by `zuDraw::Convert` and `zuSound::Convert` before each member
/// they append, when set (by a tool that shows its progress).
extern void (*ConvertProgress)(const char* memberPath);
/// The errno of the first member the converters could not write whole (or
/// of a pack they could not open) since it was last set to 0, for a tool
/// that must not take a short pack for a finished one; 0 when there was none.
extern int ConvertWriteError;

namespace zuDraw {

/// Writes the back surface's rectangle (0, 0, `width`, `height`) as a 24-bit
/// BMP file `fileName` beside the executable (16- and 32-bit displays; a
/// file that cannot be written is skipped). Returns 1, or 0 when the back
/// surface cannot be locked.
int SaveScreenBmp(const char* fileName, int width, int height);

/// @name Software effects: blending, cross-fades, rotation, raster lines
/// The lock-based effects compute every pixel themselves on a 16-bit display.
/// Source pixels of value 0 are transparent (the colour key plays no part);
/// the source rectangle is cut to the object. They return 1 when done (also
/// when nothing is visible), 0 when the object has no surface, the display
/// is not 16 bits, or a surface cannot be locked. Levels run 0..31 (31 full
/// effect) and are held to that range.
/// @{

/// Draws the rectangle half and half over the back surface.
int BlendHalf(int x, int y, int object, int left, int top, int right, int bottom);
/// Draws the rectangle with `opacity` 0..1 (1 opaque) over the back surface.
int BlendAlpha(int x, int y, float opacity, int object, int left, int top, int right, int bottom);
/// As `BlendAlpha` with an opacity 0..1 per channel.
int BlendAlphaRGB(int x, int y, float redOpacity, float greenOpacity, float blueOpacity, int object,
                  int left, int top, int right, int bottom);
/// As `BlendAlphaRGB`, growing 1/32 more opaque every `step` rows
/// (`vertical` non-zero) or columns after the first `start` ones, until
/// opaque.
int BlendGradient(int x, int y, float redOpacity, float greenOpacity, float blueOpacity,
                  int vertical, int start, int step, int object, int left, int top, int right,
                  int bottom);
/// Cross-fades the rectangle over the back surface at `level` 0..31: 0 leaves
/// the background, 31 shows the source; bright channels show first.
int CrossFade(int x, int y, int level, int object, int left, int top, int right, int bottom);
/// As `CrossFade` with a level per channel.
int CrossFadeRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                 int top, int right, int bottom);
/// As `CrossFadeRGB`, the levels rising by 1 every `step` rows (`vertical`
/// non-zero) or columns after the first `start` ones.
int CrossFadeGradient(int x, int y, int redLevel, int greenLevel, int blueLevel, int vertical,
                      int start, int step, int object, int left, int top, int right, int bottom);
/// Adds the rectangle's light to the back surface, saturating at white.
int AddBlend(int x, int y, int object, int left, int top, int right, int bottom);
/// As `AddBlend` with the source's light scaled by `strength` 0..1.
int AddBlendAlpha(int x, int y, float strength, int object, int left, int top, int right,
                  int bottom);
/// Takes the source's red off every channel of the back surface: a grey
/// shadow mask.
int SubBlend(int x, int y, int object, int left, int top, int right, int bottom);
/// Draws the source darkened to `level` 0..31 (31 unchanged, 0 black).
int DrawDarken(int x, int y, int level, int object, int left, int top, int right, int bottom);
/// As `DrawDarken` with a level per channel.
int DrawDarkenRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                  int top, int right, int bottom);
/// Draws the source rectangle turned by `angle` degrees (counter-clockwise
/// on the screen; any value, taken modulo 360) about the middle of the
/// destination rectangle, inside it. Pixels the source does not reach keep
/// their colour.
int DrawRotate(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
               int srcLeft, int srcTop, int srcRight, int srcBottom);
/// As `DrawRotate`, the destination filled with the source tiled (mirrored
/// left of and above the origin).
int DrawRotateTile(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
                   int srcLeft, int srcTop, int srcRight, int srcBottom);
/// As `DrawRotate`, enlarged by `zoom` (2 doubles; 0 draws nothing).
int DrawRotateZoom(int destLeft, int destTop, int destRight, int destBottom, int angle, float zoom,
                   int object, int srcLeft, int srcTop, int srcRight, int srcBottom);
/// As `DrawRotateTile`, enlarged by `zoom`.
int DrawRotateZoomTile(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoom, int object, int srcLeft, int srcTop, int srcRight,
                       int srcBottom);
/// As `DrawRotateZoomTile` with a zoom per axis that grows by its step every
/// destination row, and the colours scaled by a factor per channel (the
/// products kept within 0..31 by the caller: 1 leaves a channel).
int DrawRotateZoomRows(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoomX, float zoomXStep, float zoomY, float zoomYStep, float redFactor,
                       float greenFactor, float blueFactor, int object, int srcLeft, int srcTop,
                       int srcRight, int srcBottom);
/// The raster effects below draw row by row with the keyed blits, at any
/// depth; the animated ones move on by `FrameTime` and are called once a
/// frame.
///
/// A horizontal wave: row n shifts by cos(n / `divisor` + phase degrees) ×
/// `amplitude` pixels, the phase running at `speed` degrees per second;
/// `interlace` non-zero moves neighbouring rows the opposite way.
void DrawWave(int x, int y, int amplitude, int divisor, float speed, int object, int left, int top,
              int right, int bottom, int interlace);
/// Tiles the whole screen with the rectangle, scrolling at `speedX`, `speedY`
/// pixels per second.
void DrawScrollTile(float speedX, float speedY, int object, int left, int top, int right,
                    int bottom);
/// As `DrawWave`, the picture also scrolling down inside the rectangle at
/// `scrollSpeed` rows per second (negative: up).
void DrawWaveScroll(int x, int y, int amplitude, int divisor, float speed, float scrollSpeed,
                    int object, int left, int top, int right, int bottom);
/// Fills screen rows `firstRow` to `endRow` - 1, across the screen, with the
/// rectangle tiled, waving and scrolling as `DrawWaveScroll`.
void DrawWaveTile(int firstRow, int endRow, int amplitude, int divisor, float speed,
                  float scrollSpeed, int object, int left, int top, int right, int bottom);
/// Every run of `rows` rows (at least 1) repeats the run's first row.
void DrawRowMosaic(int x, int y, int rows, int object, int left, int top, int right, int bottom);
/// Draws every `spacing`-th row only; a negative `spacing` -m leaves random
/// gaps of 1..m rows; 0 draws nothing.
void DrawBlinds(int x, int y, int spacing, int object, int left, int top, int right, int bottom);
/// Shifts each row by a random -`range`..`range` - 1 pixels (`range` 0 or
/// less: a plain keyed blit).
void DrawJitter(int x, int y, int range, int object, int left, int top, int right, int bottom);
/// Winds the rows round a turning drum (opaque blits), turning at `speed`
/// rows per second, one way for `direction` 0 and the other way otherwise.
void DrawRoll(int x, int y, int direction, float speed, int object, int left, int top, int right,
              int bottom);

/// @}

/// @name State of the raster effects
/// What they keep from call to call: phases in degrees (the drum's in rows),
/// scroll positions in rows and pixels, the interlace sign. Two calls of one
/// effect in a frame share them.
/// @{
extern float WavePhase;  ///< `DrawWave`'s phase
extern int WaveSign;     ///< `DrawWave`'s interlace sign, 1 or -1
extern float ScrollTileX;      ///< `DrawScrollTile`'s x offset, -tile width..0
extern float ScrollTileY;      ///< `DrawScrollTile`'s y offset, -tile height..0
extern float WaveScrollPhase;  ///< `DrawWaveScroll`'s phase
extern float WaveScrollRows;   ///< `DrawWaveScroll`'s scroll, in rows
extern float WaveTilePhase;    ///< `DrawWaveTile`'s phase
extern float WaveTileRows;     ///< `DrawWaveTile`'s scroll, in rows
extern float RollPhase;  ///< `DrawRoll`'s phase, in rows
/// @}

/// @name Software effects: colours, flips, smears, light, the tunnel
/// On a 16-bit display, with the rules of the effects above.
/// @{

/// Draws the source with only the channels whose flag is non-zero (all 0:
/// its shape in black).
int DrawChannels(int x, int y, int keepRed, int keepGreen, int keepBlue, int object, int left,
                 int top, int right, int bottom);
/// Draws the source with every channel times `factor` (0..1 keeps colours
/// valid; more spills into the next channel).
int DrawBrightness(int x, int y, float factor, int object, int left, int top, int right,
                   int bottom);
/// As `DrawBrightness` with a factor per channel.
int DrawBrightnessRGB(int x, int y, float red, float green, float blue, int object, int left,
                      int top, int right, int bottom);
/// Draws the source in grey.
int DrawGray(int x, int y, int object, int left, int top, int right, int bottom);
/// Draws the source with its outline averaged into what lies below.
int DrawSmoothEdge(int x, int y, int object, int left, int top, int right, int bottom);
/// Draws the source blurred by a `size` × `size` block (held to 1..the
/// rectangle's size).
int DrawBlur(int x, int y, int size, int object, int left, int top, int right, int bottom);
/// Draws the source mirrored: `type` 0 plain, 1 left-right, 2 top-bottom,
/// 3 both; other types draw nothing.
int DrawFlip(int x, int y, int type, int object, int left, int top, int right, int bottom);
/// Smears column or row `edge` (counted from the rectangle's start) out to
/// the screen's edge: `type` 0 to the right, 1 to the left, 2 down, 3 up.
int DrawSmear(int x, int y, int type, std::uint16_t edge, int object, int left, int top, int right,
              int bottom);
/// Moves what the back surface shows up by the source's red (0..31 rows),
/// scaled by `strength` 0..1: a height map.
int DrawDisplace(int x, int y, float strength, int object, int left, int top, int right,
                 int bottom);
/// Plots every `step`-th pixel (at least 1) onto a rippling surface seen at a
/// slant: waves of `amplitude` pixels and `frequency`, scaled by `scale` and
/// slanted by `shear`. Black pixels are drawn too.
int DrawRippleSurface(int x, int y, int amplitude, int frequency, int step, float scale,
                      float shear, int object, int left, int top, int right, int bottom);
/// Lets every lit pixel send rays up to 30 pixels long in the directions of
/// `directions` (0x01 down-left, 0x02 down, 0x04 down-right, 0x08 left, 0x10
/// right, 0x20 up-left, 0x40 up, 0x80 up-right), added with saturation and
/// flickering; each channel's light is shifted down by its shift (0..5, 5
/// none). `drawSource` non-zero draws the object itself first.
int DrawLightRays(int x, int y, std::uint16_t redShift, std::uint16_t greenShift,
                  std::uint16_t blueShift, int directions, int drawSource, int object, int left,
                  int top, int right, int bottom);

/// @}

/// The light rays' read position in `NoiseTable`; it lives for the whole run.
extern int LightRayNoisePosition;

/// A pixel's texture coordinates in the tunnel's table.
struct TunnelEntry {
  std::int16_t u;  ///< the column: the angle round the tube
  std::int16_t v;  ///< the row: the depth along it
};
/// Entries of `TunnelTable`: 640 × 480.
constexpr int kTunnelTableSize = 307200;
/// The tunnel's texture coordinates for every pixel of its rectangle, row by
/// row (`MakeTunnel`).
extern TunnelEntry TunnelTable[kTunnelTableSize];
extern int TunnelTextureWidth;   ///< The texture's width the table was made for.
extern int TunnelTextureHeight;  ///< The texture's height the table was made for.
extern int TunnelTableWidth;     ///< The table's (the drawn rectangle's) width.
extern int TunnelTableHeight;    ///< The table's (the drawn rectangle's) height.
/// Builds the tunnel's table, once, for a texture of `textureWidth` ×
/// `textureHeight` and a rectangle of `tableWidth` × `tableHeight` (at most
/// 307200 pixels; a larger request keeps the old table). `centreX`,
/// `centreY`: the tube's axis in the rectangle (-1: its middle); `view`: the
/// view's width as π / `view` (-1: 8); `centreMode` 0 fixed, 1..4 the centre
/// moving with the rows (floors, corridors); `distanceMode` 0..6 and
/// `depthMode` 0..5 choose the shape (0 and 0: a round tube).
void MakeTunnel(int textureWidth, int textureHeight, int tableWidth, int tableHeight, int centreX,
                int centreY, int view, int centreMode, int distanceMode, int depthMode);
/// Draws the tunnel with its top-left corner at `x`, `y` (clipped against
/// `ClipRect`), reading the texture from object `object`'s origin: raising
/// `uOffset` turns it, raising `vOffset` flies along it. Returns 1, or 0 when
/// the object is smaller than the texture, the display is not 16 bits or a
/// lock fails.
int DrawTunnel(int x, int y, int uOffset, int vOffset, int object);

/// @name Full-screen filters
/// Change the back surface's rectangle `x`, `y`, `width`, `height` in place,
/// after the frame is drawn and before `Present`, on a 16-bit display; the
/// rectangle is cut to the surface. They return 1, or 0 when a surface
/// cannot be locked (or the display is not 16 bits).
/// @{

/// Blurs the inside of the rectangle upwards, one row a call: smoke, heat.
int FilterRise(int x, int y, int width, int height);
/// As `FilterRise`, the channels whose fade flag is non-zero losing one level
/// a call.
int FilterRiseFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height);
/// Blurs the inside of the rectangle (its border rows and columns stay).
int FilterBlur(int x, int y, int width, int height);
/// As `FilterBlur`, fading the flagged channels by one level a call.
int FilterBlurFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height);
/// Enlarges the rectangle twice onto itself (through object 0); `dotted`
/// non-zero draws one pixel of every 2 × 2 block.
int FilterZoom2(int x, int y, int width, int height, int dotted);
/// Enlarges the rectangle four times; `dotted` draws 2 × 2 of every 4 × 4.
int FilterZoom4(int x, int y, int width, int height, int dotted);
/// Pixelates the disc of `radius` round (`centreX`, `centreY`) into cells of
/// `cell` pixels (1 or less: nothing).
int FilterMosaicCircle(int centreX, int centreY, int radius, int cell);
/// Adds noise of 0, 1 or 2 levels, shifted left by `shift` (0..5), to every
/// channel.
int FilterNoise(int shift, int x, int y, int width, int height);
/// As `FilterNoise`, on the channels whose flag is non-zero.
int FilterNoiseRGB(int red, int green, int blue, int shift, int x, int y, int width, int height);

/// @}

/// @name State of the filters
/// Cursors into `NoiseTable` and run counters that live for the whole run,
/// so the pattern changes from frame to frame.
/// @{
extern int RiseNoiseCursor;      ///< `FilterRise`'s cursor
extern int RiseFadeNoiseCursor;  ///< `FilterRiseFade`'s cursor
extern int NoiseCursor;          ///< `FilterNoise`'s cursor
extern int NoiseRGBCursor;       ///< `FilterNoiseRGB`'s cursor
extern int RiseRunCount;         ///< `FilterRise`'s run counter
extern int RiseFadeRunCount;     ///< `FilterRiseFade`'s run counter
/// @}

/// True for an index of the table whose slot holds a surface.
bool HasSurface(int index);

}  // namespace zuDraw

namespace zuSystem {
/// The desktop's bits per pixel (8, 16, 24 or 32).
int GetDisplayDepth();
}
