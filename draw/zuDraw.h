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
// Called by zuDraw::Convert before each member it appends, when set (by a
// tool that shows its progress).
extern void (*ConvertProgress)(const char* memberPath);

namespace zuDraw {

// Capture.
int SaveScreenBmp(const char* fileName, int width, int height);

// Software effects: blending, cross-fades, additive and subtractive drawing,
// rotation and zoom, raster lines.

// Software effects: colour transforms, flips, smears, displacement, ripple,
// light rays, the tunnel; and the full-screen filters.

// True for an index of the table whose slot holds a surface.
bool HasSurface(int index);

}  // namespace zuDraw

namespace zuSystem {
int GetDisplayDepth();
}
