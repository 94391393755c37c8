// The cursor: its display counter, shape, position and confinement, and the
// icons of resources.
#include <map>
#include <memory>

#include "platform/gdi/bmp_decode.h"
#include "platform/host/host.h"
#include "platform/kernel/resources.h"
#include "platform/user/internal.h"

namespace plat {

// Keeps the cursor's counter, shape and position in S() and passes changes to the host. ShowCursor
// and SetCursor store their value first and then call UpdateHostCursor, which tells the host only
// when the resulting visibility differs from what it was last told. Icons take a separate path: a
// resource entry goes through the bitmap decoder into a cache of handles.
HCURSOR ArrowCursor() {
  static HCURSOR__ arrow{32512};
  return &arrow;
}

void UpdateHostCursor() {
  // The counter starts at 0, which shows the cursor. Two ShowCursor(FALSE) calls bring it to -2,
  // so two ShowCursor(TRUE) calls are needed before it shows again. A null shape hides it at any
  // count.
  bool visible = S().cursorCount >= 0 && S().cursor != nullptr;
  if (visible != S().cursorShownOnHost) {
    S().cursorShownOnHost = visible;
    host::Current().SetCursorVisible(visible);
  }
}

namespace {

// Icons of resources are shared: loading one again gives the same handle,
// and it lives as long as the program.
HICON IconFromResource(const char* name) {
  const ResourceEntry* e = FindResourceEntry("ICON", name);
  if (!e) return nullptr;
  // Keyed by the entry's address. A failed decode is not stored, so a later load tries again.
  static std::map<const ResourceEntry*, std::unique_ptr<HICON__>> loaded;
  if (auto it = loaded.find(e); it != loaded.end()) return it->second.get();
  DecodedBitmap image;
  // The size test comes first so that the two signature bytes are read only when they exist.
  bool withHeader = e->size >= 2 && e->data[0] == 'B' && e->data[1] == 'M';
  if (!DecodeBmp(e->data, e->size, image, withHeader)) return nullptr;
  auto icon = std::make_unique<HICON__>();
  icon->width = image.width;
  icon->height = image.height;
  icon->argb.resize(image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) icon->argb[i] = 0xFF000000u | image.pixels[i];
  return (loaded[e] = std::move(icon)).get();
}

}  // namespace

}  // namespace plat

using plat::S;

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  int x, y;
  // When the host has no position to give, the last one stored is returned.
  if (host::Current().CursorPosition(x, y)) S().cursorPos = {x, y};
  *point = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursorPos = {x, y};
  host::Current().WarpCursor(x, y);
  return TRUE;
}

int ShowCursor(BOOL show) {
  S().cursorCount += show ? 1 : -1;
  plat::UpdateHostCursor();
  return S().cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = S().cursor;
  S().cursor = cursor;
  plat::UpdateHostCursor();
  return previous;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  return name == IDC_ARROW ? plat::ArrowCursor() : nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  return plat::IconFromResource(name);
}

BOOL ClipCursor(const RECT* rect) {
  if (rect) {
    host::Rect r{rect->left, rect->top, rect->right, rect->bottom};
    host::Current().ConfineCursor(&r);
  } else {
    host::Current().ConfineCursor(nullptr);
  }
  return TRUE;
}

