// Decorated text of a Japanese paragraph 600 pixels wide at a 24-pixel cell
// on the 16-bit display: plain (monochrome), plain with a shadow, and
// smoothed (anti-aliased). Beside them the peers: SDL_ttf's wrapped
// rendering of the same text in the same face and size, solid (monochrome),
// shaded and blended (anti-aliased), blitted whole to a 16-bit surface. The
// text length sweeps 100, 200 and 400 characters; the box is tall enough for
// every character to be laid out on both sides.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_display.h"
#include "peer_scene.h"
#include "platform/kernel/cp932.h"
#include "support/prose.h"
#include "text/zuFont.h"

#ifdef ZU_HAVE_SDL2_TTF
#include <SDL.h>
#include <SDL_ttf.h>
#endif

namespace {

constexpr int kLeft = 100, kTop = 20, kBoxW = 600, kBoxH = 560, kCell = 24;

// The first n characters of the paragraph (every one of them two bytes).
std::string Prefix(int n) { return std::string(kProseParagraph, static_cast<std::size_t>(2 * n)); }

void Count(benchmark::State& state) {
  state.counters["chars_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate);
}

// One call as a program makes it, bracket included.
template <int Flags>
void Plain(const char* text) {
  zuFont::BeginText(1, kCell, 0, 0, 0, 0);
  zuFont::SetTextColors(0xFFFFFF, 0x402000, 1);
  zuFont::DrawDecoratedText(kLeft, kTop, kLeft + kBoxW, kTop + kBoxH, text, Flags);
  zuFont::EndText();
}

void Smooth(const char* text) {
  zuFont::BeginSmoothText(1, kCell);
  zuFont::SetTextColors(0xFFFFFF, 0x402000, 1);
  zuFont::DrawSmoothText(kLeft, kTop, kLeft + kBoxW, kTop + kBoxH, text, 0);
  zuFont::EndSmoothText();
}

void Decorated(benchmark::State& state, void (*draw)(const char*)) {
  if (!bench::OpenAt(16)) {
    state.SkipWithError("no display");
    return;
  }
  const std::string text = Prefix(static_cast<int>(state.range(0)));
  draw(text.c_str());
  // Every character laid out, none stopped by the box's bottom: the text
  // ends a line above it.
  if (GlyphRects[0].bottom + 2 * kCell >= kTop + kBoxH) {
    state.SkipWithError("the text reached the box's bottom");
    return;
  }
  int lines = 0;
  for (int k = 1, top = -1; k < GlyphRectCount; ++k)
    if (GlyphRects[k].top != top) top = GlyphRects[k].top, ++lines;
  for (auto _ : state) draw(text.c_str());
  state.counters["lines"] = lines;
  Count(state);
}

BENCHMARK_CAPTURE(Decorated, plain, Plain<0>)->Name("decorated.plain")->Arg(100)->Arg(200)->Arg(400);
BENCHMARK_CAPTURE(Decorated, plain_shadow, Plain<kTextShadow>)
    ->Name("decorated.plain_shadow")
    ->Arg(100)
    ->Arg(200)
    ->Arg(400);
BENCHMARK_CAPTURE(Decorated, smooth, Smooth)->Name("decorated.smooth")->Arg(100)->Arg(200)->Arg(400);

#ifdef ZU_HAVE_SDL2_TTF

// IPA Gothic at the point size whose line height is the 24-pixel cell.
TTF_Font* PeerFont() {
  static TTF_Font* font = [] {
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return static_cast<TTF_Font*>(nullptr);
    const char* file = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    TTF_Font* best = nullptr;
    for (int pt = kCell - 4; pt <= kCell + 4 && !best; ++pt) {
      TTF_Font* f = TTF_OpenFont(file, pt);
      if (f && TTF_FontHeight(f) >= kCell) best = f;
      else if (f) TTF_CloseFont(f);
    }
    if (best) TTF_SetFontHinting(best, TTF_HINTING_NORMAL);
    return best;
  }();
  return font;
}

enum class Peer { Solid, Shaded, Blended };

template <Peer Kind>
void PeerWrapped(benchmark::State& state) {
  TTF_Font* font = PeerFont();
  if (!font) {
    state.SkipWithError("IPA Gothic is not installed");
    return;
  }
  const std::string text = plat::Cp932ToUtf8(Prefix(static_cast<int>(state.range(0))));
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, bench::W, bench::H, 16,
                                                       SDL_PIXELFORMAT_RGB565);
  const SDL_Color white{255, 255, 255, 255}, back{0, 32, 64, 255};
  int lines = 0;
  for (auto _ : state) {
    SDL_Surface* s =
        Kind == Peer::Solid    ? TTF_RenderUTF8_Solid_Wrapped(font, text.c_str(), white, kBoxW)
        : Kind == Peer::Shaded ? TTF_RenderUTF8_Shaded_Wrapped(font, text.c_str(), white, back, kBoxW)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, kBoxW);
    SDL_Rect to{kLeft, kTop, 0, 0};
    SDL_BlitSurface(s, nullptr, screen, &to);
    lines = s->h / TTF_FontLineSkip(font);
    SDL_FreeSurface(s);
  }
  state.counters["lines"] = lines;
  Count(state);
  SDL_FreeSurface(screen);
}

BENCHMARK(PeerWrapped<Peer::Solid>)->Name("sdl_ttf.solid_wrapped")->Arg(100)->Arg(200)->Arg(400);
BENCHMARK(PeerWrapped<Peer::Shaded>)->Name("sdl_ttf.shaded_wrapped")->Arg(100)->Arg(200)->Arg(400);
BENCHMARK(PeerWrapped<Peer::Blended>)
    ->Name("sdl_ttf.blended_wrapped")
    ->Arg(100)
    ->Arg(200)
    ->Arg(400);

#endif

}  // namespace
