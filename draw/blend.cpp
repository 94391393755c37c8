// Drawing an object half-transparent, with one opacity, with one opacity per
// channel, and with opacities that ramp across the rectangle.
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "draw/effect_pixels.h"

namespace zuDraw {

namespace {

// A pixel's native channels, and the pixel built from them.
struct Layout {
  std::uint16_t shift[3];
  std::uint16_t max[3];

  static Layout Current() {
    const PixelFormatRecord& f = PixelFormat;
    return {{f.redShift, f.greenShift, f.blueShift},
            {static_cast<std::uint16_t>(f.redMax), static_cast<std::uint16_t>(f.greenMax),
             static_cast<std::uint16_t>(f.blueMax)}};
  }
};

// One channel: source x sourceWeight + destination x destinationWeight in
// double precision, truncated, shifted into place.
unsigned MixChannel(unsigned s, unsigned d, float sourceWeight, float destinationWeight,
                    std::uint16_t shift) {
  int c = static_cast<int>(s * static_cast<double>(sourceWeight) +
                           d * static_cast<double>(destinationWeight));
  return static_cast<unsigned>(c) << shift;
}

std::uint16_t Mix(const Layout& l, std::uint16_t s, std::uint16_t d, const float sourceWeight[3],
                  const float destinationWeight[3]) {
  unsigned out = 0;
  for (int ch = 0; ch < 3; ++ch)
    out |= MixChannel((s >> l.shift[ch]) & l.max[ch], (d >> l.shift[ch]) & l.max[ch],
                      sourceWeight[ch], destinationWeight[ch], l.shift[ch]);
  return static_cast<std::uint16_t>(out);
}

// Every result of one channel at one pair of weights, indexed by source value
// x 64 + destination value. A fade draws many pictures at one opacity, so
// the last tables are kept for the calls that follow.
struct ChannelResults {
  float source = NAN, destination = NAN;
  std::uint16_t shift = 0, max = 0;
  std::uint16_t out[64 * 64];
  // Whole 1/1024ths that give every one of these results, when there are:
  // then the pixels take the vector rows after all.
  bool fits = false;
  std::uint16_t a = 0, k = 0;

