// The game's debug lines as the framework draws them: a font made, selected
// and deleted around every TextOutA, 563 short lines a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_objects.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 563;

std::uint32_t Hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

struct DebugLine {
  std::string text;
  int x, y;
};

// The same labels, values and places as the SDL_ttf baseline draws.
std::vector<DebugLine> MakeLines() {
  static const struct {
    const char* label;
    std::uint32_t mod;
  } labels[] = {{"x", 800}, {"y", 600}, {"fl", 2},  {"s_fl", 4}, {"cnt", 256},  {"vx", 16},
                {"vy", 16}, {"no", 100}, {"st", 10}, {"hp", 1000}, {"tm", 1000}, {"sc", 100}};
  std::vector<DebugLine> lines;
  for (int k = 0; k < kLines; ++k) {
    const auto& l = labels[k % 12];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s= %d", l.label,
                  static_cast<int>(Hash32(static_cast<std::uint32_t>(k) * 7919u + 13u) % l.mod));
    lines.push_back({buffer, 10, 10 + 200 * k / (kLines - 1)});
  }
  return lines;
}

void DebugLines(benchmark::State& state, plat::PixelLayout layout) {
  const int bytes = plat::BytesPerPixel(layout);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * bytes, 0x5A);
  HDC dc = plat::NewDeviceContext();
  dc->target = {pixels.data(), kWidth * bytes, kWidth, kHeight, layout};
  const std::vector<DebugLine> lines = MakeLines();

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
      SetBkColor(dc, 0x800000);
      SetBkMode(dc, OPAQUE);
      TextOutA(dc, line.x, line.y, line.text.data(), static_cast<int>(line.text.size()));
      SelectObject(dc, previous);
      DeleteObject(font);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["lines_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
  plat::FreeDeviceContext(dc);
}

BENCHMARK_CAPTURE(DebugLines, rgb565, plat::PixelLayout::Rgb565);
BENCHMARK_CAPTURE(DebugLines, xrgb8888, plat::PixelLayout::Xrgb8888);

}  // namespace
