/*
 * Copies, keys, fills, stretches and converts rectangles of pixels in five layouts. The public
 * functions at the end check the rectangles first and then pick a template built for the pixel
 * size or layout, so the inner loops test neither bounds nor layout. A keyed copy has two routes
 * to the same result: testing the source pixels as it goes, or copying the opaque spans that
 * OpaqueRuns::Build recorded earlier, provided Fits accepts them. Stretching takes the source
 * pixel under each destination centre and converts between differing layouts through 8-bit
 * channels. False means the arguments were refused; an empty rectangle counts as success.
 */
#include "platform/pixels/pixel_ops.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pixels/pixel_access.h"

namespace plat {

namespace {

using L = PixelLayout;

// The bits of a pixel that carry colour; the key compares only these.
constexpr std::uint32_t ColourBits(PixelLayout layout) {
  // The top bit of a 5-5-5 pixel and the top byte of a 32-bit one are left out, so the 5-5-5
  // values 0x8000 and 0x0000 both match a key of 0.
  switch (layout) {
    case L::Indexed8: return 0xFF;
    case L::Rgb555: return 0x7FFF;
    case L::Rgb565: return 0xFFFF;
    case L::Rgb888:
    case L::Xrgb8888: return 0xFFFFFF;
  }
  return 0xFFFFFFFF;
}

// Mask for a value of bpp bytes: 2 gives 0xFFFF and 3 gives 0xFFFFFF. Four bytes need their own
// case because shifting a 32-bit value by 32 is undefined.
constexpr std::uint32_t ValueBits(int bpp) {
  return bpp >= 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
}

// Accepts a rectangle of zero width or height, even in a buffer without data, but refuses one
// whose edges are reversed. Callers rely on this when they subtract the edges to get sizes that
// cannot be negative.
bool Inside(const RECT& r, const PixelBuffer& b) {
  if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right > b.width ||
      r.bottom > b.height)
    return false;
  return b.data != nullptr || r.left == r.right || r.top == r.bottom;
}

// Unlike Inside, this takes reversed edges as well and treats them as nothing to draw.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The rectangle of size w x h at (x, y), refused when it would leave the
// buffer (computed wide so that huge offsets cannot wrap).
bool PlacedInside(const PixelBuffer& b, long long x, long long y, long long w, long long h) {
  if (x < 0 || y < 0 || x + w > b.width || y + h > b.height) return false;
  return b.data != nullptr || w == 0 || h == 0;
}

// 16 and 32 bytes as one value: the units of the span copies. The keyed
// copy is built twice, in 16-byte units for any x86-64 and in 32-byte units
// for processors with AVX2, and picks one at run time.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes32 __attribute__((vector_size(32)));

#if defined(__x86_64__) || defined(__i386__)
#define ZU_X86 1
#endif

bool HasAvx2() {
#if defined(ZU_X86)
  // The processor is asked once, on the first call; later calls read the stored answer.
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

// Moves one unit through a local value. The memcpy calls permit any alignment and any pointer
// type, which a dereferenced V pointer would not.
template <class V>
[[gnu::always_inline]] inline void Move(std::uint8_t* d, const std::uint8_t* s) {
  V v;
  std::memcpy(&v, s, sizeof v);
  std::memcpy(d, &v, sizeof v);
}

// Copies n bytes without a library call: spans of a keyed blit are short and
// many, and the call would cost more than the copy. Lengths fall in a few
// classes, each done by moves of V from both ends that may overlap in the
// middle, so that the branches stay few. Every access stays inside
// [d, d + n) and [s, s + n).
template <class V>
[[gnu::always_inline]] inline void CopyBytes(std::uint8_t* d, const std::uint8_t* s,
                                             std::size_t n) {
  constexpr std::size_t K = sizeof(V);
  // With 16-byte units, 16 to 32 bytes take two moves, up to 64 take four, up to 1024 take the
  // loop, and anything longer goes to memcpy, where the cost of a call no longer matters.
  if (n >= K) {
    if (n <= 2 * K) {
      V a, b;
      std::memcpy(&a, s, K);
      std::memcpy(&b, s + n - K, K);
      std::memcpy(d, &a, K);
      std::memcpy(d + n - K, &b, K);
    } else if (n <= 4 * K) {
      V a, b, c, e;
      std::memcpy(&a, s, K);
      std::memcpy(&b, s + K, K);
      std::memcpy(&c, s + n - 2 * K, K);
      std::memcpy(&e, s + n - K, K);
      std::memcpy(d, &a, K);
      std::memcpy(d + K, &b, K);
      std::memcpy(d + n - 2 * K, &c, K);
      std::memcpy(d + n - K, &e, K);
    } else if (n <= 64 * K) {
      // The test is strict so that one to four units remain for the tail. With 16-byte units and n
      // = 70, the loop copies bytes 0 to 63 once, and the four closing moves cover bytes 6 to 69.
      for (std::size_t i = 0; i + 4 * K < n; i += 4 * K) {
        Move<V>(d + i, s + i);
        Move<V>(d + i + K, s + i + K);
        Move<V>(d + i + 2 * K, s + i + 2 * K);
        Move<V>(d + i + 3 * K, s + i + 3 * K);
      }
      // The last four units, overlapping what the loop did.
      Move<V>(d + n - 4 * K, s + n - 4 * K);
      Move<V>(d + n - 3 * K, s + n - 3 * K);
      Move<V>(d + n - 2 * K, s + n - 2 * K);
      Move<V>(d + n - K, s + n - K);
    } else {
      std::memcpy(d, s, n);
    }
    return;
  }
  // Two overlapping moves cover any length between one and two words.
  if (K > 16 && n >= 16) {
    Bytes16 a, b;
    std::memcpy(&a, s, 16);
    std::memcpy(&b, s + n - 16, 16);
    std::memcpy(d, &a, 16);
    std::memcpy(d + n - 16, &b, 16);
  } else if (n >= 8) {
    // For 11 bytes the two moves cover bytes 0 to 7 and 3 to 10. Both loads come before either
    // store, as in the other short cases.
    std::uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, s, 2);
    std::memcpy(&b, s + n - 2, 2);
    std::memcpy(d, &a, 2);
    std::memcpy(d + n - 2, &b, 2);
  } else if (n == 1) {
    d[0] = s[0];
  }
}

// ---------------------------------------------------------------------------
// Fill

// A run of 32-bit values through the C library's wide fill, which picks
// the widest stores the processor has.
inline void Fill32(std::uint8_t* p, std::size_t n, std::uint32_t v) {
  if constexpr (sizeof(wchar_t) == 4) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), n);
  } else {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(p + 4 * i, &v, 4);
  }
}

