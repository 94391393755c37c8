/*
 * Checks the copy, keyed copy, fill, stretch and conversion routines for pixel buffers by
 * comparing them with slow one-pixel-at-a-time references or with tables of known values. A
 * typical test fills an Image with seeded noise, copies the destination before the call, runs the
 * routine on one and the reference on the other, then compares the whole memory, padding included.
 * The references share ReadPixel and WritePixel with the rest of the code, and ColourMask tells
 * them which bits count against a key. OpaqueRuns is tested both for the spans it lists and as an
 * optional helper that must not change the result of a keyed copy. The last test passes impossible
 * rectangles and expects false with nothing written.
 */
#include "platform/pixels/pixel_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace plat {
namespace {

using L = PixelLayout;
// The sweeps over layouts read this list, so a new layout is tested by them only once it is added
// here; Name and ColourMask need a case for it too.
constexpr PixelLayout kLayouts[] = {L::Indexed8, L::Rgb555, L::Rgb565, L::Rgb888, L::Xrgb8888};

const char* Name(PixelLayout l) {
  switch (l) {
    case L::Indexed8: return "Indexed8";
    case L::Rgb555: return "Rgb555";
    case L::Rgb565: return "Rgb565";
    case L::Rgb888: return "Rgb888";
    case L::Xrgb8888: return "Xrgb8888";
  }
  return "?";
}

// Bits of a pixel value that take part in a key comparison. 5-5-5 leaves out its top bit, and the
// default serves both Rgb888 and Xrgb8888, which leaves out the X byte. A new narrower layout
// without its own case would silently get 24 bits.
std::uint32_t ColourMask(PixelLayout l) {
  switch (l) {
    case L::Indexed8: return 0xFF;
    case L::Rgb555: return 0x7FFF;
    case L::Rgb565: return 0xFFFF;
    default: return 0xFFFFFF;
  }
}

// Pixel memory with a few bytes of padding after each row (so rows start at
// odd addresses), filled with noise, padding included: comparing the whole
// memory with a reference also shows writes outside the rectangle.
struct Image {
  std::vector<std::uint8_t> mem;
  // buf.data points into mem of the same object, so mem must not be resized after construction and
  // a copy needs its own pointer.
  PixelBuffer buf;

  // The pitch is in bytes: 37 pixels of Rgb565 with a pad of 3 give 37 * 2 + 3 = 77, so rows start
  // at even and odd offsets in turn. The noise depends only on the seed, so a failure repeats, and
  // different seeds for source and destination make a pixel that was not copied show up.
  Image(PixelLayout layout, int w, int h, int pad = 3, unsigned seed = 1) {
    buf.layout = layout;
    buf.width = w;
    buf.height = h;
    buf.pitch = w * BytesPerPixel(layout) + pad;
    mem.resize(static_cast<std::size_t>(buf.pitch) * h);
    std::mt19937 rng(seed);
    for (auto& b : mem) b = static_cast<std::uint8_t>(rng());
    buf.data = mem.data();
  }
  // A memberwise copy would leave buf.data pointing into the other image's memory, and the
  // reference would then draw into the very image it is compared with. Assignment would have the
  // same problem and is deleted.
  Image(const Image& o) : mem(o.mem), buf(o.buf) { buf.data = mem.data(); }
  Image& operator=(const Image&) = delete;

  std::uint32_t Get(int x, int y) const { return ReadPixel(buf, x, y); }
  void Set(int x, int y, std::uint32_t v) { WritePixel(buf, x, y, v); }
};

std::string Where(PixelLayout l, const RECT& r) {
  return std::string(Name(l)) + " rect (" + std::to_string(r.left) + "," +
         std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Collects the whole source rectangle before the first write, so dst and src may be the same image
// with overlapping rectangles.
void RefCopy(Image& dst, int dx, int dy, const Image& src, const RECT& s) {
  std::vector<std::uint32_t> px;
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) px.push_back(src.Get(x, y));
  // The second pair of loops visits pixels in the same order as the first, so a running index is
  // enough to pair them.
  std::size_t i = 0;
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) dst.Set(dx + x - s.left, dy + y - s.top, px[i++]);
}

