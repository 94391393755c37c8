// Colour transforms: channel masks, brightness overall and per channel,
// grey, edge smoothing against the background, box blur.
#include <algorithm>
#include <vector>

#include "draw/effect_frame.h"
#include "draw/effect_pixels.h"
#include "draw/effect_support.h"

namespace zuDraw {

namespace {

// Each native channel value scaled and put back at its place; nothing is
// clamped, so a result past the channel's maximum spills into the next
// channel, as the caller was told.
void ScaleChannel(std::uint32_t* table, unsigned max, unsigned shift, float factor) {
  for (unsigned c = 0; c <= max; ++c)
    table[c] = static_cast<std::uint32_t>(TruncToInt(c * static_cast<double>(factor))) << shift;
}

// Writes combine(upper[p >> 5], lower[p & 31]) for every non-zero source
// pixel p. Both 16-bit layouts keep blue in the five lowest bits, so a
// transform that treats the channels apart needs one small table for the
// bits above blue and one for blue, rather than a split of every pixel.
template <typename Combine>
int DrawSplit(int x, int y, int object, int left, int top, int right, int bottom,
              const std::uint32_t* upper, const std::uint32_t* lower, Combine combine) {
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [&](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
                       for (int r = 0; r < h; ++r, s += ss, d += ds)
                         for (int c = 0; c < w; ++c) {
                           const unsigned p = s[c];
                           if (p != 0)
                             d[c] =
                                 static_cast<std::uint16_t>(combine(upper[p >> 5], lower[p & 31]));
                         }
                     });
}

// sum / count for the blur's block sums: by a table while the sums fit 16
// bits (blocks up to 45 x 45), by division beyond.
class BlockDivider {
 public:
  explicit BlockDivider(unsigned count) : count_(count), table_(31 * count < kTableSize) {
    if (!table_) return;
    unsigned q = 0, run = 0;
    for (unsigned s = 0; s <= 31 * count; ++s) {
      Quotients[s] = static_cast<std::uint8_t>(q);
      if (++run == count) {
        ++q;
        run = 0;
      }
    }
  }
  unsigned operator()(unsigned sum) const { return table_ ? Quotients[sum] : sum / count_; }

 private:
  static constexpr unsigned kTableSize = 65536;
  static inline std::uint8_t Quotients[kTableSize];
  unsigned count_;
  bool table_;
};

// The 2 x 2 block, read directly; the sums shifted right by 2.
void BlurTwo(const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
  const Pack5 pack;
  for (int r = 0; r < h; ++r, d += ds) {
    const std::uint16_t* row = s + static_cast<std::ptrdiff_t>(r) * ss;
    const std::uint16_t* top = s + static_cast<std::ptrdiff_t>(std::min(r, h - 2)) * ss;
    const std::uint16_t* under = top + ss;
    for (int c = 0; c < w; ++c) {
      if (row[c] == 0) continue;
      const int k = std::min(c, w - 2);
      const std::uint8_t* a = ChannelSplitTable[top[k]];
      const std::uint8_t* b = ChannelSplitTable[top[k + 1]];
      const std::uint8_t* e = ChannelSplitTable[under[k]];
      const std::uint8_t* f = ChannelSplitTable[under[k + 1]];
      d[c] = pack(static_cast<unsigned>(a[0] + b[0] + e[0] + f[0]) >> 2,
                  static_cast<unsigned>(a[1] + b[1] + e[1] + f[1]) >> 2,
                  static_cast<unsigned>(a[2] + b[2] + e[2] + f[2]) >> 2);
    }
  }
}

// An n x n block of any size: the columns' sums over the block's rows are
// kept from row to row, and the block's sum slides along each row, so a
// pixel costs the same whatever the size.
void BlurBlock(int n, const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
  static std::vector<unsigned> sums;
  sums.assign(3 * static_cast<std::size_t>(w), 0);
  unsigned* red = sums.data();
  unsigned* green = red + w;
  unsigned* blue = green + w;
  auto addRow = [&](int r, int sign) {
    const std::uint16_t* row = s + static_cast<std::ptrdiff_t>(r) * ss;
    for (int c = 0; c < w; ++c) {
      const std::uint8_t* v = ChannelSplitTable[row[c]];
      red[c] += static_cast<unsigned>(sign * v[0]);
      green[c] += static_cast<unsigned>(sign * v[1]);
      blue[c] += static_cast<unsigned>(sign * v[2]);
    }
  };
  const BlockDivider divide(static_cast<unsigned>(n * n));
  const Pack5 pack;
  for (int r = 0; r < n; ++r) addRow(r, 1);
  int blockTop = 0;
  for (int r = 0; r < h; ++r, d += ds) {
    // The block's rows move down with the row until they reach the bottom.
    if (r + n <= h && r != blockTop) {
      addRow(blockTop, -1);
      addRow(r + n - 1, 1);
      blockTop = r;
    }
    unsigned sr = 0, sg = 0, sb = 0;
    for (int c = 0; c < n; ++c) {
      sr += red[c];
      sg += green[c];
      sb += blue[c];
    }
    const std::uint16_t* row = s + static_cast<std::ptrdiff_t>(r) * ss;
    for (int c = 0; c < w; ++c) {
      if (c > 0 && c + n <= w) {
        sr += red[c + n - 1] - red[c - 1];
        sg += green[c + n - 1] - green[c - 1];
        sb += blue[c + n - 1] - blue[c - 1];
      }
      if (row[c] != 0) d[c] = pack(divide(sr), divide(sg), divide(sb));
    }
  }
}

}  // namespace

