// The game's debug lines as the framework draws them: a font made, selected
// and deleted around every TextOutA, 563 short lines a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "peer_scene.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace {

constexpr int kWidth = bench::W;
constexpr int kHeight = bench::H;
using bench::DebugLine;

// Draws into plain memory: the device context's target points straight at the pixels vector, so
// the vector has to outlive dc, and the layout decides the row length of kWidth * bytes.
void DebugLines(benchmark::State& state, plat::PixelLayout layout) {
  const int bytes = plat::BytesPerPixel(layout);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * bytes, 0x5A);
  HDC dc = plat::NewDeviceContext();
  dc->target = {pixels.data(), kWidth * bytes, kWidth, kHeight, layout};
  const std::vector<DebugLine> lines = bench::MakeDebugLines();

  LOGFONTA debugFont{};
  debugFont.lfHeight = 12;
  debugFont.lfWeight = FW_NORMAL;
  debugFont.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(debugFont.lfFaceName, "標準ゴシック");

  for (auto _ : state) {
    for (const DebugLine& line : lines) {
      HFONT font = CreateFontIndirectA(&debugFont);
      HGDIOBJ previous = SelectObject(dc, font);
      SetTextColor(dc, 0xFFFFFF);
      // A COLORREF keeps blue in its high byte, so 0x800000 is a dark blue; with OPAQUE set next,
      // TextOutA also paints it behind the glyphs.
      SetBkColor(dc, 0x800000);
      SetBkMode(dc, OPAQUE);
      TextOutA(dc, line.x, line.y, line.text.data(), static_cast<int>(line.text.size()));
      // The earlier font goes back in first, because GDI objects must not be deleted while still
      // selected into a device context.
      SelectObject(dc, previous);
      DeleteObject(font);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  // kIsRate divides this total by the elapsed time, giving lines rather than frames per second.
  state.counters["lines_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * bench::kLines, benchmark::Counter::kIsRate);
  plat::FreeDeviceContext(dc);
}

BENCHMARK_CAPTURE(DebugLines, rgb565, plat::PixelLayout::Rgb565);
BENCHMARK_CAPTURE(DebugLines, xrgb8888, plat::PixelLayout::Xrgb8888);

}  // namespace
