// The display device: enumeration, creation, cooperative level, display
// mode, the clipper and the display state the other parts ask about.
#include <algorithm>
#include <new>

#include "platform/ddraw/device.h"
#include "platform/ddraw/surface.h"
#include "platform/ddraw/display.h"
#include "platform/faults.h"
#include "platform/fixed_clock.h"
#include "platform/host/host.h"
#include "platform/user/window.h"

namespace plat {

namespace {

// Largest side that CreateSurface and SetDisplayMode accept. At four bytes a pixel a row of 16384
// pixels takes 65536 bytes, so the int row arithmetic in Surface's constructor cannot overflow.
constexpr int kMaxSurfaceSide = 16384;

// The size and depth count only while active is true; otherwise the Display functions below answer
// with the host's desktop values.
struct FullScreenMode {
  bool active = false;
  int width = 0;
  int height = 0;
  int bits = 16;
};

// One record for the whole process, shared by the devices; a device's own modeSet_ tells whether
// it has a mode to undo.
FullScreenMode& Mode() {
  static FullScreenMode mode;
  return mode;
}

// The default case takes 16 bits and also any depth not listed, so an unusual desktop depth still
// gets a 16-bit layout.
PixelLayout LayoutForBits(int bits) {
  switch (bits) {
    case 8: return PixelLayout::Indexed8;
    case 24: return PixelLayout::Rgb888;
    case 32: return PixelLayout::Xrgb8888;
    default: return host::Current().Display().rgb555 ? PixelLayout::Rgb555 : PixelLayout::Rgb565;
  }
}

}  // namespace

int DisplayBits() { return Mode().active ? Mode().bits : host::Current().Display().desktopBits; }
int DisplayWidth() { return Mode().active ? Mode().width : host::Current().Display().screenWidth; }
int DisplayHeight() { return Mode().active ? Mode().height : host::Current().Display().screenHeight; }
PixelLayout DisplayLayout() { return LayoutForBits(DisplayBits()); }

void LoseSurfaces() {
  for (Surface* s : AllSurfaces()) {
    if (!s->InSystemMemory()) s->Lose();
  }
}

ULONG Clipper::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Clipper::SetHWnd(DWORD, HWND hwnd) {
  if (ShouldFail(FaultCall::SetClipperWindow)) return DDERR_INVALIDOBJECT;
  hwnd_ = hwnd;
  return DD_OK;
}

ULONG DirectDrawDevice::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // The mode goes back while hwnd_ and the surfaces' device links still stand, since
    // RestoreDisplayMode uses the window and loses surfaces.
    if (modeSet_) RestoreDisplayMode();
    // Surfaces can outlive the device, and their destructor calls ForgetPrimary through device_,
    // so they are detached before the object goes.
    for (Surface* s : AllSurfaces()) s->DetachDevice();
    delete this;
  }
  return left;
}

HRESULT DirectDrawDevice::CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown*) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (ShouldFail(FaultCall::CreateClipper)) return DDERR_OUTOFMEMORY;
  *clipper = new Clipper;
  return DD_OK;
}

// A primary surface takes its size from the display and ignores the caller's; other surfaces must
// give both width and height. The new surface starts with one reference, which the caller owns.
HRESULT DirectDrawDevice::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown*) {
  if (!desc || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  DWORD caps = desc->ddsCaps.dwCaps;
  if (ShouldFail(FaultCall::CreateSurface)) return DDERR_OUTOFMEMORY;
  int width, height;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // One primary at a time: the slot frees up when that surface's destructor calls ForgetPrimary.
    if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    width = DisplayWidth();
    height = DisplayHeight();
  } else {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
      return DDERR_INVALIDPARAMS;
    width = static_cast<int>(desc->dwWidth);
    height = static_cast<int>(desc->dwHeight);
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide ||
        desc->dwHeight > kMaxSurfaceSide)
      return DDERR_INVALIDPARAMS;
    // Without a request for system memory a surface counts as video memory.
    if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
  }
  Surface* s = new (std::nothrow) Surface(this, width, height, DisplayLayout(), caps);
  // A primary has no pixel memory of its own, so missing data means a failed allocation only for
  // the others. Release then also takes the half-made surface off the AllSurfaces list.
  if (!s || (!s->IsPrimary() && !s->Buffer().data)) {
    if (s) s->Release();
    return DDERR_OUTOFMEMORY;
  }
  if (caps & DDSCAPS_PRIMARYSURFACE) primary_ = s;
  *out = s;
  return DD_OK;
}

