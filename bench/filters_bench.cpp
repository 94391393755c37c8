// The colour transforms, the tunnel and the full-screen filters on the test
// host's 800 x 600 display at 5-6-5, beside their peers in the same run:
// pixman's convolution filter and a plain C loop for the 3 x 3 box blur,
// plain C loops for grey and brightness, and memcpy of the same bytes for
// the tunnel. Sizes sweep from a sprite to the whole screen; throughput is
// items_per_second in pixels, and a filter's time per frame is its time per
// iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef ZU_HAVE_PIXMAN
#include <pixman.h>
#endif

#include "bench_display.h"
#include "draw/effect_pixels.h"
#include "draw/zuDraw.h"

namespace {

// Measures drawing calls and their plain or library peers over a swept width, with the height
// derived as three quarters of it. Cases that touch the display start with Picture, which opens
// it, keeps one source picture alive between cases and resets the back surface. The peers then
// lock the picture and the back surface and work on raw pixels, while the zuDraw calls take the
// picture's index and run with no lock held here. A static initialiser at the end registers every
// case. The cases share the display, the picture object, the AVX2 switch and the tunnel table, so
// their order matters.
constexpr int kW = 800, kH = 600;


// A lock held while a peer works on the same pixels.
struct Locked {
  IDirectDrawSurface* surface;
  std::uint16_t* pixels = nullptr;
  // Counted in pixels, not bytes: the surface reports its pitch in bytes and a 5-6-5 pixel takes
  // two, so a pitch of 1600 becomes a stride of 800.
  int stride = 0;
  explicit Locked(IDirectDrawSurface* s) : surface(s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) std::abort();
    pixels = static_cast<std::uint16_t*>(desc.lpSurface);
    stride = static_cast<int>(desc.lPitch / 2);
  }
  ~Locked() { surface->Unlock(nullptr); }
};

// The 800 x 600 display at 5-6-5 with a full-screen picture object: a
// gradient with noise, no transparent pixel.
int Picture(benchmark::State& state) {
  static int picture = 0;
  // Tested before OpenAt, which may itself bring the display to 16 bits and so hide that the old
  // one, and the object made on it, is gone.
  if (!DirectDraw || DisplayBits != 16) picture = 0;
  if (!bench::OpenAt(16)) {
    state.SkipWithError("the display did not open");
    return 0;
  }
  // The kept index may since have been released or given to another case's object, so both the
  // surface and the width are checked before it is reused.
  if (picture < kFirstUserObject || !zuDraw::HasSurface(picture) ||
      DrawObjectTable[picture].width != kW) {
    picture = zuDraw::CreateObject(kW, kH, 2);
    // The lock ends with this block, before the blit below, since DirectDraw refuses to blit from
    // a surface that is still locked.
    Locked l(DrawObjectTable[picture].surface);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // A fixed seed and unsigned wrap-around give the same noise on every run, so timings
        // compare like with like.
        seed = seed * 1664525u + 1013904223u;
        const unsigned r = (x * 31 / kW + (seed >> 28)) & 31, g = (y * 63 / kH + (seed >> 20)) & 63,
                       b = ((x + y) * 31 / (kW + kH)) & 31;
        // Setting the lowest blue bit keeps every pixel non-zero. The plain loops skip source
        // pixels of 0, so a zero here would cut their work.
        l.pixels[y * l.stride + x] = static_cast<std::uint16_t>((r << 11) | (g << 5) | b | 1);
      }
  }
  // Done on every call, not just when the picture is made, so no case starts from what the
  // previous one left on the back surface.
  zuDraw::BlitOpaque(0, 0, picture, 0, 0, kW, kH);
  return picture;
}

// Call it after the timing loop: the library wants the total for the run, not a figure per
// iteration.
void Pixels(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
}