// Fills n pixels with v, using 32-bit stores where the address permits. The value must have no
// bits above its B bytes, since the two-byte case doubles it by shifting and combining.
template <int B>
void FillRow(std::uint8_t* p, std::size_t n, std::uint32_t v) {
  const auto addr = reinterpret_cast<std::uintptr_t>(p);
  if constexpr (B == 4) {
    if (addr % 4 == 0) return Fill32(p, n, v);
  } else if constexpr (B == 2) {
    if (addr % 2 == 0) {
      // A row that starts halfway through a 32-bit word gets one single pixel first, because the
      // wide fill needs addresses divisible by four. With n = 6 at such an address, one pixel is
      // stored alone, then two pairs, then the odd last pixel.
      if (addr % 4 != 0 && n > 0) {
        Store<2>(p, v);
        p += 2;
        --n;
      }
      Fill32(p, n / 2, v | (v << 16));
      if (n % 2 != 0) Store<2>(p + 2 * (n - 1), v);
      return;
    }
  }
  // Rows at odd addresses.
  for (std::size_t i = 0; i < n; ++i) Store<B>(p + i * B, v);
}

template <int B>
void FillRect(std::uint8_t* first, int pitch, int w, int h, std::uint32_t v) {
  // A value whose bytes are all equal, such as 0x0000 or 0x7B7B, can be filled by memset, which
  // has no alignment demands. One-byte pixels take that way every time.
  bool sameBytes = true;
  for (int i = 1; i < B; ++i) sameBytes &= ((v >> (8 * i)) & 0xFF) == (v & 0xFF);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * B;
  // A contiguous block is one long row.
  if (pitch == static_cast<int>(rowBytes)) {
    if (sameBytes)
      std::memset(first, static_cast<int>(v & 0xFF), rowBytes * h);
    else
      FillRow<B>(first, static_cast<std::size_t>(w) * h, v);
    return;
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * pitch;
    if (sameBytes)
      std::memset(row, static_cast<int>(v & 0xFF), rowBytes);
    else
      FillRow<B>(row, static_cast<std::size_t>(w), v);
  }
}

