// The 8 x 8 pattern of each hatch brush, as FillRect paints it into a DIB
// from its corner (0, 0): one line per hatch style, each row as eight
// characters ("#" for the hatch colour, "." for the background).
#include <windows.h>

#include <cstdio>

#include "dib.h"

int main() {
  Dib dib(8, 8);
  const char* names[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL", "HS_BDIAGONAL", "HS_CROSS", "HS_DIAGCROSS"};
  for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
    HBRUSH brush = CreateHatchBrush(style, RGB(255, 255, 255));
    SetBkColor(dib.dc, RGB(0, 0, 0));
    SetBkMode(dib.dc, OPAQUE);
    RECT r{0, 0, 8, 8};
    FillRect(dib.dc, &r, brush);
    std::printf("%-13s", names[style]);
    for (int y = 0; y < 8; ++y) {
      std::printf(" ");
      for (int x = 0; x < 8; ++x) std::printf("%c", dib.Lit(x, y) ? '#' : '.');
    }
    std::printf("\n");
    DeleteObject(brush);
  }
  return 0;
}