int Width(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
// Keeps the screen's 4:3 shape: 800 gives 600, 100 gives 75.
int Height(const benchmark::State& state) { return static_cast<int>(state.range(0) * 3 / 4); }

// Plain C loops, 5-6-5 written in: the peers a programmer would write first.

void PlainGray(const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
  for (int r = 0; r < h; ++r, s += ss, d += ds)
    for (int c = 0; c < w; ++c) {
      const unsigned p = s[c];
      if (!p) continue;
      // Green loses its lowest bit so that all three channels run from 0 to 31 and average evenly.
      // Pure red, 0xF800, gives 31 / 3 = 10 and is stored as 0x528A.
      const unsigned g = ((p >> 11) + ((p >> 6) & 31) + (p & 31)) / 3;
      d[c] = static_cast<std::uint16_t>((g << 11) | (g << 6) | g);
    }
}

// Scales each channel in double and cuts off the fraction: at 0.7f a red of 31 becomes 21, and 10
// becomes 6, as 0.7f lies just under 0.7. Nothing clamps the result, so f must stay between 0 and
// 1 or a channel spills into its neighbour.
void PlainBrightness(float f, const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w,
                     int h) {
  for (int r = 0; r < h; ++r, s += ss, d += ds)
    for (int c = 0; c < w; ++c) {
      const unsigned p = s[c];
      if (!p) continue;
      const auto red = static_cast<unsigned>((p >> 11) * static_cast<double>(f));
      const auto green = static_cast<unsigned>(((p >> 5) & 63) * static_cast<double>(f));
      const auto blue = static_cast<unsigned>((p & 31) * static_cast<double>(f));
      d[c] = static_cast<std::uint16_t>((red << 11) | (green << 5) | blue);
    }
}

// Averages the 3 x 3 window that starts at the pixel and reaches right and down. Only d advances
// by row; s stays at the origin because the window is addressed by absolute row. Both w and h must
// be at least 3.
void PlainBlur3(const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
  for (int r = 0; r < h; ++r, d += ds) {
    const int top = r + 3 > h ? h - 3 : r;
    for (int c = 0; c < w; ++c) {
      if (!s[r * ss + c]) continue;
      // Near the edge the window slides back inside instead of shrinking, so the divisor stays 9.
      // At w = 100, columns 97, 98 and 99 all use the window starting at 97.
      const int left = c + 3 > w ? w - 3 : c;
      unsigned sr = 0, sg = 0, sb = 0;
      for (int i = top; i < top + 3; ++i)
        for (int j = left; j < left + 3; ++j) {
          const unsigned p = s[i * ss + j];
          sr += p >> 11;
          sg += (p >> 6) & 31;
          sb += p & 31;
        }
      d[c] = static_cast<std::uint16_t>(((sr / 9) << 11) | ((sg / 9) << 6) | (sb / 9));
    }
  }
}

template <typename Plain>
void RunPlain(benchmark::State& state, Plain plain) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  // Both locks last until the function returns, so the timed loop holds no lock or unlock cost.
  Locked src(DrawObjectTable[picture].surface), dst(BackSurface);
  for (auto _ : state) {
    plain(src.pixels, src.stride, dst.pixels, dst.stride, w, h);
    // Makes the compiler treat the written pixels as read, so it can't drop or merge the repeated
    // passes.
    benchmark::ClobberMemory();
  }
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

void BlurOurs(benchmark::State& state, int size) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  // The checked call also serves as an untimed warm-up before the loop.
  if (!bench::Drew(state, zuDraw::DrawBlur(0, 0, size, picture, 0, 0, w, h))) return;
  for (auto _ : state) zuDraw::DrawBlur(0, 0, size, picture, 0, 0, w, h);
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

#ifdef ZU_HAVE_PIXMAN
void BlurPixman(benchmark::State& state) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  Locked src(DrawObjectTable[picture].surface), dst(BackSurface);
  pixman_image_t* from = pixman_image_create_bits(
      PIXMAN_r5g6b5, w, h, reinterpret_cast<std::uint32_t*>(src.pixels), src.stride * 2);
  pixman_image_t* to = pixman_image_create_bits(
      PIXMAN_r5g6b5, w, h, reinterpret_cast<std::uint32_t*>(dst.pixels), dst.stride * 2);
  // pixman expects the kernel's width and height first, in fixed point, followed by the nine
  // weights.
  std::vector<pixman_fixed_t> kernel = {pixman_int_to_fixed(3), pixman_int_to_fixed(3)};
  for (int i = 0; i < 9; ++i) kernel.push_back(pixman_double_to_fixed(1.0 / 9));
  pixman_image_set_filter(from, PIXMAN_FILTER_CONVOLUTION, kernel.data(),
                          static_cast<int>(kernel.size()));
  // Samples outside the w x h image repeat its nearest edge pixel, whereas PlainBlur3 moves its
  // window inwards, so the two differ along the borders.
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::ClobberMemory();
  }
  // The images only borrow the locked pixels; dropping them frees the wrappers and leaves the
  // surfaces alone.
  pixman_image_unref(from);
  pixman_image_unref(to);
  Pixels(state, static_cast<std::int64_t>(w) * h);
}
#endif