// The key may be passed with or without its colourless bits, as both sides are masked. A pixel
// that differs from the key is written whole, including the bits outside the mask. Source and
// destination must not overlap, because pixels are written while others are still to be read.
void RefKeyed(Image& dst, int dx, int dy, const Image& src, const RECT& s, std::uint32_t key) {
  const std::uint32_t m = ColourMask(src.buf.layout);
  for (int y = s.top; y < s.bottom; ++y)
    for (int x = s.left; x < s.right; ++x) {
      std::uint32_t v = src.Get(x, y);
      if ((v & m) != (key & m)) dst.Set(dx + x - s.left, dy + y - s.top, v);
    }
}

// Each destination pixel takes the source pixel under its centre.
void RefStretch(Image& dst, const RECT& d, const RECT& clip, const Image& src, const RECT& s,
                bool keyed, std::uint32_t key) {
  // Sizes are held as long long so that the doubled products in the sampling below are computed in
  // 64 bits.
  const long long sw = s.right - s.left, sh = s.bottom - s.top;
  const long long dw = d.right - d.left, dh = d.bottom - d.top;
  const std::uint32_t m = ColourMask(src.buf.layout);
  // Only the part of d inside clip is drawn, but the sampling below still counts from d's own
  // corner, so clipping does not shift the picture.
  for (int y = std::max(clip.top, d.top); y < std::min(clip.bottom, d.bottom); ++y)
    for (int x = std::max(clip.left, d.left); x < std::min(clip.right, d.right); ++x) {
      // The centre of destination pixel i lies at (i + 1/2) * sw / dw; doubling both sides keeps
      // this in integers. With 13 source columns on 5 destination columns, i = 0 to 4 gives 13/10,
      // 39/10, 65/10, 91/10 and 117/10, that is columns 1, 3, 6, 9 and 11. The dividend is not
      // negative here, so the division rounds down.
      int sx = static_cast<int>(s.left + (2 * (x - d.left) + 1) * sw / (2 * dw));
      int sy = static_cast<int>(s.top + (2 * (y - d.top) + 1) * sh / (2 * dh));
      std::uint32_t v = src.Get(sx, sy);
      // The key belongs to the source layout, so it is compared before any conversion.
      if (keyed && (v & m) == (key & m)) continue;
      // Between equal layouts the raw value goes through, colourless bits included; a detour
      // through a colour is taken only when the layouts differ.
      if (src.buf.layout != dst.buf.layout)
        v = ColorToPixel(dst.buf.layout, PixelToColor(src.buf.layout, v));
      dst.Set(x, y, v);
    }
}

// ---------------------------------------------------------------------------

TEST(CopyPixels, CopiesRectanglesInEveryLayout) {
  struct Case {
    int pad;
    RECT s;
    int dx, dy;
  };
  const Case cases[] = {
      {0, {0, 0, 37, 11}, 0, 0},  // whole contiguous buffer
      {3, {0, 0, 37, 11}, 0, 0},  // whole, padded rows
      {3, {5, 2, 30, 9}, 9, 3},   // inner part to another place
      {0, {1, 1, 2, 10}, 36, 0},  // one column
  };
  for (PixelLayout l : kLayouts)
    for (const Case& c : cases) {
      // ref must be copied from dst before the call, so that both start with the same noise and
      // padding.
      Image src(l, 37, 11, c.pad, 1), dst(l, 37, 11, c.pad, 2), ref(dst);
      ASSERT_TRUE(CopyPixels(dst.buf, c.dx, c.dy, src.buf, c.s));
      RefCopy(ref, c.dx, c.dy, src, c.s);
      EXPECT_EQ(dst.mem, ref.mem) << Where(l, c.s);
    }
}

