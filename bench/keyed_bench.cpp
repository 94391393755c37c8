// Keyed blits and the game's frame, ours and the peers' in the same run on
// the same pictures: the keyed picture swept from 320 x 240 to the whole
// 800 x 600 screen, the 80 keyed sprites, and the frame (clear, background,
// sprites, a 20 x 20 fill). Peers: SDL2 surfaces with an RLE colour key
// (the encoding is made before timing, as SDL makes it on the first blit),
// pixman (no colour key: an a8r8g8b8 copy of the picture, alpha 0 where the
// key is, composited with OVER) and plain C loops, compiled with our flags.
// Names: "<case>/<size>/<format>" for ours, "<peer>.<case>/..." for a peer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "peer_scene.h"
#include "platform/pixels/pixel_ops.h"

#ifdef ZU_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using plat::PixelBuffer;
using plat::PixelLayout;

using bench::H;
using bench::kSprite;
using bench::kSprites;
using bench::W;

struct Size {
  int w, h;
};
// An index into this table is also the index into Scene's keyed, keyedRle, keyedRuns, keyFraction
// and pKeyed, which are filled in this order, and it is the size argument of BlitKey.
constexpr Size kSizes[] = {{320, 240}, {512, 384}, {640, 480}, {800, 600}};

// A picture in an SDL surface, which the peers draw with and whose pixels
// our loops read through a view.
struct Picture {
  SDL_Surface* surface = nullptr;
  // A view of the surface's own pixels, not a copy, so it is valid only while the surface lives.
  PixelBuffer buf;

  Picture(PixelLayout layout, int w, int h) {
    Uint32 format = layout == PixelLayout::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format);
    if (!surface) std::abort();
    buf = {static_cast<std::uint8_t*>(surface->pixels), surface->pitch, w, h, layout};
  }
  ~Picture() { SDL_FreeSurface(surface); }
  // The destructor frees the surface, so a copy would free it twice. This also leaves no implicit
  // move, which is why Scene keeps its keyed pictures behind unique_ptr.
  Picture(const Picture&) = delete;
  RECT All() const { return {0, 0, buf.width, buf.height}; }
  // Counts pitch, not width, so any row padding is included.
  std::size_t Bytes() const { return static_cast<std::size_t>(buf.pitch) * buf.height; }
};

// Paints p, then makes a second surface from the finished pixels and sets key 0 with RLE on that
// one alone. p itself stays unencoded because p.buf reads its pixels directly, and an RLE surface
// has to be locked for that. Returns the fraction PaintKeyed reports.
double PaintKeyedCopy(Picture& p, SDL_Surface*& rle) {
  double fraction = bench::PaintKeyed(p.buf);
  rle = SDL_ConvertSurface(p.surface, p.surface->format, 0);
  SDL_SetColorKey(rle, SDL_TRUE | SDL_RLEACCEL, 0);
  return fraction;
}

// Everything the cases draw with in one pixel layout. All peers draw into the same dst, so each
// case calls Reset before its timed loop.
struct Scene {
  PixelLayout layout;
  Picture dst, bg, previous, sprite;
  std::vector<std::unique_ptr<Picture>> keyed;  // one per size
  std::vector<SDL_Surface*> keyedRle;
  std::vector<plat::OpaqueRuns> keyedRuns;
  std::vector<double> keyFraction;
  SDL_Surface* spriteRle = nullptr;
  plat::OpaqueRuns spriteRuns;
  double spriteKeyFraction = 0;
  POINT at[kSprites];
  std::uint32_t rectColour;
#ifdef ZU_HAVE_PIXMAN
  pixman_image_t *pDst = nullptr, *pBg = nullptr, *pSprite = nullptr;
  std::vector<pixman_image_t*> pKeyed;
  // The pixman images point into these buffers and do not copy them, so the buffers must live as
  // long as pSprite and pKeyed are used.
  std::vector<std::vector<std::uint32_t>> argb;  // the pixman copies' pixels
#endif

