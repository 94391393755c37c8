// Graphics: the display, the graphics object table, blits and fills,
// presentation with transitions and wipes, GDI shapes and screen capture.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

// A graphics object: one surface in the display's format, addressed by its
// index in DrawObjectTable.
struct DrawObject {
  IDirectDrawSurface* surface;
  char name[32];  // empty = free slot
  int packed;
  int placement;
  int colorKey;  // COLORREF, or -1 for the top-left pixel
  std::uint16_t width;
  std::uint16_t height;
};

constexpr int kDrawObjectCount = 512;
constexpr int kFirstUserObject = 4;
extern DrawObject DrawObjectTable[kDrawObjectCount];

// Layout of the back surface's pixels.
struct PixelFormatRecord {
  std::uint32_t redMask, greenMask, blueMask;
  std::uint32_t colorMask;
  std::uint32_t redMax, greenMax, blueMax;
  std::uint16_t redShift, greenShift, blueShift;
  std::uint16_t redShift5, greenShift5, blueShift5;
  std::uint32_t halfMask;
  std::uint32_t halfMaskPair;
};

// Screen state.
extern IDirectDraw* DirectDraw;
extern IDirectDrawSurface* FrontSurface;
extern IDirectDrawSurface* BackSurface;
extern IDirectDrawClipper* Clipper;
extern int ScreenWidth, ScreenHeight;
extern RECT ClipRect;
extern int DisplayBits;
extern int DisplayBitsFallback1, DisplayBitsFallback2;
extern int DeviceChosen;
extern int CanStretchBlt;
extern RECT PresentRect;
extern RECT PresentSourceRect;
extern PixelFormatRecord PixelFormat;

// Lookup tables of the software effects.
extern std::int32_t SineTable[450];
extern std::uint8_t ChannelSplitTable[65536][3];
extern std::int16_t CrossFadeTable[3][32][32][32];
extern std::int16_t AddTable[3][32][32][32];
extern std::int16_t SubTable[3][32][32];
extern std::int16_t GrayTable[94];
extern std::uint8_t NoiseTable[10000];

// Colour keys of newly filled objects.
extern COLORREF DefaultColorKey;
extern int CornerColorKeyMode;

// Transitions, overlay page and clip-rectangle wipes.
extern int TransitionStep;
extern int TransitionDirection;
extern int TransitionType;
extern int TransitionPeriod;
extern int TransitionPatternObject;
extern int OverlayShown;
extern int OverlayPageObject;
extern int OverlayTileObject;
extern int OverlayPageLength;
extern float OverlayScroll;
extern float OverlayTileX, OverlayTileY;
extern int WaitVBlank;
extern int WipeState;
extern RECT SavedClipRect;
extern int WipeClosing;
extern int WipeKind;
extern float WipeSpeed;
extern int WipeSlit;
extern int WipeOpened, WipeClosed;

// The device context of the back surface between zuDraw::GetBackDC and
// zuDraw::ReleaseBackDC.
extern HDC BackSurfaceDC;

namespace zuDraw {

// Display.
int Screen(int width, int height, int type);
void SetClipRect(int left, int top, int right, int bottom);
int SetDisplayDepth(int bits, int fallback1, int fallback2);
void RestoreAll();
void ReleaseScreen();
BOOL EnumDevice(GUID* guid, LPSTR description, LPSTR driverName, LPVOID slot);

// Graphics objects.
int LoadObject(const char* name, int placement);
int CreateObject(int width, int height, int placement);
int SwapObject(const char* name, int index, int placement);
void ReleaseObject(int index);
void SetDefaultColorKey(COLORREF color);
void SetDefaultColorKeyToCorner();
HRESULT SetColorKey(int index, int color);
HRESULT SetColorKeyToCorner(int index);
HRESULT CopyColorKey(int destination, int source);
int LoadTransitionPattern(const char* name);
int LoadOverlayPage(const char* pageName, const char* tileName, int pageLength);
DWORD MatchColor(IDirectDrawSurface* surface, int color);
HRESULT ApplyColorKey(IDirectDrawSurface* surface, int color);
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int x, int y, int width,
                            int height);
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name,
                                      std::uint16_t* outWidth, std::uint16_t* outHeight,
                                      int placement);

// Blits, fills and shading.
void BlitKeyed(int x, int y, int source, int left, int top, int right, int bottom);
void BlitOpaque(int x, int y, int source, int left, int top, int right, int bottom);
void BlitKeyedToObject(int destination, int x, int y, int source, int left, int top, int right,
                       int bottom);
void BlitOpaqueToObject(int destination, int x, int y, int source, int left, int top, int right,
                        int bottom);