TEST(CopyPixels, OverlappingRectanglesOfOneBufferMoveAsMemmove) {
  // The shifts go both ways on each axis and diagonally: a move down or right would overwrite
  // source pixels still to be read if it ran from the top left, a move up or left if it ran from
  // the bottom right.
  const POINT shifts[] = {{3, 2}, {-3, -2}, {4, 0}, {-4, 0}, {0, 3}, {0, -3}, {2, -1}, {-2, 1}};
  for (PixelLayout l : kLayouts)
    for (int pad : {0, 3}) {
      for (POINT d : shifts) {
        // Padded rows: an inner rectangle; contiguous rows: whole rows.
        RECT s = pad ? RECT{5, 4, 25, 12} : RECT{0, 4, 30, 12};
        // The contiguous case uses the full width of 30, so a sideways shift would leave the
        // buffer; only the two vertical shifts remain.
        if (!pad && d.x != 0) continue;
        Image img(l, 30, 16, pad, 7), ref(img);
        ASSERT_TRUE(CopyPixels(img.buf, s.left + d.x, s.top + d.y, img.buf, s));
        // ref is source and destination at once, which works because RefCopy reads everything
        // first.
        RefCopy(ref, s.left + d.x, s.top + d.y, ref, s);
        EXPECT_EQ(img.mem, ref.mem) << Where(l, s) << " shift " << d.x << "," << d.y;
      }
    }
}

// The widths lie around 8, 16, 32 and 64, where a loop over blocks changes to its tail, and x0
// moves the first byte. The widest case ends at column 3 + 65 = 68 of 72, and rows 0 and 4 stay
// outside, so a write too far on any side is seen. Of the two values, one has four different bytes
// and the other four equal ones, and both are wider than the smaller pixels.
TEST(FillPixels, FillsOddWidthsAtEveryAlignment) {
  for (PixelLayout l : kLayouts)
    for (std::uint32_t value : {0x12345678u, 0xABABABABu})
      for (int pad : {0, 3}) {
        for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 65})
          for (int x0 : {0, 1, 3}) {
            Image img(l, 72, 5, pad, 3), ref(img);
            RECT r{x0, 1, x0 + w, 4};
            ASSERT_TRUE(FillPixels(img.buf, r, value));
            for (int y = r.top; y < r.bottom; ++y)
              for (int x = r.left; x < r.right; ++x) ref.Set(x, y, value);
            EXPECT_EQ(img.mem, ref.mem) << Where(l, r) << " value " << std::hex << value;
          }
        // The whole buffer, one block when rows are contiguous.
        Image img(l, 72, 5, pad, 4), ref(img);
        ASSERT_TRUE(FillPixels(img.buf, {0, 0, 72, 5}, value));
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < 72; ++x) ref.Set(x, y, value);
        EXPECT_EQ(img.mem, ref.mem) << Name(l) << " whole, pad " << pad;
      }
}

// ---------------------------------------------------------------------------

constexpr std::uint32_t kKey = 0x000A0A0A;

// A source whose key pixels follow a pattern; every other pixel is noise
// whose colour never equals the key. Key pixels keep noise in the bits that
// carry no colour (the top bit of 5-5-5, the X byte), which the key ignores.
Image KeyedSource(PixelLayout l, int w, int h, const std::function<bool(int, int)>& isKey) {
  // The fixed seed makes sources of equal layout and size differ only where their key patterns
  // differ.
  Image img(l, w, h, 3, 11);
  const std::uint32_t m = ColourMask(l);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = img.Get(x, y);
      // In Rgb555 the key is 0x0A0A, and a key pixel may be stored as 0x0A0A or 0x8A0A. Noise that
      // happens to have the key's colour where none is wanted gets its lowest bit flipped: in
      // Indexed8, 0x0A becomes 0x0B.
      if (isKey(x, y))
        img.Set(x, y, (kKey & m) | (v & ~m));
      else if ((v & m) == (kKey & m))
        img.Set(x, y, v ^ 1);
    }
  return img;
}

