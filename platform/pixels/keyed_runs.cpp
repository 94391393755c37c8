// Keyed copies: per pixel, or by the opaque runs a surface keeps.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pixels/pixel_access.h"
#include "platform/pixels/pixel_loops.h"
#include "platform/pixels/pixel_ops.h"

namespace plat {

using namespace loops;

namespace {

// 16 and 32 bytes as one value: the units of the span copies. The keyed
// copy is built twice, in 16-byte units for any x86-64 and in 32-byte units
// for processors with AVX2, and picks one at run time.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes32 __attribute__((vector_size(32)));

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
  int i = 0;
#if defined(__SSE2__)
  if constexpr (B != 3) {
    const int bytes = n * B;
    if (bytes >= 16) {
      const __m128i k = Splat<B>(key), cb = Splat<B>(colourBits);
      for (int at = 0;;) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        __m128i m = Equal<B>(_mm_and_si128(v, cb), k);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m));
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

// The runs as plain pointers: rows of spans are stored one after another,
// and the opaque pixels of the spans likewise, at[i] bytes in for span i.
struct RunsView {
  const std::uint16_t* spans;
  const std::uint32_t* rowStart;
  const std::uint32_t* at;
  const std::uint8_t* pixels;
};

// Copies from the runs' own opaque pixels, so that the key's pixels are
// never read and the source is read in one stream.
template <int B, class V>
[[gnu::always_inline]] inline void KeyedByRuns(RunsView runs, std::uint8_t* d,
                                               std::ptrdiff_t dpitch, int width, const RECT& s) {
  const int left = s.left, right = s.right;
  const std::uint32_t first = runs.rowStart[s.top];
  const std::uint16_t* sp = runs.spans + 2 * first;
  if (left == 0 && right == width) {
    const std::uint8_t* in = runs.pixels + runs.at[first];
    for (int y = s.top; y < s.bottom; ++y, d += dpitch) {
      const std::uint16_t* se = runs.spans + 2 * runs.rowStart[y + 1];
      for (; sp != se; sp += 2) {
        const std::size_t a = sp[0] * B, n = sp[1] * B - a;
        CopyBytes<V>(d + a, in, n);
        in += n;
      }
    }
    return;
  }
  for (int y = s.top; y < s.bottom; ++y, d += dpitch) {
    const std::uint16_t* se = runs.spans + 2 * runs.rowStart[y + 1];
    const std::uint16_t* p = se - sp > 16 ? FirstSpanEndingAfter(sp, se, left) : sp;
    sp = se;
    for (; p != se; p += 2) {
      int a = p[0], b = p[1];
      if (a >= right) break;
      if (b <= left) continue;
      const std::uint8_t* in = runs.pixels + runs.at[(p - runs.spans) / 2];
      const int from = std::max(a, left);
      b = std::min(b, right);
      CopyBytes<V>(d + (from - left) * B, in + (from - a) * B,
                   static_cast<std::size_t>(b - from) * B);
    }
  }
}

template <class V>
[[gnu::always_inline]] inline void CopyRunsIn(int bpp, RunsView runs, std::uint8_t* d,
                                              std::ptrdiff_t dpitch, int width, const RECT& s) {
  switch (bpp) {
    case 1: KeyedByRuns<1, V>(runs, d, dpitch, width, s); break;
    case 2: KeyedByRuns<2, V>(runs, d, dpitch, width, s); break;
    case 3: KeyedByRuns<3, V>(runs, d, dpitch, width, s); break;
    default: KeyedByRuns<4, V>(runs, d, dpitch, width, s); break;
  }
}

void CopyRuns16(int bpp, RunsView runs, std::uint8_t* d, std::ptrdiff_t dpitch, int width,
                const RECT& s) {
  CopyRunsIn<Bytes16>(bpp, runs, d, dpitch, width, s);
}

#if defined(ZU_X86)
[[gnu::target("avx2")]] void CopyRuns32(int bpp, RunsView runs, std::uint8_t* d,
                                         std::ptrdiff_t dpitch, int width, const RECT& s) {
  CopyRunsIn<Bytes32>(bpp, runs, d, dpitch, width, s);
}
#endif

void CopyRuns(int bpp, RunsView runs, std::uint8_t* d, std::ptrdiff_t dpitch, int width,
              const RECT& s) {
#if defined(ZU_X86)
  if (HasAvx2()) return CopyRuns32(bpp, runs, d, dpitch, width, s);
#endif
  CopyRuns16(bpp, runs, d, dpitch, width, s);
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
    for (; x + kPer <= w; x += kPer) {
      unsigned m = KeyMask<B>(row + x * B, cb, k);
      if (!wantKey) m = ~m & 0xFFFF;
      if (m != 0) return x + std::countr_zero(m) / B;
    }
  }
#endif
  for (; x < w; ++x) {
    if (((Load<B>(row + x * B) & colourBits) == key) == wantKey) return x;
  }
  return w;
}

template <int B>
void BuildRuns(const PixelBuffer& src, std::uint32_t key, std::uint32_t colourBits,
               std::vector<std::uint32_t>& rowStart, std::vector<std::uint16_t>& spans,
               std::vector<std::uint32_t>& at, std::vector<std::uint8_t>& pixels) {
  // The opaque pixels are counted first, so that they are stored without a
  // reallocation.
  std::size_t opaque = 0;
  for (int y = 0; y < src.height; ++y) {
    rowStart[y] = static_cast<std::uint32_t>(spans.size() / 2);
    const std::uint8_t* row = src.Row(y);
    int x = 0;
    while (true) {
      x = NextWhere<B>(row, x, src.width, key, colourBits, false);
      if (x >= src.width) break;
      int end = NextWhere<B>(row, x, src.width, key, colourBits, true);
      spans.push_back(static_cast<std::uint16_t>(x));
      spans.push_back(static_cast<std::uint16_t>(end));
      at.push_back(static_cast<std::uint32_t>(opaque * B));
      opaque += static_cast<std::size_t>(end - x);
      x = end;
    }
  }
  rowStart[src.height] = static_cast<std::uint32_t>(spans.size() / 2);
  at.push_back(static_cast<std::uint32_t>(opaque * B));  // where a span after the last would be
  pixels.resize(opaque * B);
  std::uint8_t* out = pixels.data();
  for (int y = 0; y < src.height; ++y) {
    const std::uint8_t* row = src.Row(y);
    for (std::uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i) {
      const std::size_t n = static_cast<std::size_t>(spans[2 * i + 1] - spans[2 * i]) * B;
      std::memcpy(out, row + spans[2 * i] * B, n);
      out += n;
    }
  }
}

}  // namespace

