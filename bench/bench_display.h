// The benchmarks' display: the one test host a process may have, the
// program's window on it, and the display brought up at a desktop depth.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "draw/zuDraw.h"
#include "platform/host/test_host.h"
#include "platform/pixels/pixels.h"

namespace bench {

host::TestHost& Host();

// Brings the windowed display up at the given desktop depth, unless it is
// already there.
bool OpenAt(int bits);

// Whether an effect's untimed first call drew; one that draws nothing would
// otherwise be timed as very fast.
inline bool Drew(benchmark::State& state, int result) {
  if (result == 1) return true;
  state.SkipWithError("the effect drew nothing");
  return false;
}

// Paints an object's surface with one of the baseline's pictures.
template <typename Paint>
double PaintObject(int index, Paint paint) {
  IDirectDrawSurface* surface = DrawObjectTable[index].surface;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) std::abort();
  plat::PixelBuffer b;
  b.data = static_cast<std::uint8_t*>(desc.lpSurface);
  b.pitch = static_cast<int>(desc.lPitch);
  b.width = static_cast<int>(desc.dwWidth);
  b.height = static_cast<int>(desc.dwHeight);
  b.layout = desc.ddpfPixelFormat.dwRGBBitCount == 16 ? plat::PixelLayout::Rgb565
                                                      : plat::PixelLayout::Xrgb8888;
  double fraction = paint(b);
  surface->Unlock(nullptr);
  return fraction;
}

}  // namespace bench
