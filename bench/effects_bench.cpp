// The software effects on the test host's 800 x 600 display at 5-6-5, and
// their peers on the same 16-bit surfaces in the same run: SDL2's surface
// alpha and additive blits, pixman's OVER with a solid mask and ADD, SDL2_gfx
// rotozoomSurface and pixman's nearest-filter transform; memcpy of the same
// pixels; plain row blits under the wave. Throughput is destination pixels
// per second (items_per_second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_display.h"
#include "draw/zuDraw.h"
#include "peer_scene.h"

#include <SDL.h>
#ifdef ZU_HAVE_SDL2_GFX
#include <SDL2_rotozoom.h>
#endif
#ifdef ZU_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using bench::H;
using bench::W;

// A surface's pixels, which the peers draw on directly.
struct View {
  std::uint16_t* pixels = nullptr;
  int pitch = 0;  // bytes
  int w = 0, h = 0;

  std::uint8_t* Pixel(int x, int y) const {
    return reinterpret_cast<std::uint8_t*>(pixels) + y * pitch + x * 2;
  }
};

View ViewOf(IDirectDrawSurface* s) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) std::abort();
  View v{static_cast<std::uint16_t*>(desc.lpSurface), static_cast<int>(desc.lPitch),
         static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight)};
  s->Unlock(nullptr);
  return v;
}

// The pictures of one case as objects: the baseline's background picture to
// draw, the picture every case starts from on the back surface, and the
// picture's top-left square as the rotation's source. Released at the end of
// the case, as other cases bring the display down and up again.
struct Stage {
  int picture = 0, previous = 0, square = 0;
  View back, source, squareView;
  bool ok = false;

  Stage(benchmark::State& state, int squareSize = 0) {
    if (!bench::OpenAt(16)) {
      state.SkipWithError("the display did not open");
      return;
    }
    picture = zuDraw::CreateObject(W, H, 2);
    previous = zuDraw::CreateObject(W, H, 2);
    bench::PaintObject(picture, [](const plat::PixelBuffer& b) {
      bench::PaintBackground(b);
      return 0.0;
    });
    bench::PaintObject(previous, [](const plat::PixelBuffer& b) {
      bench::PaintPrevious(b);
      return 0.0;
    });
    if (squareSize > 0) {
      square = zuDraw::CreateObject(squareSize, squareSize, 2);
      zuDraw::BlitOpaqueToObject(square, 0, 0, picture, 0, 0, squareSize, squareSize);
      squareView = ViewOf(DrawObjectTable[square].surface);
    }
    zuDraw::SetClipRect(0, 0, W, H);
    zuDraw::BlitOpaque(0, 0, previous, 0, 0, W, H);
    back = ViewOf(BackSurface);
    source = ViewOf(DrawObjectTable[picture].surface);
    ok = true;
  }
  ~Stage() {
    for (int index : {picture, previous, square})
      if (index > 0) zuDraw::ReleaseObject(index);
  }
};

void Pixels(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
}

// What a case draws: a w x h rectangle of the picture at the screen's
// centre, or the baseline's 80 sprites of 40 x 40 (squares of the picture, so
// that every pixel is drawn).
struct Work {
  int w, h;
  bool sprites;
};

template <typename Draw>
void ForEachRect(const Work& work, Draw draw) {
  if (work.sprites) {
    for (int k = 0; k < bench::kSprites; ++k) {
      POINT p = bench::SpritePosition(k);
      draw(p.x, p.y, (k % 20) * bench::kSprite, (k / 20) * bench::kSprite, bench::kSprite,
           bench::kSprite);
    }
  } else {
    draw((W - work.w) / 2, (H - work.h) / 2, 0, 0, work.w, work.h);
  }
}

std::int64_t WorkPixels(const Work& work) {
  return work.sprites ? std::int64_t{bench::kSprites} * bench::kSprite * bench::kSprite
                      : std::int64_t{work.w} * work.h;
}

enum class Effect { Half, Alpha50, Alpha03, Add, CrossFade12 };

