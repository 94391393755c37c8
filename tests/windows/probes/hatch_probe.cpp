// The 8 x 8 pattern of each hatch brush, as FillRect paints it into a DIB
// from its corner (0, 0): one line per hatch style, each row as eight
// characters ("#" for the hatch colour, "." for the background).
#include <windows.h>

#include <cstdio>

int main() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, bitmap);
  const char* names[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL", "HS_BDIAGONAL", "HS_CROSS", "HS_DIAGCROSS"};
  for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
    HBRUSH brush = CreateHatchBrush(style, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    RECT r{0, 0, 8, 8};
    FillRect(dc, &r, brush);
    GdiFlush();
    std::printf("%-13s", names[style]);
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int y = 0; y < 8; ++y) {
      std::printf(" ");
      for (int x = 0; x < 8; ++x) std::printf("%c", (p[y * 8 + x] & 0xFFFFFF) ? '#' : '.');
    }
    std::printf("\n");
    DeleteObject(brush);
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
  return 0;
}
