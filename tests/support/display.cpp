/*
 * Opens the program's window and screen, then lets callers get at pixels by locking DirectDraw
 * surfaces. OpenDisplay runs CreateProgramWindow first, because that resets the globals.
 * Single-pixel reads and writes share one locked access, while SurfacePixels copies a whole
 * surface under its own lock.
 */
#include "support/display.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "draw/zuDraw.h"
#include "system/zuSystem.h"

void CreateProgramWindow() {
  // Must come before the assignments below, which replace the defaults it sets.
  zuSystem::InitGlobals();
  WindowFlags = 3;
  FullScreenMode = 0;
  ClientWidth = 800;
  ClientHeight = 600;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = zuSystem::WindowProc;
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);
  // The size given here is that of the whole window, so it exceeds the 800 x 600 client area by 6
  // and 25 pixels for borders and caption.
  MainWindow = CreateWindowExA(0, "DEFAULT", AppCaption, WS_CAPTION | WS_SYSMENU, 0, 0, 806, 625,
                               nullptr, nullptr, nullptr, nullptr);
  ShowWindow(MainWindow, SW_SHOWNORMAL);
}

int OpenDisplay(int width, int height, int type) {
  CreateProgramWindow();
  return zuDraw::Screen(width, height, type);
}

namespace {

// A null write means read. A null surface or failed lock gives 0xDEADBEEF. x and y must lie inside
// the surface, since they go straight into the address.
std::uint32_t Access(IDirectDrawSurface* surface, int x, int y, const std::uint32_t* write) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (!surface || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0xDEADBEEF;
  int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
  // lPitch counts bytes per row, padding included: with 2-byte pixels and a pitch of 1600, (3, 2)
  // is at 3200 + 6 = 3206.
  auto* p = static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
  std::uint32_t v = 0;
  if (write) {
    std::memcpy(p, write, static_cast<std::size_t>(bytes));
  } else {
    std::memcpy(&v, p, static_cast<std::size_t>(bytes));
  }
  surface->Unlock(nullptr);
  return v;
}

}  // namespace

std::uint32_t SurfacePixel(IDirectDrawSurface* surface, int x, int y) {
  return Access(surface, x, y, nullptr);
}

void SetSurfacePixel(IDirectDrawSurface* surface, int x, int y, std::uint32_t value) {
  Access(surface, x, y, &value);
}

std::uint32_t BackPixel(int x, int y) { return SurfacePixel(BackSurface, x, y); }

std::uint32_t ObjectPixel(int index, int x, int y) {
  return SurfacePixel(DrawObjectTable[index].surface, x, y);
}

std::vector<std::uint32_t> SurfacePixels(IDirectDrawSurface* surface, int* width) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  std::vector<std::uint32_t> out;
  // On failure the result is empty and *width keeps its old value.
  if (!surface || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return out;
  int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
  out.resize(static_cast<std::size_t>(desc.dwWidth) * desc.dwHeight);
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      std::uint32_t v = 0;
      std::memcpy(&v, row + x * bytes, static_cast<std::size_t>(bytes));
      out[y * desc.dwWidth + x] = v;
    }
  }
  surface->Unlock(nullptr);
  if (width) *width = static_cast<int>(desc.dwWidth);
  return out;
}

bool DecodeBmpFile(const std::string& path, plat::DecodedBitmap& out) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file reads as nothing, which does not decode.
  return plat::DecodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}