void GrayOurs(benchmark::State& state) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  if (!bench::Drew(state, zuDraw::DrawGray(0, 0, picture, 0, 0, w, h))) return;
  for (auto _ : state) zuDraw::DrawGray(0, 0, picture, 0, 0, w, h);
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

void BrightnessOurs(benchmark::State& state) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  if (!bench::Drew(state, zuDraw::DrawBrightness(0, 0, 0.7f, picture, 0, 0, w, h))) return;
  for (auto _ : state) zuDraw::DrawBrightness(0, 0, 0.7f, picture, 0, 0, w, h);
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

// The tunnel: a 256 x 256 texture through a table of the swept size; with
// wide set to false, without the AVX2 gathers.
void TunnelOurs(benchmark::State& state, bool wide) {
  const int picture = Picture(state);
  if (!picture) return;
  const bool avx2 = zuDraw::EffectsUseAvx2;
  // Can switch the gathers off but never on: where the flag was already false, both tunnel rows
  // time the same path.
  zuDraw::EffectsUseAvx2 = wide && avx2;
  const int w = Width(state), h = Height(state);
  zuDraw::MakeTunnel(256, 256, w, h, -1, -1, -1, 0, 0, 0);
  if (!bench::Drew(state, zuDraw::DrawTunnel(0, 0, 0, 0, picture))) return;
  int turn = 0;
  for (auto _ : state) {
    // The two arguments advance by 1 and 2 each time, so successive frames are not identical
    // calls.
    zuDraw::DrawTunnel(0, 0, turn, 2 * turn, picture);
    ++turn;
  }
  zuDraw::EffectsUseAvx2 = avx2;
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

// What the tunnel must read besides the texture: its table, 4 bytes a pixel.
void TunnelTableRead(benchmark::State& state) {
  const int w = Width(state), h = Height(state);
  std::vector<zuDraw::TunnelEntry> to(static_cast<std::size_t>(w) * h);
  for (auto _ : state) {
    // Copies from the shared table without building one, so a tunnel of at least this size must
    // have been made earlier in the run.
    std::memcpy(to.data(), zuDraw::TunnelTable, to.size() * sizeof to[0]);
    benchmark::ClobberMemory();
  }
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

// Copies as many 16-bit pixels as the tunnel draws, between plain vectors. Picture serves only as
// the check that the display opens; its pixels are not used.
void TunnelFloor(benchmark::State& state) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  std::vector<std::uint16_t> from(static_cast<std::size_t>(w) * h, 0x1234), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof to[0]);
    benchmark::ClobberMemory();
  }
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

// A filter over a w x h rectangle of the back surface, once a frame: each
// time on the picture freshly drawn, as a game filters the frame it drew.
template <typename Filter>
void RunFilter(benchmark::State& state, Filter filter) {
  const int picture = Picture(state);
  if (!picture) return;
  const int w = Width(state), h = Height(state);
  // This trial call filters the back surface in place, which does no harm because the loop redraws
  // the picture before each timed call.
  if (!bench::Drew(state, filter(w, h))) return;
  for (auto _ : state) {
    // Without the redraw each pass would filter the last one's output; pausing keeps the blit out
    // of the filter's time.
    state.PauseTiming();
    zuDraw::BlitOpaque(0, 0, picture, 0, 0, kW, kH);
    state.ResumeTiming();
    filter(w, h);
  }
  Pixels(state, static_cast<std::int64_t>(w) * h);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int w : {100, 200, 400, 800}) b->Arg(w);
}
void TunnelSizes(benchmark::internal::Benchmark* b) {
  for (int w : {160, 320, 640}) b->Arg(w);
}

