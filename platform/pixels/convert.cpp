// Conversions between layouts: nearest-pixel stretches (which may change
// the layout) and the picture for the window in 32-bit XRGB.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pixels/pixel_access.h"
#include "platform/pixels/pixel_loops.h"
#include "platform/pixels/pixel_ops.h"

namespace plat {

using namespace loops;

namespace {

// Colour conversion between layouts, as PixelToColor then ColorToPixel

struct Rgb {
  std::uint32_t r, g, b;
};

// Repeats a channel's top bits in its empty low bits, so 0 stays 0 and the largest value becomes
// 255. A 5-bit 19 gives 152 | 4 = 156; the 2-bit blue of an 8-bit pixel is multiplied by 0x55, so
// 2 gives 170.
template <PixelLayout S>
constexpr Rgb Widen(std::uint32_t p) {
  if constexpr (S == L::Indexed8) {
    std::uint32_t r = (p >> 5) & 7, g = (p >> 2) & 7, b = p & 3;
    return {(r << 5) | (r << 2) | (r >> 1), (g << 5) | (g << 2) | (g >> 1), b * 0x55};
  } else if constexpr (S == L::Rgb555) {
    std::uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return {(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
  } else if constexpr (S == L::Rgb565) {
    std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  } else {
    // The masks drop the top byte of a 32-bit pixel, so it never reaches Narrow.
    return {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
  }
}

// Cuts low bits off without rounding, which undoes Widen exactly: 156 >> 3 is 19 again. The
// channels must be at most 255, or they would spill into their neighbours.
template <PixelLayout D>
inline std::uint32_t Narrow(Rgb c) {
  if constexpr (D == L::Indexed8) return ((c.r >> 5) << 5) | ((c.g >> 5) << 2) | (c.b >> 6);
  if constexpr (D == L::Rgb555) return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
  if constexpr (D == L::Rgb565) return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
  return (c.r << 16) | (c.g << 8) | c.b;
}

template <PixelLayout S, PixelLayout D>
inline std::uint32_t Convert(std::uint32_t p) {
  // An equal layout skips the round trip, which also keeps the bits that Widen would drop, such as
  // the top byte of a 32-bit pixel.
  if constexpr (S == D)
    return p;
  else
    return Narrow<D>(Widen<S>(p));
}

// ---------------------------------------------------------------------------
// Stretch

// Source index of each destination step: index(i) = floor(((2i + 1) * n) /
// (2 * m)) for i counted from the start of d, the pixel under the centre.
// Stepped without division.
struct Sampler {
  long long q, r, stepQ, stepR, den;
  // Here n is the source length, m the destination length and first the step to start at, so a
  // clipped stretch begins in mid-sequence. m must be above zero. For n = 3, m = 5, first = 0, den
  // is 10, q and r start at 0 and 3, and the steps add 0 and 6, which gives the indices 0, 0, 1,
  // 2, 2.
  Sampler(long long n, long long m, long long first) {
    den = 2 * m;
    long long num = (2 * first + 1) * n;
    q = num / den;
    r = num % den;
    stepQ = (2 * n) / den;
    stepR = (2 * n) % den;
  }
  void Next() {
    q += stepQ;
    r += stepR;
    // r stays in [0, den). Both r and stepR are below den before the addition, so one subtraction
    // is enough.
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

// Each thread keeps its own table, so stretches on different threads don't disturb each other and
// repeated calls reuse the memory. It only grows, so entries past the current width are left from
// earlier calls.
std::vector<std::uint32_t>& ColumnTable() {
  thread_local std::vector<std::uint32_t> table;
  return table;
}

template <PixelLayout S, PixelLayout D>
void StretchRows(const PixelBuffer& dst, const RECT& d, const RECT& c, const PixelBuffer& src,
                 const RECT& s, bool keyed, std::uint32_t key) {
  constexpr int SB = BytesPerPixel(S), DB = BytesPerPixel(D);
  const int cw = c.right - c.left;
  std::vector<std::uint32_t>& xs = ColumnTable();
  if (xs.size() < static_cast<std::size_t>(cw)) xs.resize(cw);
  Sampler sx(s.right - s.left, static_cast<long long>(d.right) - d.left,
             static_cast<long long>(c.left) - d.left);
  for (int i = 0; i < cw; ++i, sx.Next()) {
    // Stores byte offsets from the start of the source row, with s.left included, so the row loops
    // need no multiplication per pixel. The same offsets serve all rows.
    xs[i] = static_cast<std::uint32_t>((s.left + sx.q) * SB);
  }
  const std::uint32_t* col = xs.data();
  const std::uint32_t colourBits = ColourBits(S);
  // Key and pixel are both masked, so bits outside the colour can't decide a match. The key is in
  // the source's layout and is compared before the conversion.
  key &= colourBits;

  // Rows that sample the source row of the one above are a copy of it, when
  // nothing under the key shows through.
  const bool canRepeat =
      !keyed && std::abs(static_cast<long long>(dst.pitch)) >= static_cast<long long>(cw) * DB;
  Sampler sy(s.bottom - s.top, static_cast<long long>(d.bottom) - d.top,
             static_cast<long long>(c.top) - d.top);
  // Matches no source row, so the first row is converted and lastRow is set before anything copies
  // from it.
  long long lastSy = -1;
  const std::uint8_t* lastRow = nullptr;
  for (int y = c.top; y < c.bottom; ++y, sy.Next()) {
    std::uint8_t* out = dst.At(c.left, y);
    const long long rowY = s.top + sy.q;
    if (canRepeat && rowY == lastSy) {
      // When a picture is enlarged, neighbouring rows often share a source row. The pitch test in
      // canRepeat keeps the two rows apart, as memcpy requires.
      std::memcpy(out, lastRow, static_cast<std::size_t>(cw) * DB);
      lastRow = out;
      continue;
    }
    const std::uint8_t* in = src.Row(static_cast<int>(rowY));
    if (keyed) {
      for (int i = 0; i < cw; ++i) {
        std::uint32_t p = Load<SB>(in + col[i]);
        // A pixel that matches the key is not written, so the destination shows through.
        if ((p & colourBits) != key) Store<DB>(out + i * DB, Convert<S, D>(p));
      }
    } else {
      for (int i = 0; i < cw; ++i) Store<DB>(out + i * DB, Convert<S, D>(Load<SB>(in + col[i])));
    }
    lastSy = rowY;
    lastRow = out;
  }
}

// The second half of the dispatch: S is fixed by StretchPixels and D is chosen here, so the inner
// loops are compiled for each pair of layouts and don't test the layout per pixel.
template <PixelLayout S>
void StretchFrom(const PixelBuffer& dst, const RECT& d, const RECT& c, const PixelBuffer& src,
                 const RECT& s, bool keyed, std::uint32_t key) {
  switch (dst.layout) {
    case L::Indexed8: StretchRows<S, L::Indexed8>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb555: StretchRows<S, L::Rgb555>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb565: StretchRows<S, L::Rgb565>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb888: StretchRows<S, L::Rgb888>(dst, d, c, src, s, keyed, key); break;
    case L::Xrgb8888: StretchRows<S, L::Xrgb8888>(dst, d, c, src, s, keyed, key); break;
  }
}

// ---------------------------------------------------------------------------
// Conversion for the window

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Built at compile time from the fixed 3-3-2 split in Widen, not from a palette of the surface.
// Entry 0xE0 is full red, 0xFFFF0000.
struct PaletteTable {
  std::uint32_t v[256];
  constexpr PaletteTable() : v() {
    for (std::uint32_t p = 0; p < 256; ++p) {
      Rgb c = Widen<L::Indexed8>(p);
      v[p] = kOpaque | (c.r << 16) | (c.g << 8) | c.b;
    }
  }
};
constexpr PaletteTable kPalette;

template <PixelLayout S>
inline std::uint32_t ToXrgb(std::uint32_t p) {
  if constexpr (S == L::Indexed8) {
    return kPalette.v[p & 0xFF];
  } else {
    Rgb c = Widen<S>(p);
    return kOpaque | (c.r << 16) | (c.g << 8) | c.b;
  }
}

#if defined(__SSE2__)
// Eight 16-bit pixels (5-6-5 or 5-5-5) to eight XRGB pixels. A channel moved
// to the top of its lane and multiplied (high half) by 0x0108 (5 bits) or
// 0x0104 (6 bits) comes out as its bit-replicated 8-bit value.
template <bool k565>
inline void Widen16x8(const std::uint8_t* in, std::uint8_t* out) {
  // Reads 16 bytes and writes 32, so the caller must have eight whole pixels left on both sides.
  // Neither address needs alignment.
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i x5 = _mm_set1_epi16(0x0108);
  __m128i r, g;
  if constexpr (k565) {
    // For a 5-bit 19 the lane holds 19 << 11, and the high half of its product with 0x0108 is 156,
    // the same as Widen gives.
    r = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(0xF800))), x5);
    g = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x07E0)), 5),
                        _mm_set1_epi16(0x0104));
  } else {
    r = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x7C00)), 1), x5);
    g = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 6), x5);
  }
  // The shift by 11 pushes the other channels out of the lane, so blue needs no mask.
  __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), x5);
  // lo holds green and blue, hi holds 0xFF and red. Interleaving them puts hi above lo in each
  // 32-bit pixel; the low unpack yields pixels 0 to 3, the high one 4 to 7.
  __m128i lo = _mm_or_si128(b, _mm_slli_epi16(g, 8));
  __m128i hi = _mm_or_si128(r, _mm_set1_epi16(static_cast<short>(0xFF00)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(lo, hi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(lo, hi));
}
#endif

template <PixelLayout S>
void ConvertRow(std::uint8_t* out, const std::uint8_t* in, int n) {
  constexpr int B = BytesPerPixel(S);
  int i = 0;
#if defined(__SSE2__)
  if constexpr (S == L::Rgb565 || S == L::Rgb555) {
    // Only full groups of eight go through here. With n = 21 it converts 16 pixels and the scalar
    // loop at the end does the other 5.
    for (; i + 8 <= n; i += 8) Widen16x8<S == L::Rgb565>(in + i * 2, out + i * 4);
  } else if constexpr (S == L::Xrgb8888) {
    const __m128i x = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; i + 4 <= n; i += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_or_si128(v, x));
    }
  }
