// Display setup, the effect tables, recovery after surface loss, teardown,
// the clip rectangle and the display-depth preferences.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draw/zuDraw.h"
#include "input/zuInput.h"
#include "platform/user/user.h"
#include "sound/zuMidi.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

// Brings the display up, fills the lookup tables that effects draw with, and takes it all down
// again. Screen picks a DirectDraw device, sets the mode, makes the front and back surfaces and
// four internal objects, reads the back surface's pixel format and only then builds the tables,
// most of which depend on that format. RestoreAll revives the same surfaces after a loss, and
// ReleaseScreen frees them, the DirectDraw object last. SetDisplayDepth has to come before Screen
// for its depths to count.
IDirectDraw* DirectDraw = nullptr;
IDirectDrawSurface* FrontSurface = nullptr;
IDirectDrawSurface* BackSurface = nullptr;
IDirectDrawClipper* Clipper = nullptr;
int ScreenWidth = 0, ScreenHeight = 0;
RECT ClipRect = {0, 0, 0, 0};
int DisplayBits = 16;
int DisplayBitsFallback1 = 0, DisplayBitsFallback2 = 0;
int DeviceChosen = 0;
int CanStretchBlt = 0;
RECT PresentRect = {0, 0, 0, 0};
RECT PresentSourceRect = {0, 0, 0, 0};
PixelFormatRecord PixelFormat = {};

// The cosine of a is read at a + 90, so a whole turn needs indices up to 359 + 90 = 449.
std::int32_t SineTable[450];
std::uint8_t ChannelSplitTable[65536][3];
std::int16_t CrossFadeTable[3][32][32][32];
std::int16_t AddTable[3][32][32][32];
std::int16_t SubTable[3][32][32];
std::int16_t GrayTable[94];
std::uint8_t NoiseTable[10000];

namespace {

const char kScreen[] = "zuDraw::Screen";

// Capabilities read during the device enumeration.
DDCAPS DriverCaps;
DDCAPS EmulationCaps;

struct InternalObject {
  const char* name;
  const char* failure;
};

// The position is the index in DrawObjectTable: Screen places the first two by its memory flag and
// the last two in system memory.
const InternalObject kInternalObjects[4] = {
    {"内部用１", "Bufferスプライトが生成できません"},
    {"内部用２", "Screenスプライトが生成できません"},
    {"内部用３", "Fontスプライトが生成できません"},
    {"内部用４", "Fontバッファスプライトが生成できません"},
};

void EmptyEntry(DrawObject& entry) {
  entry.surface = nullptr;
  entry.name[0] = 0;
  entry.packed = 0;
  entry.placement = 2;
  entry.colorKey = 0;
  entry.width = 0;
  entry.height = 0;
}

HRESULT CreateOffscreen(int width, int height, DWORD memoryFlag, IDirectDrawSurface** out) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memoryFlag;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  return DirectDraw->CreateSurface(&desc, out, nullptr);
}

// Shifts a mask down to bit 0; false for a format without that channel.
bool AnalyseMask(std::uint32_t mask, std::uint32_t& max, std::uint16_t& shift, std::uint16_t& shift5) {
  if (mask == 0) return false;
  shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  // What is left is the channel's largest value. A mask of 0x07E0 gives shift 5 and max 63; shift5
  // is then 6, so a 5-bit value lands in the top five of the six bits.
  max = mask;
  shift5 = static_cast<std::uint16_t>(shift + (max == 63 ? 1 : 0));
  return true;
}

