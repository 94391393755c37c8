// zuFont::SmoothLine: a region of double-size pixels in object 3 averaged
// down, 3 x 3 around every second pixel, against the back surface into
// object 2.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/zuDraw.h"
#include "text/zuFont.h"

namespace {

constexpr int kTextObject = 2;
constexpr int kBufferObject = 3;

// A whole surface, locked.
struct Locked {
  IDirectDrawSurface* surface = nullptr;
  std::uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  int bytes = 0;  // per pixel

  bool Lock(IDirectDrawSurface* s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (!s || s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    surface = s;
    bits = static_cast<std::uint8_t*>(desc.lpSurface);
    pitch = static_cast<int>(desc.lPitch);
    width = static_cast<int>(desc.dwWidth);
    height = static_cast<int>(desc.dwHeight);
    bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    return true;
  }
  void Unlock() {
    if (surface) surface->Unlock(nullptr);
    surface = nullptr;
  }
  std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A pixel layout: how wide a pixel is and where its three channel values lie.
template <int Bytes>
struct Channels {
  int shift[3];
  std::uint32_t max;

  static std::uint32_t Read(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    } else if constexpr (Bytes == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    } else {
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
  }
  static void Write(std::uint8_t* row, int x, std::uint32_t v) {
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      const auto w = static_cast<std::uint16_t>(v);
      std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 4) {
      std::memcpy(p, &v, 4);
    } else {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
};

// Four 32-bit lanes (GCC's and Clang's vector extensions: one SSE2
// register on any x86-64).
using Lanes = std::int32_t __attribute__((vector_size(16)));
using Halves = std::uint16_t __attribute__((vector_size(16)));
using Words = std::uint16_t __attribute__((vector_size(8)));

template <typename V>
inline V Load(const std::uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline Lanes Select(Lanes mask, Lanes a, Lanes b) { return (a & mask) | (b & ~mask); }

// Lane products of values below 2^16 whose products stay below 2^16: one
// 16-bit multiply, as SSE2 has none for 32-bit lanes.
inline Lanes MulSmall(Lanes a, Lanes b) {
  return reinterpret_cast<Lanes>(reinterpret_cast<Halves>(a) * reinterpret_cast<Halves>(b));
}

// The pixels of a row around four centres (c0 + 2k, k = 0 to 3), as loaded:
// from c0 - 1 and from c0 on.
template <int Bytes>
struct RowPixels {
  Lanes from[Bytes / 2], at[Bytes / 2];

  explicit RowPixels(const std::uint8_t* row, int c0) {
    for (int k = 0; k < Bytes / 2; ++k) {
      from[k] = Load<Lanes>(row + Bytes * (c0 - 1) + 16 * k);
      at[k] = Load<Lanes>(row + Bytes * c0 + 16 * k);
    }
  }
  Lanes Bits() const {
    Lanes bits = at[0] | from[0];
    if constexpr (Bytes == 4) bits |= at[1] | from[1];
    return bits;
  }
  // The centres, their left (c0 + 2k - 1) and right (c0 + 2k + 1) neighbours.
  void Split(Lanes& left, Lanes& centre, Lanes& right) const {
    if constexpr (Bytes == 2) {
      // Two pixels to a lane: the low one first.
      centre = at[0] & 0xFFFF;
      right = (at[0] >> 16) & 0xFFFF;
      left = from[0] & 0xFFFF;
    } else {
      centre = __builtin_shufflevector(at[0], at[1], 0, 2, 4, 6);
      right = __builtin_shufflevector(at[0], at[1], 1, 3, 5, 7);
      left = __builtin_shufflevector(from[0], from[1], 0, 2, 4, 6);
    }
  }
};

// Where the three channels lie, for summing nine pixels in two lanes: the
// lowest and highest channel share one lane when the sums of the lower
// stay below the higher (their fields hold nine times a channel value).
struct Fields {
  int lo, mid, hi;          // the channels' shifts, in order
  int sumMask;              // of a sum of nine channel values
  int pairMask, midMask;    // of a pixel's channels in each lane
  bool paired;

  Fields(const int shift[3], int max) {
    int s[3] = {shift[0], shift[1], shift[2]};
    std::sort(s, s + 3);
    lo = s[0], mid = s[1], hi = s[2];
    const int bits = max == 31 ? 9 : 12;
    sumMask = (1 << bits) - 1;
    pairMask = (max << lo) | (max << hi);
    midMask = max << mid;
    paired = s[0] < s[1] && s[1] < s[2] && hi - lo >= bits && hi + bits <= 31 && mid + bits <= 31;
  }
};

// Four outputs (i, j) to (i + 3, j) whose blocks lie wholly inside the
// source columns; the same sums as OnePixel.
template <int Bytes>
inline void FourPixels(const Fields& f, int M, const std::uint8_t* const rows[3], int c0,
                       const std::uint8_t* under, std::uint8_t* out) {
  const RowPixels<Bytes> px[3] = {RowPixels<Bytes>(rows[0], c0), RowPixels<Bytes>(rows[1], c0),
                                  RowPixels<Bytes>(rows[2], c0)};
  // Most blocks of a line of text are empty: passed over on their bits.
  const Lanes bits = px[0].Bits() | px[1].Bits() | px[2].Bits();
  std::uint64_t words[2];
  std::memcpy(words, &bits, sizeof words);
  if ((words[0] | words[1]) == 0) return;
  Lanes pair = {}, mid = {}, n = {};
  auto add = [&](Lanes p) {
    pair += p & f.pairMask;
    mid += p & f.midMask;
    n -= p != 0;
  };
  for (const RowPixels<Bytes>& row : px) {
    Lanes left, centre, right;
    row.Split(left, centre, right);
    add(left);
    add(centre);
    add(right);
  }

  Lanes b, old;
  if constexpr (Bytes == 2) {
    b = __builtin_convertvector(Load<Words>(under), Lanes);
    old = __builtin_convertvector(Load<Words>(out), Lanes);
  } else {
    b = Load<Lanes>(under);
    old = Load<Lanes>(out);
  }
  // The background counts 8 - n times, and not at all from n = 8 on.
  const Lanes weight = (8 - n) & (n < 8);
  auto channel = [&](Lanes sum, int shift) {
    const Lanes s = (sum + M + MulSmall((b >> shift) & M, weight)) >> 3;
    return Select(s > M, Lanes{} + M, s) << shift;
  };
  const Lanes v = channel((pair >> f.lo) & f.sumMask, f.lo) | channel(mid >> f.mid, f.mid) |
                  channel(pair >> f.hi, f.hi);
  const Lanes result = Select(n == 0, old, v);
  if constexpr (Bytes == 2) {
    const Words w = __builtin_convertvector(result, Words);
    std::memcpy(out, &w, sizeof w);
  } else {
    std::memcpy(out, &result, sizeof result);
  }
}

// An output pixel from the channel sums and the count of the lit pixels of
// its block (n > 0) and the back surface's pixel under it.
template <int Bytes>
inline void Mix(const Channels<Bytes>& ch, const std::uint32_t sum[3], std::uint32_t n,
                const std::uint8_t* under, std::uint8_t* out, int at) {
  using C = Channels<Bytes>;
  const std::uint32_t M = ch.max;
  const std::uint32_t b = C::Read(under, at);
  std::uint32_t v = 0;
  for (int k = 0; k < 3; ++k) {
    std::uint32_t s = sum[k] + M;
    if (n < 8) s += ((b >> ch.shift[k]) & M) * (8 - n);
    v |= std::min(s / 8, M) << ch.shift[k];
  }
  C::Write(out, at, v);
}

// One output pixel from its block; columns outside [x0, x1) count as black.
template <int Bytes>
inline void OnePixel(const Channels<Bytes>& ch, const std::uint8_t* const rows[3], int x0, int x1,
                     int centreX, const std::uint8_t* under, std::uint8_t* out, int at) {
  using C = Channels<Bytes>;
  const std::uint32_t M = ch.max;
  std::uint32_t sum[3] = {}, n = 0;
  for (int c = std::max(centreX - 1, x0); c <= std::min(centreX + 1, x1 - 1); ++c) {
    for (int r = 0; r < 3; ++r) {
      const std::uint32_t p = C::Read(rows[r], c);
      if (p == 0) continue;
      for (int k = 0; k < 3; ++k) sum[k] += (p >> ch.shift[k]) & M;
      n += 1;
    }
  }
  if (n != 0) Mix(ch, sum, n, under, out, at);
}

// The columns' sums of each row of blocks first, empty stretches of eight
// columns passed over on their bits: the way for pixels of three bytes,
// which do not fit lanes.
template <int Bytes>
void AverageByColumns(const Channels<Bytes>& ch, const Locked& src, const Locked& dst,
                      const Locked& back, int dx, int dy, int sl, int st, int W, int H) {
  using C = Channels<Bytes>;
  const int x0 = std::max(sl, 0);
  const int x1 = std::min(sl + 2 * W, src.width);
  const int y0 = std::max(st, 0);
  const int y1 = std::min(st + 2 * H, src.height);
  if (x0 >= x1) return;
  const std::uint32_t M = ch.max;
  static std::vector<std::uint8_t> black;
  black.assign(static_cast<std::size_t>(x1) * Bytes, 0);
  // A pixel spread into 16-bit fields: red, green, blue, and 1 when it is
  // not black. Nine of them add up without carries.
  auto spread = [&](std::uint32_t p) -> std::uint64_t {
    return ((p >> ch.shift[0]) & M) | (static_cast<std::uint64_t>((p >> ch.shift[1]) & M) << 16) |
           (static_cast<std::uint64_t>((p >> ch.shift[2]) & M) << 32) |
           (static_cast<std::uint64_t>(p != 0) << 48);
  };
  // Two columns each side stay 0, for the blocks at the edges.
  static std::vector<std::uint64_t> columns;
  columns.assign(static_cast<std::size_t>(x1 - x0) + 4, 0);
  std::uint64_t* column = columns.data() + 2 - x0;
  for (int j = 0; j < H; ++j) {
    const int centreY = st + 2 * j;
    const std::uint8_t* rows[3];
    for (int r = 0; r < 3; ++r) {
      const int y = centreY - 1 + r;
      rows[r] = y >= y0 && y < y1 ? src.Row(y) : black.data();
    }
    bool any = false;
    for (int x = x0; x < x1; x += 8) {
      const int end = std::min(x + 8, x1);
      std::uint64_t bits = 0;
      if (end - x == 8) {
        for (const std::uint8_t* row : rows)
          for (int w = 0; w < Bytes; ++w) {
            std::uint64_t word;
            std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * Bytes + 8 * w, 8);
            bits |= word;
          }
      } else {
        for (int c = x; c < end; ++c)
          bits |= C::Read(rows[0], c) | C::Read(rows[1], c) | C::Read(rows[2], c);
      }
      if (bits == 0) {
        for (int c = x; c < end; ++c) column[c] = 0;
        continue;
      }
      any = true;
      for (int c = x; c < end; ++c)
        column[c] = spread(C::Read(rows[0], c)) + spread(C::Read(rows[1], c)) +
                    spread(C::Read(rows[2], c));
    }
    if (!any) continue;
    const int iFirst = std::max(0, (x0 - sl) / 2);
    const int iLast = std::min(W, (x1 - sl) / 2 + 1);
    for (int i = iFirst; i < iLast; ++i) {
      const int centreX = sl + 2 * i;
      const std::uint64_t block = column[centreX - 1] + column[centreX] + column[centreX + 1];
      const auto n = static_cast<std::uint32_t>(block >> 48);
      if (n == 0) continue;
      const std::uint32_t sum[3] = {static_cast<std::uint32_t>(block & 0xFFFF),
                                    static_cast<std::uint32_t>((block >> 16) & 0xFFFF),
                                    static_cast<std::uint32_t>((block >> 32) & 0xFFFF)};
      Mix(ch, sum, n, back.Row(dy + j), dst.Row(dy + j), dx + i);
    }
  }
}

// The output pixels (dx + i, dy + j), 0 <= i < W, 0 <= j < H, from the 3 x 3
// blocks around source pixels (sl + 2i, st + 2j). The block leaves out the
// column left of sl and the row above st; pixels outside object 3 count as
// black. Four outputs at a time where their blocks lie inside the columns,
// one at a time at the edges.
template <int Bytes>
void Average(const Channels<Bytes>& ch, const Locked& src, const Locked& dst, const Locked& back,
             int dx, int dy, int sl, int st, int W, int H) {
  const int x0 = std::max(sl, 0);
  const int x1 = std::min(sl + 2 * W, src.width);
  const int y0 = std::max(st, 0);
  const int y1 = std::min(st + 2 * H, src.height);
  if (x0 >= x1) return;
  // Rows of a block outside the source region read as this black row.
  static std::vector<std::uint8_t> black;
  black.assign(static_cast<std::size_t>(x1) * Bytes, 0);
  // Output columns whose block reaches into [x0, x1): centres from x0 - 1
  // to x1; from iWhole on, a block's left column is inside too.
  const int iFirst = std::max(0, (x0 - sl) / 2);
  const int iLast = std::min(W, (x1 - sl) / 2 + 1);
  const int iWhole = std::max(iFirst, (x0 - sl + 2) / 2);
  const Fields fields(ch.shift, static_cast<int>(ch.max));
  for (int j = 0; j < H; ++j) {
    const int centreY = st + 2 * j;
    const std::uint8_t* rows[3];
    bool inside = false;
    for (int r = 0; r < 3; ++r) {
      const int y = centreY - 1 + r;
      rows[r] = y >= y0 && y < y1 ? src.Row(y) : black.data();
      inside = inside || rows[r] != black.data();
    }
    if (!inside) continue;
    const std::uint8_t* under = back.Row(dy + j);
    std::uint8_t* out = dst.Row(dy + j);
    int i = iFirst;
    for (; i < iWhole; ++i) OnePixel(ch, rows, x0, x1, sl + 2 * i, under, out, dx + i);
    for (; fields.paired && i + 4 <= iLast && sl + 2 * i + 8 <= x1; i += 4)
      FourPixels<Bytes>(fields, static_cast<int>(ch.max), rows, sl + 2 * i,
                        under + Bytes * (dx + i), out + Bytes * (dx + i));
    for (; i < iLast; ++i) OnePixel(ch, rows, x0, x1, sl + 2 * i, under, out, dx + i);
  }
}

}  // namespace

namespace zuFont {

int SmoothLine(int dx, int dy, int sl, int st, int sr, int sb) {
  int W = (sr - sl) / 2;
  int H = (sb - st) / 2;
  if (dx + W > ClipRect.right) W = ClipRect.right - dx;
  if (dy + H > ClipRect.bottom) H = ClipRect.bottom - dy;
  if (dx < ClipRect.left) {
    W -= ClipRect.left - dx;
    sl += (ClipRect.left - dx) * 2;
    dx = ClipRect.left;
  }
  if (dy < ClipRect.top) {
    H -= ClipRect.top - dy;
    st += (ClipRect.top - dy) * 2;
    dy = ClipRect.top;
  }
  if (W < 0 || H < 0) return 1;

  Locked src, dst, back;
  if (!src.Lock(zuDraw::HasSurface(kBufferObject) ? DrawObjectTable[kBufferObject].surface
                                                  : nullptr))
    return 0;
  if (!dst.Lock(zuDraw::HasSurface(kTextObject) ? DrawObjectTable[kTextObject].surface
                                                : nullptr)) {
    src.Unlock();
    return 0;
  }
  if (!back.Lock(BackSurface)) {
    dst.Unlock();
    src.Unlock();
    return 0;
  }

  // A clip rectangle set wider than the surfaces must not carry the writes
  // out of object 2 or the reads out of the back surface.
  if (dx < 0) {
    W += dx;
    sl -= dx * 2;
    dx = 0;
  }
  if (dy < 0) {
    H += dy;
    st -= dy * 2;
    dy = 0;
  }
  W = std::min(W, std::min(dst.width, back.width) - dx);
  H = std::min(H, std::min(dst.height, back.height) - dy);
  const PixelFormatRecord& f = PixelFormat;
  // The three surfaces share the display's format; its pixel size decides.
  if (W > 0 && H > 0 && src.bytes == dst.bytes && dst.bytes == back.bytes) {
    if (src.bytes == 2) {
      Average(Channels<2>{{f.redShift5, f.greenShift5, f.blueShift5}, 31}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 4) {
      Average(Channels<4>{{f.redShift, f.greenShift, f.blueShift}, 255}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 3) {
      AverageByColumns(Channels<3>{{0, 8, 16}, 255}, src, dst, back, dx, dy, sl, st, W, H);
    }
  }
  back.Unlock();
  dst.Unlock();
  src.Unlock();
  return 1;
}

}  // namespace zuFont
