// The display device's objects behind the interfaces of ddraw.h. Internal to
// the platform layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/pixels/pixel_ops.h"
#include "platform/pixels/pixels.h"

namespace plat {

class DirectDrawDevice;
class Clipper;

class Surface final : public IDirectDrawSurface {
 public:
  Surface(DirectDrawDevice* device, int width, int height, PixelLayout layout, DWORD caps);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags,
              DDBLTFX* fx) override;
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* src, RECT* srcRect, DWORD flags) override;
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override;
  HRESULT IsLost() override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT Unlock(LPVOID surfaceData) override;

  bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
  bool InSystemMemory() const { return (caps_ & DDSCAPS_SYSTEMMEMORY) != 0; }
  // The pixels, with any fill still pending written.
  const PixelBuffer& Buffer() {
    Settle();
    return buffer_;
  }
  int Width() const { return buffer_.width; }
  int Height() const { return buffer_.height; }
  PixelLayout Layout() const { return buffer_.layout; }

  // The pixels changed (a blit into the surface, a lock, GDI drawing), so
  // caches built on them are stale.
  void MarkChanged() { ++generation_; }

  // Marks the surface lost, as when the display mode changes under it.
  void Lose() { lost_ = true; }

  // Lets the device detach surfaces it outlives or releases.
  void DetachDevice() { device_ = nullptr; }

 private:
  ~Surface();
  const OpaqueRuns* RunsFor(std::uint32_t key);
  // Writes a fill of the whole surface that was put off.
  void Settle() {
    if (fillPending_) WritePendingFill();
  }
  void WritePendingFill();
  void DescribeFormat(DDPIXELFORMAT& format) const;
  HRESULT PresentFrom(const RECT& dest, Surface& src, const RECT& srcRect, bool keyed);

  DirectDrawDevice* device_;
  DWORD caps_;
  ULONG refs_ = 1;
  PixelBuffer buffer_;
  // Zeroed by calloc, so that pages never drawn on take no memory.
  struct FreeMemory {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, FreeMemory> memory_;
  bool lost_ = false;
  bool hasKey_ = false;
  std::uint32_t key_ = 0;
  int locks_ = 0;
  HDC dc_ = nullptr;
  Clipper* clipper_ = nullptr;
  // A fill of the whole surface not written yet: a frame clears the back
  // surface and then copies its background over all of it, and the copy
  // makes the fill needless. Anything else that reads or writes the pixels
  // writes it first.
  bool fillPending_ = false;
  std::uint32_t fillValue_ = 0;
  std::uint64_t generation_ = 1;
  OpaqueRuns runs_;
  std::uint64_t keyedUsesGeneration_ = 0;
  int keyedUses_ = 0;
};

Surface* AsSurface(IDirectDrawSurface* surface);

// Every surface alive, in creation order.
std::vector<Surface*>& AllSurfaces();

}  // namespace plat