TEST(CopyPixelsKeyed, MatchesPerPixelReferenceWithAndWithoutRuns) {
  struct Pattern {
    const char* name;
    std::function<bool(int, int)> isKey;
  };
  const Pattern patterns[] = {
      {"no key", [](int, int) { return false; }},
      {"all key", [](int, int) { return true; }},
      {"blocks", [](int x, int y) { return ((x / 5) * 7 + (y / 3) * 3) % 10 < 3; }},
      {"scattered", [](int x, int y) { return (x * 31 + y * 17) % 7 < 3; }},
      {"circle", [](int x, int y) { return (x - 48) * (x - 48) + (y - 9) * (y - 9) > 81; }},
  };
  const RECT rects[] = {
      {0, 0, 97, 19},   // whole rows
      {3, 2, 90, 17},   // cuts spans at both ends
      {44, 0, 45, 19},  // one column
      {10, 5, 17, 6},   // shorter than a vector
      {1, 1, 96, 18},
  };
  for (PixelLayout l : kLayouts)
    for (const Pattern& p : patterns) {
      Image src = KeyedSource(l, 97, 19, p.isKey);
      OpaqueRuns runs;
      // The runs describe the whole source once and are then used with each rectangle, so the copy
      // has to cut spans at the rectangle's edges.
      runs.Build(src.buf, kKey & ColourMask(l), 1);
      ASSERT_TRUE(runs.Built());
      for (const RECT& s : rects)
        for (bool useRuns : {false, true}) {
          // The destination is larger than the source: at offset (2,3) the full 97x19 ends at
          // (99,22) of 101x23, which leaves a margin of noise on each side. The copy with runs and
          // the one without must both equal the same reference.
          Image dst(l, 101, 23, 3, 5), ref(dst);
          ASSERT_TRUE(CopyPixelsKeyed(dst.buf, 2, 3, src.buf, s, kKey & ColourMask(l),
                                      useRuns ? &runs : nullptr));
          RefKeyed(ref, 2, 3, src, s, kKey);
          EXPECT_EQ(dst.mem, ref.mem) << Where(l, s) << " " << p.name << (useRuns ? " runs" : "");
        }
    }
}

TEST(OpaqueRuns, ListsSpansOfEachRow) {
  Image src(L::Rgb565, 7, 3, 0, 1);
  const char* rows[] = {"KOOKOKK", "KKKKKKK", "OOOOOOO"};
  // Opaque pixels get a value that depends on x, and 0xF000 keeps them away from the key 0x0001.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) src.Set(x, y, rows[y][x] == 'K' ? 0x0001 : 0xF000 + x);
  OpaqueRuns runs;
  runs.Build(src.buf, 0x0001, 9);
  EXPECT_TRUE(runs.ValidFor(9, 0x0001));
  // Spans are pairs of begin and end, the end excluded: KOOKOKK has opaque pixels at 1-2 and at 4,
  // hence 1,3 and 4,5. A row of key only has no entries, so its RowBegin equals its RowEnd.
  const std::vector<std::vector<std::uint16_t>> want = {{1, 3, 4, 5}, {}, {0, 7}};
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::vector<std::uint16_t>(runs.RowBegin(y), runs.RowEnd(y)), want[y]) << y;
}

