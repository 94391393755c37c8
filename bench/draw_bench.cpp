// The framework's per-frame drawing calls on the test host, at 16 and 32
// bits: blits, fills, the shade, the debug lines, the presentation for the
// window and one whole frame of the block game. The pictures and places are
// the peer baseline's (shared/bench/peer), so rows with the same name read
// side by side with its peer_bench and peer_text rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_display.h"
#include "draw/zuDraw.h"
#include "game/block.h"
#include "peer_scene.h"
#include "platform/host/test_host.h"
#include "platform/settings.h"
#include "support/display.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

using bench::H;
using bench::W;

using bench::Host;
using bench::OpenAt;
using bench::PaintObject;

// The keyed picture's sizes, from 320 x 240 to the whole screen.
constexpr POINT kKeyedSizes[] = {{320, 240}, {512, 384}, {640, 480}, {800, 600}};

struct Stage {
  int background = 0, sprite = 0, previous = 0;
  int keyed[std::size(kKeyedSizes)] = {};
  double keyFraction[std::size(kKeyedSizes)] = {}, spriteKeyFraction = 0;
};

// The display at that depth with the baseline's pictures as objects.
const Stage* StageAt(benchmark::State& state, int bits) {
  static Stage stage;
  static int stageBits = 0;
  if (!OpenAt(bits)) {
    state.SkipWithError("the display did not open");
    return nullptr;
  }
  if (stageBits != bits || !zuDraw::HasSurface(stage.background)) {
    stage.background = zuDraw::CreateObject(W, H, 2);
    stage.sprite = zuDraw::CreateObject(bench::kSprite, bench::kSprite, 2);
    stage.previous = zuDraw::CreateObject(W, H, 2);
    PaintObject(stage.background, [](const plat::PixelBuffer& b) {
      bench::PaintBackground(b);
      return 0.0;
    });
    PaintObject(stage.previous, [](const plat::PixelBuffer& b) {
      bench::PaintPrevious(b);
      return 0.0;
    });
    for (std::size_t i = 0; i < std::size(kKeyedSizes); ++i) {
      stage.keyed[i] = zuDraw::CreateObject(kKeyedSizes[i].x, kKeyedSizes[i].y, 2);
      stage.keyFraction[i] = PaintObject(stage.keyed[i], bench::PaintKeyed);
    }
    stage.spriteKeyFraction = PaintObject(stage.sprite, bench::PaintSprite);
    stageBits = bits;
  }
  zuDraw::BlitOpaque(0, 0, stage.previous, 0, 0, W, H);
  return &stage;
}

void Pixels(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
}

void BlitOpaqueFull(benchmark::State& state, int bits) {
  const Stage* s = StageAt(state, bits);
  if (!s) return;
  for (auto _ : state) zuDraw::BlitOpaque(0, 0, s->background, 0, 0, W, H);
  Pixels(state, W * H);
}

void BlitKey(benchmark::State& state, int bits, int size) {
  const Stage* s = StageAt(state, bits);
  if (!s) return;
  const int w = kKeyedSizes[size].x, h = kKeyedSizes[size].y;
  for (auto _ : state) zuDraw::BlitKeyed(0, 0, s->keyed[size], 0, 0, w, h);
  Pixels(state, w * h);
  state.counters["key_fraction"] = s->keyFraction[size];
}

void Sprites(benchmark::State& state, int bits, bool keyed) {
  const Stage* s = StageAt(state, bits);
  if (!s) return;
  POINT at[bench::kSprites];
  for (int k = 0; k < bench::kSprites; ++k) at[k] = bench::SpritePosition(k);
  const int n = bench::kSprite;
  for (auto _ : state) {
    for (const POINT& p : at) {
      if (keyed) {
        zuDraw::BlitKeyed(p.x, p.y, s->sprite, 0, 0, n, n);
      } else {
        zuDraw::BlitOpaque(p.x, p.y, s->sprite, 0, 0, n, n);
      }
    }
  }
  Pixels(state, bench::kSprites * n * n);
  if (keyed) state.counters["key_fraction"] = s->spriteKeyFraction;
}

