// The pixel loops on an 800x600 back surface, in 5-6-5 and 32-bit XRGB. The
// cases, images and positions are those of the peer baseline
// (shared/bench/peer), named "<case>/<format>" after its rows, so that the
// two can be read side by side; the unit is destination pixels per second
// (items_per_second), keyed blits counting every pixel of the source.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "peer_scene.h"
#include "platform/pixels/pixel_ops.h"

namespace {

using plat::PixelBuffer;
using plat::PixelLayout;

using bench::H;
using bench::kSprite;
using bench::kSprites;
using bench::W;

// The pixels come from std::aligned_alloc, which pairs with free and not with delete.
struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

// Owns one block of pixels and describes it in buf. buf.data is only a view into memory, so copies
// of buf are usable no longer than the Image that owns the block.
struct Image {
  std::unique_ptr<std::uint8_t, FreeDeleter> memory;
  PixelBuffer buf;

  Image(PixelLayout layout, int w, int h) {
    buf.layout = layout;
    buf.width = w;
    buf.height = h;
    buf.pitch = w * plat::BytesPerPixel(layout);
    // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
    // up to the next 64. The small picture in 5-6-5 takes 400 * 150 = 60000 bytes and gets 60032.
    std::size_t size = (static_cast<std::size_t>(buf.pitch) * h + 63) / 64 * 64;
    // The block starts uninitialised: a picture must be painted or copied into it before anything
    // reads it.
    memory.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, size)));
    buf.data = memory.get();
  }
  // The picture alone, without the rounding at the end of the block.
  std::size_t Bytes() const { return static_cast<std::size_t>(buf.pitch) * buf.height; }
  RECT All() const { return {0, 0, buf.width, buf.height}; }
};

// Everything the cases of one format draw from and into. All images share one layout, so the
// copies between them need no format conversion, and dst is the only one the cases write to.
struct Scene {
  PixelLayout layout;
  Image dst, bg, key, sprite, small, previous;
  POINT at[kSprites];
  std::uint32_t fillColour, rectColour;
  double keyFraction = 0, spriteKeyFraction = 0;  // the peer's 29.6 % and 26.0 %

  explicit Scene(PixelLayout l)
      : layout(l), dst(l, W, H), bg(l, W, H), key(l, W, H), sprite(l, kSprite, kSprite),
        small(l, bench::kSmallW, bench::kSmallH), previous(l, W, H) {
    bench::PaintBackground(bg.buf);
    bench::PaintPrevious(previous.buf);
    keyFraction = bench::PaintKeyed(key.buf);
    spriteKeyFraction = bench::PaintSprite(sprite.buf);
    bench::PaintSmall(small.buf);
    // The positions keep every sprite whole inside the picture: the largest x is at most 20 + 9 *
    // 76 + 12 = 716 and the largest y at most 10 + 7 * 72 + 10 = 524, which leaves room for 40
    // pixels more.
    for (int k = 0; k < kSprites; ++k) at[k] = bench::SpritePosition(k);
    // Converted once here, so that the timed loops measure no colour conversion.
    fillColour = plat::ColorToPixel(l, RGB(0x20, 0x60, 0xa0));
    rectColour = plat::ColorToPixel(l, RGB(0xf0, 0x30, 0x10));
  }

  // A defined starting picture for every case.
  void Reset() { std::memcpy(dst.buf.data, previous.buf.data, dst.Bytes()); }
};

// Both scenes are built on the first call, whichever layout it asks for, and then kept. Cases call
// this before their timed loop, so the painting is not measured.
Scene& SceneFor(PixelLayout layout) {
  static Scene s565(PixelLayout::Rgb565);
  static Scene s8888(PixelLayout::Xrgb8888);
  return layout == PixelLayout::Rgb565 ? s565 : s8888;
}

// Turns a false result into a reported error, so that a call that drew nothing does not pass as a
// fast one.
void Check(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("pixel operation refused its arguments");
}

void Fill(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  const RECT all = s.dst.All();
  for (auto _ : state) {
    Check(state, plat::FillPixels(s.dst.buf, all, s.fillColour));
    // Makes the compiler treat the written pixels as read, so it cannot drop the stores of an
    // iteration that the next one overwrites.
    benchmark::ClobberMemory();
  }
  // The iteration count is 64 bits wide and comes first, so the whole product is computed in 64
  // bits.
  state.SetItemsProcessed(state.iterations() * W * H);
}