#endif
  // Finishes the remainder, and does whole rows for the layouts without a vector path or when SSE2
  // is absent.
  for (; i < n; ++i) Store<4>(out + i * 4, ToXrgb<S>(Load<B>(in + i * B)));
}

template <PixelLayout S>
void ConvertRect(std::uint8_t* out, int outPitch, const PixelBuffer& src, const RECT& s) {
  constexpr int B = BytesPerPixel(S);
  const int w = s.right - s.left;
  for (int y = s.top; y < s.bottom; ++y) {
    ConvertRow<S>(out + static_cast<std::ptrdiff_t>(y - s.top) * outPitch,
                  src.Row(y) + s.left * B, w);
  }
}

}  // namespace

bool StretchPixels(const PixelBuffer& dst, const RECT& d, const RECT& dclip, const PixelBuffer& src,
                   const RECT& s, bool keyed, std::uint32_t key) {
  // d itself may reach outside dst; only the clip has to lie within it, since nothing is written
  // beyond the clip.
  if (!Inside(s, src) || !Inside(dclip, dst)) return false;
  if (Empty(s) || Empty(d)) return true;
  // Keeps the sampling arithmetic inside 64 bits.
  constexpr long long kMaxSide = 1 << 24;
  if (static_cast<long long>(d.right) - d.left > kMaxSide ||
      static_cast<long long>(d.bottom) - d.top > kMaxSide)
    return false;
  // Only the written area shrinks. Sampling still follows the full d, so a clipped draw shows the
  // same pixels as the matching part of an unclipped one: with d from 0 to 100 and a clip from 40
  // to 60, the columns start at step 40.
  RECT c{std::max(dclip.left, d.left), std::max(dclip.top, d.top),
         std::min(dclip.right, d.right), std::min(dclip.bottom, d.bottom)};
  if (Empty(c)) return true;
  switch (src.layout) {
    case L::Indexed8: StretchFrom<L::Indexed8>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb555: StretchFrom<L::Rgb555>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb565: StretchFrom<L::Rgb565>(dst, d, c, src, s, keyed, key); break;
    case L::Rgb888: StretchFrom<L::Rgb888>(dst, d, c, src, s, keyed, key); break;
    case L::Xrgb8888: StretchFrom<L::Xrgb8888>(dst, d, c, src, s, keyed, key); break;
  }
  return true;
}

bool ConvertToXrgb8888(std::uint32_t* out, int outPitch, const PixelBuffer& src, const RECT& s) {
  if (!Inside(s, src)) return false;
  if (Empty(s)) return true;
  const int w = s.right - s.left, h = s.bottom - s.top;
  // outPitch counts bytes, not pixels. A single row never uses it, so any value passes then; for
  // more rows a negative or too short pitch is refused. An empty s has already succeeded, even
  // with a null out.
  if (out == nullptr || (h > 1 && outPitch < 4LL * w)) return false;
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  switch (src.layout) {
    case L::Indexed8: ConvertRect<L::Indexed8>(o, outPitch, src, s); break;
    case L::Rgb555: ConvertRect<L::Rgb555>(o, outPitch, src, s); break;
    case L::Rgb565: ConvertRect<L::Rgb565>(o, outPitch, src, s); break;
    case L::Rgb888: ConvertRect<L::Rgb888>(o, outPitch, src, s); break;
    case L::Xrgb8888: ConvertRect<L::Xrgb8888>(o, outPitch, src, s); break;
  }
  return true;
}

}  // namespace plat