// ---------------------------------------------------------------------------
// Keyed copy

#if defined(__SSE2__)
template <int B>
inline __m128i Splat(std::uint32_t v) {
  if constexpr (B == 1) return _mm_set1_epi8(static_cast<char>(v));
  if constexpr (B == 2) return _mm_set1_epi16(static_cast<short>(v));
  return _mm_set1_epi32(static_cast<int>(v));
}

template <int B>
inline __m128i Equal(__m128i a, __m128i b) {
  if constexpr (B == 1) return _mm_cmpeq_epi8(a, b);
  if constexpr (B == 2) return _mm_cmpeq_epi16(a, b);
  return _mm_cmpeq_epi32(a, b);
}

// Key lanes of 16 source bytes as a byte mask (B bits per pixel).
template <int B>
inline unsigned KeyMask(const std::uint8_t* s, __m128i colourBits, __m128i key) {
  __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), colourBits);
  return static_cast<unsigned>(_mm_movemask_epi8(Equal<B>(v, key)));
}
#endif

// One row of a keyed copy without runs: each 16-byte group is copied whole,
// skipped or blended by its key mask. Rewriting a pixel with the result it
// already has is harmless, so the last group may overlap the one before.
template <int B>
void KeyedRow(std::uint8_t* d, const std::uint8_t* s, int n, std::uint32_t key,
              std::uint32_t colourBits) {
  // The key arrives already masked with colourBits; a key with other bits set would match no
  // pixel.
  int i = 0;
#if defined(__SSE2__)
  // Three-byte pixels do not divide 16 bytes evenly, so they have no lanes to compare and go to
  // the loop at the end.
  if constexpr (B != 3) {
    const int bytes = n * B;
    if (bytes >= 16) {
      const __m128i k = Splat<B>(key), cb = Splat<B>(colourBits);
      // The last step is shortened so that the group ends exactly at the row's end. Ten two-byte
      // pixels are 20 bytes, handled as groups at 0 and 4. Both 16 and the row length are
      // multiples of B, so a group never starts inside a pixel.
      for (int at = 0;;) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        __m128i m = Equal<B>(_mm_and_si128(v, cb), k);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m));
        // A mask of 0 means no pixel is the key, and the destination need not be read. A mask of
        // 0xFFFF means all of them are, and nothing is written. Mixed groups take the old
        // destination where m is set and the source elsewhere.
        if (mask == 0) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), v);
        } else if (mask != 0xFFFF) {
          __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at),
                           _mm_or_si128(_mm_andnot_si128(m, v), _mm_and_si128(m, o)));
        }
        if (at + 16 == bytes) break;
        at = std::min(at + 16, bytes - 16);
      }
      return;
    }
  }
#endif
  // Handles three-byte pixels, rows shorter than 16 bytes and builds without SSE2. The test uses
  // only the colour bits, but the pixel is stored with all its bits.
  for (; i < n; ++i) {
    std::uint32_t v = Load<B>(s + i * B);
    if ((v & colourBits) != key) Store<B>(d + i * B, v);
  }
}

template <int B>
void KeyedBySelection(std::uint8_t* d, int dpitch, const std::uint8_t* s, int spitch, int w,
                      int h, std::uint32_t key, std::uint32_t colourBits) {
  for (int y = 0; y < h; ++y) {
    KeyedRow<B>(d + static_cast<std::ptrdiff_t>(y) * dpitch,
                s + static_cast<std::ptrdiff_t>(y) * spitch, w, key, colourBits);
  }
}