void Ours(benchmark::State& state, Work work, Effect effect) {
  Stage s(state);
  if (!s.ok) return;
  auto blend = [&](int x, int y, int l, int t, int w, int h) {
    switch (effect) {
      case Effect::Half: return zuDraw::BlendHalf(x, y, s.picture, l, t, l + w, t + h);
      case Effect::Alpha50: return zuDraw::BlendAlpha(x, y, 0.5f, s.picture, l, t, l + w, t + h);
      case Effect::Alpha03: return zuDraw::BlendAlpha(x, y, 0.3f, s.picture, l, t, l + w, t + h);
      case Effect::Add: return zuDraw::AddBlend(x, y, s.picture, l, t, l + w, t + h);
      case Effect::CrossFade12: return zuDraw::CrossFade(x, y, 12, s.picture, l, t, l + w, t + h);
    }
    return 0;
  };
  int drew = 1;
  ForEachRect(work, [&](int x, int y, int l, int t, int w, int h) {
    if (blend(x, y, l, t, w, h) != 1) drew = 0;
  });
  if (!bench::Drew(state, drew)) return;
  for (auto _ : state) ForEachRect(work, blend);
  Pixels(state, WorkPixels(work));
}

// The same pixels copied row by row: the floor of any blend.
void Memcpy(benchmark::State& state, Work work) {
  Stage s(state);
  if (!s.ok) return;
  for (auto _ : state) {
    ForEachRect(work, [&](int x, int y, int l, int t, int w, int h) {
      for (int r = 0; r < h; ++r)
        std::memcpy(s.back.Pixel(x, y + r), s.source.Pixel(l, t + r),
                    static_cast<std::size_t>(w) * 2);
    });
    benchmark::ClobberMemory();
  }
  Pixels(state, WorkPixels(work));
}

// The same effects as plain C loops on 5-6-5, written the obvious way and
// compiled with our flags: a source pixel of 0 leaves the destination, the
// rest is worked out per channel (the opacities as 8-bit fixed point).
template <typename Pixel>
void CRows(const Stage& s, const Work& work, Pixel pixel) {
  ForEachRect(work, [&](int x, int y, int l, int t, int w, int h) {
    for (int r = 0; r < h; ++r) {
      const auto* from = reinterpret_cast<const std::uint16_t*>(s.source.Pixel(l, t + r));
      auto* to = reinterpret_cast<std::uint16_t*>(s.back.Pixel(x, y + r));
      for (int c = 0; c < w; ++c) {
        const unsigned p = from[c], q = to[c];
        to[c] = static_cast<std::uint16_t>(p != 0 ? pixel(p, q) : q);
      }
    }
  });
}

void CLoop(benchmark::State& state, Work work, Effect effect) {
  Stage s(state);
  if (!s.ok) return;
  auto alpha = [](unsigned a) {
    return [a](unsigned p, unsigned q) {
      const unsigned r = ((p >> 11) * a + (q >> 11) * (256 - a)) >> 8;
      const unsigned g = (((p >> 5) & 63) * a + ((q >> 5) & 63) * (256 - a)) >> 8;
      const unsigned b = ((p & 31) * a + (q & 31) * (256 - a)) >> 8;
      return (r << 11) | (g << 5) | b;
    };
  };
  for (auto _ : state) {
    switch (effect) {
      case Effect::Half:
        CRows(s, work, [](unsigned p, unsigned q) { return ((p >> 1) & 0x7BEF) + ((q >> 1) & 0x7BEF); });
        break;
      case Effect::Alpha50: CRows(s, work, alpha(128)); break;
      case Effect::Alpha03: CRows(s, work, alpha(77)); break;
      case Effect::Add:
        CRows(s, work, [](unsigned p, unsigned q) {
          const unsigned r = std::min(31u, (p >> 11) + (q >> 11));
          const unsigned g = std::min(63u, ((p >> 5) & 63) + ((q >> 5) & 63));
          const unsigned b = std::min(31u, (p & 31) + (q & 31));
          return (r << 11) | (g << 5) | b;
        });
        break;
      case Effect::CrossFade12:
        CRows(s, work, [](unsigned p, unsigned q) {
          constexpr int level = 12;
          auto fade = [](int sc, int dc) {
            return std::max(0, sc - (31 - level)) + std::max(0, dc - level);
          };
          const int r = fade(p >> 11, q >> 11), g = fade((p >> 6) & 31, (q >> 6) & 31),
                    b = fade(p & 31, q & 31);
          return static_cast<unsigned>((r << 11) | (g << 6) | b);
        });
        break;
    }
    benchmark::ClobberMemory();
  }
  Pixels(state, WorkPixels(work));
}

