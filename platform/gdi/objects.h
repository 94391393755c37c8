// What the GDI handles stand for. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/pixels/pixels.h"

namespace plat {

class Surface;
struct FontInstance;  // a resolved face at a size, owned by the font cache

enum class GdiKind : std::uint8_t { Pen, Brush, Font, Bitmap };

// First member of every GDI object, so that an HGDIOBJ tells its kind.
struct GdiObject {
  GdiKind kind;
  bool stock = false;
  explicit GdiObject(GdiKind k) : kind(k) {}
};

inline GdiObject* AsGdiObject(HGDIOBJ object) { return static_cast<GdiObject*>(object); }

}  // namespace plat

struct HPEN__ : plat::GdiObject {
  HPEN__() : GdiObject(plat::GdiKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct HBRUSH__ : plat::GdiObject {
  HBRUSH__() : GdiObject(plat::GdiKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
};

struct HFONT__ : plat::GdiObject {
  HFONT__() : GdiObject(plat::GdiKind::Font) {}
  LOGFONTA logFont{};
  const plat::FontInstance* instance = nullptr;  // resolved on creation
};

// A device-independent bitmap: 32-bit XRGB pixels, top row first.
struct HBITMAP__ : plat::GdiObject {
  HBITMAP__() : GdiObject(plat::GdiKind::Bitmap) {}
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  HDC selectedInto = nullptr;

  plat::PixelBuffer Buffer() {
    return {reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4, width, height,
            plat::PixelLayout::Xrgb8888};
  }
};

// A device context draws into one pixel buffer: a surface's memory, the
// bitmap selected into a memory context, or nothing (a window context, which
// only answers questions about the display).
struct HDC__ {
  plat::PixelBuffer target{};
  plat::Surface* surface = nullptr;  // when it is a surface's context
  HWND window = nullptr;             // when it is a window's context
  bool memory = false;               // made by CreateCompatibleDC
  HBITMAP bitmap = nullptr;          // selected into a memory context
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};
  bool boundsOn = false;  // drawing adds what it touches to bounds
  RECT bounds{0, 0, 0, 0};
};

namespace plat {

// Called by a surface when it hands out or takes back its device context, and
// by the user layer for window contexts. They set up the default objects.
HDC NewDeviceContext();
void FreeDeviceContext(HDC dc);
// True for a context that exists (made and not yet freed).
bool IsLiveContext(HDC dc);

// Tells the surface behind a context (if any) that its pixels changed, so
// that caches built on them are dropped, and adds what changed to the
// context's bounds (all of its target where the caller does not say).
void MarkDrawn(HDC dc);
void MarkDrawn(HDC dc, const RECT& touched);

}  // namespace plat
