// The graphics object table: loading BMP files and bitmap resources,
// creating, reloading and releasing objects, and colour keys.
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "platform/gdi/gdi.h"
#include "system/zuSystem.h"

// Keeps a fixed table of DirectDraw surfaces, addressed by slot number. A non-empty name marks a
// slot as taken: LoadObject and CreateObject find a free one, claim it by name, make the surface
// and clear the name again on failure. Loading turns a bitmap into a surface through GDI, then
// gives it the default colour key in force at that moment, so the default has to be set before the
// load it is meant for.
DrawObject DrawObjectTable[kDrawObjectCount] = {};
COLORREF DefaultColorKey = 0;
int CornerColorKeyMode = 0;
int TransitionPatternObject = 0;
int OverlayPageObject = 0;
int OverlayTileObject = 0;
int OverlayPageLength = 0;
float OverlayScroll = 0;

namespace {

constexpr std::size_t kMaxNameLength = 30;
const char kTooLong[] = "ファイル名またはリソース名が長すぎます";
const char kTooMany[] = "オブジェクト数が多過ぎます";
const char kCannotLoad[] = "BMPファイルを読み込めません";

// The value -1 stands for the surface's own top-left pixel; MatchColor then reads that pixel
// without writing a colour first.
int LoadKey() { return CornerColorKeyMode ? -1 : static_cast<int>(DefaultColorKey); }

// Placement 2 leaves the choice of memory to DirectDraw; other values force system memory.
DWORD CapsOf(int placement) {
  return placement == 2 ? DDSCAPS_OFFSCREENPLAIN : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
}

IDirectDrawSurface* CreatePlaced(int width, int height, int placement) {
  if (!DirectDraw) return nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = CapsOf(placement);
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* surface = nullptr;
  if (DirectDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
  return surface;
}

// The search starts at the first user object, so 0 can mean that the table is full. It looks at
// the name and not at the surface.
int FreeSlot() {
  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) {
    if (DrawObjectTable[i].name[0] == 0) return i;
  }
  return 0;
}

void Claim(DrawObject& entry, const char* name) {
  zuSystem::CopyText(entry.name, sizeof entry.name, name);
  entry.packed = 0;
  entry.placement = 2;
}

// The file beside the executable, else a bitmap resource of the bare name.
// Fills the slot's surface, size and key; false when neither gives a surface
// (or, when the copy counts, when the resource cannot be copied).
bool FillFromFileOrResource(DrawObject& entry, const char* name, int placement, bool copyCounts) {
  char path[512];
  std::snprintf(path, sizeof path, "%s%s", zuSystem::GetExeFolder(0), name);
  entry.surface = zuDraw::LoadBitmapSurface(DirectDraw, path, &entry.width, &entry.height, placement);
  if (!entry.surface) {
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(AppInstance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    entry.width = static_cast<std::uint16_t>(info.bmWidth);
    entry.height = static_cast<std::uint16_t>(info.bmHeight);
    entry.surface = CreatePlaced(info.bmWidth, info.bmHeight, placement);
    HRESULT copied = entry.surface ? zuDraw::CopyBitmapToSurface(entry.surface, bitmap, 0, 0, 0, 0)
                                   : E_FAIL;
    // Deleted before the checks below, so that the failing exits need no cleanup of their own for
    // it.
    DeleteObject(bitmap);
    if (!entry.surface) return false;
    // LoadObject asks for this and gives the surface up; SwapObject does not, and keeps the
    // surface even when the picture could not be copied.
    if (copyCounts && copied != DD_OK) {
      entry.surface->Release();
      entry.surface = nullptr;
      return false;
    }
  }
  entry.colorKey = LoadKey();
  zuDraw::ApplyColorKey(entry.surface, entry.colorKey);
  return true;
}

// An overlay image reloaded in its own slot; an index that never got one
// (0 after a failed load) names an internal object, so it loads afresh.
int ReloadOverlayObject(const char* name, int index) {
  if (index < kFirstUserObject) return zuDraw::LoadObject(name, 2);
  zuDraw::SwapObject(name, index, 2);
  return index;
}

}  // namespace

namespace zuDraw {

// Lets GDI do the conversion to the surface's pixel format: the colour is put into the top-left
// pixel, its raw value is read back through a lock, and the old pixel is restored. The result is
// 0xFFFFFFFF when the lock fails.
DWORD MatchColor(IDirectDrawSurface* surface, int color) {
  HDC dc;
  COLORREF remembered = 0;
  if (color != -1 && surface->GetDC(&dc) == DD_OK) {
    remembered = ::GetPixel(dc, 0, 0);
    ::SetPixel(dc, 0, 0, static_cast<COLORREF>(color));
    surface->ReleaseDC(dc);
  }
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HRESULT hr;
  // Tries again while a blit is still running on the surface; other errors end the loop.
  while ((hr = surface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  DWORD result = 0xFFFFFFFF;
  if (hr == DD_OK) {
    std::memcpy(&result, desc.lpSurface, sizeof result);
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    // Four bytes were copied whatever the pixel size. At 16 bits they hold two pixels, and the
    // mask 0xFFFF keeps the first. A depth of 32 is left out because shifting a 32-bit value by 32
    // is undefined.
    if (bits < 32) result &= (1u << bits) - 1;
    surface->Unlock(nullptr);
  }
  // This has to follow the Unlock, as a locked surface gives out no device context.
  if (color != -1 && surface->GetDC(&dc) == DD_OK) {
    ::SetPixel(dc, 0, 0, remembered);
    surface->ReleaseDC(dc);
  }
  return result;
}

// Both ends of the range are the same value, so exactly one colour is transparent.
HRESULT ApplyColorKey(IDirectDrawSurface* surface, int color) {
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = MatchColor(surface, color);
  return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

// Stretches the chosen part of the bitmap over the whole surface; a width or height of 0 means the
// bitmap's own. The result tells whether a device context was obtained, not whether the stretch
// worked.
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int x, int y, int width,
                            int height) {
  if (!bitmap || !surface) return E_FAIL;
  // A surface that has lost its memory must get it back before it can be drawn on.
  surface->Restore();
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  if (width == 0) width = info.bmWidth;
  if (height == 0) height = info.bmHeight;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  surface->GetSurfaceDesc(&desc);
  HDC dc;
  HRESULT hr = surface->GetDC(&dc);
  if (hr == DD_OK) {
    StretchBlt(dc, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), memory, x,
               y, width, height, SRCCOPY);
    surface->ReleaseDC(dc);
  }
  // The bitmap is still selected here, and callers delete it right after the return, so the
  // context has to go first.
  DeleteDC(memory);
  return hr;
}

// Tries name as a resource of the program first and as a file second. The caller owns the returned
// surface. The sizes are already written when creating the surface fails, so they mean nothing
// after a null result.
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw*, const char* name, std::uint16_t* outWidth,
                                      std::uint16_t* outHeight, int placement) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageA(AppInstance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) {
    bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
  }
  if (!bitmap) return nullptr;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  *outWidth = static_cast<std::uint16_t>(info.bmWidth);
  *outHeight = static_cast<std::uint16_t>(info.bmHeight);
  IDirectDrawSurface* surface = CreatePlaced(info.bmWidth, info.bmHeight, placement);
  if (!surface) {
    DeleteObject(bitmap);
    return nullptr;
  }
  CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  DeleteObject(bitmap);
  return surface;
}

int LoadObject(const char* name, int placement) {
  if (std::strlen(name) > kMaxNameLength) return zuSystem::ReportError("zuDraw::LoadObject", kTooLong);
  int index = FreeSlot();
  if (index == 0) return zuSystem::ReportError("zuDraw::LoadObject", kTooMany);
  DrawObject& entry = DrawObjectTable[index];
  Claim(entry, name);
  if (FillFromFileOrResource(entry, name, placement, true)) return index;
  // Gives the slot back; with the name left in place FreeSlot would pass over it from then on.
  entry.name[0] = 0;
  return zuSystem::ReportError("zuDraw::LoadObject", kCannotLoad);
}

int CreateObject(int width, int height, int placement) {
  int index = FreeSlot();
  if (index == 0) return zuSystem::ReportError("zuDraw::CreateObject", kTooMany);
  DrawObject& entry = DrawObjectTable[index];
  // A created object has no file name, but an empty one would leave the slot open to the next
  // FreeSlot.
  Claim(entry, "*");
  entry.width = static_cast<std::uint16_t>(width);
  entry.height = static_cast<std::uint16_t>(height);
  entry.surface = CreatePlaced(width, height, placement);
  if (!entry.surface) {
    entry.name[0] = 0;
    return zuSystem::ReportError("zuDraw::CreateObject", "スプライトを作成できません");
  }
  entry.colorKey = LoadKey();
  ApplyColorKey(entry.surface, entry.colorKey);
  return index;
}

// Replaces the picture in a given slot, internal ones included, and returns 1 rather than the
// index. A name that is too long or an index outside the table leaves the old picture alone. Past
// those checks the old surface is released before the new one is loaded, so a failed load leaves
// the slot empty.
int SwapObject(const char* name, int index, int placement) {
  if (std::strlen(name) > kMaxNameLength) return zuSystem::ReportError("zuDraw::SwapObject", kTooLong);
  if (index < 0 || index >= kDrawObjectCount) return 0;
  DrawObject& entry = DrawObjectTable[index];
  if (entry.surface) {
    entry.surface->Release();
    entry.surface = nullptr;
  }
  Claim(entry, name);
  if (FillFromFileOrResource(entry, name, placement, false)) return 1;
  entry.name[0] = 0;
  return zuSystem::ReportError("zuDraw::SwapObject", kCannotLoad);
}

void ReleaseObject(int index) {
  if (!HasSurface(index)) return;
  DrawObject& entry = DrawObjectTable[index];
  entry.surface->Release();
  // The null pointer keeps a later SwapObject on this slot from releasing the surface twice; the
  // empty name below makes the slot free.
  entry.surface = nullptr;
  entry.name[0] = 0;
  entry.colorKey = 0;
  entry.width = 0;
  entry.height = 0;
}

void SetDefaultColorKey(COLORREF color) {
  DefaultColorKey = color;
  // Without this LoadKey would go on returning -1 and ignore the new colour. Objects already
  // loaded keep their keys.
  CornerColorKeyMode = 0;
}

void SetDefaultColorKeyToCorner() { CornerColorKeyMode = 1; }

HRESULT SetColorKey(int index, int color) {
  if (!HasSurface(index)) return DDERR_INVALIDPARAMS;
  // The table keeps the colour as requested, -1 included, while the surface gets the matched pixel
  // value.
  DrawObjectTable[index].colorKey = color;
  return ApplyColorKey(DrawObjectTable[index].surface, color);
}

HRESULT SetColorKeyToCorner(int index) { return SetColorKey(index, -1); }

// Hands over the raw pixel value without matching it again, so it names the same colour only if
// both surfaces have the same pixel format.
HRESULT CopyColorKey(int destination, int source) {
  if (!HasSurface(destination) || !HasSurface(source)) return DDERR_INVALIDPARAMS;
  DDCOLORKEY key{};
  DrawObjectTable[source].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  return DrawObjectTable[destination].surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

// Black stays the default key for later loads too, and corner mode is off afterwards.
int LoadTransitionPattern(const char* name) {
  SetDefaultColorKey(0);
  TransitionPatternObject = LoadObject(name, 2);
  return TransitionPatternObject;
}

// The two object numbers outlive the call, so a later page is loaded into the same slots instead
// of using up new ones. The black key is set first because both loads take it, and scrolling
// starts again at 0.
int LoadOverlayPage(const char* pageName, const char* tileName, int pageLength) {
  SetDefaultColorKey(0);
  OverlayPageObject = ReloadOverlayObject(pageName, OverlayPageObject);
  OverlayTileObject = ReloadOverlayObject(tileName, OverlayTileObject);
  OverlayScroll = 0;
  OverlayPageLength = pageLength;
  return pageLength;
}

}  // namespace zuDraw
