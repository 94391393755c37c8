// Device contexts, object selection and deletion, stock objects and the
// context attributes.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ddraw/surface.h"
#include "platform/ddraw/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace plat {

namespace {

// Every context alive, so that an object still selected somewhere is not
// deleted under it.
std::vector<HDC>& LiveContexts() {
  static std::vector<HDC> contexts;
  return contexts;
}

// The flag makes DeleteObject report success without freeing, so the shared object outlives every
// attempt to delete it.
template <typename T>
T* MakeStock(T* object) {
  object->stock = true;
  return object;
}

HPEN StockPen(COLORREF color, int style) {
  auto* pen = MakeStock(new HPEN__);
  pen->color = color;
  pen->style = style;
  return pen;
}

HBRUSH StockBrush(COLORREF color, UINT style) {
  auto* brush = MakeStock(new HBRUSH__);
  brush->color = color;
  brush->style = style;
  return brush;
}

HFONT SystemFont() {
  static HFONT font = [] {
    auto* f = MakeStock(new HFONT__);
    f->logFont.lfHeight = 16;
    f->logFont.lfWeight = FW_BOLD;
    f->logFont.lfCharSet = SHIFTJIS_CHARSET;
    return f;
  }();
  return font;
}

// The 1 x 1 bitmap that a new memory context holds.
HBITMAP DefaultBitmap() {
  // Every new memory context starts with this same bitmap. Being stock, it never gets an owner in
  // SelectObject, which is what lets many contexts hold it at once.
  static HBITMAP bitmap = [] {
    auto* b = MakeStock(new HBITMAP__);
    b->width = 1;
    b->height = 1;
    b->pixels.assign(1, 0);
    return b;
  }();
  return bitmap;
}

// Walks all live contexts and compares handles, so a context has to be in the list for its
// selections to count.
bool SelectedAnywhere(HGDIOBJ object) {
  for (HDC dc : LiveContexts()) {
    if (dc->pen == object || dc->brush == object || dc->font == object || dc->bitmap == object)
      return true;
  }
  return false;
}

}  // namespace

// Registers the context and gives it stock pen, brush and font; bitmap and target are left for the
// caller to set.
HDC NewDeviceContext() {
  HDC dc = new HDC__;
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LiveContexts().push_back(dc);
  return dc;
}

// Takes the handle off the list before freeing it, so IsLiveContext turns it down afterwards.
// Objects still selected are not deleted.
void FreeDeviceContext(HDC dc) {
  if (!dc) return;
  auto& live = LiveContexts();
  live.erase(std::remove(live.begin(), live.end(), dc), live.end());
  // Without this the bitmap would keep pointing at a freed context, and SelectObject would refuse
  // it everywhere else.
  if (dc->bitmap && dc->bitmap->selectedInto == dc) dc->bitmap->selectedInto = nullptr;
  delete dc;
}

// Looks the pointer up without reading through it, so a handle already freed can be tested.
bool IsLiveContext(HDC dc) {
  const auto& live = LiveContexts();
  return dc && std::find(live.begin(), live.end(), dc) != live.end();
}

void MarkDrawn(HDC dc) {
  if (dc) MarkDrawn(dc, {0, 0, dc->target.width, dc->target.height});
}

namespace {

// Right and bottom are exclusive: left 5 and right 5 hold no pixels.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

void AddToBounds(RECT& bounds, const RECT& r) {
  if (Empty(r)) return;
  // Empty bounds are replaced, not merged: joining {0,0,0,0} with {10,10,20,20} would wrongly
  // stretch the result back to the origin.
  if (Empty(bounds)) {
    bounds = r;
    return;
  }
  bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
            std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
}

}  // namespace

// The surface is told of the change whether or not bounds are being gathered.
void MarkDrawn(HDC dc, const RECT& touched) {
  if (!dc) return;
  if (dc->surface) dc->surface->MarkChanged();
  if (dc->boundsOn) AddToBounds(dc->bounds, touched);
}

}  // namespace plat

using plat::GdiKind;

// All the brushes and pens are made on the first call and the same handles returned from then on;
// an unlisted index gives null.
HGDIOBJ GetStockObject(int index) {
  static HBRUSH white = plat::StockBrush(0xFFFFFF, BS_SOLID);
  static HBRUSH black = plat::StockBrush(0x000000, BS_SOLID);
  static HBRUSH null = plat::StockBrush(0, BS_NULL);
  static HPEN whitePen = plat::StockPen(0xFFFFFF, PS_SOLID);
  static HPEN blackPen = plat::StockPen(0x000000, PS_SOLID);
  static HPEN nullPen = plat::StockPen(0, PS_NULL);
  switch (index) {
    case WHITE_BRUSH: return white;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return null;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT: return plat::SystemFont();
    default: return nullptr;
  }
}

// The context passed in is ignored. Until a bitmap is selected, drawing has only the shared 1 x 1
// default as its target.
HDC CreateCompatibleDC(HDC) {
  HDC dc = plat::NewDeviceContext();
  dc->memory = true;
  dc->bitmap = plat::DefaultBitmap();
  dc->target = dc->bitmap->Buffer();
  return dc;
}

// Contexts not made by CreateCompatibleDC are refused, since only that call sets the memory flag
// here.
BOOL DeleteDC(HDC dc) {
  if (!plat::IsLiveContext(dc) || !dc->memory) return FALSE;
  plat::FreeDeviceContext(dc);
  return TRUE;
}