void BuildTables() {
  for (int i = 0; i < 450; ++i)
    SineTable[i] = static_cast<std::int32_t>(std::sin(TwoPi * i / 360.0) * 360.0);
  if (zuSystem::GetDisplayDepth() != 16) return;

  const PixelFormatRecord& f = PixelFormat;
  for (std::uint32_t r = 0; r <= f.redMax; ++r) {
    for (std::uint32_t g = 0; g <= f.greenMax; ++g) {
      for (std::uint32_t b = 0; b <= f.blueMax; ++b) {
        // Blue goes in unshifted, so the index equals the pixel when blue starts at bit 0. In
        // 5-6-5, full green has index 63 << 5 = 2016 and is stored as 63 / 2 = 31.
        std::uint32_t index = (r << f.redShift) + (g << f.greenShift) + b;
        if (index >= 65536) continue;
        ChannelSplitTable[index][0] = static_cast<std::uint8_t>(f.redMax == 63 ? r / 2 : r);
        ChannelSplitTable[index][1] = static_cast<std::uint8_t>(f.greenMax == 63 ? g / 2 : g);
        ChannelSplitTable[index][2] = static_cast<std::uint8_t>(f.blueMax == 63 ? b / 2 : b);
      }
    }
  }
  const int shift5[3] = {f.redShift5, f.greenShift5, f.blueShift5};
  // Step 0 gives v and step 31 gives c; at step 10, v = 20 and c = 25 give 10 + max(0, 25 - 21) =
  // 14. The sum stays within 31, so no channel spills into its neighbour.
  for (int ch = 0; ch < 3; ++ch)
    for (int i = 0; i < 32; ++i)
      for (int v = 0; v < 32; ++v)
        for (int c = 0; c < 32; ++c)
          CrossFadeTable[ch][i][v][c] = static_cast<std::int16_t>(
              (std::max(0, v - i) + std::max(0, c - (31 - i))) << shift5[ch]);
  // v loses i before c is added: i = 10, v = 20, c = 25 give 35, held at 31 so that no carry
  // reaches the next channel.
  for (int ch = 0; ch < 3; ++ch)
    for (int i = 0; i < 32; ++i)
      for (int v = 0; v < 32; ++v)
        for (int c = 0; c < 32; ++c)
          AddTable[ch][i][v][c] =
              static_cast<std::int16_t>(std::min(31, std::max(0, v - i) + c) << shift5[ch]);
  for (int ch = 0; ch < 3; ++ch)
    for (int v = 0; v < 32; ++v)
      for (int c = 0; c < 32; ++c)
        SubTable[ch][v][c] = static_cast<std::int16_t>(std::max(0, v - c) << shift5[ch]);
  for (int s = 0; s < 94; ++s) GrayTable[s] = static_cast<std::int16_t>(s / 3);
  for (int i = 0; i < 10000; ++i) NoiseTable[i] = static_cast<std::uint8_t>(std::rand() % 3);
}

}  // namespace

namespace zuDraw {

// Called once per device; 1 asks for the next one and 0 ends the search. The first device with 3D
// and texture support keeps its reference in slot, the others are released. The two capability
// records keep the values of the last device queried, even a rejected one.
BOOL EnumDevice(GUID* guid, LPSTR, LPSTR, LPVOID slot) {
  auto* directDraw = static_cast<IDirectDraw**>(slot);
  DeviceChosen = 0;
  IDirectDraw* candidate = nullptr;
  if (DirectDrawCreate(guid, &candidate, nullptr) != DD_OK) return 1;
  DriverCaps = DDCAPS{};
  DriverCaps.dwSize = sizeof DriverCaps;
  EmulationCaps = DDCAPS{};
  EmulationCaps.dwSize = sizeof EmulationCaps;
  candidate->GetCaps(&DriverCaps, &EmulationCaps);
  if ((DriverCaps.dwCaps & DDCAPS_3D) && (DriverCaps.ddsCaps.dwCaps & DDSCAPS_TEXTURE)) {
    *directDraw = candidate;
    DeviceChosen = 1;
    return 0;
  }
  *directDraw = nullptr;
  candidate->Release();
  return 1;
}

int Screen(int width, int height, int type) {
  // These pointers are overwritten without a release, so a display already up has to go through
  // ReleaseScreen first.
  DirectDraw = nullptr;
  FrontSurface = nullptr;
  BackSurface = nullptr;
  Clipper = nullptr;
  ErrorFlag = 0;

  if (width == -1) {
    width = ClientWidth;
    height = ClientHeight;
  }
  ScreenWidth = width;
  ScreenHeight = height;
  ClipRect = {0, 0, width, height};

  DirectDrawEnumerateA(EnumDevice, &DirectDraw);
  if (!DirectDraw && DirectDrawCreate(nullptr, &DirectDraw, nullptr) != DD_OK) {
    DirectDraw = nullptr;
    return zuSystem::ReportError(kScreen, "DirectDrawが使用できません");
  }

  DWORD memoryFlag = (type == 1 || type == 3) ? 0 : DDSCAPS_SYSTEMMEMORY;

  DWORD level = FullScreenMode == 1 ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT)
                                    : DDSCL_NORMAL;
  // DirectDraw wants the level before surfaces are created, and the mode change below needs the
  // exclusive one.
  if (DirectDraw->SetCooperativeLevel(MainWindow, level) != DD_OK)
    return zuSystem::ReportError(kScreen, "フルスクリーン化できません");

