// The tunnel: a table of texture coordinates for every pixel of a
// rectangle, built once, and the per-frame draw through it with two offsets
// that turn the tube and fly along it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "draw/effect_pixels.h"
#include "draw/effect_support.h"

namespace zuDraw {

TunnelEntry TunnelTable[kTunnelTableSize];
int TunnelTextureWidth = 0, TunnelTextureHeight = 0;
int TunnelTableWidth = 0, TunnelTableHeight = 0;

namespace {

// The entries are 16 bits: a texture coordinate must fit them.
constexpr int kLargestTexture = 32768;

// v mod size, never negative.
int Wrap(long long v, int size) {
  long long m = v % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

// The distance of (dx, dy) from the centre by distance mode; modes without
// a meaning measure as mode 0 does.
float Distance(int mode, double dx, double dy, double cx) {
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  switch (mode) {
    case 1:
      return static_cast<float>(std::max(ax, ay));
    case 2:
      return static_cast<float>((ax + ay) / 2);
    case 3:
      return static_cast<float>(std::min(ax, ay));
    case 4:
      return static_cast<float>(ax);
    case 5:
      return static_cast<float>(ay);
    case 6:
      return static_cast<float>(cx);
    default:
      return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  }
}

// The depth factor by depth mode; modes without a meaning as mode 0.
float Depth(int mode, double base, double dx, double dy) {
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  float d;
  switch (mode) {
    case 1:
      d = static_cast<float>(base / ((ay + 1) / 10));
      break;
    case 2:
      d = static_cast<float>(base / ((ax + 1) / 10));
      break;
    case 3:
      d = static_cast<float>(base / std::max(ax, ay));
      break;
    case 4:
      d = static_cast<float>(base / ((ax + ay) / 2));
      break;
    case 5:
      d = static_cast<float>(base / std::min(ax, ay));
      break;
    default:
      d = static_cast<float>(base / 32);
      break;
  }
  return std::fabs(d);
}

// One row of the draw, eight pixels at a time with gathered texels; the
// number of pixels done, the rest left to the plain loop. A texel is read as
// the 32 bits that end with it (or, in the texture's first column, begin with
// it), so no read leaves the texture's row.
#if defined(__x86_64__)
__attribute__((target("avx2"))) int TunnelRowWide(const TunnelEntry* e, int n, std::uint16_t* d,
                                                  const std::uint16_t* texture, int stride, int tw,
                                                  int th, int uo, int vo) {
  const __m256i low = _mm256_set1_epi32(0xFFFF), zero = _mm256_setzero_si256();
  const __m256i vtw = _mm256_set1_epi32(tw), vth = _mm256_set1_epi32(th);
  const __m256i vuo = _mm256_set1_epi32(uo), vvo = _mm256_set1_epi32(vo);
  const __m256i vstride = _mm256_set1_epi32(stride), sixteen = _mm256_set1_epi32(16);
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i entries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + j));
    __m256i u = _mm256_add_epi32(_mm256_and_si256(entries, low), vuo);
    __m256i v = _mm256_add_epi32(_mm256_srli_epi32(entries, 16), vvo);
    u = _mm256_sub_epi32(u, _mm256_andnot_si256(_mm256_cmpgt_epi32(vtw, u), vtw));
    v = _mm256_sub_epi32(v, _mm256_andnot_si256(_mm256_cmpgt_epi32(vth, v), vth));
    const __m256i after = _mm256_cmpgt_epi32(u, zero);  // all ones where u > 0
    const __m256i at = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v, vstride), u), after);
    __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), at, 2);
    texels = _mm256_and_si256(_mm256_srlv_epi32(texels, _mm256_and_si256(after, sixteen)), low);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(texels, texels), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm256_castsi256_si128(packed));
  }
  return j;
}
#endif

// The pixels at the start of a row that the wide loop can draw: none without
// AVX2. The gathered reads need a second texel in the row, and offsets that
// fit 32 bits.
int TunnelRowFast([[maybe_unused]] const TunnelEntry* e, [[maybe_unused]] int n,
                  [[maybe_unused]] std::uint16_t* d,
                  [[maybe_unused]] const LockedSurface16& texture, [[maybe_unused]] int tw,
                  [[maybe_unused]] int th, [[maybe_unused]] int uo, [[maybe_unused]] int vo) {
#if defined(__x86_64__)
  if (EffectsUseAvx2 && texture.width >= 2 && texture.stride <= 65536)
    return TunnelRowWide(e, n, d, texture.pixels, texture.stride, tw, th, uo, vo);
#endif
  return 0;
}

}  // namespace

