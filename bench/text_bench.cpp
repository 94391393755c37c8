// The game's debug lines as the framework draws them: a font made, selected
// and deleted around every TextOutA, 563 short lines a frame. Beside them,
// SDL_ttf drawing the same lines in the same face at the same height: every
// line rendered anew (solid, monochrome), and the two ways of a program that
// renders each distinct string once beforehand (not timed): its solid
// surface blitted keyed over a filled cell, or a ready opaque cell blitted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "peer_scene.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

#ifdef ZU_HAVE_SDL2_TTF
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#endif

namespace {

// Both benchmarks draw the list from bench::MakeDebugLines and report lines_per_s, so their rates
// can be compared. DebugLines goes through the GDI calls into a plain pixel buffer, PeerDebugLines
// through SDL_ttf into an SDL surface, each in a 16-bit and a 32-bit format. Setup stands before
// the state loop and teardown after it, which keeps both out of the timing.
constexpr int kWidth = bench::W;
constexpr int kHeight = bench::H;
using bench::DebugLine;

void DebugLines(benchmark::State& state, plat::PixelLayout layout) {
  const int bytes = plat::BytesPerPixel(layout);
  // The device context draws straight into this buffer, so the vector has to outlive dc.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * bytes, 0x5A);
  HDC dc = plat::NewDeviceContext();
  dc->target = {pixels.data(), kWidth * bytes, kWidth, kHeight, layout};
  const std::vector<DebugLine> lines = bench::MakeDebugLines();

  LOGFONTA debugFont{};
  // A positive height asks GDI for the cell height, the measure DebugFont matches with
  // TTF_FontHeight.
  debugFont.lfHeight = 12;
  debugFont.lfWeight = FW_NORMAL;
  debugFont.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(debugFont.lfFaceName, "標準ゴシック");

  for (auto _ : state) {
    for (const DebugLine& line : lines) {
      HFONT font = CreateFontIndirectA(&debugFont);
      HGDIOBJ previous = SelectObject(dc, font);
      SetTextColor(dc, 0xFFFFFF);
      // COLORREF keeps blue in its high byte: 0x800000 is blue 128, the peer's SDL_MapRGB(0, 0,
      // 128).
      SetBkColor(dc, 0x800000);
      SetBkMode(dc, OPAQUE);
      TextOutA(dc, line.x, line.y, line.text.data(), static_cast<int>(line.text.size()));
      // GDI wants a font out of the context before it is deleted, hence the old one goes back
      // first.
      SelectObject(dc, previous);
      DeleteObject(font);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  // The rate holds only while the list has exactly kLines entries.
  state.counters["lines_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * bench::kLines, benchmark::Counter::kIsRate);
  plat::FreeDeviceContext(dc);
}

BENCHMARK_CAPTURE(DebugLines, rgb565, plat::PixelLayout::Rgb565);
BENCHMARK_CAPTURE(DebugLines, xrgb8888, plat::PixelLayout::Xrgb8888);

#ifdef ZU_HAVE_SDL2_TTF

// IPA Gothic at the smallest point size whose height is the debug style's 12.
TTF_Font* DebugFont() {
  // Runs once, on the first call; a null result is kept too, so every later peer benchmark is
  // skipped without another try.
  static TTF_Font* font = [] {
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return static_cast<TTF_Font*>(nullptr);
    const char* file = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    for (int pt = 4; pt <= 40; ++pt) {
      TTF_Font* f = TTF_OpenFont(file, pt);
      if (!f) return static_cast<TTF_Font*>(nullptr);
      TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
      // Sizes are tried upwards, so the first match is the smallest; it stays open, shared by all
      // the peer runs.
      if (TTF_FontHeight(f) == 12) return f;
      TTF_CloseFont(f);
    }
    return static_cast<TTF_Font*>(nullptr);
  }();
  return font;
}

enum class Cache { None, Solid, Cell };

void PeerDebugLines(benchmark::State& state, Cache Kind, Uint32 format) {
  TTF_Font* font = DebugFont();
  if (!font) {
    state.SkipWithError("IPA Gothic is not installed");
    return;
  }
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
  const SDL_Color white{255, 255, 255, 255};
  // Mapped for the screen's format, and valid for the cells as well because they are created in
  // the same one.
  const Uint32 blue = SDL_MapRGB(screen->format, 0, 0, 128);
  const std::vector<DebugLine> lines = bench::MakeDebugLines();
  // Each distinct string once: its solid surface, and the opaque cell made of it.
  std::map<std::string, SDL_Surface*> solid, cell;
  if (Kind != Cache::None) {
    for (const DebugLine& line : lines) {
      if (solid.count(line.text)) continue;
      SDL_Surface* s = TTF_RenderUTF8_Solid(font, line.text.c_str(), white);
      SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, format);
      SDL_FillRect(c, nullptr, blue);
      // The solid surface is palettised with its background as colour key, so the blue filled
      // before shows around the glyphs.
      SDL_BlitSurface(s, nullptr, c, nullptr);
      SDL_SetSurfaceBlendMode(c, SDL_BLENDMODE_NONE);
      solid[line.text] = s;
      cell[line.text] = c;
    }
  }
  // Surfaces by line position, so the timed loop does no string lookup; equal lines share one
  // surface.
  std::vector<SDL_Surface*> solidOf, cellOf;
  for (const DebugLine& line : lines) {
    solidOf.push_back(Kind != Cache::None ? solid[line.text] : nullptr);
    cellOf.push_back(Kind != Cache::None ? cell[line.text] : nullptr);
  }
  for (auto _ : state) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const DebugLine& line = lines[k];
      SDL_Surface* s = Kind == Cache::None ? TTF_RenderUTF8_Solid(font, line.text.c_str(), white)
                       : Kind == Cache::Solid ? solidOf[k]
                                              : cellOf[k];
      // Built anew for each line, since SDL_BlitSurface writes the clipped rectangle back into it.
      SDL_Rect r{line.x, line.y, s->w, s->h};
      if (Kind != Cache::Cell) SDL_FillRect(screen, &r, blue);
      SDL_BlitSurface(s, nullptr, screen, &r);
      // Only a surface rendered in this pass is freed here; cached ones are needed again in the
      // next iteration.
      if (Kind == Cache::None) SDL_FreeSurface(s);
    }
    benchmark::DoNotOptimize(screen->pixels);
    benchmark::ClobberMemory();
  }
  state.counters["lines_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * bench::kLines, benchmark::Counter::kIsRate);
  // Freed through the maps, which hold each surface once; solidOf and cellOf may repeat a pointer.
  // Without a cache both maps are empty.
  for (auto& [text, surface] : solid) SDL_FreeSurface(surface);
  for (auto& [text, surface] : cell) SDL_FreeSurface(surface);
  SDL_FreeSurface(screen);
}

// The initializer does the registering during static initialization; the value itself carries
// nothing.
const bool kPeersRegistered = [] {
  const std::pair<const char*, Cache> kinds[] = {
      {"sdl_ttf.debug_solid", Cache::None},
      {"sdl_ttf.debug_cached_solid", Cache::Solid},
      {"sdl_ttf.debug_cached_cell", Cache::Cell}};
  // SDL's RGB888 takes 32 bits a pixel with the top byte unused, the counterpart of Xrgb8888.
  const std::pair<const char*, Uint32> formats[] = {{"rgb565", SDL_PIXELFORMAT_RGB565},
                                                    {"xrgb8888", SDL_PIXELFORMAT_RGB888}};
  // Three kinds by two formats give six benchmarks, named like sdl_ttf.debug_solid/rgb565.
  for (const auto& [name, kind] : kinds)
    for (const auto& [format, sdlFormat] : formats)
      benchmark::RegisterBenchmark((std::string(name) + "/" + format).c_str(), PeerDebugLines,
                                   kind, sdlFormat);
  return true;
}();

#endif

}  // namespace
