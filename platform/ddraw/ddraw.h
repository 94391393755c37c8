// The display device: surfaces, blits, colour keys, locks and the clipper,
// offered through interfaces in the manner of the first DirectDraw ones.
#pragma once

#include "platform/win_types.h"

// Results.
constexpr HRESULT DD_OK = 0;
// The top bit of 0x88760000 makes the result negative, which is how an HRESULT marks failure. The
// code fills the low 16 bits: 450 is 0x1C2 and gives 0x887601C2.
constexpr HRESULT MAKE_DDHRESULT(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }
// This and the next two are the general COM codes under another name, so they compare equal to
// them.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(145);
constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
// Blits, Lock and GetDC answer this until Restore is called. Restore brings the surface back but
// not its picture, which has to be drawn again.
constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MAKE_DDHRESULT(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MAKE_DDHRESULT(564);
constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MAKE_DDHRESULT(590);
constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);
constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);

// Surface description flags.
constexpr DWORD DDSD_CAPS = 0x00000001;
// CreateSurface wants this and DDSD_WIDTH together for a surface that is not primary; a primary
// one takes its size from the display.
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
// Lock sets this flag to say that lpSurface holds a usable address.
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

// Surface capabilities.
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
// Surfaces with this flag are passed over by LoseSurfaces, so they survive a change of display
// mode.
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
// CreateSurface adds this flag to a surface that is not primary when system memory was not asked
// for.
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// Device capabilities (DDCAPS::dwCaps).
constexpr DWORD DDCAPS_3D = 0x00000001;
constexpr DWORD DDCAPS_BLT = 0x00000040;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x00000200;
constexpr DWORD DDCAPS_COLORKEY = 0x00400000;
constexpr DWORD DDCAPS_BLTCOLORFILL = 0x04000000;

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
// SetCooperativeLevel does not look at this flag.
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
// Counts as exclusive only together with DDSCL_FULLSCREEN.
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// Blt and BltFast flags.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
// Has an effect only when the source surface holds a colour key; otherwise the blit is a plain
// copy.
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
// Zero, so it cannot be tested as a bit; it means that DDBLTFAST_SRCCOLORKEY is absent.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// Lock flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;

// Colour keys.
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Vertical blank.
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;

// Pixel format flags.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// The pair can describe a range, but Surface keeps the low value as its single key and reports it
// for both ends.
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

// The masks tell where each channel lies in a pixel. In a 5-6-5 format red is 0xF800, green 0x07E0
// and blue 0x001F.
struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

// Used both ways: the caller fills it for CreateSurface, and GetSurfaceDesc and Lock fill it for
// the caller. dwFlags tells which of the other fields count.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  // Bytes from one row to the next. It can exceed the width in bytes, so rows must be stepped by
  // this value.
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  // Set by Lock, and to be used only until the matching Unlock.
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;
  // A raw pixel value in the surface's own format, not an RGB colour; bits above the pixel size
  // are dropped.
  DWORD dwFillColor;
};

struct IDirectDrawClipper : IUnknown {
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;

 protected:
  // Protected and not virtual, so nobody can delete through the interface; objects end through
  // Release.
  ~IDirectDrawClipper() = default;
};

struct IDirectDrawSurface : IUnknown {
  // Scales when the two rectangles differ in size. A null rectangle stands for the whole surface,
  // and src may be null for a colour fill.
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags,
                      DDBLTFX* fx) = 0;
  // Copies at the source's own size, without scaling.
  virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect,
                          DWORD flags) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  // The context stays the surface's property and must go back through ReleaseDC before another can
  // be had.
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
  virtual HRESULT IsLost() = 0;
  // Each successful Lock needs its own Unlock, since the surface counts them.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT Unlock(LPVOID surfaceData) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

struct IDirectDraw : IUnknown {
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface,
                                IUnknown* outer) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  // Needs an exclusive cooperative level set beforehand, and makes surfaces outside system memory
  // lost.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

 protected:
  ~IDirectDraw() = default;
};

using LPDDENUMCALLBACKA = BOOL (*)(GUID* guid, LPSTR description, LPSTR driverName, LPVOID context);

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context);
// On success the caller owns one reference and gives it up with Release.
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** directDraw, IUnknown* outer);