void StretchBlitKeyed(int x, int y, int source, int left, int top, int right, int bottom,
                      int width, int height);
void StretchBlitOpaque(int x, int y, int source, int left, int top, int right, int bottom,
                       int width, int height);
HRESULT ClearScreen();
HRESULT ClearObject(int index);
HRESULT ClearRect(int left, int top, int right, int bottom);
HRESULT ClearFrame(int left, int top, int right, int bottom);
HRESULT FillScreenWhite();
HRESULT FillRectWhite(int left, int top, int right, int bottom);
HRESULT FillRect(int left, int top, int right, int bottom, int color);
int ShadeRect(int left, int top, int right, int bottom, int color);

// Presentation.
void Present();
void StartCloseTransition();
void StartOpenTransition();
int SetWaitVBlank(int flag);
void ToggleOverlay();
int StartWipe(int closing, int kind, float speed, int slit);
int UpdateWipe();
void WipeShut();

// GDI shapes and pixels.
int DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int penWidth);
void FillRectangle(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline,
                   int penWidth);
int DrawPolygon(const POINT* points, int count, COLORREF color, COLORREF background, int penWidth,
                int fillMode);
int DrawBezier(const POINT* points, int count, COLORREF color, int penWidth);
int InvertRect(int left, int top, int right, int bottom);
void SetPixel(int x, int y, COLORREF color);
void GetPixelRGB(int x, int y, int* red, int* green, int* blue);
void CopyScreenToObject(int index, int left, int top, int right, int bottom);
HRESULT GetBackDC();
HRESULT ReleaseBackDC();

// Graphics packs.
void SetPackFile(const char* name);
int LoadPack(const char* name, int placement);
int SwapPack(const char* name, int index, int placement);
int Convert(const char* packName, const char* folder, int deleteFirst);
void AppendPackMember(const char* packName, const char* memberPath);

}  // namespace zuDraw

// The full path of the selected pack; empty until zuDraw::SetPackFile.
extern char PackFilePath[256];
// Called by zuDraw::Convert and zuSound::Convert before each member they
// append, when set (by a tool that shows its progress).
extern void (*ConvertProgress)(const char* memberPath);
// The errno of the first member the converters could not write whole (or of
// a pack they could not open) since it was last set to 0, for a tool that
// must not take a short pack for a finished one; 0 when there was none.
extern int ConvertWriteError;

namespace zuDraw {

// Capture.
int SaveScreenBmp(const char* fileName, int width, int height);

// Software effects: blending, cross-fades, additive and subtractive drawing,
// rotation and zoom, raster lines.
int BlendHalf(int x, int y, int object, int left, int top, int right, int bottom);
int BlendAlpha(int x, int y, float opacity, int object, int left, int top, int right, int bottom);
int BlendAlphaRGB(int x, int y, float redOpacity, float greenOpacity, float blueOpacity, int object,
                  int left, int top, int right, int bottom);
int BlendGradient(int x, int y, float redOpacity, float greenOpacity, float blueOpacity,
                  int vertical, int start, int step, int object, int left, int top, int right,
                  int bottom);
int CrossFade(int x, int y, int level, int object, int left, int top, int right, int bottom);
int CrossFadeRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                 int top, int right, int bottom);
int CrossFadeGradient(int x, int y, int redLevel, int greenLevel, int blueLevel, int vertical,
                      int start, int step, int object, int left, int top, int right, int bottom);
int AddBlend(int x, int y, int object, int left, int top, int right, int bottom);
int AddBlendAlpha(int x, int y, float strength, int object, int left, int top, int right,
                  int bottom);
int SubBlend(int x, int y, int object, int left, int top, int right, int bottom);
int DrawDarken(int x, int y, int level, int object, int left, int top, int right, int bottom);
int DrawDarkenRGB(int x, int y, int redLevel, int greenLevel, int blueLevel, int object, int left,
                  int top, int right, int bottom);
int DrawRotate(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
               int srcLeft, int srcTop, int srcRight, int srcBottom);
int DrawRotateTile(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
                   int srcLeft, int srcTop, int srcRight, int srcBottom);
int DrawRotateZoom(int destLeft, int destTop, int destRight, int destBottom, int angle, float zoom,
                   int object, int srcLeft, int srcTop, int srcRight, int srcBottom);
int DrawRotateZoomTile(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoom, int object, int srcLeft, int srcTop, int srcRight,
                       int srcBottom);
int DrawRotateZoomRows(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoomX, float zoomXStep, float zoomY, float zoomYStep, float redFactor,
                       float greenFactor, float blueFactor, int object, int srcLeft, int srcTop,
                       int srcRight, int srcBottom);
