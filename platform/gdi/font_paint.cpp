// Painting a line of text from a strike's glyph spans into pixels of any
// depth, upright or turned by the font's escapement.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/font_strike.h"

namespace plat {

namespace {

// Long runs (cell backgrounds, underlines, strokes of large glyphs) go
// eight bytes at a time.
template <typename T>
inline void FillWide(T* p, int n, T v) {
  while (n > 0 && (reinterpret_cast<std::uintptr_t>(p) & 7)) *p++ = v, --n;
  // Doubles the filled part until 64 bits are covered: a 16-bit pixel takes two rounds, a 32-bit
  // one takes one.
  std::uint64_t pattern = v;
  for (std::size_t bits = sizeof(T) * 8; bits < 64; bits *= 2) pattern |= pattern << bits;
  for (; n >= int(8 / sizeof(T)); n -= int(8 / sizeof(T)), p += 8 / sizeof(T))
    std::memcpy(p, &pattern, 8);
  while (n-- > 0) *p++ = v;
}

// A run of a glyph's row. Small text has runs of a pixel or two, stored one
// by one; large text (`Long`) has runs that are often worth FillWide.
template <int Bpp, bool Long = false>
inline void FillRun(std::uint8_t* row, int x0, int x1, std::uint32_t v) {
  if constexpr (Bpp == 1) {
    std::memset(row + x0, static_cast<int>(v), static_cast<std::size_t>(x1 - x0));
  } else if constexpr (Bpp == 2 || Bpp == 4) {
    using Pixel = std::conditional_t<Bpp == 2, std::uint16_t, std::uint32_t>;
    auto* p = reinterpret_cast<Pixel*>(row);
    // Sixteen bytes are 8 pixels of two bytes or 4 of four; below that the alignment steps of
    // FillWide would outweigh its gain.
    if (Long && (x1 - x0) * Bpp >= 16) {
      FillWide(p + x0, x1 - x0, static_cast<Pixel>(v));
      return;
    }
    for (int x = x0; x < x1; ++x) p[x] = static_cast<Pixel>(v);
  } else {
    // Three-byte pixels have no integer type of their own, so they are stored byte by byte, lowest
    // byte of the value first.
    std::uint8_t* p = row + x0 * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
}

// Used for rectangles, where runs are usually long, so it goes to FillWide without testing the
// length. One-byte and three-byte pixels have no wide path and fall back to FillRun.
template <int Bpp>
inline void FillLong(std::uint8_t* row, int x0, int x1, std::uint32_t v) {
  if constexpr (Bpp == 2) {
    FillWide(reinterpret_cast<std::uint16_t*>(row) + x0, x1 - x0, static_cast<std::uint16_t>(v));
  } else if constexpr (Bpp == 4) {
    FillWide(reinterpret_cast<std::uint32_t*>(row) + x0, x1 - x0, v);
  } else {
    FillRun<Bpp>(row, x0, x1, v);
  }
}

// The rectangle around what a line wrote, inside the clip.
struct Ink {
  // Right and bottom are exclusive. The rectangle is empty while left >= right, as it is at the
  // start.
  long long left = 0, top = 0, right = 0, bottom = 0;

  void Add(long long l, long long t, long long r, long long b) {
    if (l >= r || t >= b) return;
    // The first rectangle replaces the empty one; a union with it would drag in the point (0, 0).
    if (left >= right) {
      left = l, top = t, right = r, bottom = b;
      return;
    }
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
  }
  // Into the paint's rectangle, when it has one.
  void Report(const TextPaint& p) const {
    if (!p.inked || left >= right) return;
    RECT& r = *p.inked;
    const RECT mine{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                    static_cast<LONG>(bottom)};
    // An empty rectangle from the caller is replaced for the same reason; otherwise it grows, so
    // one rectangle can collect several lines.
    if (r.left >= r.right || r.top >= r.bottom) {
      r = mine;
    } else {
      r = {std::min(r.left, mine.left), std::min(r.top, mine.top), std::max(r.right, mine.right),
           std::max(r.bottom, mine.bottom)};
    }
  }
};

// Fills [x0, x1) x [y0, y1) intersected with the clip; true when not empty.
template <int Bpp>
bool FillClipped(const TextPaint& p, Ink& ink, long long x0, long long y0, long long x1,
                 long long y1, std::uint32_t v) {
  // Coordinates stay 64 bits wide until they are clipped, because a long line can end beyond the
  // range of an int. After this they fit one again.
  x0 = std::max<long long>(x0, p.clip.left);
  y0 = std::max<long long>(y0, p.clip.top);
  x1 = std::min<long long>(x1, p.clip.right);
  y1 = std::min<long long>(y1, p.clip.bottom);
  if (x0 >= x1 || y0 >= y1) return false;
  for (long long y = y0; y < y1; ++y)
    FillLong<Bpp>(p.target.Row(static_cast<int>(y)), static_cast<int>(x0), static_cast<int>(x1), v);
  ink.Add(x0, y0, x1, y1);
  return true;
}

// Walks the text once with a pen, taking each glyph from the strike and painting its spans
// relative to the baseline. The background goes down first and the font's underline last, so
// glyphs cover the one and the other covers the glyphs. All writes stay within the clip, and Ink
// gathers their bounds for one report at the end.
template <int Bpp, bool Long>
bool DrawUpright(const TextPaint& p, const FontInstance& font, int x, int y, std::string_view text,
                 std::span<const std::size_t> marked) {
  const RECT& c = p.clip;
  if (c.left >= c.right || c.top >= c.bottom) return false;
  const int height = font.Height();
  bool drew = false;
  Ink ink;
  // Measuring walks the whole text, so it is done only for the two cases that read the width.
  long long width = -1;
  if (p.opaque || font.underline) {
    width = TextWidth(font, text);
    if (p.opaque)
      drew = FillClipped<Bpp>(p, ink, x, y, x + width, static_cast<long long>(y) + height,
                              p.backPixel);
  }

  FontStrike& strike = *font.strike;
  const long long baseline = static_cast<long long>(y) + font.Ascent();
  // Glyphs reach at most about a cell beyond their pen position.
  const long long stop = static_cast<long long>(c.right) + 2LL * height + 2;
  // Characters left of the clip are still visited, since their advances decide where the visible
  // ones stand.
  long long pen = x;
  std::size_t nextMark = 0;
  for (std::size_t i = 0; i < text.size() && pen < stop;) {
    // Kept because NextCharCode moves i past the character, while the marks refer to its first
    // byte.
    std::size_t at = i;
    const Glyph& g = strike.Get(NextCharCode(text, i));
    long long gx = pen + g.left;
    // Top counts upwards and rows count downwards: y 10, ascent 14 and top 11 put the first row at
    // 13.
    long long gy = baseline - g.top;
    // Three cases: a glyph wholly inside is painted unclipped, one that overlaps an edge is
    // clipped span by span, and one outside only moves the pen.
    if (gx >= c.left && gx + g.width <= c.right && gy >= c.top && gy + g.height <= c.bottom) {
      // Wholly inside: no clipping per span.
      std::uint8_t* origin = p.target.Row(static_cast<int>(gy));
      const int left = static_cast<int>(gx);
      for (const GlyphSpan& s : g.spans)
        FillRun<Bpp, Long>(origin + static_cast<std::ptrdiff_t>(s.y) * p.target.pitch, left + s.x0,
                     left + s.x1, p.textPixel);
      // A glyph without spans, such as a space, writes nothing and must not grow the ink.
      // Otherwise the whole bitmap box is added, which covers the spans without visiting each.
      if (!g.spans.empty()) {
        drew = true;
        ink.Add(gx, gy, gx + g.width, gy + g.height);
      }
    } else if (gx < c.right && gx + g.width > c.left && gy < c.bottom && gy + g.height > c.top) {
      // The boxes may overlap while no set pixel falls inside the clip, so ink is reported only
      // after a span was really written.
      bool some = false;
      for (const GlyphSpan& s : g.spans) {
        long long py = gy + s.y;
        if (py < c.top || py >= c.bottom) continue;
        long long x0 = std::max<long long>(gx + s.x0, c.left);
        long long x1 = std::min<long long>(gx + s.x1, c.right);
        if (x0 >= x1) continue;
        FillRun<Bpp, Long>(p.target.Row(static_cast<int>(py)), static_cast<int>(x0),
                     static_cast<int>(x1), p.textPixel);
        some = true;
      }
      if (some) {
        drew = true;
        ink.Add(std::max<long long>(gx, c.left), std::max<long long>(gy, c.top),
                std::min<long long>(gx + g.width, c.right),
                std::min<long long>(gy + g.height, c.bottom));
      }
    }
    while (nextMark < marked.size() && marked[nextMark] < at) ++nextMark;
    // The marks must be in ascending order, as nextMark only moves forward. An offset in the
    // middle of a double-byte character matches nothing and is skipped at the next character.
    if (nextMark < marked.size() && marked[nextMark] == at) {
      long long top = static_cast<long long>(y) + font.underlineTop;
      // Spans the character's advance from the pen, not its bitmap, so a marked space is
      // underlined too.
      drew |= FillClipped<Bpp>(p, ink, pen, top, pen + g.advance, top + font.underlineRows,
                               p.textPixel);
    }
    pen += g.advance;
  }
  if (font.underline) {
    long long top = static_cast<long long>(y) + font.underlineTop;
    // Uses the width measured for the whole text, so the line does not depend on where the glyph
    // loop stopped.
    drew |= FillClipped<Bpp>(p, ink, x, top, x + width, top + font.underlineRows, p.textPixel);
  }
  ink.Report(p);
  return drew;
}

// From this cell height on, glyph strokes are wide enough for long runs.
constexpr int kLongRunHeight = 24;

// Chooses the pixel size once per line, so the inner loops are compiled for a fixed one. FillRun
// ignores `Long` for one and three bytes, hence a single variant of those.
bool DrawUprightAny(const TextPaint& p, const FontInstance& font, int x, int y,
                    std::string_view text, std::span<const std::size_t> marked) {
  switch (BytesPerPixel(p.target.layout)) {
    case 1: return DrawUpright<1, false>(p, font, x, y, text, marked);
    case 2:
      return font.Height() >= kLongRunHeight ? DrawUpright<2, true>(p, font, x, y, text, marked)
                                             : DrawUpright<2, false>(p, font, x, y, text, marked);
    case 3: return DrawUpright<3, false>(p, font, x, y, text, marked);
    default:
      return font.Height() >= kLongRunHeight ? DrawUpright<4, true>(p, font, x, y, text, marked)
                                             : DrawUpright<4, false>(p, font, x, y, text, marked);
  }
}

// Turned text: the upright line is painted into a mask (1 cell, 2 ink), only
// the part of it that can reach the clip, and every clipped screen pixel
// takes the mask value at its turned-back position.
bool DrawTurned(const TextPaint& p, const FontInstance& font, int x, int y, std::string_view text,
                std::span<const std::size_t> marked) {
  const RECT& c = p.clip;
  if (c.left >= c.right || c.top >= c.bottom) return false;
  double cs, sn;
  // Quarter turns get exact values: std::cos of half pi is a tiny number, not zero, and could push
  // a position across a pixel border when it is floored.
  switch (font.escapement) {
    case 900: cs = 0, sn = 1; break;
    case 1800: cs = -1, sn = 0; break;
    case 2700: cs = 0, sn = -1; break;
    default: {
      double a = font.escapement * (3.14159265358979323846 / 1800.0);
      cs = std::cos(a);
      sn = std::sin(a);
    }
  }
  const long long h = font.Height();
  const long long w = TextWidth(font, text);
  // Upright extent of the line: its cell with a cell's margin for glyphs.
  const double u0 = -double(h), v0 = -double(h), u1 = double(w + h), v1 = double(2 * h);
  // u runs along the text and v down from the cell top, both from (x, y). Screen rows grow
  // downwards, so at 900 the point (u, 0) lands at (x, y - u) and the text climbs.
  auto toScreen = [&](double u, double v, double& sx, double& sy) {
    sx = x + u * cs + v * sn;
    sy = y - u * sn + v * cs;
  };
  // The inverse of toScreen; a change to the signs of one needs the same change in the other.
  auto toText = [&](double sx, double sy, double& u, double& v) {
    u = (sx - x) * cs - (sy - y) * sn;
    v = (sx - x) * sn + (sy - y) * cs;
  };
  // The extremes of a turned rectangle lie at its corners, so four points give its bounds.
  double sx0 = 1e300, sy0 = 1e300, sx1 = -1e300, sy1 = -1e300;
  for (double u : {u0, u1}) {
    for (double v : {v0, v1}) {
      double sx, sy;
      toScreen(u, v, sx, sy);
      sx0 = std::min(sx0, sx), sx1 = std::max(sx1, sx);
      sy0 = std::min(sy0, sy), sy1 = std::max(sy1, sy);
    }
  }
  long long left = std::max<long long>(c.left, static_cast<long long>(std::floor(sx0)));
  long long top = std::max<long long>(c.top, static_cast<long long>(std::floor(sy0)));
  long long right = std::min<long long>(c.right, static_cast<long long>(std::ceil(sx1)) + 1);
  long long bottom = std::min<long long>(c.bottom, static_cast<long long>(std::ceil(sy1)) + 1);
  if (left >= right || top >= bottom) return false;

  // The part of the upright line that those screen pixels can see.
  double mu0 = 1e300, mv0 = 1e300, mu1 = -1e300, mv1 = -1e300;
  // Turning the clipped box back bounds the text it can show. A long line seen through a small
  // clip thus needs only a small mask.
  for (double sx : {double(left), double(right)}) {
    for (double sy : {double(top), double(bottom)}) {
      double u, v;
      toText(sx, sy, u, v);
      mu0 = std::min(mu0, u), mu1 = std::max(mu1, u);
      mv0 = std::min(mv0, v), mv1 = std::max(mv1, v);
    }
  }
  // Limited to the line's own extent, then widened by a cell on each side to absorb rounding.
  long long mLeft = static_cast<long long>(std::floor(std::max(mu0, u0))) - 1;
  long long mTop = static_cast<long long>(std::floor(std::max(mv0, v0))) - 1;
  long long mRight = static_cast<long long>(std::ceil(std::min(mu1, u1))) + 1;
  long long mBottom = static_cast<long long>(std::ceil(std::min(mv1, v1))) + 1;
  long long mw = mRight - mLeft, mh = mBottom - mTop;
  // A mask takes one byte per cell and may hold 67,108,864 of them; a larger one is refused and
  // nothing is painted.
  if (mw <= 0 || mh <= 0 || mw * mh > (64LL << 20)) return false;

  // The mask's origin is handed on as an int.
  if (std::max(std::abs(mLeft), std::abs(mTop)) > INT32_MAX) return false;
  // Static so that its memory is reused from line to line, which relies on drawing from a single
  // thread. The assign below clears what the previous line left.
  static std::vector<std::uint8_t> mask;
  mask.assign(static_cast<std::size_t>(mw * mh), 0);
  TextPaint m;
  // Pitch and width are equal, so rows have no padding and the lookup below can use mv * mw + mu.
  m.target = {mask.data(), static_cast<int>(mw), static_cast<int>(mw), static_cast<int>(mh),
              PixelLayout::Indexed8};
  m.clip = {0, 0, static_cast<LONG>(mw), static_cast<LONG>(mh)};
  m.textPixel = 2;
  m.backPixel = 1;
  m.opaque = p.opaque;
  m.inked = nullptr;
  // Moves the text's origin to cell (-mLeft, -mTop): with mLeft -17 the pen starts at column 17.
  // Underlines and marks are painted into the mask as well and so turn with the glyphs.
  DrawUpright<1, false>(m, font, static_cast<int>(-mLeft), static_cast<int>(-mTop), text, marked);

  // Indexed by the mask value. Entry 0 is never read, because untouched cells are skipped.
  std::uint32_t values[3] = {0, p.backPixel, p.textPixel};
  // Goes over screen pixels and looks each one up in the mask. Placing mask cells on the screen
  // instead would leave holes at slanted angles.
  auto body = [&]<int Bpp>() {
    bool drew = false;
    for (long long sy = top; sy < bottom; ++sy) {
      std::uint8_t* row = p.target.Row(static_cast<int>(sy));
      double u, v;
      // Samples at pixel centres. Each row starts from a fresh conversion, so the rounding errors
      // of the additions below do not build up from row to row.
      toText(left + 0.5, sy + 0.5, u, v);
      // One pixel to the right moves the text position by (cs, sn), which saves a full conversion
      // per pixel.
      for (long long sx = left; sx < right; ++sx, u += cs, v += sn) {
        // Floor is needed because a plain cast rounds towards zero and would put -0.5 in cell 0
        // instead of -1.
        long long mu = static_cast<long long>(std::floor(u)) - mLeft;
        long long mv = static_cast<long long>(std::floor(v)) - mTop;
        if (mu < 0 || mv < 0 || mu >= mw || mv >= mh) continue;
        std::uint8_t k = mask[static_cast<std::size_t>(mv * mw + mu)];
        if (!k) continue;
        FillRun<Bpp>(row, static_cast<int>(sx), static_cast<int>(sx) + 1, values[k]);
        drew = true;
      }
    }
    return drew;
  };
  bool drew;
  switch (BytesPerPixel(p.target.layout)) {
    case 1: drew = body.template operator()<1>(); break;
    case 2: drew = body.template operator()<2>(); break;
    case 3: drew = body.template operator()<3>(); break;
    default: drew = body.template operator()<4>();
  }
  // Reports the whole box that was searched, which covers the written pixels but can be larger
  // than their exact bounds.
  if (drew) {
    Ink ink;
    ink.Add(left, top, right, bottom);
    ink.Report(p);
  }
  return drew;
}

}  // namespace

bool DrawTextLine(const TextPaint& paint, const FontInstance& font, int x, int y,
                  std::string_view text, std::span<const std::size_t> marked) {
  if (!paint.target.data) return false;
  // Upright text is painted straight into the target. Other angles go through the mask, with the
  // escapement already brought into 0 to 3599 by FillInstance.
  if (font.escapement == 0) return DrawUprightAny(paint, font, x, y, text, marked);
  return DrawTurned(paint, font, x, y, text, marked);
}

}  // namespace plat