HRESULT DirectDrawDevice::FlipToGDISurface() {
  // The picture shown is always the one the window system shows.
  return DD_OK;
}

HRESULT DirectDrawDevice::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  host::DisplayInfo info = host::Current().Display();
  DWORD common = DDCAPS_BLT | DDCAPS_COLORKEY | DDCAPS_BLTCOLORFILL;
  if (info.canStretch) common |= DDCAPS_BLTSTRETCH;
  if (driver) {
    *driver = DDCAPS{};
    driver->dwSize = sizeof(DDCAPS);
    driver->dwCaps = common | (info.has3D ? DDCAPS_3D : 0);
    driver->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE |
                             (info.has3D ? DDSCAPS_TEXTURE : 0);
  }
  if (emulation) {
    *emulation = DDCAPS{};
    emulation->dwSize = sizeof(DDCAPS);
    emulation->dwCaps = common;
    emulation->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE;
  }
  return DD_OK;
}

HRESULT DirectDrawDevice::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  if (ShouldFail(FaultCall::SetCooperativeLevel)) return DDERR_INVALIDPARAMS;
  bool exclusive = (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (exclusive && !hwnd) return DDERR_INVALIDPARAMS;
  // This must come before hwnd_ changes: RestoreDisplayMode uncovers the window that
  // SetDisplayMode covered, which is the old one.
  if (!exclusive && modeSet_) RestoreDisplayMode();
  hwnd_ = hwnd;
  exclusive_ = exclusive;
  return DD_OK;
}

HRESULT DirectDrawDevice::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return DDERR_INVALIDMODE;
  // The host is asked before anything is recorded, so a refusal leaves the mode and the surfaces
  // as they were.
  if (!host::Current().EnterFullscreen(static_cast<int>(width), static_cast<int>(height),
                                       static_cast<int>(bits)))
    return DDERR_UNSUPPORTEDMODE;
  Mode() = {true, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)};
  modeSet_ = true;
  // Existing surfaces were made for the former display, so they are lost and their owner must call
  // Restore and draw again.
  LoseSurfaces();
  CoverScreen(hwnd_, static_cast<int>(width), static_cast<int>(height));
  return DD_OK;
}

HRESULT DirectDrawDevice::RestoreDisplayMode() {
  // Makes a second call harmless, and keeps a device that set no mode from undoing another's.
  if (!modeSet_) return DD_OK;
  modeSet_ = false;
  Mode() = FullScreenMode{};
  host::Current().LeaveFullscreen();
  LoseSurfaces();
  UncoverScreen(hwnd_);
  return DD_OK;
}

HRESULT DirectDrawDevice::WaitForVerticalBlank(DWORD, HANDLE) {
  // With the fixed clock on, the call returns at once instead of waiting for the host's display.
  if (!FixedClockOn()) host::Current().WaitVerticalBlank();
  return DD_OK;
}

}  // namespace plat

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  static char description[] = "Primary Display Driver";
  static char name[] = "display";
  // There is one display, so the callback runs once, with a null GUID, and its answer to go on or
  // stop does not matter.
  callback(nullptr, description, name, context);
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID*, IDirectDraw** directDraw, IUnknown*) {
  if (!directDraw) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  if (plat::ShouldFail(plat::FaultCall::DirectDrawCreate)) return DDERR_GENERIC;
  *directDraw = new plat::DirectDrawDevice;
  return DD_OK;
}