// First span (as a pair pointer) whose end lies past x.
inline const std::uint16_t* FirstSpanEndingAfter(const std::uint16_t* b, const std::uint16_t* e,
                                                 int x) {
  // A binary search over pairs, not single values. It works because the spans of a row are in
  // ascending order and do not touch, so their ends ascend too. When no span ends after x, the
  // result is e.
  std::ptrdiff_t lo = 0, hi = (e - b) / 2;
  while (lo < hi) {
    std::ptrdiff_t mid = (lo + hi) / 2;
    if (b[2 * mid + 1] <= x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return b + 2 * lo;
}

// The runs as plain pointers: rows of spans are stored one after another.
struct RunsView {
  // Pairs of start and end columns, the end being one past the last opaque pixel.
  const std::uint16_t* spans;
  // Offsets into spans counted in single 16-bit values, so a row with three spans advances the
  // offset by six. There is one more offset than there are rows.
  const std::uint32_t* rowStart;
};

// Copies the spans of the rows in s, cut to its columns. Here d is the destination of the pixel at
// (s.left, s.top), so a span's destination offset is measured from s.left while its source offset
// is measured from column 0.
template <int B, class V>
[[gnu::always_inline]] inline void KeyedByRuns(RunsView runs, std::uint8_t* d,
                                               std::ptrdiff_t dpitch, const PixelBuffer& src,
                                               const RECT& s) {
  const int left = s.left, right = s.right;
  const std::ptrdiff_t spitch = src.pitch;
  const std::uint8_t* srow = src.Row(s.top);
  const std::uint16_t* sp = runs.spans + runs.rowStart[s.top];
  // With whole rows no span needs cutting. The pointer sp also runs on from one row to the next
  // without being looked up again, because the end of a row's spans is the start of the next
  // row's.
  if (left == 0 && right == src.width) {
    for (int y = s.top; y < s.bottom; ++y, srow += spitch, d += dpitch) {
      const std::uint16_t* se = runs.spans + runs.rowStart[y + 1];
      for (; sp != se; sp += 2) {
        const std::size_t a = sp[0] * B;
        CopyBytes<V>(d + a, srow + a, sp[1] * B - a);
      }
    }
    return;
  }
  for (int y = s.top; y < s.bottom; ++y, srow += spitch, d += dpitch) {
    const std::uint16_t* se = runs.spans + runs.rowStart[y + 1];
    // More than four spans (eight values) are searched for the first one that matters; for fewer,
    // stepping through them is enough, and the loop below skips those that end before the
    // rectangle.
    const std::uint16_t* p = se - sp > 8 ? FirstSpanEndingAfter(sp, se, left) : sp;
    sp = se;
    for (; p != se; p += 2) {
      int a = p[0], b = p[1];
      // Spans ascend, so once one starts at or beyond the right edge, the rest of the row does
      // too.
      if (a >= right) break;
      if (b <= left) continue;
      // Cuts the span to the rectangle. For columns 10 to 20, a span of 5 to 12 becomes 10 to 12
      // and lands at destination column 0.
      a = std::max(a, left);
      b = std::min(b, right);
      CopyBytes<V>(d + (a - left) * B, srow + a * B, static_cast<std::size_t>(b - a) * B);
    }
  }
}

template <class V>
[[gnu::always_inline]] inline void CopyRunsIn(int bpp, RunsView runs, std::uint8_t* d,
                                              std::ptrdiff_t dpitch, const PixelBuffer& src,
                                              const RECT& s) {
  switch (bpp) {
    case 1: KeyedByRuns<1, V>(runs, d, dpitch, src, s); break;
    case 2: KeyedByRuns<2, V>(runs, d, dpitch, src, s); break;
    case 3: KeyedByRuns<3, V>(runs, d, dpitch, src, s); break;
    default: KeyedByRuns<4, V>(runs, d, dpitch, src, s); break;
  }
}

void CopyRuns16(int bpp, RunsView runs, std::uint8_t* d, std::ptrdiff_t dpitch,
                const PixelBuffer& src, const RECT& s) {
  CopyRunsIn<Bytes16>(bpp, runs, d, dpitch, src, s);
}

#if defined(ZU_X86)
// The attribute lets the compiler use AVX2 instructions in this function and in the templates
// forced inline into it. It may only be called once HasAvx2 has answered yes, as other processors
// would stop on an illegal instruction.
[[gnu::target("avx2")]] void CopyRuns32(int bpp, RunsView runs, std::uint8_t* d,
                                         std::ptrdiff_t dpitch, const PixelBuffer& src,
                                         const RECT& s) {
  CopyRunsIn<Bytes32>(bpp, runs, d, dpitch, src, s);
}
#endif

void CopyRuns(int bpp, RunsView runs, std::uint8_t* d, std::ptrdiff_t dpitch,
              const PixelBuffer& src, const RECT& s) {
#if defined(ZU_X86)
  if (HasAvx2()) return CopyRuns32(bpp, runs, d, dpitch, src, s);
#endif
  CopyRuns16(bpp, runs, d, dpitch, src, s);
}

// Next x at or after `from` whose key test equals `wantKey`, or w.
template <int B>
inline int NextWhere(const std::uint8_t* row, int from, int w, std::uint32_t key,
                     std::uint32_t colourBits, bool wantKey) {
  int x = from;
#if defined(__SSE2__)
  if constexpr (B != 3) {
    const __m128i k = Splat<B>(key), cb = Splat<B>(colourBits);
    constexpr int kPer = 16 / B;
    // Only whole groups that end within the row are loaded, so nothing past column w is read; the
    // remaining pixels are tested singly below.
    for (; x + kPer <= w; x += kPer) {
      unsigned m = KeyMask<B>(row + x * B, cb, k);
      // The mask marks key pixels. To look for opaque ones it is inverted and cut to 16 bits, as
      // the inversion also sets the upper half.
      if (!wantKey) m = ~m & 0xFFFF;
      // Each pixel owns B bits of the mask, so the lowest set bit divided by B is the pixel's
      // place in the group. With two-byte pixels, a mask of 0x00F0 has its lowest bit at 4, which
      // is pixel 2.
      if (m != 0) return x + std::countr_zero(m) / B;
    }
  }
#endif
  for (; x < w; ++x) {
    if (((Load<B>(row + x * B) & colourBits) == key) == wantKey) return x;
  }
  return w;
}

// Alternates between searching for the next opaque pixel and for the next key pixel. A row of five
// pixels with the key at columns 0 and 3 yields the pairs (1, 3) and (4, 5). A row made up of the
// key yields none, so its start equals that of the next row.
template <int B>
void BuildRuns(const PixelBuffer& src, std::uint32_t key, std::uint32_t colourBits,
               std::vector<std::uint32_t>& rowStart, std::vector<std::uint16_t>& spans) {
  for (int y = 0; y < src.height; ++y) {
    rowStart[y] = static_cast<std::uint32_t>(spans.size());
    const std::uint8_t* row = src.Row(y);
    int x = 0;
    while (true) {
      x = NextWhere<B>(row, x, src.width, key, colourBits, false);
      if (x >= src.width) break;
      int end = NextWhere<B>(row, x, src.width, key, colourBits, true);
      spans.push_back(static_cast<std::uint16_t>(x));
      spans.push_back(static_cast<std::uint16_t>(end));
      x = end;
    }
  }
  // The closing offset gives the last row an end, so readers can use rowStart[y + 1] for any row.
  rowStart[src.height] = static_cast<std::uint32_t>(spans.size());
}

// ---------------------------------------------------------------------------
// Colour conversion between layouts, as PixelToColor then ColorToPixel

struct Rgb {
  std::uint32_t r, g, b;
};

// Expands channels to 8 bits by repeating their upper bits below, so that zero stays 0 and the
// maximum becomes 255. The 5-bit value 16 becomes 128 + 4 = 132. Indexed8 is taken as 3-3-2
// colour, without looking up a palette; its 2-bit blue is multiplied by 0x55, giving 0, 85, 170 or
// 255.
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
    return {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
  }
}

// Drops the low bits without rounding. This undoes Widen exactly, since the original bits are the
// upper ones of each widened channel: 132 >> 3 is 16 again.
template <PixelLayout D>
inline std::uint32_t Narrow(Rgb c) {
  if constexpr (D == L::Indexed8) return ((c.r >> 5) << 5) | ((c.g >> 5) << 2) | (c.b >> 6);
  if constexpr (D == L::Rgb555) return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
  if constexpr (D == L::Rgb565) return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
  return (c.r << 16) | (c.g << 8) | c.b;
}

// Equal layouts pass the pixel through untouched, including bits that carry no colour. Between
// different layouts those bits are lost, and an Xrgb8888 result has a zero top byte.
template <PixelLayout S, PixelLayout D>
inline std::uint32_t Convert(std::uint32_t p) {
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
  // The current index is q, with r / den as its fraction. Between steps r stays at least 0 and
  // below den.
  long long q, r, stepQ, stepR, den;
  // The argument first is the number of destination steps cut off by clipping, so a clipped
  // stretch samples the same pixels as a full one. Stretching 2 pixels to 3 gives den = 6 and
  // numerators 2, 6 and 10, hence the indices 0, 1 and 1.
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
    // Both r and stepR are below den before the addition, so a single carry is enough.
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

// Scratch space kept for each thread, so that a stretch need not allocate every time. Its contents
// are valid only during one StretchRows call, which overwrites the entries it uses.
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
    // Stores byte offsets from the start of a source row. The horizontal sampling is thus done
    // once and reused for every row.
    xs[i] = static_cast<std::uint32_t>((s.left + sx.q) * SB);
  }
  const std::uint32_t* col = xs.data();
  const std::uint32_t colourBits = ColourBits(S);
  key &= colourBits;

  // Rows that sample the source row of the one above are a copy of it, when
  // nothing under the key shows through.
  const bool canRepeat =
      !keyed && std::abs(static_cast<long long>(dst.pitch)) >= static_cast<long long>(cw) * DB;
  Sampler sy(s.bottom - s.top, static_cast<long long>(d.bottom) - d.top,
             static_cast<long long>(c.top) - d.top);
  // Source rows are never negative, so -1 makes the first row go through conversion and sets
  // lastRow before any copy uses it.
  long long lastSy = -1;
  const std::uint8_t* lastRow = nullptr;
  for (int y = c.top; y < c.bottom; ++y, sy.Next()) {
    std::uint8_t* out = dst.At(c.left, y);
    const long long rowY = s.top + sy.q;
    if (canRepeat && rowY == lastSy) {
      std::memcpy(out, lastRow, static_cast<std::size_t>(cw) * DB);
      lastRow = out;
      continue;
    }
    const std::uint8_t* in = src.Row(static_cast<int>(rowY));
    if (keyed) {
      for (int i = 0; i < cw; ++i) {
        std::uint32_t p = Load<SB>(in + col[i]);
        // The key is compared with the source pixel before conversion, so it is a value in the
        // source's layout, not the destination's.
        if ((p & colourBits) != key) Store<DB>(out + i * DB, Convert<S, D>(p));
      }
    } else {
      for (int i = 0; i < cw; ++i) Store<DB>(out + i * DB, Convert<S, D>(Load<SB>(in + col[i])));
    }
    lastSy = rowY;
    lastRow = out;
  }
}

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

