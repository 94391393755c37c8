// A 32-bit top-down DIB selected into a memory context, for the GDI probes.
#pragma once

#include <windows.h>

struct Dib {
  Dib(int width, int height) : width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Whether the pixel is lit (anything but black), once GDI is done.
  bool Lit(int x, int y) const {
    GdiFlush();
    return (static_cast<const DWORD*>(bits)[y * width + x] & 0xFFFFFF) != 0;
  }

  int width;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  void* bits = nullptr;
};