TEST(OpaqueRuns, RebuildFollowsNewPixelsAndStaleRunsAreRefused) {
  for (PixelLayout l : {L::Rgb565, L::Xrgb8888}) {
    const std::uint32_t key = kKey & ColourMask(l);
    Image src = KeyedSource(l, 40, 8, [](int x, int) { return x < 20; });
    OpaqueRuns runs;
    runs.Build(src.buf, key, 1);
    // Runs count as valid only when both the number given to Build and the key are the same; a
    // change of either one alone refuses them.
    EXPECT_TRUE(runs.ValidFor(1, key));
    EXPECT_FALSE(runs.ValidFor(2, key));
    EXPECT_FALSE(runs.ValidFor(1, key + 1));

    // The pixels change: the key moves to the right half; the rebuilt runs
    // follow it.
    Image moved = KeyedSource(l, 40, 8, [](int x, int) { return x >= 20; });
    // The pixels are replaced in place, so buffer address, size and key stay the same and only a
    // new Build can bring the change in. The old spans covered columns 20 to 39, which are now
    // key, so using them would copy exactly the wrong half.
    std::copy(moved.mem.begin(), moved.mem.end(), src.mem.begin());
    runs.Build(src.buf, key, 2);
    EXPECT_TRUE(runs.ValidFor(2, key));
    Image dst(l, 40, 8, 3, 5), ref(dst);
    ASSERT_TRUE(CopyPixelsKeyed(dst.buf, 0, 0, src.buf, {0, 0, 40, 8}, key, &runs));
    RefKeyed(ref, 0, 0, src, {0, 0, 40, 8}, key);
    EXPECT_EQ(dst.mem, ref.mem) << Name(l) << " rebuilt";

    // Runs of another source size or key are not used (those of another
    // size would read rows that source does not have).
    Image big = KeyedSource(l, 60, 20, [](int x, int y) { return (x + y) % 4 == 0; });
    // Masked again so that the other key stays within the layout's colour bits.
    const std::uint32_t otherKey = (key + 1) & ColourMask(l);
    struct Foreign {
      const Image* source;
      std::uint32_t key;
    };
    // One case differs in source size, the other only in key. The copy must still succeed, with
    // the result of a copy without runs.
    for (Foreign f : {Foreign{&big, key}, Foreign{&src, otherKey}}) {
      const RECT all{0, 0, f.source->buf.width, f.source->buf.height};
      Image d2(l, 60, 20, 3, 6), r2(d2);
      ASSERT_TRUE(CopyPixelsKeyed(d2.buf, 0, 0, f.source->buf, all, f.key, &runs));
      RefKeyed(r2, 0, 0, *f.source, all, f.key);
      EXPECT_EQ(d2.mem, r2.mem) << Name(l) << " foreign runs, key " << f.key;
    }
  }
}

TEST(OpaqueRuns, SourceTooWideForSpansGetsNoneAndCopiesStillWork) {
  // Spans are stored as 16-bit numbers, whose largest value is 65535; a row of 65536 pixels could
  // need an end of 65536, which does not fit.
  const int w = 0x10000;
  Image src = KeyedSource(L::Indexed8, w, 1, [](int x, int) { return x % 3 == 0; });
  OpaqueRuns runs;
  runs.Build(src.buf, kKey & 0xFF, 1);
  EXPECT_FALSE(runs.Built());
  EXPECT_FALSE(runs.ValidFor(1, kKey & 0xFF));
  Image dst(L::Indexed8, w, 1, 0, 2), ref(dst);
  // Runs that were not built are passed on purpose: the copy has to work without them instead of
  // treating the missing spans as an empty row.
  ASSERT_TRUE(CopyPixelsKeyed(dst.buf, 0, 0, src.buf, {0, 0, w, 1}, kKey & 0xFF, &runs));
  RefKeyed(ref, 0, 0, src, {0, 0, w, 1}, kKey);
  EXPECT_EQ(dst.mem, ref.mem);
}

// ---------------------------------------------------------------------------

TEST(StretchPixels, MatchesReferenceAcrossScalesLayoutsAndKey) {
  struct Case {
    RECT s, d;
  };
  // The one-pixel case reads the middle of the source: 13/2 and 11/2 give column 6 and row 5.
  const Case cases[] = {
      {{0, 0, 7, 5}, {0, 0, 7, 5}},      // 1:1
      {{1, 1, 8, 6}, {2, 3, 23, 28}},    // up 3x, 5x
      {{0, 0, 13, 11}, {1, 0, 6, 4}},    // down
      {{2, 0, 12, 3}, {0, 1, 27, 5}},    // up in x, up a little in y
      {{0, 0, 13, 11}, {3, 2, 4, 3}},    // one pixel
      {{0, 0, 13, 11}, {0, 0, 31, 29}},  // whole destination
  };
  for (PixelLayout sl : kLayouts)
    for (PixelLayout dl : kLayouts) {
      Image src = KeyedSource(sl, 13, 11, [](int x, int y) { return (x + 2 * y) % 5 == 0; });
      for (const Case& c : cases)
        for (bool keyed : {false, true}) {
          Image dst(dl, 31, 29, 3, 8), ref(dst);
          const RECT all{0, 0, 31, 29};
          // The key is given in the source's layout, also when the destination has another one.
          ASSERT_TRUE(StretchPixels(dst.buf, c.d, all, src.buf, c.s, keyed, kKey & ColourMask(sl)));
          RefStretch(ref, c.d, all, src, c.s, keyed, kKey);
          EXPECT_EQ(dst.mem, ref.mem) << Name(sl) << " -> " << Where(dl, c.d)
                                      << (keyed ? " keyed" : "");
        }
    }
}