  if (FullScreenMode == 1) {
    HRESULT hr = DirectDraw->SetDisplayMode(width, height, DisplayBits);
    // The second fallback is tried only after a nonzero first one has failed. DisplayBits keeps
    // the depth last tried.
    if (hr != DD_OK && DisplayBitsFallback1 != 0) {
      DisplayBits = DisplayBitsFallback1;
      hr = DirectDraw->SetDisplayMode(width, height, DisplayBits);
      if (hr != DD_OK && DisplayBitsFallback2 != 0) {
        DisplayBits = DisplayBitsFallback2;
        hr = DirectDraw->SetDisplayMode(width, height, DisplayBits);
      }
    }
    if (hr != DD_OK) return zuSystem::ReportError(kScreen, "解像度が変更できません");
  } else {
    DisplayBits = zuSystem::GetDisplayDepth();
  }

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | memoryFlag;
  if (DirectDraw->CreateSurface(&desc, &FrontSurface, nullptr) != DD_OK) {
    FrontSurface = nullptr;
    return zuSystem::ReportError(kScreen, "表画面が生成できません");
  }
  if (CreateOffscreen(width, height, memoryFlag, &BackSurface) != DD_OK) {
    BackSurface = nullptr;
    return zuSystem::ReportError(kScreen, "裏画面が生成できません");
  }

  if (FullScreenMode == 0) {
    // In a window the front surface is the whole desktop; the clipper tied to MainWindow keeps
    // blits inside its visible part.
    if (DirectDraw->CreateClipper(0, &Clipper, nullptr) != DD_OK) {
      Clipper = nullptr;
      return zuSystem::ReportError(kScreen, "クリップが生成できません");
    }
    if (Clipper->SetHWnd(0, MainWindow) != DD_OK)
      return zuSystem::ReportError(kScreen, "クリップにウィンドウハンドルを設定できません");
    if (FrontSurface->SetClipper(Clipper) != DD_OK)
      return zuSystem::ReportError(kScreen, "表画面をクリップできません");
  }

  // The front and back surfaces already exist, so this moves only objects 0 and 1; type 1 leaves
  // their placement to DirectDraw as well.
  if (type == 3) memoryFlag = DDSCAPS_SYSTEMMEMORY;

  for (int i = 0; i < 4; ++i) {
    DrawObject& entry = DrawObjectTable[i];
    DWORD flag = i < 2 ? memoryFlag : DDSCAPS_SYSTEMMEMORY;
    if (CreateOffscreen(width, height, flag, &entry.surface) != DD_OK) {
      entry.surface = nullptr;
      return zuSystem::ReportError(kScreen, kInternalObjects[i].failure);
    }
    ApplyColorKey(entry.surface, 0);
    zuSystem::CopyText(entry.name, sizeof entry.name, kInternalObjects[i].name);
    entry.packed = 0;
    entry.placement = 2;
    entry.colorKey = 0;
    entry.width = static_cast<std::uint16_t>(width);
    entry.height = static_cast<std::uint16_t>(height);
  }

  DWORD caps = DeviceChosen == 1 ? DriverCaps.dwCaps : EmulationCaps.dwCaps;
  CanStretchBlt = (caps & DDCAPS_BLTSTRETCH) ? 1 : 0;

  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  PixelFormatRecord& f = PixelFormat;
  // A palette display has no channel masks to analyse.
  if (BackSurface->GetPixelFormat(&format) != DD_OK ||
      !AnalyseMask(format.dwRBitMask, f.redMax, f.redShift, f.redShift5) ||
      !AnalyseMask(format.dwGBitMask, f.greenMax, f.greenShift, f.greenShift5) ||
      !AnalyseMask(format.dwBBitMask, f.blueMax, f.blueShift, f.blueShift5))
    return zuSystem::ReportError(kScreen, "ピクセル情報が取得できません");
  // For 5-6-5 this is 0x7800 | 0x03E0 | 0x000F = 0x7BEF. A pixel shifted right by one and masked
  // with it has each channel halved, with no bit from its neighbour; the pair form does two pixels
  // in 32 bits.
  f.halfMask = ((f.redMax >> 1) << f.redShift) | ((f.greenMax >> 1) << f.greenShift) |
               ((f.blueMax >> 1) << f.blueShift);
  f.halfMaskPair = (f.halfMask << 16) | f.halfMask;
  f.redMask = format.dwRBitMask;
  f.greenMask = format.dwGBitMask;
  f.blueMask = format.dwBBitMask;
  f.colorMask = f.redMask | f.greenMask | f.blueMask;