// All 256 one-byte pixels converted in advance, so that ToXrgb needs only a lookup for them. The
// constructor is constexpr, and kPalette is filled at compile time.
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
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i x5 = _mm_set1_epi16(0x0108);
  __m128i r, g;
  if constexpr (k565) {
    // Red already sits at the top of its lane and needs no shift. A red of 16 is 0x8000 here, and
    // 0x8000 * 0x0108 >> 16 gives 132, the same value that Widen computes.
    r = _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(static_cast<short>(0xF800))), x5);
    g = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x07E0)), 5),
                        _mm_set1_epi16(0x0104));
  } else {
    r = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x7C00)), 1), x5);
    g = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 6), x5);
  }
  // Shifting left by 11 pushes the other channels out of the lane, so blue needs no mask in either
  // format.
  __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), x5);
  // The low half of each output pixel holds green over blue, the high half 0xFF over red.
  // Interleaving the two turns eight pixels into two groups of four.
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
    for (; i + 8 <= n; i += 8) Widen16x8<S == L::Rgb565>(in + i * 2, out + i * 4);
  } else if constexpr (S == L::Xrgb8888) {
    const __m128i x = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; i + 4 <= n; i += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_or_si128(v, x));
    }
  }
#endif
  // Finishes what the vector loops left, fewer than eight or four pixels, and does the whole row
  // for layouts without such a loop. Both ways must give identical values, or the right edge would
  // differ in colour.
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