void OpaqueRuns::Build(const PixelBuffer& src, std::uint32_t key, std::uint64_t generation) {
  built_ = false;
  if (src.width < 0 || src.height < 0 || src.width > 0xFFFF) return;
  if (src.data == nullptr && src.width > 0 && src.height > 0) return;
  const std::uint32_t colourBits = ColourBits(src.layout);
  // Span offsets are 32 bits.
  if (static_cast<std::uint64_t>(src.width) * src.height * BytesPerPixel(src.layout) > 0xFFFFFFFFu)
    return;
  rowStart_.resize(static_cast<std::size_t>(src.height) + 1);
  spans_.clear();
  at_.clear();
  const std::uint32_t k = key & colourBits;
  WithBytes(src.layout,
            [&]<int B>() { BuildRuns<B>(src, k, colourBits, rowStart_, spans_, at_, pixels_); });
  built_ = true;
  generation_ = generation;
  key_ = key;
  colourKey_ = k;
  source_ = src;
}

bool OpaqueRuns::Fits(const PixelBuffer& src, std::uint32_t key) const {
  return built_ && source_.data == src.data && source_.pitch == src.pitch &&
         source_.width == src.width && source_.height == src.height &&
         source_.layout == src.layout && colourKey_ == (key & ColourBits(src.layout));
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
  if (runs != nullptr && runs->Fits(src, key)) {
    const RunsView view{runs->spans_.data(), runs->rowStart_.data(), runs->at_.data(),
                        runs->pixels_.data()};
    CopyRuns(BytesPerPixel(src.layout), view, dp, dst.pitch, src.width, s);
  } else {
    const std::uint8_t* sp = src.At(s.left, s.top);
    WithBytes(src.layout, [&]<int B>() {
      KeyedBySelection<B>(dp, dst.pitch, sp, src.pitch, w, h, k, colourBits);
    });
  }
  return true;
}

}  // namespace plat