void BlitOpaque(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  const RECT all = s.bg.All();
  for (auto _ : state) {
    Check(state, plat::CopyPixels(s.dst.buf, 0, 0, s.bg.buf, all));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

// Keyed copies pixel by pixel, as a source keyed once after each change
// gets them (keyed_bench.cpp has the copies by runs and their peers).
void BlitKeyFull(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  const RECT all = s.key.All();
  for (auto _ : state) {
    // The key is 0, the value PaintKeyed writes for its transparent blocks.
    Check(state, plat::CopyPixelsKeyed(s.dst.buf, 0, 0, s.key.buf, all, 0, nullptr));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
  state.counters["key_fraction"] = s.keyFraction;
}

void SpritesKey(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  const RECT all = s.sprite.All();
  for (auto _ : state) {
    for (const POINT& p : s.at)
      plat::CopyPixelsKeyed(s.dst.buf, p.x, p.y, s.sprite.buf, all, 0, nullptr);
    benchmark::ClobberMemory();
  }
  // One iteration is all 80 sprites, 80 * 40 * 40 = 128000 pixels, keyed corners included.
  state.SetItemsProcessed(state.iterations() * kSprites * kSprite * kSprite);
  state.counters["key_fraction"] = s.spriteKeyFraction;
}

void BlitScaled(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  const RECT all = s.dst.All(), from = s.small.All();
  for (auto _ : state) {
    // The source grows four times each way, so one source pixel covers 16 of the destination.
    Check(state, plat::StretchPixels(s.dst.buf, all, all, s.small.buf, from, false, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

void ConvertToXrgb(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  s.Reset();
  // Allocated outside the loop, so only the conversion is timed. Its source is dst, which holds
  // the previous picture after Reset.
  Image out(PixelLayout::Xrgb8888, W, H);
  auto* o = reinterpret_cast<std::uint32_t*>(out.buf.data);
  const RECT all = s.dst.All();
  for (auto _ : state) {
    // The pitch is in bytes (3200 here) although o points to 32-bit pixels.
    Check(state, plat::ConvertToXrgb8888(o, out.buf.pitch, s.dst.buf, all));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

// What a surface pays when the pixels of a keyed source change.
void BuildRuns(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  plat::OpaqueRuns runs;
  std::uint64_t generation = 1;
  for (auto _ : state) {
    // The number rises before each call, starting at 2, so no two builds are given the same
    // generation.
    runs.Build(s.key.buf, 0, ++generation);
    // Uses the last row's result, so that the build cannot be optimised away.
    benchmark::DoNotOptimize(runs.RowBegin(H - 1));
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

// The bandwidth limits, measured in this process too.
void Memcpy(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  for (auto _ : state) {
    // No Reset is needed, as each pass overwrites all of dst. Both images have the same size and
    // layout, so one byte count fits both.
    std::memcpy(s.dst.buf.data, s.bg.buf.data, s.dst.Bytes());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

void Memset(benchmark::State& state, PixelLayout l) {
  Scene& s = SceneFor(l);
  for (auto _ : state) {
    // Leaves dst filled with this byte, one reason why the drawing cases call Reset first.
    std::memset(s.dst.buf.data, 0x5a, s.dst.Bytes());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}

// The initialiser runs before main and registers the cases there; the bool only gives it something
// to initialise. No scene is built yet, since the functions are merely passed on with their
// layout.
const bool registered = [] {
  struct Format {
    const char* name;
    PixelLayout layout;
  };
  for (Format f : {Format{"rgb565", PixelLayout::Rgb565}, Format{"xrgb8888", PixelLayout::Xrgb8888}}) {
    const std::string n = f.name;
    const PixelLayout l = f.layout;
    benchmark::RegisterBenchmark(("fill/" + n).c_str(), Fill, l);
    benchmark::RegisterBenchmark(("blit_opaque/" + n).c_str(), BlitOpaque, l);
    benchmark::RegisterBenchmark(("blit_key_full/" + n + "/no_runs").c_str(), BlitKeyFull, l);
    benchmark::RegisterBenchmark(("sprites_key_80x40x40/" + n + "/no_runs").c_str(), SpritesKey,
                                 l);
    benchmark::RegisterBenchmark(("blit_scaled_200x150_to_800x600/" + n).c_str(), BlitScaled, l);
    // The other format already has the layout this case converts to.
    if (l == PixelLayout::Rgb565)
      benchmark::RegisterBenchmark(("convert_to_xrgb8888/" + n).c_str(), ConvertToXrgb, l);
    benchmark::RegisterBenchmark(("opaque_runs_build/" + n).c_str(), BuildRuns, l);
    benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), Memcpy, l);
    benchmark::RegisterBenchmark(("memset/" + n).c_str(), Memset, l);
  }
  return true;
}();

}  // namespace