// The frame of the peers' game_frame through the framework: clear, the
// background, 80 keyed sprites and a 20 x 20 fill.
void GameFrame(benchmark::State& state, int bits) {
  const Stage* s = StageAt(state, bits);
  if (!s) return;
  POINT at[bench::kSprites];
  for (int k = 0; k < bench::kSprites; ++k) at[k] = bench::SpritePosition(k);
  const int n = bench::kSprite;
  const int colour = static_cast<int>(plat::ColorToPixel(
      bits == 16 ? plat::PixelLayout::Rgb565 : plat::PixelLayout::Xrgb8888, RGB(0xf0, 0x30, 0x10)));
  for (auto _ : state) {
    zuDraw::ClearScreen();
    zuDraw::BlitOpaque(0, 0, s->background, 0, 0, W, H);
    for (const POINT& p : at) zuDraw::BlitKeyed(p.x, p.y, s->sprite, 0, 0, n, n);
    zuDraw::FillRect(390, 290, 410, 310, colour);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Pixels(state, 1088400);
}

void ClearScreen(benchmark::State& state, int bits) {
  if (!StageAt(state, bits)) return;
  for (auto _ : state) zuDraw::ClearScreen();
  Pixels(state, W * H);
}

void ShadeScreen(benchmark::State& state, int bits) {
  if (!StageAt(state, bits)) return;
  for (auto _ : state) zuDraw::ShadeRect(0, 0, W, H, 0x000080);
  Pixels(state, W * H);
}

// The game's pointer square: a GDI rectangle through the back surface's DC.
void FillRectangle(benchmark::State& state, int bits) {
  if (!StageAt(state, bits)) return;
  for (auto _ : state) zuDraw::FillRectangle(390, 290, 410, 310, RGB(255, 255, 0), 0, 1);
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The back surface to the window: the copy to the primary surface, its
// conversion to 32-bit XRGB and the hand-over to the host.
void PresentToWindow(benchmark::State& state, int bits) {
  if (!StageAt(state, bits)) return;
  for (auto _ : state) zuDraw::Present();
  Pixels(state, W * H);
}

void PrintDebugLines(benchmark::State& state, int bits) {
  if (!StageAt(state, bits)) return;
  const auto lines = bench::MakeDebugLines();
  for (auto _ : state) {
    for (const bench::DebugLine& line : lines)
      zuFont::PrintDebug(line.x, line.y, "%s", line.text.c_str());
  }
  state.counters["lines_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * bench::kLines, benchmark::Counter::kIsRate);
}

// The heaviest frame of the game: all 80 blocks spawned and resting, so
// every frame draws 80 sprites and 563 debug lines.
void BlockFrame(benchmark::State& state, int bits) {
  Host();
  zuDraw::ReleaseScreen();
  Host().DisplaySettings().desktopBits = bits;
  if (!GameInit()) {
    state.SkipWithError("the game did not start");
    return;
  }
  zuDraw::SetWaitVBlank(0);
  for (int k = 0; k < kBlockCount; ++k) {
    Block& b = Blocks[k];
    b.fl = 1;
    b.s_fl = 0;
    b.x = static_cast<float>(240 + 40 * (k % 8));
    b.y = static_cast<float>(560 - 40 * (k / 8));
    b.xn = k % 3;
    b.yn = 0;
  }
  n_fl = 0;
  for (auto _ : state) BlockSceneFrame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The next case brings its own display up.
  zuDraw::ReleaseScreen();
}

const bool registered = [] {
  for (int bits : {16, 32}) {
    const std::string f = bits == 16 ? "/rgb565" : "/xrgb8888";
    auto add = [&](const char* name, auto fn, auto... args) {
      benchmark::RegisterBenchmark(("draw." + std::string(name) + f).c_str(), fn, bits, args...);
    };
    add("blit_opaque", BlitOpaqueFull);
    for (std::size_t i = 0; i < std::size(kKeyedSizes); ++i) {
      const std::string size =
          std::to_string(kKeyedSizes[i].x) + "x" + std::to_string(kKeyedSizes[i].y);
      benchmark::RegisterBenchmark(("draw.blit_key/" + size + f).c_str(), BlitKey, bits,
                                   static_cast<int>(i));
    }
    add("game_frame", GameFrame);
    add("sprites_opaque_80x40x40", Sprites, false);
    add("sprites_key_80x40x40", Sprites, true);
    add("clear_screen", ClearScreen);
    add("shade_rect", ShadeScreen);
    add("fill_rectangle_20x20", FillRectangle);
    add("present_window", PresentToWindow);
    add("print_debug_563", PrintDebugLines);
    add("block_scene_frame", BlockFrame);
  }
  return true;
}();

}  // namespace
