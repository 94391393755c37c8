// Full-screen filters on the back surface, in place: the rising blur and
// the blur with their fading forms, 2x and 4x enlargement through object 0,
// the circular mosaic, and noise.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "draw/effect_pixels.h"
#include "draw/effect_support.h"

namespace zuDraw {

int RiseNoiseCursor = 0, RiseFadeNoiseCursor = 0, NoiseCursor = 0, NoiseRGBCursor = 0;
int RiseRunCount = 0, RiseFadeRunCount = 0;

namespace {

constexpr int kNoiseLength = static_cast<int>(sizeof NoiseTable);

// Advances a cursor past the entry it reads; at the table's end it restarts
// somewhere in the first thousand, so the pattern does not repeat.
void Advance(int& cursor) {
  if (++cursor >= kNoiseLength) cursor = std::rand() % 1000;
}

// A filter's rectangle as far as it lies on the surface: columns x0 ... x1 - 1,
// rows y0 ... y1 - 1.
struct Area {
  int x0, y0, x1, y1;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

Area OnSurface(const LockedSurface16& s, int x, int y, int w, int h) {
  auto span = [](int from, int length, int size, int& first, int& end) {
    first = static_cast<int>(std::clamp<long long>(from, 0, size));
    end = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(from) + std::max(length, 0), first, size));
  };
  Area a;
  span(x, w, s.width, a.x0, a.x1);
  span(y, h, s.height, a.y0, a.y1);
  return a;
}

// The fade of the fading filters: which channels lose one level.
struct Fade {
  bool r = false, g = false, b = false;
  bool Any() const { return r || g || b; }
  // For packed channels: one in each faded field that is above 0.
  std::uint32_t Levels(std::uint32_t m) const {
    const std::uint32_t mask = (r ? 1u : 0u) | (g ? 1u << 10 : 0u) | (b ? 1u << 20 : 0u);
    return ((m + kPackedFives) >> 5) & mask;
  }
};

// The pixel for each average of the blur, faded: indexed by the three 5-bit
// channels, red from bit 10, green from bit 5, blue from bit 0. One table for
// each combination of faded channels, built for the layout on first use.
const std::uint16_t* FadedPixels(Fade fade) {
  static std::uint16_t tables[8][32768];
  static std::uint32_t builtFor[8];
  const int which = (fade.r ? 1 : 0) | (fade.g ? 2 : 0) | (fade.b ? 4 : 0);
  const Pack5 pack;
  const std::uint32_t layout = 1u | pack.rs << 1 | pack.gs << 6 | pack.bs << 11;
  std::uint16_t* t = tables[which];
  if (builtFor[which] != layout) {
    for (int i = 0; i < 32768; ++i) {
      std::uint32_t m = (i & 31) | (i >> 5 & 31) << 10 | static_cast<std::uint32_t>(i >> 10) << 20;
      m -= fade.Levels(m);
      t[i] = pack(Unpack(m));
    }
    builtFor[which] = layout;
  }
  return t;
}

// The blur's rows r ... r + K - 1 as a wavefront: row r + i works on column
// t - i at step t, so that its neighbours above and to the left are
// rewritten already and those to the right and below not yet, while the K
// rows' chains of left neighbours run side by side.
template <int K>
[[gnu::always_inline]] inline void BlurRows(const LockedSurface16& back, const Area& a, int r,
                                            const std::uint32_t* split,
                                            const std::uint16_t* faded) {
  std::uint16_t* rows[K + 2];
  for (int i = 0; i < K + 2; ++i) rows[i] = back.Row(r - 1 + i);
  std::uint32_t left[K];
  for (int i = 0; i < K; ++i) left[i] = split[rows[i + 1][a.x0]];
  const int first = a.x0 + 1, last = a.x1 - 2;
  auto step = [&](int i, int c) __attribute__((always_inline)) {
    std::uint16_t* row = rows[i + 1];
    const std::uint32_t sum = left[i] + split[row[c + 1]] + split[rows[i][c]] +
                              split[rows[i + 2][c]];
    const std::uint32_t m = (sum >> 2) & kPackedFives;
    const std::uint16_t out = faded[(m & 31) | (m >> 5 & 0x3E0) | (m >> 10 & 0x7C00)];
    row[c] = out;
    left[i] = split[out];
  };
  for (int t = first; t <= last + K - 1; ++t) {
    if (t >= first + K - 1 && t <= last) {
      for (int i = 0; i < K; ++i) step(i, t - i);
    } else {
      for (int i = 0; i < K; ++i)
        if (t - i >= first && t - i <= last) step(i, t - i);
    }
  }
}

int Blur(Fade fade, int x, int y, int w, int h) {
  LockedSurface16 back;
  if (!back.Lock(BackSurface)) return 0;
  const Area a = OnSurface(back, x, y, w, h);
  const std::uint32_t* split = PackedChannels();
  const std::uint16_t* faded = FadedPixels(fade);
  // The border rows and columns stay; each pixel inside takes the average of
  // its neighbours, those above and to the left already rewritten.
  if (a.Width() > 2) {
    int r = a.y0 + 1;
    for (; r + 8 <= a.y1 - 1; r += 8) BlurRows<8>(back, a, r, split, faded);
    for (; r < a.y1 - 1; ++r) BlurRows<1>(back, a, r, split, faded);
  }
  back.Unlock();
  return 1;
}

// Which pixels of a row of the rising blur are plain copies (all ones) and
// which are averaged (0): a run ends in a copy, and the noise says how long
// each run is. The choice follows the noise alone, not the pixels.
void RiseChoices(std::uint16_t* copies, int n, int& cursor, int& run) {
  int c = 0;
  // Runs of one or two pixels (the table's values), without a branch on
  // which: the second store is overwritten when the run is one pixel long.
  while (c + 2 <= n) {
    const int averaged = std::max(0, NoiseTable[cursor] - run - 1);
    if (averaged > 1) break;
    copies[c] = averaged == 0 ? 0xFFFF : 0;
    copies[c + 1] = 0xFFFF;
    c += averaged + 1;
    run = 0;
    Advance(cursor);
  }
  while (c < n) {
    // The pixels averaged before the next copy.
    const int averaged = std::max(0, NoiseTable[cursor] - run - 1);
    if (averaged >= n - c) {
      std::fill_n(copies + c, n - c, std::uint16_t{0});
      run += n - c;
      return;
    }
    std::fill_n(copies + c, averaged, std::uint16_t{0});
    copies[c + averaged] = 0xFFFF;
    c += averaged + 1;
    run = 0;
    Advance(cursor);
  }
}

// A row of the rising blur, a vector at a time: each pixel becomes the one
// below it, or the average around that one (the pixel itself standing for
// the one above).
template <typename V>
[[gnu::always_inline]] inline void RiseRow(std::uint16_t* row, const std::uint16_t* from,
                                           const std::uint16_t* under,
                                           const std::uint16_t* copies, int n, const V (&fade)[3],
                                           const Layout5& layout) {
  constexpr int lanes = sizeof(V) / 2;
  auto apply = [&](int c, std::size_t count) __attribute__((always_inline)) {
    V self{}, left{}, right{}, below{}, down{}, copy{};
    std::memcpy(&self, row + c, count * 2);
    std::memcpy(&left, from + c - 1, count * 2);
    std::memcpy(&right, from + c + 1, count * 2);
    std::memcpy(&down, from + c, count * 2);
    std::memcpy(&below, under + c, count * 2);
    std::memcpy(&copy, copies + c, count * 2);
    const Channels5<V> a = layout.Split(left), b = layout.Split(right), u = layout.Split(self),
                       d = layout.Split(below);
    const Channels5<V> m{SubtractFloor((a.r + b.r + u.r + d.r) >> 2, fade[0]),
                         SubtractFloor((a.g + b.g + u.g + d.g) >> 2, fade[1]),
                         SubtractFloor((a.b + b.b + u.b + d.b) >> 2, fade[2])};
    const V out = (down & copy) | (layout.Join(m) & ~copy);
    std::memcpy(row + c, &out, count * 2);
  };
  int c = 0;
  for (; c + lanes <= n; c += lanes) apply(c, lanes);
  if (c < n) apply(c, static_cast<std::size_t>(n - c));
}

template <typename V>
[[gnu::always_inline]] inline void RiseRows(const LockedSurface16& back, const Area& a, Fade fade,
                                            int& cursor, int& run) {
  const Layout5 layout = Layout5::Current();
  auto one = [](bool on) {
    const std::uint16_t v = on ? 1 : 0;
    return V{} + v;
  };
  const V fades[3] = {one(fade.r), one(fade.g), one(fade.b)};
  const int n = a.Width() - 2;
  if (n <= 0) return;
  static thread_local std::vector<std::uint16_t> copies;
  if (copies.size() < static_cast<std::size_t>(n)) copies.resize(static_cast<std::size_t>(n));
  for (int r = a.y0 + 1; r < a.y1 - 1; ++r) {
    // The row under the pixel below: past the surface's last row, that row
    // itself.
    const std::uint16_t* under = back.Row(std::min(r + 2, back.height - 1));
    RiseChoices(copies.data(), n, cursor, run);
    RiseRow<V>(back.Row(r) + a.x0 + 1, back.Row(r + 1) + a.x0 + 1, under + a.x0 + 1,
               copies.data(), n, fades, layout);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2"), gnu::flatten]] void RiseRowsAvx2(const LockedSurface16& back,
                                                        const Area& a, Fade fade, int& cursor,
                                                        int& run) {
  RiseRows<Pixels16>(back, a, fade, cursor, run);
}
#endif

int Rise(Fade fade, int& cursorState, int& runState, int x, int y, int w, int h) {
  LockedSurface16 back;
  if (!back.Lock(BackSurface)) return 0;
  const Area a = OnSurface(back, x, y, w, h);
  int cursor = cursorState, run = runState;
#if defined(__x86_64__) && defined(__GNUC__)
  if (EffectsUseAvx2)
    RiseRowsAvx2(back, a, fade, cursor, run);
  else
#endif
    RiseRows<Pixels8>(back, a, fade, cursor, run);
  cursorState = cursor;
  runState = run;
  back.Unlock();
  return 1;
}

int Zoom(int k, int x, int y, int w, int h, int dotted) {
  LockedSurface16 scratch, back;
  if (!scratch.Lock(DrawObjectTable[0].surface)) return 0;
  if (!back.Lock(BackSurface)) {
    scratch.Unlock();
    return 0;
  }
  Area a = OnSurface(back, x, y, w, h);
  // Only whole blocks that fit object 0 are enlarged.
  a.x1 = a.x0 + std::min(a.Width(), scratch.width / k);
  a.y1 = a.y0 + std::min(a.Height(), scratch.height / k);
  // Dotted: the top-left pixel of a 2 x 2 block, the top-left 2 x 2 of a 4 x 4.
  const int part = dotted ? k / 2 : k;
  for (int j = 0; j < a.Height(); ++j) {
    const std::uint16_t* s = back.Row(a.y0 + j) + a.x0;
    for (int line = 0; line < part; ++line) {
      std::uint16_t* d = scratch.Row(k * j + line);
      for (int i = 0; i < a.Width(); ++i) std::fill_n(d + k * i, part, s[i]);
    }
  }
  scratch.Unlock();
  back.Unlock();
  BlitOpaque(a.x0, a.y0, 0, 0, 0, k * a.Width(), k * a.Height());
  return 1;
}

// A noise entry for each lane of Pixels8 and Pixels16.
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// Noise over n pixels of a row from n table entries, a vector at a time:
// each flagged 5-bit channel gains the entry shifted, up to 31.
template <typename V>
[[gnu::always_inline]] inline void NoiseRun(std::uint16_t* row, const std::uint8_t* noise, int n,
                                            int shift, const V (&flags)[3],
                                            const Layout5& layout) {
  constexpr int lanes = sizeof(V) / 2;
  using Bytes = std::conditional_t<lanes == 8, Bytes8, Bytes16>;
  auto apply = [&](std::uint16_t* p, const std::uint8_t* from, std::size_t count) {
    V pixels{};
    Bytes bytes{};
    std::memcpy(&pixels, p, count * 2);
    std::memcpy(&bytes, from, count);
    const V add = __builtin_convertvector(bytes, V) << shift;
    Channels5<V> c = layout.Split(pixels);
    const V r = c.r + (add & flags[0]), g = c.g + (add & flags[1]), b = c.b + (add & flags[2]);
    const V top = V{} + 31;
    c = {r > top ? top : r, g > top ? top : g, b > top ? top : b};
    pixels = layout.Join(c);
    std::memcpy(p, &pixels, count * 2);
  };
  int k = 0;
  for (; k + lanes <= n; k += lanes) apply(row + k, noise + k, lanes);
  if (k < n) apply(row + k, noise + k, static_cast<std::size_t>(n - k));
}

template <typename V>
[[gnu::always_inline]] inline void NoiseRows(const LockedSurface16& back, const Area& a,
                                             bool red, bool green, bool blue, int& cursor,
                                             int shift) {
  const Layout5 layout = Layout5::Current();
  auto all = [](bool on) {  // every bit, or none
    const std::uint16_t bits = on ? 0xFFFF : 0;
    return V{} + bits;
  };
  const V flags[3] = {all(red), all(green), all(blue)};
  for (int r = a.y0; r < a.y1; ++r) {
    std::uint16_t* row = back.Row(r);
    // The noise of a row is a run of the table, up to its end.
    for (int c = a.x0; c < a.x1;) {
      const int run = std::min(a.x1 - c, kNoiseLength - cursor);
      NoiseRun<V>(row + c, NoiseTable + cursor, run, shift, flags, layout);
      c += run;
      cursor += run - 1;
      Advance(cursor);
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2"), gnu::flatten]] void NoiseRowsAvx2(const LockedSurface16& back,
                                                         const Area& a, bool red, bool green,
                                                         bool blue, int& cursor, int shift) {
  NoiseRows<Pixels16>(back, a, red, green, blue, cursor, shift);
}
#endif

int Noise(bool red, bool green, bool blue, int& cursorState, int shift, int x, int y, int w,
          int h) {
  LockedSurface16 back;
  if (!back.Lock(BackSurface)) return 0;
  const Area a = OnSurface(back, x, y, w, h);
  // Past 5 every non-zero noise value saturates a channel anyway.
  shift = std::clamp(shift, 0, 5);
  int cursor = cursorState;
#if defined(__x86_64__) && defined(__GNUC__)
  if (EffectsUseAvx2)
    NoiseRowsAvx2(back, a, red, green, blue, cursor, shift);
  else
#endif
    NoiseRows<Pixels8>(back, a, red, green, blue, cursor, shift);
  cursorState = cursor;
  back.Unlock();
  return 1;
}

}  // namespace

int FilterRise(int x, int y, int width, int height) {
  return Rise(Fade{}, RiseNoiseCursor, RiseRunCount, x, y, width, height);
}

int FilterRiseFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height) {
  return Rise(Fade{fadeRed != 0, fadeGreen != 0, fadeBlue != 0}, RiseFadeNoiseCursor,
              RiseFadeRunCount, x, y, width, height);
}

int FilterBlur(int x, int y, int width, int height) { return Blur(Fade{}, x, y, width, height); }

int FilterBlurFade(int fadeRed, int fadeGreen, int fadeBlue, int x, int y, int width, int height) {
  return Blur(Fade{fadeRed != 0, fadeGreen != 0, fadeBlue != 0}, x, y, width, height);
}

int FilterZoom2(int x, int y, int width, int height, int dotted) {
  return Zoom(2, x, y, width, height, dotted);
}

int FilterZoom4(int x, int y, int width, int height, int dotted) {
  return Zoom(4, x, y, width, height, dotted);
}

int FilterMosaicCircle(int centreX, int centreY, int radius, int cell) {
  LockedSurface16 back;
  if (!back.Lock(BackSurface)) return 0;
  const long long cx = centreX, cy = centreY, r = radius;
  const long long width = std::min(ScreenWidth, back.width);
  const long long height = std::min(ScreenHeight, back.height);
  // The offsets from the centre that lie on the screen.
  const long long xLow = cx - r < 0 ? -cx : -r, xHigh = cx + r >= width ? width - cx : r;
  const long long yLow = cy - r < 0 ? -cy : -r, yHigh = cy + r >= height ? height - cy : r;
  // Cells of one pixel change nothing, and smaller ones would never advance.
  if (cell > 1) {
    for (long long dy = yLow; dy < yHigh; dy += cell) {
      const long long cellHeight = std::min<long long>(cell, height - (cy + dy));
      for (long long dx = xLow; dx < xHigh; dx += cell) {
        const long long cellWidth = std::min<long long>(cell, width - (cx + dx));
        const std::uint16_t v = back.Row(static_cast<int>(cy + dy))[cx + dx];
        for (long long j = dy; j < dy + cellHeight; ++j) {
          std::uint16_t* row = back.Row(static_cast<int>(cy + j));
          // Inside the disc: the distance's integer part below r, which is
          // i^2 + j^2 < r^2.
          for (long long i = dx; i < dx + cellWidth; ++i)
            if (i * i + j * j < r * r) row[cx + i] = v;
        }
      }
    }
  }
  back.Unlock();
  return 1;
}

int FilterNoise(int shift, int x, int y, int width, int height) {
  return Noise(true, true, true, NoiseCursor, shift, x, y, width, height);
}

int FilterNoiseRGB(int red, int green, int blue, int shift, int x, int y, int width, int height) {
  return Noise(red != 0, green != 0, blue != 0, NoiseRGBCursor, shift, x, y, width, height);
}

}  // namespace zuDraw
