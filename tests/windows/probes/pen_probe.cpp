// Where a PS_SOLID pen three pixels wide paints: Rectangle(2, 2, 10, 8) and
// a line from (1, 1) to (10, 5), each into a 12 x 10 DIB, printed row by row
// ("#" for the pen, "." for the rest).
#include <windows.h>

#include <cstdio>

namespace {

void Show(const char* what, void (*draw)(HDC)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 12;
  info.bmiHeader.biHeight = -10;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  draw(dc);
  GdiFlush();
  std::printf("%s\n", what);
  const DWORD* p = static_cast<const DWORD*>(bits);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) std::printf("%c", (p[y * 12 + x] & 0xFFFFFF) ? '#' : '.');
    std::printf("\n");
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

int main() {
  Show("Rectangle(2, 2, 10, 8)", [](HDC dc) { Rectangle(dc, 2, 2, 10, 8); });
  Show("MoveToEx(1, 1) LineTo(10, 5)", [](HDC dc) {
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 10, 5);
  });
  return 0;
}
