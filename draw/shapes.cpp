// GDI shapes and single pixels on the back surface, the copy of a screen
// rectangle into an object, and the back surface's context for the font list.
#include "draw/zuDraw.h"

// Draws GDI shapes and pixels on the back surface. A shape borrows the surface's context through
// BeginDraw, draws with its own pen and brush where it needs them, and gives the context back
// through EndDraw; without a context it draws nothing. A surface lends one context at a time, so
// between GetBackDC and ReleaseBackDC, which keep it in BackSurfaceDC, the shapes here get none.
HDC BackSurfaceDC = nullptr;

namespace {

// Obtains the back surface's context, or null (no display, lost, or held);
// failed tells why.
HDC BeginDraw(HRESULT* failed = nullptr) {
  HDC dc = nullptr;
  HRESULT hr = BackSurface ? BackSurface->GetDC(&dc) : DDERR_INVALIDOBJECT;
  if (failed) *failed = hr;
  return hr == DD_OK ? dc : nullptr;
}

int EndDraw(HDC dc) { return BackSurface->ReleaseDC(dc); }

HBRUSH MakeBrush(UINT style, COLORREF color, int hatch) {
  LOGBRUSH lb{style, color, static_cast<std::uintptr_t>(hatch)};
  return CreateBrushIndirect(&lb);
}

}  // namespace

namespace zuDraw {

// The result is an HRESULT, so 0 (DD_OK) is success: either the reason BeginDraw failed or the
// outcome of ReleaseDC.
int DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int penWidth) {
  HRESULT failed;
  HDC dc = BeginDraw(&failed);
  if (!dc) return failed;
  HPEN pen = CreatePen(PS_SOLID, penWidth, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // A pen must not be deleted while selected into a context, so the old one goes back first.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  return EndDraw(dc);
}

void FillRectangle(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline,
                   int penWidth) {
  HDC dc = BeginDraw();
  if (!dc) return;
  HBRUSH brush = MakeBrush(BS_SOLID, fill, 0);
  HPEN pen = CreatePen(PS_SOLID, penWidth, outline);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  EndDraw(dc);
}

int DrawPolygon(const POINT* points, int count, COLORREF color, COLORREF background, int penWidth,
                int fillMode) {
  HRESULT failed;
  HDC dc = BeginDraw(&failed);
  if (!dc) return failed;
  // Mode 0 draws the outline only; other modes hatch the inside in the outline's colour.
  HBRUSH brush = fillMode == 0 ? MakeBrush(BS_NULL, color, 0) : MakeBrush(BS_HATCHED, color, HS_DIAGCROSS);
  HPEN pen = CreatePen(PS_SOLID, penWidth, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Mode 2 leaves the gaps between the hatch lines as they are; mode 1 fills them with background.
  if (fillMode == 2) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkColor(dc, background);
  }
  Polygon(dc, points, count);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return EndDraw(dc);
}

int DrawBezier(const POINT* points, int count, COLORREF color, int penWidth) {
  HRESULT failed;
  HDC dc = BeginDraw(&failed);
  if (!dc) return failed;
  HPEN pen = CreatePen(PS_SOLID, penWidth, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Takes a start point and three more per curve: two joined curves need a count of 7.
  PolyBezier(dc, points, static_cast<DWORD>(count));
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  return EndDraw(dc);
}

int InvertRect(int left, int top, int right, int bottom) {
  HRESULT failed;
  HDC dc = BeginDraw(&failed);
  if (!dc) return failed;
  RECT r{left, top, right, bottom};
  ::InvertRect(dc, &r);
  return EndDraw(dc);
}

void SetPixel(int x, int y, COLORREF color) {
  HDC dc = BeginDraw();
  if (!dc) return;
  ::SetPixel(dc, x, y, color);
  EndDraw(dc);
}

void GetPixelRGB(int x, int y, int* red, int* green, int* blue) {
  // Stays when there is no context, and GetPixel returns it outside the surface; both come out as
  // 255, 255, 255.
  COLORREF c = CLR_INVALID;
  if (HDC dc = BeginDraw()) {
    c = ::GetPixel(dc, x, y);
    EndDraw(dc);
  }
  *red = static_cast<int>(c & 0xFF);
  *green = static_cast<int>((c >> 8) & 0xFF);
  *blue = static_cast<int>((c >> 16) & 0xFF);
}

void CopyScreenToObject(int index, int left, int top, int right, int bottom) {
  if (!BackSurface || !HasSurface(index)) return;
  RECT r{left, top, right, bottom};
  // BltFast neither stretches nor clips: a rectangle reaching past either surface fails and copies
  // nothing. After a loss the surfaces are restored, but the copy is not repeated.
  HRESULT hr = DrawObjectTable[index].surface->BltFast(0, 0, BackSurface, &r,
                                                       DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  if (hr == DDERR_SURFACELOST) RestoreAll();
}

HRESULT GetBackDC() {
  BackSurfaceDC = nullptr;
  if (!BackSurface) return DDERR_INVALIDOBJECT;
  return BackSurface->GetDC(&BackSurfaceDC);
}

HRESULT ReleaseBackDC() {
  if (!BackSurface) return DDERR_INVALIDOBJECT;
  HRESULT hr = BackSurface->ReleaseDC(BackSurfaceDC);
  BackSurfaceDC = nullptr;
  return hr;
}

}  // namespace zuDraw