  explicit Scene(PixelLayout l)
      : layout(l), dst(l, W, H), bg(l, W, H), previous(l, W, H), sprite(l, kSprite, kSprite) {
    bench::PaintBackground(bg.buf);
    bench::PaintPrevious(previous.buf);
    spriteKeyFraction = bench::PaintSprite(sprite.buf);
    spriteRle = SDL_ConvertSurface(sprite.surface, sprite.surface->format, 0);
    SDL_SetColorKey(spriteRle, SDL_TRUE | SDL_RLEACCEL, 0);
    spriteRuns.Build(sprite.buf, 0, 1);
    for (const Size& s : kSizes) {
      keyed.push_back(std::make_unique<Picture>(l, s.w, s.h));
      SDL_Surface* rle = nullptr;
      keyFraction.push_back(PaintKeyedCopy(*keyed.back(), rle));
      keyedRle.push_back(rle);
      keyedRuns.emplace_back().Build(keyed.back()->buf, 0, 1);
    }
    for (int k = 0; k < kSprites; ++k) at[k] = bench::SpritePosition(k);
    rectColour = plat::ColorToPixel(l, RGB(0xf0, 0x30, 0x10));
    // SDL encodes an RLE surface on its first blit; that is not timed.
    SDL_Rect where{0, 0, 0, 0};
    // SDL takes only x and y from the destination rectangle and writes the clipped result back. At
    // 0, 0 the position does not change, so one rectangle serves all these blits. What they leave
    // in dst is wiped by the Reset calls below.
    SDL_BlitSurface(spriteRle, nullptr, dst.surface, &where);
    for (SDL_Surface* s : keyedRle) SDL_BlitSurface(s, nullptr, dst.surface, &where);
    // SDL sets this flag on the surface when it has encoded it. Without the check a plain keyed
    // blit could be timed under the RLE name.
    if (!(spriteRle->flags & SDL_RLEACCEL)) std::abort();
    // Both sides draw the same pixels.
    for (std::size_t i = 0; i < keyed.size(); ++i) {
      if (!(keyedRle[i]->flags & SDL_RLEACCEL)) std::abort();
      std::vector<std::uint8_t> theirs(dst.Bytes());
      // Both sides start from the same previous frame, so a pixel that one side draws and the
      // other skips as key shows up in the comparison. The comparison covers the whole of dst,
      // which also catches a write outside the picture.
      Reset();
      SDL_BlitSurface(keyedRle[i], nullptr, dst.surface, &where);
      std::memcpy(theirs.data(), dst.buf.data, theirs.size());
      Reset();
      plat::CopyPixelsKeyed(dst.buf, 0, 0, keyed[i]->buf, keyed[i]->All(), 0, &keyedRuns[i]);
      if (std::memcmp(theirs.data(), dst.buf.data, theirs.size()) != 0) std::abort();
    }
#ifdef ZU_HAVE_PIXMAN
    const pixman_format_code_t f = l == PixelLayout::Rgb565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
    // The image shares the picture's memory, so pixman draws into the same dst that Reset
    // restores.
    auto wrap = [f](const Picture& p) {
      return pixman_image_create_bits(f, p.buf.width, p.buf.height,
                                      reinterpret_cast<std::uint32_t*>(p.buf.data), p.buf.pitch);
    };
    pDst = wrap(dst);
    pBg = wrap(bg);
    // Room for five buffers, the sprite and the four sizes, so the outer vector does not
    // reallocate while Argb adds to it.
    argb.reserve(keyed.size() + 1);
    pSprite = Argb(sprite);
    for (const auto& k : keyed) pKeyed.push_back(Argb(*k));
#endif
  }

#ifdef ZU_HAVE_PIXMAN
  // An a8r8g8b8 copy: alpha 0 where the key is, opaque elsewhere.
  pixman_image_t* Argb(const Picture& p) {
    std::vector<std::uint32_t>& px = argb.emplace_back(
        static_cast<std::size_t>(p.buf.width) * p.buf.height);
    for (int y = 0; y < p.buf.height; ++y)
      for (int x = 0; x < p.buf.width; ++x) {
        std::uint32_t v = plat::ReadPixel(p.buf, x, y);
        COLORREF c = plat::PixelToColor(p.buf.layout, v);
        // The key test is on the raw pixel, as in CKeyed. A COLORREF holds red in its low byte, so
        // the channels are put in order again: RGB(0xf0, 0x30, 0x10) becomes 0xFFF03010. OVER
        // expects premultiplied colour, which holds here because a pixel is either all zero or
        // fully opaque.
        px[static_cast<std::size_t>(y) * p.buf.width + x] =
            v == 0 ? 0 : 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
      }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.buf.width, p.buf.height, px.data(),
                                    p.buf.width * 4);
  }
#endif

  // One memcpy is enough because dst and previous have the same layout and size, and so the same
  // pitch.
  void Reset() { std::memcpy(dst.buf.data, previous.buf.data, dst.Bytes()); }
};

// The first call builds both scenes, whichever layout it asks for. The cases call this before
// their timed loop, so the painting and encoding are not measured, and later runs reuse the
// scenes.
Scene& SceneFor(PixelLayout layout) {
  static Scene s565(PixelLayout::Rgb565);
  static Scene s8888(PixelLayout::Xrgb8888);
  return layout == PixelLayout::Rgb565 ? s565 : s8888;
}