  bool For(float s, float d, std::uint16_t sh, std::uint16_t m) const {
    return std::bit_cast<std::uint32_t>(s) == std::bit_cast<std::uint32_t>(source) &&
           std::bit_cast<std::uint32_t>(d) == std::bit_cast<std::uint32_t>(destination) &&
           sh == shift && m == max;
  }
};
ChannelResults Results[3];

// Building the tables costs about as much as drawing this many pixels; a
// smaller picture builds them when the call before asked for the same
// opacities.
constexpr std::int64_t kTableWorth = 4096;
std::uint32_t LastAsked[3];

// A weight as a whole number of 1/1024ths, when it is one. For such weights
// (and their complements, which are then exact too) the double arithmetic is
// exact, so the integer arithmetic below gives the same pixels.
bool Whole1024ths(float weight, std::uint16_t& out) {
  float scaled = weight * 1024.0f;
  if (!(scaled >= 0.0f && scaled <= 1024.0f)) return false;
  out = static_cast<std::uint16_t>(scaled);
  return out == scaled;
}

// Every pixel (s x a + d x k) >> 10 a channel, in 16-bit lanes: 63 x 1024
// fits in them.
int BlendWhole1024ths(int x, int y, const Layout& l, const std::uint16_t (&a)[3],
                      const std::uint16_t (&k)[3], int object, int left, int top, int right,
                      int bottom) {
  return EffectFrameVector(x, y, object, left, top, right, bottom,
                           [l, a, k](const auto& s, const auto& d) {
    std::remove_cvref_t<decltype(s)> out{};
    for (int ch = 0; ch < 3; ++ch) {
      auto sc = (s >> l.shift[ch]) & l.max[ch];
      auto dc = (d >> l.shift[ch]) & l.max[ch];
      out |= ((sc * a[ch] + dc * k[ch]) >> 10) << l.shift[ch];
    }
    return out;
  });
}

// Looks for whole 1/1024ths next to the weights that give every result of
// the table: checked against all of them, so the pixels stay the same.
void FindWhole1024ths(ChannelResults& t) {
  t.fits = false;
  const double a = std::floor(t.source * 1024.0), k = std::floor(t.destination * 1024.0);
  if (!(a >= 0 && k >= 0 && a + k <= 1038)) return;
  for (int da = 0; da <= 1; ++da)
    for (int dk = 0; dk <= 1; ++dk) {
      const unsigned ca = static_cast<unsigned>(a) + da, ck = static_cast<unsigned>(k) + dk;
      bool all = true;
      for (unsigned sc = 0; all && sc <= t.max; ++sc)
        for (unsigned dc = 0; all && dc <= t.max; ++dc)
          all = ((sc * ca + dc * ck) >> 10) << t.shift == t.out[sc * 64 + dc];
      if (all) {
        t.fits = true;
        t.a = static_cast<std::uint16_t>(ca);
        t.k = static_cast<std::uint16_t>(ck);
        return;
      }
    }
}

int BlendWeighted(int x, int y, const float opacity[3], int object, int left, int top, int right,
                  int bottom) {
  const float keep[3] = {1.0f - opacity[0], 1.0f - opacity[1], 1.0f - opacity[2]};
  const Layout l = Layout::Current();
  std::uint16_t a[3] = {}, k[3] = {};
  bool whole = true;
  for (int ch = 0; ch < 3; ++ch) {
    whole = whole && Whole1024ths(opacity[ch], a[ch]);
    k[ch] = static_cast<std::uint16_t>(1024 - a[ch]);
  }

  if (whole && a[0] == 512 && a[1] == 512 && a[2] == 512) {
    // Each channel (s + d) / 2 rounded down, without splitting the channels;
    // bits of no channel are dropped, as rebuilding the pixel drops them.
    const std::uint16_t half = static_cast<std::uint16_t>(PixelFormat.halfMask);
    const std::uint16_t channels = static_cast<std::uint16_t>(PixelFormat.colorMask);
    return EffectFrameVector(x, y, object, left, top, right, bottom,
                             [half, channels](const auto& s, const auto& d) {
      return (s & d & channels) + (((s ^ d) >> 1) & half);
    });
  }
  if (whole) return BlendWhole1024ths(x, y, l, a, k, object, left, top, right, bottom);
  bool kept = true, again = true;
  for (int ch = 0; ch < 3; ++ch) {
    kept = kept && Results[ch].For(opacity[ch], keep[ch], l.shift[ch], l.max[ch]);
    again = again && std::bit_cast<std::uint32_t>(opacity[ch]) == LastAsked[ch];
    LastAsked[ch] = std::bit_cast<std::uint32_t>(opacity[ch]);
  }
  if (!kept && !again && std::int64_t{right - left} * (bottom - top) < kTableWorth)
    return EffectFramePixels(x, y, object, left, top, right, bottom,
                             [&](std::uint16_t s, std::uint16_t d) {
                               return Mix(l, s, d, opacity, keep);
                             });
  for (int ch = 0; ch < 3; ++ch) {
    ChannelResults& t = Results[ch];
    if (t.For(opacity[ch], keep[ch], l.shift[ch], l.max[ch])) continue;
    for (unsigned sc = 0; sc <= l.max[ch]; ++sc)
      for (unsigned dc = 0; dc <= l.max[ch]; ++dc)
        t.out[sc * 64 + dc] =
            static_cast<std::uint16_t>(MixChannel(sc, dc, opacity[ch], keep[ch], l.shift[ch]));
    t.source = opacity[ch];
    t.destination = keep[ch];
    t.shift = l.shift[ch];
    t.max = l.max[ch];
    FindWhole1024ths(t);
  }
  if (Results[0].fits && Results[1].fits && Results[2].fits) {
    for (int ch = 0; ch < 3; ++ch) {
      a[ch] = Results[ch].a;
      k[ch] = Results[ch].k;
    }
    return BlendWhole1024ths(x, y, l, a, k, object, left, top, right, bottom);
  }
  const std::uint16_t *r = Results[0].out, *g = Results[1].out, *b = Results[2].out;
  const unsigned rs = l.shift[0], gs = l.shift[1], bs = l.shift[2];
  const unsigned rm = l.max[0], gm = l.max[1], bm = l.max[2];
  return EffectFramePixels(x, y, object, left, top, right, bottom,
                           [=](std::uint16_t s, std::uint16_t d) {
    return static_cast<std::uint16_t>(r[((s >> rs) & rm) * 64 + ((d >> rs) & rm)] |
                                      g[((s >> gs) & gm) * 64 + ((d >> gs) & gm)] |
                                      b[((s >> bs) & bm) * 64 + ((d >> bs) & bm)]);
  });
}

}  // namespace

int BlendHalf(int x, int y, int object, int left, int top, int right, int bottom) {
  const std::uint16_t half = static_cast<std::uint16_t>(PixelFormat.halfMask);
  return EffectFrameVector(x, y, object, left, top, right, bottom,
                           [half](const auto& s, const auto& d) {
    return ((s >> 1) & half) + ((d >> 1) & half);
  });
}

int BlendAlpha(int x, int y, float opacity, int object, int left, int top, int right, int bottom) {
  const float o[3] = {opacity, opacity, opacity};
  return BlendWeighted(x, y, o, object, left, top, right, bottom);
}

int BlendAlphaRGB(int x, int y, float redOpacity, float greenOpacity, float blueOpacity, int object,
                  int left, int top, int right, int bottom) {
  const float o[3] = {redOpacity, greenOpacity, blueOpacity};
  return BlendWeighted(x, y, o, object, left, top, right, bottom);
}

int BlendGradient(int x, int y, float redOpacity, float greenOpacity, float blueOpacity,
                  int vertical, int start, int step, int object, int left, int top, int right,
                  int bottom) {
  const float initial[3] = {1.0f - redOpacity, 1.0f - greenOpacity, 1.0f - blueOpacity};
  const Layout l = Layout::Current();
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
    GradientCounter counter{static_cast<std::uint16_t>(start), step};
    float keep[3] = {initial[0], initial[1], initial[2]};
    float opaque[3] = {1.0f - keep[0], 1.0f - keep[1], 1.0f - keep[2]};
    auto move = [&] {
      for (int ch = 0; ch < 3; ++ch) {
        keep[ch] -= 0.03125f;
        if (keep[ch] < 0) keep[ch] = 0;
        opaque[ch] = 1.0f - keep[ch];
      }
    };
    for (int row = 0; row < h; ++row, s += ss, d += ds) {
      if (vertical) {
        if (counter.Moves(row)) move();
      } else {
        counter.counted = 0;
        for (int ch = 0; ch < 3; ++ch) {
          keep[ch] = initial[ch];
          opaque[ch] = 1.0f - keep[ch];
        }
      }
      for (int c = 0; c < w; ++c) {
        if (!vertical && counter.Moves(c)) move();
        if (s[c] != 0) d[c] = Mix(l, s[c], d[c], opaque, keep);
      }
    }
  });
}

}  // namespace zuDraw