void MakeTunnel(int textureWidth, int textureHeight, int tableWidth, int tableHeight, int centreX,
                int centreY, int view, int centreMode, int distanceMode, int depthMode) {
  // The table is a fixed array: a larger request, or a texture that the
  // coordinates cannot wrap around, is refused and the old table stays.
  if (textureWidth < 1 || textureHeight < 1 || textureWidth > kLargestTexture ||
      textureHeight > kLargestTexture || tableWidth < 0 || tableHeight < 0 ||
      static_cast<long long>(tableWidth) * tableHeight > kTunnelTableSize)
    return;
  TunnelTextureWidth = textureWidth;
  TunnelTextureHeight = textureHeight;
  TunnelTableWidth = tableWidth;
  TunnelTableHeight = tableHeight;

  long long cx = centreX == -1 ? tableWidth / 2 : centreX;
  long long cy = centreY == -1 ? tableHeight / 2 : centreY;
  if (view == -1) view = 8;
  if (view < 2) view = 2;
  switch (centreMode) {
    case 1:
      cy = tableHeight;
      break;
    case 3:
      cx = tableWidth;
      break;
    case 4:
      cx = 0;
      break;
    default:
      break;
  }
  const double pi = std::numbers::pi;
  const double base = textureHeight / (2 * std::tan(pi / view / 2));
  for (int i = 0; i < tableHeight; ++i) {
    switch (centreMode) {
      case 1:
        --cy;
        break;
      case 2:
        cx = tableWidth;
        break;
      case 3:
        cx = std::max(cx - 1, 0LL);
        break;
      case 4:
        cx = std::min(cx + 1, static_cast<long long>(tableWidth));
        break;
      default:
        break;
    }
    TunnelEntry* row = TunnelTable + static_cast<std::ptrdiff_t>(i) * tableWidth;
    for (int j = 0; j < tableWidth; ++j) {
      // Mode 2 sweeps the centre leftwards from the right edge along the row.
      if (centreMode == 2) --cx;
      const double dx = static_cast<double>(j - cx), dy = static_cast<double>(i - cy);
      const float e = Distance(distanceMode, dx, dy, static_cast<double>(cx));
      const float d = Depth(depthMode, base, dx, dy);
      const int u = TruncToInt(std::atan2(dy, dx) * textureWidth / (2 * pi));
      const double corner = std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy);
      // A depth that is not finite (at the centre, and on the axes for some
      // depth modes) or does not fit an int takes the texture's first row.
      const int v = TruncToInt(d * (corner - e) / e);
      row[j].u = static_cast<std::int16_t>(Wrap(u, textureWidth));
      row[j].v = static_cast<std::int16_t>(v == INT_MIN ? 0 : Wrap(v, textureHeight));
    }
  }
}

int DrawTunnel(int x, int y, int uOffset, int vOffset, int object) {
  IDirectDrawSurface* source = EffectSource(object);
  if (!source || !BackSurface) return 0;
  EffectLocks locks;
  if (!locks.Lock(source)) return 0;
  const int tw = TunnelTextureWidth, th = TunnelTextureHeight;
  const int width = TunnelTableWidth, height = TunnelTableHeight;
  const LockedSurface16& texture = locks.src;
  // The texture is read from the object's origin: a smaller object cannot
  // give it.
  if (texture.width < tw || texture.height < th) {
    locks.Unlock();
    return 0;
  }
  const RECT clip = ClipWithin(locks.dst.width, locks.dst.height);
  const int firstRow = std::max<long long>(0, clip.top - static_cast<long long>(y));
  const int endRow = std::min<long long>(height, clip.bottom - static_cast<long long>(y));
  const int firstColumn = std::max<long long>(0, clip.left - static_cast<long long>(x));
  const int endColumn = std::min<long long>(width, clip.right - static_cast<long long>(x));
  if (firstRow < endRow && firstColumn < endColumn) {
    // Offsets taken modulo the texture, never negative; then each sum wraps
    // at most once.
    const int uo = Wrap(uOffset, tw), vo = Wrap(vOffset, th);
    for (int i = firstRow; i < endRow; ++i) {
      const TunnelEntry* e = TunnelTable + static_cast<std::ptrdiff_t>(i) * width + firstColumn;
      std::uint16_t* d = locks.dst.Row(y + i) + (x + firstColumn);
      int j = TunnelRowFast(e, endColumn - firstColumn, d, texture, tw, th, uo, vo);
      for (; j < endColumn - firstColumn; ++j) {
        int u = e[j].u + uo;
        if (u >= tw) u -= tw;
        int v = e[j].v + vo;
        if (v >= th) v -= th;
        d[j] = texture.Row(v)[u];
      }
    }
  }
  locks.Unlock();
  return 1;
}

}  // namespace zuDraw