// The object's own kind decides which slot it fills. The handle it displaces is returned so the
// caller can put it back; null means nothing changed.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!plat::IsLiveContext(dc) || !object) return nullptr;
  switch (plat::AsGdiObject(object)->kind) {
    case GdiKind::Pen: return std::exchange(dc->pen, static_cast<HPEN>(object));
    case GdiKind::Brush: return std::exchange(dc->brush, static_cast<HBRUSH>(object));
    case GdiKind::Font: return std::exchange(dc->font, static_cast<HFONT>(object));
    case GdiKind::Bitmap: {
      auto bitmap = static_cast<HBITMAP>(object);
      // A bitmap goes into one memory context at a time.
      if (!dc->memory || (bitmap->selectedInto && bitmap->selectedInto != dc)) return nullptr;
      HBITMAP previous = dc->bitmap;
      // Release comes before claim: when the same bitmap is selected again, the opposite order
      // would leave it without an owner.
      if (previous) previous->selectedInto = nullptr;
      if (!bitmap->stock) bitmap->selectedInto = dc;
      dc->bitmap = bitmap;
      // The target describes the selected bitmap's pixels, so it has to change together with the
      // bitmap.
      dc->target = bitmap->Buffer();
      return previous;
    }
  }
  return nullptr;
}

// An object still selected in a live context is kept and FALSE returned, so callers must select
// the previous object back first.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  auto* base = plat::AsGdiObject(object);
  if (base->stock) return TRUE;
  if (plat::SelectedAnywhere(object)) return FALSE;
  // Deleting through the concrete type runs its destructor, which for a bitmap frees the pixel
  // vector.
  switch (base->kind) {
    case GdiKind::Pen: delete static_cast<HPEN>(object); break;
    case GdiKind::Brush: delete static_cast<HBRUSH>(object); break;
    case GdiKind::Font: delete static_cast<HFONT>(object); break;
    case GdiKind::Bitmap: delete static_cast<HBITMAP>(object); break;
  }
  return TRUE;
}

// A null buffer asks for the size needed; one that is too small gets 0 and stays untouched. Pens
// and brushes give 0.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  if (!object) return 0;
  auto* base = plat::AsGdiObject(object);
  if (base->kind == GdiKind::Bitmap) {
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* bitmap = static_cast<HBITMAP>(object);
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    // Rows are 32-bit pixels without padding, so a width of 3 gives 12 bytes.
    info.bmWidthBytes = bitmap->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    // This points at the bitmap's own pixels, not a copy, and is valid only while the bitmap keeps
    // them.
    info.bmBits = bitmap->pixels.data();
    *static_cast<BITMAP*>(buffer) = info;
    return sizeof(BITMAP);
  }
  if (base->kind == GdiKind::Font) {
    if (!buffer) return sizeof(LOGFONTA);
    if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
    *static_cast<LOGFONTA*>(buffer) = static_cast<HFONT>(object)->logFont;
    return sizeof(LOGFONTA);
  }
  return 0;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!plat::IsLiveContext(dc)) return 0;
  int bits = dc->surface ? plat::BitsPerPixel(dc->surface->Layout()) : plat::DisplayBits();
  switch (index) {
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    // A context whose target has no width yet reports the display's.
    case HORZRES: return dc->target.width ? dc->target.width : plat::DisplayWidth();
    case VERTRES: return dc->target.height ? dc->target.height : plat::DisplayHeight();
    default: return 0;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!plat::IsLiveContext(dc)) return CLR_INVALID;
  return std::exchange(dc->textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!plat::IsLiveContext(dc)) return CLR_INVALID;
  return std::exchange(dc->bkColor, color);
}

// An unknown mode returns 0 and leaves the current one in force.
int SetBkMode(HDC dc, int mode) {
  if (!plat::IsLiveContext(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

UINT SetBoundsRect(HDC dc, const RECT* rect, UINT flags) {
  if (!plat::IsLiveContext(dc)) return 0;
  // Taken before any flag is applied, since the caller is owed the earlier state.
  const UINT previous = (dc->boundsOn ? DCB_ENABLE : DCB_DISABLE) |
                        (plat::Empty(dc->bounds) ? DCB_RESET : DCB_SET);
  // Reset runs before accumulate, so both flags together replace the bounds with the given
  // rectangle. If enable and disable are both passed, disable wins.
  if (flags & DCB_RESET) dc->bounds = {0, 0, 0, 0};
  if ((flags & DCB_ACCUMULATE) && rect) plat::AddToBounds(dc->bounds, *rect);
  if (flags & DCB_ENABLE) dc->boundsOn = true;
  if (flags & DCB_DISABLE) dc->boundsOn = false;
  return previous;
}

UINT GetBoundsRect(HDC dc, RECT* rect, UINT flags) {
  if (!plat::IsLiveContext(dc) || !rect) return 0;
  const bool empty = plat::Empty(dc->bounds);
  *rect = empty ? RECT{0, 0, 0, 0} : dc->bounds;
  // The reset comes after the copy, so the caller still receives what was gathered. Whether
  // gathering is on does not change.
  if (flags & DCB_RESET) dc->bounds = {0, 0, 0, 0};
  return empty ? DCB_RESET : DCB_SET;
}