SDL_Surface* SdlSurface(const View& v) {
  return SDL_CreateRGBSurfaceWithFormatFrom(v.pixels, v.w, v.h, 16, v.pitch,
                                            SDL_PIXELFORMAT_RGB565);
}

// SDL2: an opacity through the surface's alpha modulation (128 for half,
// 77 for 0.3), or additive (alpha 255).
void Sdl(benchmark::State& state, Work work, bool add, int alpha) {
  Stage s(state);
  if (!s.ok) return;
  SDL_Surface* dst = SdlSurface(s.back);
  SDL_Surface* src = SdlSurface(s.source);
  SDL_SetSurfaceBlendMode(src, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(alpha));
  for (auto _ : state)
    ForEachRect(work, [&](int x, int y, int l, int t, int w, int h) {
      SDL_Rect from{l, t, w, h}, to{x, y, w, h};
      SDL_BlitSurface(src, &from, dst, &to);
    });
  Pixels(state, WorkPixels(work));
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

#ifdef ZU_HAVE_PIXMAN
pixman_image_t* PixmanImage(const View& v) {
  return pixman_image_create_bits(PIXMAN_r5g6b5, v.w, v.h,
                                  reinterpret_cast<std::uint32_t*>(v.pixels), v.pitch);
}

// pixman: OVER with a solid mask of an opacity (in 1/65535ths), or ADD.
void Pixman(benchmark::State& state, Work work, bool add, int opacity) {
  Stage s(state);
  if (!s.ok) return;
  pixman_image_t* dst = PixmanImage(s.back);
  pixman_image_t* src = PixmanImage(s.source);
  pixman_color_t half{0, 0, 0, static_cast<std::uint16_t>(opacity)};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state)
    ForEachRect(work, [&](int x, int y, int l, int t, int w, int h) {
      if (add) {
        pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, l, t, 0, 0, x, y, w, h);
      } else {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, l, t, 0, 0, x, y, w, h);
      }
    });
  Pixels(state, WorkPixels(work));
  pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
#endif

// Rotation and zoom: an n x n source turned by 30 degrees and zoomed 2 into
// a 2n x 2n rectangle at the screen's centre.
constexpr int kAngle = 30;
constexpr float kZoom = 2.0f;

void RotateZoom(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Stage s(state, n);
  if (!s.ok) return;
  const int left = W / 2 - n, top = H / 2 - n;
  if (!bench::Drew(state, zuDraw::DrawRotateZoom(left, top, left + 2 * n, top + 2 * n, kAngle, kZoom,
                                                 s.square, 0, 0, n, n)))
    return;
  for (auto _ : state)
    zuDraw::DrawRotateZoom(left, top, left + 2 * n, top + 2 * n, kAngle, kZoom, s.square, 0, 0, n,
                           n);
  Pixels(state, 4 * std::int64_t{n} * n);
}

