// Where a PS_SOLID pen three pixels wide paints: Rectangle(2, 2, 10, 8) and
// a line from (1, 1) to (10, 5), each into a 12 x 10 DIB, printed row by row
// ("#" for the pen, "." for the rest).
#include <windows.h>

#include <cstdio>

#include "dib.h"

namespace {

void Show(const char* what, void (*draw)(HDC)) {
  Dib dib(12, 10);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dib.dc, pen);
  SelectObject(dib.dc, GetStockObject(NULL_BRUSH));
  draw(dib.dc);
  std::printf("%s\n", what);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) std::printf("%c", dib.Lit(x, y) ? '#' : '.');
    std::printf("\n");
  }
  SelectObject(dib.dc, oldPen);
  DeleteObject(pen);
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