// The peers' plain C loops, written the obvious way.
template <typename P>
void CKeyed(const PixelBuffer& src, const PixelBuffer& dst, int dx, int dy) {
  for (int y = 0; y < src.height; ++y) {
    const P* s = reinterpret_cast<const P*>(src.Row(y));
    // dx is added after the cast, so it counts pixels, not bytes. Nothing is clipped: the source
    // must fit inside dst at dx, dy.
    P* d = reinterpret_cast<P*>(dst.Row(dy + y)) + dx;
    for (int x = 0; x < src.width; ++x)
      if (s[x] != 0) d[x] = s[x];
  }
}

// Picks the pixel type at run time. A call without a template argument lands here, since P cannot
// be deduced from the parameters.
void CKeyed(const PixelBuffer& src, const PixelBuffer& dst, int dx, int dy) {
  if (src.layout == PixelLayout::Rgb565)
    CKeyed<std::uint16_t>(src, dst, dx, dy);
  else
    CKeyed<std::uint32_t>(src, dst, dx, dy);
}

template <typename P>
void CFill(const PixelBuffer& dst, int x0, int y0, int w, int h, std::uint32_t v) {
  for (int y = y0; y < y0 + h; ++y) {
    P* d = reinterpret_cast<P*>(dst.Row(y)) + x0;
    for (int x = 0; x < w; ++x) d[x] = static_cast<P>(v);
  }
}

// CLoop has no case label of its own in the switches below; it is what their default branch draws.
enum class Who { Ours, SdlRle, Pixman, CLoop };

// pixels is the count for one iteration, keyed pixels included: 320 x 240 gives 76800 whatever the
// key fraction is.
void Finish(benchmark::State& state, std::int64_t pixels, double keyFraction) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["key_fraction"] = keyFraction;
}

void BlitKey(benchmark::State& state, PixelLayout l, int size, Who who) {
  Scene& s = SceneFor(l);
  // Done once, not per iteration: later rounds draw the same pixels over themselves.
  s.Reset();
  const Picture& k = *s.keyed[size];
  const RECT all = k.All();
  for (auto _ : state) {
    switch (who) {
      case Who::Ours:
        plat::CopyPixelsKeyed(s.dst.buf, 0, 0, k.buf, all, 0, &s.keyedRuns[size]);
        break;
      case Who::SdlRle: {
        SDL_Rect where{0, 0, 0, 0};
        SDL_BlitSurface(s.keyedRle[size], nullptr, s.dst.surface, &where);
        break;
      }
#ifdef ZU_HAVE_PIXMAN
      case Who::Pixman:
        pixman_image_composite32(PIXMAN_OP_OVER, s.pKeyed[size], nullptr, s.pDst, 0, 0, 0, 0, 0,
                                 0, all.right, all.bottom);
        break;
#endif
      default: CKeyed(k.buf, s.dst.buf, 0, 0); break;
    }
    // Makes the compiler treat the written pixels as read, so it cannot drop stores that the next
    // round repeats.
    benchmark::ClobberMemory();
  }
  Finish(state, std::int64_t{all.right} * all.bottom, s.keyFraction[size]);
}

void DrawSprites(Scene& s, Who who) {
  for (const POINT& p : s.at) {
    switch (who) {
      case Who::Ours:
        plat::CopyPixelsKeyed(s.dst.buf, p.x, p.y, s.sprite.buf, s.sprite.All(), 0, &s.spriteRuns);
        break;
      case Who::SdlRle: {
        // Made anew for each sprite, because SDL writes the clipped rectangle back into it.
        SDL_Rect where{p.x, p.y, 0, 0};
        SDL_BlitSurface(s.spriteRle, nullptr, s.dst.surface, &where);
        break;
      }
#ifdef ZU_HAVE_PIXMAN
      case Who::Pixman:
        pixman_image_composite32(PIXMAN_OP_OVER, s.pSprite, nullptr, s.pDst, 0, 0, 0, 0, p.x, p.y,
                                 kSprite, kSprite);
        break;
#endif
      default: CKeyed(s.sprite.buf, s.dst.buf, p.x, p.y); break;
    }
  }
}

void Sprites(benchmark::State& state, PixelLayout l, Who who) {
  Scene& s = SceneFor(l);
  s.Reset();
  for (auto _ : state) {
    DrawSprites(s, who);
    benchmark::ClobberMemory();
  }
  Finish(state, std::int64_t{kSprites} * kSprite * kSprite, s.spriteKeyFraction);
}