// Calls f.template operator()<B>() with the layout's bytes per pixel.
template <class F>
void WithBytes(PixelLayout layout, F&& f) {
  switch (BytesPerPixel(layout)) {
    case 1: f.template operator()<1>(); break;
    case 2: f.template operator()<2>(); break;
    case 3: f.template operator()<3>(); break;
    default: f.template operator()<4>(); break;
  }
}

}  // namespace

bool CopyPixels(const PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& s) {
  // No conversion is done here, so the layouts have to be equal. Inside comes before the
  // subtraction below, which then cannot give a negative size.
  if (dst.layout != src.layout || !Inside(s, src)) return false;
  const int w = s.right - s.left, h = s.bottom - s.top;
  if (w == 0 || h == 0) return true;
  if (!PlacedInside(dst, dx, dy, w, h)) return false;
  const int bpp = BytesPerPixel(src.layout);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * bpp;
  const std::uint8_t* sp = src.At(s.left, s.top);
  std::uint8_t* dp = dst.At(dx, dy);
  const bool contiguous = src.pitch == dst.pitch && src.pitch == static_cast<int>(rowBytes);

  // Byte ranges of both rectangles, to tell whether they share memory.
  const auto s0 = reinterpret_cast<std::uintptr_t>(sp);
  const auto d0 = reinterpret_cast<std::uintptr_t>(dp);
  // Start of the last row. With a negative pitch it lies below the first row's start, which is why
  // the test takes the minimum and maximum of both.
  const std::uintptr_t s1 = s0 + static_cast<std::ptrdiff_t>(h - 1) * src.pitch;
  const std::uintptr_t d1 = d0 + static_cast<std::ptrdiff_t>(h - 1) * dst.pitch;
  // The ranges include the gaps between rows, so two rectangles side by side in one buffer may
  // count as overlapping. That costs only the use of memmove and does not change the result.
  const bool overlap = std::min(s0, s1) < std::max(d0, d1) + rowBytes &&
                       std::min(d0, d1) < std::max(s0, s1) + rowBytes;

  if (!overlap) {
    if (contiguous) {
      std::memcpy(dp, sp, rowBytes * h);
      return true;
    }
    for (int y = 0; y < h; ++y) {
      std::memcpy(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                  sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
    return true;
  }
  if (contiguous) {
    // Without gaps the whole block is a single range, and memmove handles an overlap in either
    // direction.
    std::memmove(dp, sp, rowBytes * h);
    return true;
  }
  // Rows move in the order that reads each source row before it is written.
  if (d0 > s0) {
    for (int y = h - 1; y >= 0; --y) {
      std::memmove(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                   sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::memmove(dp + static_cast<std::ptrdiff_t>(y) * dst.pitch,
                   sp + static_cast<std::ptrdiff_t>(y) * src.pitch, rowBytes);
    }
  }
  return true;
}

bool FillPixels(const PixelBuffer& dst, const RECT& r, std::uint32_t value) {
  if (!Inside(r, dst)) return false;
  if (Empty(r)) return true;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::uint8_t* first = dst.At(r.left, r.top);
  WithBytes(dst.layout, [&]<int B>() {
    // Bits above the pixel size are cut off here, as FillRow requires. For a two-byte layout
    // 0x12345678 fills with 0x5678.
    FillRect<B>(first, dst.pitch, w, h, value & ValueBits(B));
  });
  return true;
}

void OpaqueRuns::Build(const PixelBuffer& src, std::uint32_t key, std::uint64_t generation) {
  // Cleared first, so that a refused buffer leaves no older runs that Fits would still accept.
  built_ = false;
  // Span ends are stored in 16 bits and can equal the width, so 0xFFFF is the widest row that can
  // be described.
  if (src.width < 0 || src.height < 0 || src.width > 0xFFFF) return;
  if (src.data == nullptr && src.width > 0 && src.height > 0) return;
  const std::uint32_t colourBits = ColourBits(src.layout);
  // One entry for each row and one for the closing offset. BuildRuns assigns by index and depends
  // on this size, whereas the spans are appended to an emptied list.
  rowStart_.resize(static_cast<std::size_t>(src.height) + 1);
  spans_.clear();
  const std::uint32_t k = key & colourBits;
  WithBytes(src.layout, [&]<int B>() { BuildRuns<B>(src, k, colourBits, rowStart_, spans_); });
  built_ = true;
  generation_ = generation;
  key_ = key;
  colourKey_ = k;
  layout_ = src.layout;
  width_ = src.width;
  height_ = src.height;
}

// Compares size, layout and the colour bits of the key, so keys that differ only in unused bits
// share their runs. Neither the pixels nor generation_ are compared: keeping the runs in step with
// the buffer's contents is up to the caller.
bool OpaqueRuns::Fits(const PixelBuffer& src, std::uint32_t key) const {
  return built_ && width_ == src.width && height_ == src.height && layout_ == src.layout &&
         colourKey_ == (key & ColourBits(src.layout));
}

bool CopyPixelsKeyed(const PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& s,
                     std::uint32_t key, const OpaqueRuns* runs) {
  if (dst.layout != src.layout || !Inside(s, src)) return false;
  const int w = s.right - s.left, h = s.bottom - s.top;
  if (w == 0 || h == 0) return true;
  if (!PlacedInside(dst, dx, dy, w, h)) return false;
  std::uint8_t* dp = dst.At(dx, dy);
  const std::uint32_t colourBits = ColourBits(src.layout);
  const std::uint32_t k = key & colourBits;
  // The runs describe the whole source buffer, so CopyRuns gets src and s, whereas the other route
  // starts from the rectangle's first pixel. Null or unfitting runs only change the route, not the
  // outcome.
  if (runs != nullptr && runs->Fits(src, key)) {
    const RunsView view{runs->spans_.data(), runs->rowStart_.data()};
    CopyRuns(BytesPerPixel(src.layout), view, dp, dst.pitch, src, s);
  } else {
    const std::uint8_t* sp = src.At(s.left, s.top);
    WithBytes(src.layout, [&]<int B>() {
      KeyedBySelection<B>(dp, dst.pitch, sp, src.pitch, w, h, k, colourBits);
    });
  }
  return true;
}

bool StretchPixels(const PixelBuffer& dst, const RECT& d, const RECT& dclip, const PixelBuffer& src,
                   const RECT& s, bool keyed, std::uint32_t key) {
  // The rectangle d itself may reach outside the destination; only dclip must lie within it.
  if (!Inside(s, src) || !Inside(dclip, dst)) return false;
  if (Empty(s) || Empty(d)) return true;
  // Keeps the sampling arithmetic inside 64 bits.
  constexpr long long kMaxSide = 1 << 24;
  // At this limit 2i + 1 stays below 2^25 and a source side below 2^31, so their product in
  // Sampler stays below 2^56.
  if (static_cast<long long>(d.right) - d.left > kMaxSide ||
      static_cast<long long>(d.bottom) - d.top > kMaxSide)
    return false;
  // Only this intersection is drawn, while d goes along unchanged because it sets the scale and
  // the sampling phase. Moving dclip therefore reveals other parts of the same picture.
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
  // The pitch is in bytes, although out points to 32-bit values. It must hold a full row when
  // there are several, which also rules out negative pitches; for a single row it does not matter.
  // The long long factor keeps 4 * w from overflowing.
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