int DrawChannels(int x, int y, int keepRed, int keepGreen, int keepBlue, int object, int left,
                 int top, int right, int bottom) {
  const std::uint16_t mask = static_cast<std::uint16_t>((keepRed ? PixelFormat.redMask : 0) |
                                                        (keepGreen ? PixelFormat.greenMask : 0) |
                                                        (keepBlue ? PixelFormat.blueMask : 0));
  return EffectFrameVector(x, y, object, left, top, right, bottom,
                           [mask](const auto& s, const auto&) { return s & mask; });
}

int DrawBrightness(int x, int y, float factor, int object, int left, int top, int right,
                   int bottom) {
  return DrawBrightnessRGB(x, y, factor, factor, factor, object, left, top, right, bottom);
}

int DrawBrightnessRGB(int x, int y, float red, float green, float blue, int object, int left,
                      int top, int right, int bottom) {
  const PixelFormatRecord& f = PixelFormat;
  std::uint32_t r[64], g[64], b[64];
  ScaleChannel(r, f.redMax, f.redShift, red);
  ScaleChannel(g, f.greenMax, f.greenShift, green);
  ScaleChannel(b, f.blueMax, f.blueShift, blue);
  std::uint32_t upper[2048], lower[32];
  for (unsigned i = 0; i < 2048; ++i)
    upper[i] = r[((i << 5) >> f.redShift) & f.redMax] | g[((i << 5) >> f.greenShift) & f.greenMax];
  for (unsigned i = 0; i < 32; ++i) lower[i] = b[i];
  return DrawSplit(x, y, object, left, top, right, bottom, upper, lower,
                   [](std::uint32_t a, std::uint32_t c) { return a | c; });
}

int DrawGray(int x, int y, int object, int left, int top, int right, int bottom) {
  // The red and green sum of the bits above blue, blue alone, and the grey
  // pixel of every channel sum. Bits outside the channels (bit 15 of 5-5-5)
  // make a pixel that splits into nothing, whatever its blue: such upper
  // bits lead past the sums, to the grey of 0.
  constexpr unsigned kNoColour = 94;
  const std::uint32_t channels = PixelFormat.redMask | PixelFormat.greenMask | PixelFormat.blueMask;
  std::uint32_t upper[2048], lower[32], grey[kNoColour + 32];
  for (unsigned i = 0; i < 2048; ++i)
    upper[i] = ((i << 5) & ~channels) != 0 ? kNoColour
                                           : ChannelSplitTable[i << 5][0] + ChannelSplitTable[i << 5][1];
  for (unsigned i = 0; i < 32; ++i) lower[i] = ChannelSplitTable[i][2];
  const Pack5 pack;
  for (unsigned s = 0; s < kNoColour; ++s) {
    const auto g = static_cast<unsigned>(GrayTable[s]);
    grey[s] = pack(g, g, g);
  }
  for (unsigned s = kNoColour; s < kNoColour + 32; ++s) grey[s] = grey[0];
  return DrawSplit(x, y, object, left, top, right, bottom, upper, lower,
                   [&grey](std::uint32_t a, std::uint32_t c) { return grey[a + c]; });
}

int DrawSmoothEdge(int x, int y, int object, int left, int top, int right, int bottom) {
  return EffectFrame(x, y, object, left, top, right, bottom,
                     [](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
                       const Pack5 pack;
                       for (int r = 0; r < h; ++r, s += ss, d += ds) {
                         for (int c = 0; c < w; ++c) {
                           const std::uint16_t p = s[c];
                           if (p == 0) continue;
                           Rgb5 sum = Split5(p);
                           int count = 1;
                           // Only where the source is transparent does the background show.
                           auto blend = [&](bool inside, std::ptrdiff_t offset,
                                            std::ptrdiff_t destOffset) {
                             if (!inside || s[c + offset] != 0) return;
                             const Rgb5 q = Split5(d[c + destOffset]);
                             sum.r += q.r;
                             sum.g += q.g;
                             sum.b += q.b;
                             ++count;
                           };
                           blend(c > 0, -1, -1);
                           blend(c < w - 1, 1, 1);
                           blend(r > 0, -ss, -ds);
                           blend(r < h - 1, ss, ds);
                           if (count == 1) {
                             d[c] = p;
                           } else {
                             d[c] = pack(Rgb5{sum.r / count, sum.g / count, sum.b / count});
                           }
                         }
                       }
                     });
}

int DrawBlur(int x, int y, int size, int object, int left, int top, int right, int bottom) {
  return EffectFrame(
      x, y, object, left, top, right, bottom,
      [size](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
        // The block stays inside the rectangle: a size below 1 is
        // taken as 1, one past the width or height as that.
        const int n = std::clamp(size, 1, std::min(w, h));
        if (n == 2) {
          BlurTwo(s, ss, d, ds, w, h);
        } else {
          BlurBlock(n, s, ss, d, ds, w, h);
        }
      });
}

}  // namespace zuDraw