// The constant exists so that the lambda runs during static initialisation, before the benchmark
// library looks for cases to run.
const bool registered = [] {
  auto add = [](const std::string& name, auto fn) {
    return benchmark::RegisterBenchmark(("fx." + name).c_str(), fn)->Apply(Sizes);
  };
  add("box_blur_3x3/ours", [](benchmark::State& s) { BlurOurs(s, 3); });
  add("box_blur_3x3/plain_c", [](benchmark::State& s) { RunPlain(s, PlainBlur3); });
#ifdef ZU_HAVE_PIXMAN
  add("box_blur_3x3/pixman", BlurPixman);
#endif
  add("box_blur_2x2/ours", [](benchmark::State& s) { BlurOurs(s, 2); });
  add("box_blur_9x9/ours", [](benchmark::State& s) { BlurOurs(s, 9); });
  add("gray/ours", GrayOurs);
  add("gray/plain_c", [](benchmark::State& s) { RunPlain(s, PlainGray); });
  add("brightness/ours", BrightnessOurs);
  add("brightness/plain_c", [](benchmark::State& s) {
    RunPlain(s, [](const std::uint16_t* a, int as, std::uint16_t* b, int bs, int w, int h) {
      // The factor must match the one in BrightnessOurs for the two rows to compare.
      PlainBrightness(0.7f, a, as, b, bs, w, h);
    });
  });
  // Kept ahead of the table copy, which relies on the table these rows build; the last one made is
  // the largest, 640 x 480.
  benchmark::RegisterBenchmark("fx.tunnel/ours", TunnelOurs, true)->Apply(TunnelSizes);
  benchmark::RegisterBenchmark("fx.tunnel/ours_sse2", TunnelOurs, false)->Apply(TunnelSizes);
  benchmark::RegisterBenchmark("fx.tunnel/table_copy", TunnelTableRead)->Apply(TunnelSizes);
  benchmark::RegisterBenchmark("fx.tunnel/memcpy", TunnelFloor)->Apply(TunnelSizes);

  add("filter_blur", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterBlur(0, 0, w, h); });
  });
  add("filter_blur_fade", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterBlurFade(1, 0, 1, 0, 0, w, h); });
  });
  add("filter_rise", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterRise(0, 0, w, h); });
  });
  add("filter_rise_fade", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterRiseFade(0, 1, 1, 0, 0, w, h); });
  });
  // The zoom filters enlarge a half or a quarter of the rectangle to fill it.
  add("filter_zoom2", [](benchmark::State& s) {
    // At 800 x 600 the source is 400 x 300, yet RunFilter counts pixels by the full rectangle, the
    // area filled.
    RunFilter(s, [](int w, int h) { return zuDraw::FilterZoom2(0, 0, w / 2, h / 2, 0); });
  });
  add("filter_zoom4", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterZoom4(0, 0, w / 4, h / 4, 1); });
  });
  // A disc around the rectangle: at 800 its box is the whole screen.
  add("filter_mosaic", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) {
      // The radius is half the diagonal, cut to a whole number, so the circle reaches the
      // rectangle's corners: 800 x 600 gives 500, and 100 x 75 gives 62 from 62.5.
      return zuDraw::FilterMosaicCircle(w / 2, h / 2, static_cast<int>(std::hypot(w, h) / 2), 8);
    });
  });
  add("filter_noise", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterNoise(1, 0, 0, w, h); });
  });
  add("filter_noise_rgb", [](benchmark::State& s) {
    RunFilter(s, [](int w, int h) { return zuDraw::FilterNoiseRGB(1, 0, 1, 2, 0, 0, w, h); });
  });
  return true;
}();

}  // namespace