TEST(StretchPixels, IntegerScalesRepeatAndPickPixels) {
  Image src(L::Rgb565, 4, 4, 0, 1);
  Image up(L::Rgb565, 12, 8, 0, 2), down(L::Rgb565, 2, 2, 0, 3);
  ASSERT_TRUE(StretchPixels(up.buf, {0, 0, 12, 8}, {0, 0, 12, 8}, src.buf, {0, 0, 4, 4}, false, 0));
  // Three columns and two rows of the enlarged picture share one source pixel, so columns 0 to 2
  // all show column 0.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(up.Get(x, y), src.Get(x / 3, y / 2)) << x << "," << y;
  // Halving takes the pixel under each centre: the second of each pair.
  ASSERT_TRUE(StretchPixels(down.buf, {0, 0, 2, 2}, {0, 0, 2, 2}, src.buf, {0, 0, 4, 4}, false, 0));
  // With 4 source pixels on 2, the centre formula (2 * x + 1) * 4 / (2 * 2) becomes 2 * x + 1,
  // which is 1 and 3.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(down.Get(x, y), src.Get(2 * x + 1, 2 * y + 1));
}

TEST(StretchPixels, ClippedStretchEqualsThatPartOfTheWhole) {
  // d reaches outside the 40x30 destination; the whole stretch goes to a
  // larger buffer, shifted by (10, 10) so that all of d fits.
  const RECT s{1, 2, 16, 13};
  // The rectangle is 57x46 for a source of 15x11, so neither scale is whole. A clipped stretch
  // that began its sampling at the clip's edge instead of at d's would pick other pixels.
  const RECT d{-7, -5, 50, 41};
  const RECT clips[] = {{0, 0, 40, 30}, {3, 4, 17, 9}, {39, 0, 40, 30}, {0, 29, 40, 30}};
  for (PixelLayout l : {L::Rgb565, L::Xrgb8888, L::Rgb888})
    for (bool keyed : {false, true}) {
      Image src = KeyedSource(l, 17, 13, [](int x, int y) { return (x * y) % 3 == 1; });
      const std::uint32_t key = kKey & ColourMask(l);
      Image whole(l, 70, 60, 0, 4);
      const RECT shifted{d.left + 10, d.top + 10, d.right + 10, d.bottom + 10};
      ASSERT_TRUE(StretchPixels(whole.buf, shifted, {0, 0, 70, 60}, src.buf, s, keyed, key));
      // Under the key the destination keeps what it had: a map of where
      // the samples are key, stretched the same way, tells those pixels.
      Image mask(src);
      // The mask holds exactly two values, key and key ^ 1, with no noise in the colourless bits,
      // so the map can later be compared with the key directly.
      for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x)
          mask.Set(x, y, (src.Get(x, y) & ColourMask(l)) == key ? key : key ^ 1);
      // This stretch runs without a key so that the key samples are written too. The map's own
      // noise does no harm: each clip lies inside d, so only stretched pixels are read from it.
      Image keyMap(l, 70, 60, 0, 4);
      ASSERT_TRUE(StretchPixels(keyMap.buf, shifted, {0, 0, 70, 60}, mask.buf, s, false, 0));
      for (const RECT& clip : clips) {
        Image dst(l, 40, 30, 3, 5), ref(dst);
        ASSERT_TRUE(StretchPixels(dst.buf, d, clip, src.buf, s, keyed, key));
        for (int y = clip.top; y < clip.bottom; ++y)
          for (int x = clip.left; x < clip.right; ++x) {
            // Where the sample is key, whole still holds its own noise, which differs from dst's;
            // ref therefore keeps the noise it was copied with.
            if (keyed && keyMap.Get(x + 10, y + 10) == key) continue;
            ref.Set(x, y, whole.Get(x + 10, y + 10));
          }
        EXPECT_EQ(dst.mem, ref.mem) << Where(l, clip) << (keyed ? " keyed" : "");
      }
    }
}