// Clear, background, 80 sprites, a 20 x 20 rectangle.
void GameFrame(benchmark::State& state, PixelLayout l, Who who) {
  Scene& s = SceneFor(l);
  s.Reset();
  // The same 20 x 20 square twice: RECT holds exclusive right and bottom edges (410 - 390 = 20),
  // while SDL_Rect holds a width and height.
  const RECT all{0, 0, W, H}, rect{390, 290, 410, 310};
  SDL_Rect sdlRect{390, 290, 20, 20};
  for (auto _ : state) {
    switch (who) {
      case Who::Ours:
        // The background covers every cleared pixel, but the clear is part of the frame being
        // measured and is counted in its pixels.
        plat::FillPixels(s.dst.buf, all, 0);
        plat::CopyPixels(s.dst.buf, 0, 0, s.bg.buf, all);
        DrawSprites(s, who);
        plat::FillPixels(s.dst.buf, rect, s.rectColour);
        break;
      case Who::SdlRle: {
        SDL_FillRect(s.dst.surface, nullptr, 0);
        SDL_Rect where{0, 0, 0, 0};
        SDL_BlitSurface(s.bg.surface, nullptr, s.dst.surface, &where);
        DrawSprites(s, who);
        SDL_FillRect(s.dst.surface, &sdlRect, s.rectColour);
        break;
      }
#ifdef ZU_HAVE_PIXMAN
      case Who::Pixman: {
        auto* bits = reinterpret_cast<std::uint32_t*>(s.dst.buf.data);
        // pixman_fill takes its stride in 32-bit words, not bytes or pixels: a 565 row of 1600
        // bytes gives 400, with bpp 16.
        const int stride = s.dst.buf.pitch / 4, bpp = plat::BytesPerPixel(l) * 8;
        pixman_fill(bits, stride, bpp, 0, 0, W, H, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, s.pBg, nullptr, s.pDst, 0, 0, 0, 0, 0, 0, W, H);
        DrawSprites(s, who);
        pixman_fill(bits, stride, bpp, 390, 290, 20, 20, s.rectColour);
        break;
      }
#endif
      default:
        std::memset(s.dst.buf.data, 0, s.dst.Bytes());
        for (int y = 0; y < H; ++y)
          std::memcpy(s.dst.buf.Row(y), s.bg.buf.Row(y),
                      static_cast<std::size_t>(W) * plat::BytesPerPixel(l));
        DrawSprites(s, who);
        if (l == PixelLayout::Rgb565)
          CFill<std::uint16_t>(s.dst.buf, 390, 290, 20, 20, s.rectColour);
        else
          CFill<std::uint32_t>(s.dst.buf, 390, 290, 20, 20, s.rectColour);
        break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  // Pixels written or tested per frame: 480000 for the clear, 480000 for the background, 80 x 40 x
  // 40 = 128000 for the sprites and 400 for the rectangle. Change it together with the frame's
  // steps.
  state.SetItemsProcessed(state.iterations() * 1088400);
}

// The lambda runs during static initialisation, so the cases are registered before main starts.
// The bool exists only to give it something to initialise.
const bool registered = [] {
  struct Peer {
    const char* prefix;
    Who who;
  };
  const Peer peers[] = {
    {"", Who::Ours},
    {"sdl2_rle.", Who::SdlRle},
#ifdef ZU_HAVE_PIXMAN
    {"pixman.", Who::Pixman},
#endif
    {"c_loop.", Who::CLoop},
  };
  // Each layout and peer gets four blit sizes, the sprites and the frame, six cases in all, with
  // names such as "sdl2_rle.blit_key/320x240/rgb565".
  for (PixelLayout l : {PixelLayout::Rgb565, PixelLayout::Xrgb8888}) {
    const std::string f = l == PixelLayout::Rgb565 ? "rgb565" : "xrgb8888";
    for (const Peer& p : peers) {
      const std::string pre = p.prefix;
      for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) {
        const std::string size = std::to_string(kSizes[i].w) + "x" + std::to_string(kSizes[i].h);
        benchmark::RegisterBenchmark((pre + "blit_key/" + size + "/" + f).c_str(), BlitKey, l, i,
                                     p.who);
      }
      benchmark::RegisterBenchmark((pre + "sprites_key_80x40x40/" + f).c_str(), Sprites, l, p.who);
      benchmark::RegisterBenchmark((pre + "game_frame/" + f).c_str(), GameFrame, l, p.who);
    }
  }
  return true;
}();

}  // namespace