#ifdef ZU_HAVE_SDL2_GFX
// rotozoomSurface makes a new 32-bit surface of the turned picture's bounding
// box; with the blit, the picture also reaches the 16-bit screen.
void Rotozoom(benchmark::State& state, bool blit) {
  const int n = static_cast<int>(state.range(0));
  Stage s(state, n);
  if (!s.ok) return;
  SDL_Surface* dst = SdlSurface(s.back);
  SDL_Surface* src = SdlSurface(s.squareView);
  for (auto _ : state) {
    SDL_Surface* turned = rotozoomSurface(src, kAngle, kZoom, SMOOTHING_OFF);
    if (blit) {
      SDL_Rect to{W / 2 - turned->w / 2, H / 2 - turned->h / 2, turned->w, turned->h};
      SDL_BlitSurface(turned, nullptr, dst, &to);
    }
    SDL_FreeSurface(turned);
  }
  Pixels(state, 4 * std::int64_t{n} * n);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
#endif

#ifdef ZU_HAVE_PIXMAN
void PixmanRotateZoom(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Stage s(state, n);
  if (!s.ok) return;
  pixman_image_t* dst = PixmanImage(s.back);
  pixman_image_t* src = PixmanImage(s.squareView);
  // From a destination pixel of the 2n x 2n rectangle back to the source:
  // about the centres, turned back and divided by the zoom.
  pixman_f_transform f;
  pixman_f_transform_init_translate(&f, -n, -n);
  const double turn = kAngle * M_PI / 180;
  pixman_f_transform_rotate(&f, nullptr, std::cos(turn), -std::sin(turn));
  pixman_f_transform_scale(&f, nullptr, 1 / kZoom, 1 / kZoom);
  pixman_f_transform_translate(&f, nullptr, n / 2.0, n / 2.0);
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const int left = W / 2 - n, top = H / 2 - n;
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, left, top, 2 * n,
                             2 * n);
  Pixels(state, 4 * std::int64_t{n} * n);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
#endif

// The wave over the picture's first rows, and the plain row blits it is made
// of.
void Wave(benchmark::State& state, bool plain) {
  const int rows = static_cast<int>(state.range(0));
  Stage s(state);
  if (!s.ok) return;
  for (auto _ : state) {
    if (plain) {
      for (int r = 0; r < rows; ++r) zuDraw::BlitKeyed(0, r, s.picture, 0, r, W, r + 1);
    } else {
      zuDraw::DrawWave(0, 0, 8, 0, 0, s.picture, 0, 0, W, rows, 0);
    }
  }
  Pixels(state, std::int64_t{W} * rows);
}

const bool registered = [] {
  const std::pair<const char*, Work> works[] = {
      {"200x150", {200, 150, false}},
      {"400x300", {400, 300, false}},
      {"800x600", {W, H, false}},
      {"sprites_80x40x40", {0, 0, true}},
  };
  // Plain names, not a structured binding: the lambda below captures them.
  for (const auto& entry : works) {
    const char* const size = entry.first;
    const Work& work = entry.second;
    auto add = [&](const std::string& name, auto fn, auto... args) {
      benchmark::RegisterBenchmark((name + "/" + size).c_str(), fn, work, args...);
    };
    add("effects.blend_half", Ours, Effect::Half);
    add("effects.blend_alpha_0.5", Ours, Effect::Alpha50);
    add("effects.blend_alpha_0.3", Ours, Effect::Alpha03);
    add("effects.add_blend", Ours, Effect::Add);
    add("effects.cross_fade_12", Ours, Effect::CrossFade12);
    add("c_loop.blend_half", CLoop, Effect::Half);
    add("c_loop.blend_alpha_0.5", CLoop, Effect::Alpha50);
    add("c_loop.blend_alpha_0.3", CLoop, Effect::Alpha03);
    add("c_loop.add_blend", CLoop, Effect::Add);
    add("c_loop.cross_fade_12", CLoop, Effect::CrossFade12);
    add("sdl2.alpha_mod_128", Sdl, false, 128);
    add("sdl2.alpha_mod_77", Sdl, false, 77);
    add("sdl2.blend_add", Sdl, true, 255);
#ifdef ZU_HAVE_PIXMAN
    add("pixman.over_solid_50", Pixman, false, 0x8000);
    add("pixman.over_solid_30", Pixman, false, 0x4CCC);
    add("pixman.add", Pixman, true, 0);
#endif
    add("memcpy", Memcpy);
  }
  auto sizes = [](benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(128)->Arg(256); };
  sizes(benchmark::RegisterBenchmark("effects.rotate_zoom_30deg_x2", RotateZoom));
#ifdef ZU_HAVE_SDL2_GFX
  sizes(benchmark::RegisterBenchmark("sdl2_gfx.rotozoom_30deg_x2", Rotozoom, false));
  sizes(benchmark::RegisterBenchmark("sdl2_gfx.rotozoom_blit_30deg_x2", Rotozoom, true));
#endif
#ifdef ZU_HAVE_PIXMAN
  sizes(benchmark::RegisterBenchmark("pixman.nearest_transform_30deg_x2", PixmanRotateZoom));
#endif
  benchmark::RegisterBenchmark("effects.wave", Wave, false)->Arg(150)->Arg(300)->Arg(600);
  benchmark::RegisterBenchmark("effects.row_blits", Wave, true)->Arg(150)->Arg(300)->Arg(600);
  return true;
}();

}  // namespace