void DrawWave(int x, int y, int amplitude, int divisor, float speed, int object, int left, int top,
              int right, int bottom, int interlace);
void DrawScrollTile(float speedX, float speedY, int object, int left, int top, int right,
                    int bottom);
void DrawWaveScroll(int x, int y, int amplitude, int divisor, float speed, float scrollSpeed,
                    int object, int left, int top, int right, int bottom);
void DrawWaveTile(int firstRow, int endRow, int amplitude, int divisor, float speed,
                  float scrollSpeed, int object, int left, int top, int right, int bottom);
void DrawRowMosaic(int x, int y, int rows, int object, int left, int top, int right, int bottom);
void DrawBlinds(int x, int y, int spacing, int object, int left, int top, int right, int bottom);
void DrawJitter(int x, int y, int range, int object, int left, int top, int right, int bottom);
void DrawRoll(int x, int y, int direction, float speed, int object, int left, int top, int right,
              int bottom);
// What the raster effects keep from call to call: phases in degrees (the
// drum's in rows), scroll positions in rows and pixels, the interlace sign.
extern float WavePhase;
extern int WaveSign;
extern float ScrollTileX, ScrollTileY;
extern float WaveScrollPhase, WaveScrollRows;
extern float WaveTilePhase, WaveTileRows;
extern float RollPhase;

// Software effects: colour transforms, flips, smears, displacement, ripple,
// light rays, the tunnel; and the full-screen filters.
int DrawChannels(int x, int y, int keepRed, int keepGreen, int keepBlue, int object, int left,
                 int top, int right, int bottom);
int DrawBrightness(int x, int y, float factor, int object, int left, int top, int right,
                   int bottom);
int DrawBrightnessRGB(int x, int y, float red, float green, float blue, int object, int left,
                      int top, int right, int bottom);
int DrawGray(int x, int y, int object, int left, int top, int right, int bottom);
int DrawSmoothEdge(int x, int y, int object, int left, int top, int right, int bottom);
int DrawBlur(int x, int y, int size, int object, int left, int top, int right, int bottom);
int DrawFlip(int x, int y, int type, int object, int left, int top, int right, int bottom);
int DrawSmear(int x, int y, int type, std::uint16_t edge, int object, int left, int top, int right,
              int bottom);
int DrawDisplace(int x, int y, float strength, int object, int left, int top, int right,
                 int bottom);
int DrawRippleSurface(int x, int y, int amplitude, int frequency, int step, float scale,
                      float shear, int object, int left, int top, int right, int bottom);
int DrawLightRays(int x, int y, std::uint16_t redShift, std::uint16_t greenShift,
                  std::uint16_t blueShift, int directions, int drawSource, int object, int left,
                  int top, int right, int bottom);

// The light rays' read position in NoiseTable; it lives for the whole run.
extern int LightRayNoisePosition;

// The tunnel's texture coordinates for every pixel of its rectangle, row by
// row, and the sizes they were made for.
struct TunnelEntry {
  std::int16_t u, v;
};
constexpr int kTunnelTableSize = 307200;
extern TunnelEntry TunnelTable[kTunnelTableSize];
extern int TunnelTextureWidth, TunnelTextureHeight;
extern int TunnelTableWidth, TunnelTableHeight;
void MakeTunnel(int textureWidth, int textureHeight, int tableWidth, int tableHeight, int centreX,
                int centreY, int view, int centreMode, int distanceMode, int depthMode);
int DrawTunnel(int x, int y, int uOffset, int vOffset, int object);

// Filters of a rectangle of the back surface, in place.
int FilterRise(int x, int y, int width, int height);
int FilterRiseFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height);
int FilterBlur(int x, int y, int width, int height);
int FilterBlurFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height);
int FilterZoom2(int x, int y, int width, int height, int dotted);
int FilterZoom4(int x, int y, int width, int height, int dotted);
int FilterMosaicCircle(int centreX, int centreY, int radius, int cell);
int FilterNoise(int shift, int x, int y, int width, int height);
int FilterNoiseRGB(int red, int green, int blue, int shift, int x, int y, int width, int height);

// The filters' cursors into NoiseTable and the rise filters' run counters;
// they live for the whole run, so the pattern changes from frame to frame.
extern int RiseNoiseCursor, RiseFadeNoiseCursor, NoiseCursor, NoiseRGBCursor;
extern int RiseRunCount, RiseFadeRunCount;

// True for an index of the table whose slot holds a surface.
bool HasSurface(int index);

}  // namespace zuDraw

namespace zuSystem {
int GetDisplayDepth();
}
