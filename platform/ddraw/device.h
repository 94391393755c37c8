// The display device and the clipper. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ddraw/ddraw.h"

namespace plat {

class Surface;

class Clipper final : public IDirectDrawClipper {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override;
  HWND Window() const { return hwnd_; }

 private:
  ~Clipper() = default;
  ULONG refs_ = 1;
  HWND hwnd_ = nullptr;
};

class DirectDrawDevice final : public IDirectDraw {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override;
  HRESULT FlipToGDISurface() override;
  HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;

  HWND Window() const { return hwnd_; }
  void ForgetPrimary(Surface* s) {
    if (primary_ == s) primary_ = nullptr;
  }
  // The picture of the window, 32-bit XRGB, sized to the client area.
  std::vector<std::uint32_t>& Picture() { return picture_; }

 private:
  ~DirectDrawDevice() = default;
  ULONG refs_ = 1;
  HWND hwnd_ = nullptr;
  bool exclusive_ = false;
  bool modeSet_ = false;
  Surface* primary_ = nullptr;
  std::vector<std::uint32_t> picture_;
};

// Every surface that is not in system memory becomes lost, as when another
// program takes the display.
void LoseSurfaces();

}  // namespace plat