  // Needs PixelFormat complete and the new mode set, since the depth is asked of the display
  // again.
  BuildTables();

  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) EmptyEntry(DrawObjectTable[i]);
  OverlayPageObject = 0;
  OverlayTileObject = 0;

  PresentSourceRect = {0, 0, width, height};
  PresentRect = {WindowLeft, WindowTop, WindowLeft + width, WindowTop + height};

  zuSound::CreateDevice();
  zuSound::EmptyTable();
  zuMidi::Init();
  zuSystem::ResetInput();
  zuFont::BuildFontList();
  zuInput::InitJoystick();
  if (CursorClipMode == 1) zuSystem::ClipCursorToScreen();
  return 1;
}

void SetClipRect(int left, int top, int right, int bottom) { ClipRect = {left, top, right, bottom}; }

// Takes effect at the next full-screen Screen call; a fallback of 0 means none.
int SetDisplayDepth(int bits, int fallback1, int fallback2) {
  DisplayBits = bits;
  DisplayBitsFallback1 = fallback1;
  DisplayBitsFallback2 = fallback2;
  return bits;
}

// Restore gives a surface its memory back but not its picture. User objects are therefore loaded
// again by name; the front, back and internal surfaces have to be drawn anew.
void RestoreAll() {
  if (FrontSurface) FrontSurface->Restore();
  if (BackSurface && BackSurface->IsLost() == DDERR_SURFACELOST) BackSurface->Restore();
  for (int i = 0; i < kFirstUserObject; ++i) {
    IDirectDrawSurface* s = DrawObjectTable[i].surface;
    if (s && s->IsLost() == DDERR_SURFACELOST) s->Restore();
  }
  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) {
    DrawObject& entry = DrawObjectTable[i];
    if (entry.name[0] == 0 || !entry.surface || entry.surface->IsLost() != DDERR_SURFACELOST)
      continue;
    entry.surface->Restore();
    if (entry.name[0] == '*') continue;
    // Set before the reload below; nothing here puts the earlier default back.
    SetDefaultColorKey(static_cast<COLORREF>(entry.colorKey));
    // Pack objects come from whatever pack is selected now.
    char name[32];
    // The swap gets the index of this very entry, so it is handed a copy of the name and not the
    // entry's own buffer.
    std::memcpy(name, entry.name, sizeof name);
    if (entry.packed == 1) SwapPack(name, i, entry.placement);
    else SwapObject(name, i, entry.placement);
  }
}

void ReleaseScreen() {
  if (DirectDraw) {
    for (DrawObject& entry : DrawObjectTable) {
      if (entry.surface) entry.surface->Release();
      EmptyEntry(entry);
    }
    if (FullScreenMode == 0 && Clipper) {
      Clipper->Release();
      Clipper = nullptr;
    }
    if (FrontSurface) {
      FrontSurface->Release();
      FrontSurface = nullptr;
    }
    if (BackSurface) {
      BackSurface->Release();
      BackSurface = nullptr;
    }
    // The mode is put back while the exclusive level is still held.
    if (FullScreenMode == 1) {
      DirectDraw->RestoreDisplayMode();
      DirectDraw->SetCooperativeLevel(MainWindow, DDSCL_NORMAL);
    }
    DirectDraw->Release();
    DirectDraw = nullptr;
  }
  // CloseWindow minimises the window; it does not destroy it.
  if (FullScreenMode == 1) CloseWindow(MainWindow);
}

// The range is tested first, so a negative or too large index never reads the table.
bool HasSurface(int index) {
  return index >= 0 && index < kDrawObjectCount && DrawObjectTable[index].surface != nullptr;
}

}  // namespace zuDraw

namespace zuSystem {

int GetDisplayDepth() {
  HDC dc = ::GetDC(MainWindow);
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ::ReleaseDC(MainWindow, dc);
  return bits;
}

}  // namespace zuSystem