// ---------------------------------------------------------------------------

TEST(ConvertToXrgb8888, WidensChannelsByBitReplication) {
  struct Case {
    PixelLayout layout;
    std::uint32_t pixel, want;
  };
  // A channel is widened by repeating its bits from the top. Rgb565 0x8410 has red 10000, green
  // 100000 and blue 10000, which become 0x84, 0x82 and 0x84. Indexed8 is read as 3-3-2 bits: 0x49
  // is 010 010 01, giving 0x49, 0x49 and 0x55. The top byte of each result is 0xFF whatever the
  // source held there, and Rgb555 0xFFFF equals 0x7FFF.
  const Case cases[] = {
      {L::Rgb565, 0xFFFF, 0xFFFFFFFF}, {L::Rgb565, 0x0000, 0xFF000000},
      {L::Rgb565, 0xF800, 0xFFFF0000}, {L::Rgb565, 0x07E0, 0xFF00FF00},
      {L::Rgb565, 0x001F, 0xFF0000FF}, {L::Rgb565, 0x0821, 0xFF080408},
      {L::Rgb565, 0x8410, 0xFF848284}, {L::Rgb555, 0x7FFF, 0xFFFFFFFF},
      {L::Rgb555, 0xFFFF, 0xFFFFFFFF}, {L::Rgb555, 0x7C00, 0xFFFF0000},
      {L::Rgb555, 0x03E0, 0xFF00FF00}, {L::Rgb555, 0x001F, 0xFF0000FF},
      {L::Rgb555, 0x0421, 0xFF080808}, {L::Rgb555, 0x4210, 0xFF848484},
      {L::Indexed8, 0xFF, 0xFFFFFFFF}, {L::Indexed8, 0xE0, 0xFFFF0000},
      {L::Indexed8, 0x1C, 0xFF00FF00}, {L::Indexed8, 0x03, 0xFF0000FF},
      {L::Indexed8, 0x49, 0xFF494955}, {L::Rgb888, 0x123456, 0xFF123456},
      {L::Xrgb8888, 0xAB123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    // 19 pixels: whole vectors and a tail.
    Image src(c.layout, 19, 1, 0, 1);
    for (int x = 0; x < 19; ++x) src.Set(x, 0, c.pixel);
    std::vector<std::uint32_t> out(19);
    ASSERT_TRUE(ConvertToXrgb8888(out.data(), 19 * 4, src.buf, {0, 0, 19, 1}));
    for (int x = 0; x < 19; ++x)
      ASSERT_EQ(out[x], c.want) << Name(c.layout) << std::hex << " pixel " << c.pixel << " x " << x;
  }
}

TEST(ConvertToXrgb8888, ConvertsAPartOfAnyLayoutIntoAWiderPitch) {
  for (PixelLayout l : kLayouts) {
    Image src(l, 37, 6, 3, 9);
    const RECT s{3, 1, 34, 5};
    const int w = 31, pitchPixels = 33;
    // The 4 here is the number of rows, while in the call below it is the bytes of an output
    // pixel. The marker value shows whether the two spare pixels after each row of 31 stay
    // untouched.
    std::vector<std::uint32_t> out(pitchPixels * 4, 0xDEADBEEF);
    ASSERT_TRUE(ConvertToXrgb8888(out.data(), pitchPixels * 4, src.buf, s));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < pitchPixels; ++x) {
        std::uint32_t want = 0xDEADBEEF;
        if (x < w) {
          COLORREF c = PixelToColor(l, src.Get(s.left + x, s.top + y));
          // A COLORREF has red in its lowest byte, whereas the output has blue there, so the
          // channels are put together again one by one.
          want = 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
        ASSERT_EQ(out[y * pitchPixels + x], want) << Name(l) << " " << x << "," << y;
      }
  }
}

// ---------------------------------------------------------------------------

TEST(PixelOps, RefusesRectanglesOutsideTheBuffersAndWritesNothing) {
  Image src(L::Rgb565, 16, 8, 3, 1), dst(L::Rgb565, 16, 8, 3, 2);
  Image other(L::Xrgb8888, 16, 8, 3, 3);
  // Taken before the first call; dst is compared with it after each case, so a failure names the
  // call that wrote.
  const Image before(dst);
  std::vector<std::uint32_t> out(16 * 8, 7);
  struct Case {
    const char* what;
    std::function<bool()> call;
  };
  // The calls capture the images by reference and run only in the loop below, all on the same dst.
  const Case cases[] = {
      {"copy: source past the right edge",
       [&] { return CopyPixels(dst.buf, 0, 0, src.buf, {8, 0, 17, 4}); }},
      {"copy: inverted source", [&] { return CopyPixels(dst.buf, 0, 0, src.buf, {5, 0, 2, 4}); }},
      {"copy: negative destination",
       [&] { return CopyPixels(dst.buf, -1, 0, src.buf, {0, 0, 4, 4}); }},
      {"copy: destination past the bottom",
       [&] { return CopyPixels(dst.buf, 0, 5, src.buf, {0, 0, 4, 4}); }},
      {"copy: destination offset that would wrap",
       [&] { return CopyPixels(dst.buf, INT_MAX - 1, 0, src.buf, {0, 0, 4, 4}); }},
      {"copy: layouts differ", [&] { return CopyPixels(dst.buf, 0, 0, other.buf, {0, 0, 4, 4}); }},
      {"keyed: destination past the right edge",
       [&] { return CopyPixelsKeyed(dst.buf, 14, 0, src.buf, {0, 0, 4, 4}, 0, nullptr); }},
      {"keyed: source with negative top",
       [&] { return CopyPixelsKeyed(dst.buf, 0, 0, src.buf, {0, -1, 4, 4}, 0, nullptr); }},
      {"fill: past the bottom", [&] { return FillPixels(dst.buf, {0, 0, 16, 9}, 0x1234); }},
      {"stretch: clip outside the destination",
       [&] {
         // A destination rectangle of 32x16 may reach past the 16x8 buffer; it is the clip's right
         // edge of 17 that must be refused.
         return StretchPixels(dst.buf, {0, 0, 32, 16}, {0, 0, 17, 8}, src.buf, {0, 0, 16, 8},
                              false, 0);
       }},
      {"stretch: source outside",
       [&] {
         return StretchPixels(dst.buf, {0, 0, 16, 8}, {0, 0, 16, 8}, src.buf, {0, 0, 16, 9},
                              false, 0);
       }},
      {"stretch: destination rectangle too large to sample",
       [&] {
         // The clip is valid here, but the rectangle is 4294967295 pixels wide, more than an int
         // can hold.
         return StretchPixels(dst.buf, {INT_MIN, 0, INT_MAX, 8}, {0, 0, 16, 8}, src.buf,
                              {0, 0, 16, 8}, false, 0);
       }},
      {"convert: pitch shorter than a row",
       [&] { return ConvertToXrgb8888(out.data(), 15 * 4, src.buf, {0, 0, 16, 8}); }},
      {"convert: source outside",
       [&] { return ConvertToXrgb8888(out.data(), 16 * 4, src.buf, {-1, 0, 15, 8}); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(dst.mem, before.mem) << c.what;
  }
  // Checked once for both conversion cases: the short pitch of 60 bytes, where 16 pixels need 64,
  // and the source starting at column -1.
  EXPECT_EQ(out, std::vector<std::uint32_t>(16 * 8, 7));
  // Empty rectangles are no work, not errors.
  EXPECT_TRUE(CopyPixels(dst.buf, 16, 8, src.buf, {3, 3, 3, 5}));
  EXPECT_TRUE(FillPixels(dst.buf, {4, 4, 4, 4}, 0));
  EXPECT_EQ(dst.mem, before.mem);
}

}  // namespace
}  // namespace plat
