// Full-screen filters on the back surface: blur and rising blur with their
// fades, the noise cursors and run counters, zoom, mosaic and noise.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "draw/effect_pixels.h"
#include "effects_fixture.h"
#include "platform/faults.h"

namespace {

// Checks the full-screen filters by painting a known picture on the back surface, running one
// filter and comparing the pixels read back with values worked out by hand or by a slow second
// implementation. Each test starts from the random picture_, which is both the painted input and
// the expected result wherever nothing may change. The noise filters also share state between
// calls: the bytes of NoiseTable, a cursor into it per filter, and for the two rises a run
// counter. Tests therefore set the table, and where needed the cursors and the rand seed, before
// calling. The last test compares whole surfaces, cursors and counters with Reference.
class Filters : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // The fixed seed gives every test the same random picture, so a failure can be repeated. All
    // 16 bits vary, so the lowest green bit is exercised too.
    std::srand(11);
    picture_ = Filled(kWidth, kHeight, 0);
    for (auto& row : picture_)
      for (auto& v : row) v = static_cast<std::uint16_t>(std::rand());
    PaintBack(0, 0, picture_);
  }
  // Fills every byte of the table with one value, which makes the rises predictable: with 0 every
  // pixel is a copy, with 2 averages and copies take turns.
  void SetNoise(int value) { std::memset(NoiseTable, value, sizeof NoiseTable); }
  Grid picture_;
};

// The blur writes only pixels that have all four neighbours inside the rectangle, so a width or
// height below 3, zero or negative leaves nothing to write. Such a call still returns 1.
TEST_F(Filters, BlurOfThinRectanglesChangesNothing) {
  for (RECT r : {RECT{3, 3, 2, 20}, RECT{3, 3, 20, 2}, RECT{3, 3, 1, 1}, RECT{3, 3, 0, 9},
                 RECT{3, 3, -4, 9}}) {
    EXPECT_EQ(zuDraw::FilterBlur(r.left, r.top, r.right, r.bottom), 1);
    EXPECT_EQ(zuDraw::FilterBlurFade(1, 1, 1, r.left, r.top, r.right, r.bottom), 1);
  }
  EXPECT_EQ(WholeBack(), picture_);
}

TEST_F(Filters, BlurAveragesTheFourNeighboursUsingThoseAlreadyRewritten) {
  // Only the two middle pixels, 30 and 8, lie inside the 4 x 3 rectangle; its border is read but
  // must come back as painted.
  PaintBack(10, 10,
            {{Grey(1), Grey(12), Grey(2), Grey(3)},
             {Grey(4), Grey(30), Grey(8), Grey(20)},
             {Grey(5), Grey(16), Grey(6), Grey(7)}});
  EXPECT_EQ(zuDraw::FilterBlur(10, 10, 4, 3), 1);
  // (4 + 8 + 12 + 16) / 4 = 10, then (10 + 20 + 2 + 6) / 4 = 9 with the new
  // left neighbour.
  EXPECT_EQ(Back(10, 10, 4, 3), (Grid{{Grey(1), Grey(12), Grey(2), Grey(3)},
                                      {Grey(4), Grey(10), Grey(9), Grey(20)},
                                      {Grey(5), Grey(16), Grey(6), Grey(7)}}));
  // The upper neighbour too is the rewritten one.
  PaintBack(20, 10,
            {{Grey(0), Grey(0), Grey(0)},
             {Grey(0), Grey(31), Grey(0)},
             {Grey(8), Grey(31), Grey(0)},
             {Grey(0), Grey(0), Grey(0)}});
  EXPECT_EQ(zuDraw::FilterBlur(20, 10, 3, 4), 1);
  // (0 + 0 + 0 + 31) / 4 = 7, then (8 + 0 + 7 + 0) / 4 = 3.
  EXPECT_EQ(Back(21, 11, 1, 2), (Grid{{Grey(7)}, {Grey(3)}}));
}

TEST_F(Filters, BlurFollowsTheLayoutWhenTheDisplayComesBackInAnother) {
  // Paints a 3 x 3 cross whose only inside pixel is the centre, and returns the blurred centre.
  // The packing function is a parameter, so the same levels can be written in either pixel layout.
  auto cross = [this](auto grey) {
    PaintBack(0, 0, {{0, grey(4), 0}, {grey(8), 0, grey(12)}, {0, grey(20), 0}});
    EXPECT_EQ(zuDraw::FilterBlur(0, 0, 3, 3), 1);
    return Back(1, 1, 1, 1)[0][0];
  };
  EXPECT_EQ(cross(Grey), Grey(11));  // (4 + 8 + 12 + 20) / 4
  // The display is released and opened again with 5-5-5 pixels in the same process, so any shifts
  // or tables kept from the 5-6-5 layout would give a wrong centre here.
  zuDraw::ReleaseScreen();
  p.host.DisplaySettings().rgb555 = true;
  ASSERT_EQ(zuDraw::Screen(kWidth, kHeight, 1), 1);
  auto grey555 = [](int v) { return static_cast<std::uint16_t>(v << 10 | v << 5 | v); };
  EXPECT_EQ(cross(grey555), grey555(11));
}

TEST_F(Filters, FadingBlurDarkensTheFlaggedChannelsToBlack) {
  // A black frame around cyan.
  Grid g = Filled(8, 6, 0);
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 7; ++c) g[r][c] = P(0, 31, 31);
  PaintBack(0, 0, g);
  EXPECT_EQ(zuDraw::FilterBlurFade(1, 1, 1, 0, 0, 8, 6), 1);
  // Red, already 0, stays 0.
  const Grid once = Back(0, 0, 8, 6);
  for (const auto& row : once)
    for (std::uint16_t v : row) EXPECT_EQ(v >> 11, 0) << v;
  // Guards against a fade that does nothing, which the red check alone would let through.
  EXPECT_NE(once, g);
  // Each pass lowers the brightest level by at least 1, because a truncated average never exceeds
  // its largest neighbour and then loses 1. From 31 the picture is black after 31 passes at most;
  // the 41 made here also show that black stays black.
  for (int k = 0; k < 40; ++k) EXPECT_EQ(zuDraw::FilterBlurFade(1, 1, 1, 0, 0, 8, 6), 1);
  EXPECT_EQ(Back(0, 0, 8, 6), Filled(8, 6, 0));
  // One pass on an even picture: only the first pixel is the plain average.
  PaintBack(20, 0, Filled(4, 3, P(6, 20, 31)));
  // Only green is flagged, so red 6 and blue 31 keep their plain average, which on an even picture
  // is the value itself.
  EXPECT_EQ(zuDraw::FilterBlurFade(0, 1, 0, 20, 0, 4, 3), 1);
  EXPECT_EQ(Back(21, 1, 2, 1), (Grid{{P(6, 19, 31), P(6, 18, 31)}}));  // (19 + 60) / 4 - 1
}

// The bottom row of the rectangle, y + h - 1, is read but not written. After two calls row r
// therefore holds row r + 2, except that the lowest inside row has copied the same bottom row
// twice; the std::min expresses this.
TEST_F(Filters, RiseWithCopiesOnlyMovesTheInsideUpARowPerCall) {
  SetNoise(0);  // every run ends at once: every pixel is a copy
  const int x = 5, y = 4, w = 10, h = 8;
  EXPECT_EQ(zuDraw::FilterRise(x, y, w, h), 1);
  EXPECT_EQ(zuDraw::FilterRise(x, y, w, h), 1);
  Grid expected = picture_;
  for (int r = y + 1; r < y + h - 1; ++r)
    for (int c = x + 1; c < x + w - 1; ++c)
      expected[r][c] = picture_[std::min(r + 2, y + h - 1)][c];
  EXPECT_EQ(WholeBack(), expected);
  // The cursor moves once for each copy. The 10 x 8 rectangle has 8 x 6 inside pixels, all copies,
  // so two calls take 96 table values.
  EXPECT_EQ(zuDraw::RiseNoiseCursor, 2 * 8 * 6);
  EXPECT_EQ(zuDraw::RiseRunCount, 0);
}

// The counter is raised before it is compared with the table value. With 2 in the table, the first
// pixel makes it 1 and is averaged; the second makes it 2, is copied from the row below, and
// resets it to 0.
TEST_F(Filters, RiseAveragesBetweenCopiesByTheRunCounter) {
  SetNoise(2);  // average, copy, average, copy ...
  Grid g;
  for (const auto& row : {std::vector<int>{1, 2, 3, 4},
                          {5, 6, 7, 8},
                          {0, 20, 11, 12},
                          {13, 14, 30, 16},
                          {17, 18, 19, 20}}) {
    g.emplace_back();
    for (int v : row) g.back().push_back(Grey(v));
  }
  PaintBack(0, 0, g);
  EXPECT_EQ(zuDraw::FilterRise(0, 0, 4, 4), 1);
  // (1, 1): the neighbours of (1, 2): (0 + 11 + 6 + 14) / 4. (1, 2): those
  // of (1, 3), 13, 30, 20 and 18 from row 4, below the rectangle.
  EXPECT_EQ(Back(1, 1, 2, 2), (Grid{{Grey(7), Grey(11)}, {Grey(20), Grey(30)}}));
  // Four inside pixels gave two averages and two copies, and only copies take a new table value.
  EXPECT_EQ(zuDraw::RiseNoiseCursor, 2);
  EXPECT_EQ(zuDraw::RiseRunCount, 0);

  // The counter carries over from call to call: three pixels leave it at
  // 1, so the next call starts with a copy.
  PaintBack(0, 0, g);
  // One inside row of three pixels: average, copy, average. The last average leaves the counter at
  // 1.
  EXPECT_EQ(zuDraw::FilterRise(0, 0, 5, 3), 1);
  EXPECT_EQ(zuDraw::RiseRunCount, 1);
  // The single inside pixel is (1, 3). It raises the carried counter from 1 to 2 and so becomes a
  // copy of (1, 4); a counter restarted at 0 would have averaged it instead.
  EXPECT_EQ(zuDraw::FilterRise(0, 2, 3, 3), 1);
  EXPECT_EQ(Back(1, 3, 1, 1)[0][0], g[4][1]);
  EXPECT_EQ(zuDraw::RiseRunCount, 0);
}

// Runs the fading rise alone and checks that the plain rise's cursor and counter stay at 0. Six
// inside pixels alternate from an average to a copy, giving three copies and a cursor of 3. On an
// even picture the averages differ from the copies only by the fade of red and blue.
TEST_F(Filters, RiseFadeKeepsItsOwnCursorAndCounter) {
  SetNoise(2);
  PaintBack(0, 0, Filled(5, 5, P(8, 8, 8)));  // with the row read below
  EXPECT_EQ(zuDraw::FilterRiseFade(1, 0, 1, 0, 0, 5, 4), 1);
  // Averages fade, copies do not.
  EXPECT_EQ(Back(1, 1, 3, 2),
            (Grid{{P(7, 8, 7), P(8, 8, 8), P(7, 8, 7)}, {P(8, 8, 8), P(7, 8, 7), P(8, 8, 8)}}));
  EXPECT_EQ(zuDraw::RiseFadeNoiseCursor, 3);
  EXPECT_EQ(zuDraw::RiseFadeRunCount, 0);
  EXPECT_EQ(zuDraw::RiseNoiseCursor, 0);
  EXPECT_EQ(zuDraw::RiseRunCount, 0);
}

TEST_F(Filters, CursorsRestartInTheFirstThousandAtTheTablesEnd) {
  SetNoise(0);
  struct Case {
    const char* what;
    int* cursor;
    // Each rectangle has to use exactly three table values. For the rises that is the three inside
    // pixels of 5 x 3, all copies because the table is 0; for the noises it is the three pixels of
    // 3 x 1.
    std::function<int()> filter;  // takes three values
  };
  const Case cases[] = {
      {"rise", &zuDraw::RiseNoiseCursor, [] { return zuDraw::FilterRise(0, 0, 5, 3); }},
      {"rise fade", &zuDraw::RiseFadeNoiseCursor,
       [] { return zuDraw::FilterRiseFade(1, 1, 1, 0, 0, 5, 3); }},
      {"noise", &zuDraw::NoiseCursor, [] { return zuDraw::FilterNoise(0, 0, 0, 3, 1); }},
      {"noise rgb", &zuDraw::NoiseRGBCursor,
       [] { return zuDraw::FilterNoiseRGB(1, 0, 0, 0, 0, 0, 3, 1); }},
  };
  int* cursors[] = {&zuDraw::RiseNoiseCursor, &zuDraw::RiseFadeNoiseCursor, &zuDraw::NoiseCursor,
                    &zuDraw::NoiseRGBCursor};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cursors go back to 0 before each case, so that a filter moving another one's cursor is
    // noticed.
    for (int* other : cursors) *other = 0;
    *c.cursor = 9999;
    // Seeding twice with the same number lets the test draw the restart position first and the
    // filter draw the same one afterwards. The first value comes from entry 9999, the cursor then
    // jumps to the restart, and two more values leave it at restart + 2.
    std::srand(77);
    const int restart = std::rand() % 1000;
    std::srand(77);
    EXPECT_EQ(c.filter(), 1);
    EXPECT_EQ(*c.cursor, restart + 2);
    for (int* other : cursors) {
      if (other != c.cursor) {
        EXPECT_EQ(*other, 0);
      }
    }
  }
}

// An average reads two rows below its pixel, so the lowest inside row would need a row past the
// rectangle. At the bottom of the surface there is none, and the last row stands in for it.
TEST_F(Filters, RiseAtTheLastRowReadsNoFurther) {
  SetNoise(2);
  Grid g = Filled(4, 4, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g[r][c] = Grey(r * 4 + c + 1);
  PaintBack(0, kHeight - 4, g);
  // The table value 2 and an inside width of two make the first pixel of each inside row an
  // average and the second a copy. The value checked is (13 + 15 + 10 + 14) / 4 = 13.
  EXPECT_EQ(zuDraw::FilterRise(0, kHeight - 4, 4, 4), 1);
  // (1, 2) averages around (1, 3), the last row: left 13, right 15, above
  // 10 and, for the row below the surface, (1, 3) itself: 14.
  EXPECT_EQ(Back(1, kHeight - 2, 1, 1)[0][0], Grey(13));
  EXPECT_EQ(zuDraw::FilterRise(0, 0, kWidth, kHeight), 1);
  EXPECT_EQ(zuDraw::FilterRiseFade(1, 1, 1, -3, -3, kWidth + 9, kHeight + 9), 1);
}

TEST_F(Filters, NoiseAddsTheShiftedTableValuesUpTo31) {
  // The three pixels meet the table values 0, 1 and 2, which a shift of 3 turns into 0, 8 and 16.
  // Blue 30 reaches the limit of 31 for both non-zero values.
  for (int i = 0; i < 9; ++i) NoiseTable[i] = static_cast<std::uint8_t>(i % 3);
  PaintBack(0, 0, Filled(3, 1, P(20, 2, 30)));
  EXPECT_EQ(zuDraw::FilterNoise(3, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(0, 0, 3, 1), (Grid{{P(20, 2, 30), P(28, 10, 31), P(31, 18, 31)}}));
  EXPECT_EQ(zuDraw::NoiseCursor, 3);

  // Shifts past 5 saturate as 5 does; a negative one adds the plain values.
  struct Case {
    int shift;
    std::uint16_t second, third;
  };
  for (Case c : {Case{0, P(21, 3, 31), P(22, 4, 31)}, Case{9, P(31, 31, 31), P(31, 31, 31)},
                 Case{-2, P(21, 3, 31), P(22, 4, 31)}}) {
    SCOPED_TRACE(c.shift);
    // The cursor goes back to 0 for each shift so that the pixels meet 0, 1 and 2 again. The first
    // pixel gets 0 and so stays the same under every shift.
    zuDraw::NoiseCursor = 0;
    PaintBack(0, 0, Filled(3, 1, P(20, 2, 30)));
    EXPECT_EQ(zuDraw::FilterNoise(c.shift, 0, 0, 3, 1), 1);
    EXPECT_EQ(Back(0, 0, 3, 1), (Grid{{P(20, 2, 30), c.second, c.third}}));
  }
}

TEST_F(Filters, ChannelNoiseAddsOnlyToTheFlaggedChannels) {
  // With every value 2, the shift of 1 adds 4 to red and blue in the first call, and the shift of
  // 2 adds 8 to green in the second.
  std::memset(NoiseTable, 2, 10);
  // Green 41 of 63 is 20 at 5 bits: rebuilt, it loses its lowest bit.
  const auto pixel = static_cast<std::uint16_t>((10 << 11) | (41 << 5) | 10);
  PaintBack(0, 0, Filled(2, 1, pixel));
  EXPECT_EQ(zuDraw::FilterNoiseRGB(1, 0, 1, 1, 0, 0, 1, 1), 1);
  EXPECT_EQ(zuDraw::FilterNoiseRGB(0, 1, 0, 2, 1, 0, 1, 1), 1);
  EXPECT_EQ(Back(0, 0, 2, 1), (Grid{{P(14, 20, 14), P(10, 28, 10)}}));
  EXPECT_EQ(zuDraw::NoiseRGBCursor, 2);
  EXPECT_EQ(zuDraw::NoiseCursor, 0);
}

// The zoom writes enlarged blocks into object 0 and blits the result back. A dotted zoom writes
// only the top-left quarter of each block, so what object 0 held before shows through in the rest;
// the test fills it with a known value to see that.
TEST_F(Filters, ZoomEnlargesThroughObjectZero) {
  const Grid source = {{P(1, 1, 1), P(2, 2, 2), P(3, 3, 3)}, {P(4, 4, 4), P(5, 5, 5), P(6, 6, 6)}};
  const std::uint16_t old = 0x5555;  // what object 0 held before
  struct Case {
    int k, dotted;
  };
  for (Case c : {Case{2, 0}, Case{2, 1}, Case{4, 0}, Case{4, 1}}) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.dotted);
    // The previous case left its enlargement on the back surface and in object 0, so both are
    // painted again before each one.
    PaintBack(0, 0, picture_);
    WriteGrid(DrawObjectTable[0].surface, 0, 0, Filled(kWidth, kHeight, old));
    PaintBack(5, 5, source);
    EXPECT_EQ((c.k == 2 ? zuDraw::FilterZoom2 : zuDraw::FilterZoom4)(5, 5, 3, 2, c.dotted), 1);
    Grid expected = picture_;
    // With a factor of 4 and dots, each 4 x 4 block has 2 x 2 source pixels at its top left and 12
    // old ones around them.
    const int part = c.dotted ? c.k / 2 : c.k;  // the written corner of each block
    for (int y = 0; y < 2 * c.k; ++y)
      for (int x = 0; x < 3 * c.k; ++x)
        expected[5 + y][5 + x] =
            (x % c.k < part && y % c.k < part) ? source[y / c.k][x / c.k] : old;
    EXPECT_EQ(WholeBack(), expected);
  }
}

TEST_F(Filters, ZoomKeepsToTheSurfaces) {
  // A rectangle whose enlargement would not fit object 0: the whole blocks
  // that fit.
  EXPECT_EQ(zuDraw::FilterZoom4(0, 0, kWidth, kHeight, 0), 1);
  Grid expected = Filled(kWidth, kHeight, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) expected[y][x] = picture_[y / 4][x / 4];
  EXPECT_EQ(WholeBack(), expected);

  // Hanging over the corner: the part on the surface, enlarged at the corner.
  PaintBack(0, 0, picture_);
  // Two rows and two columns of the rectangle lie off the surface. The remaining 2 x 2 pixels fill
  // the 4 x 4 corner from (0, 0), not from the position given.
  EXPECT_EQ(zuDraw::FilterZoom2(-2, -2, 4, 4, 0), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Back(x, y, 1, 1)[0][0], picture_[y / 2][x / 2]) << x << "," << y;

  // The blit back is clipped by ClipRect.
  PaintBack(0, 0, picture_);
  zuDraw::SetClipRect(0, 0, 12, 12);
  // The enlargement covers 8 to 15 each way, and the clip cuts it at 12. Pixel 11 shows source 8 +
  // 3 / 2 = 9, while pixel 12 must keep the original picture.
  EXPECT_EQ(zuDraw::FilterZoom2(8, 8, 4, 4, 0), 1);
  EXPECT_EQ(Back(11, 11, 1, 1)[0][0], picture_[9][9]);
  EXPECT_EQ(Back(12, 12, 1, 1)[0][0], picture_[12][12]);
}

// The mosaic by its definition: every pixel of the disc on the screen takes
// the value at the top-left of its cell, the cells laid from the low end of
// the offsets on the screen.
Grid MosaicByHand(const Grid& g, int cx, int cy, int r, int cell) {
  const int w = static_cast<int>(g[0].size()), h = static_cast<int>(g.size());
  // The lowest offset from the centre that is both in the circle's square and on the screen. With
  // the centre at column -5 and radius 12 it is 5, which is screen column 0, so the first cell
  // starts at the screen's edge.
  const int xLow = cx - r < 0 ? -cx : -r, yLow = cy - r < 0 ? -cy : -r;
  Grid out = g;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = x - cx, j = y - cy;
      // Truncating the root does not move the edge: a pixel is in the disc when its distance is
      // less than r, and one exactly r away is not.
      if (static_cast<int>(std::sqrt(static_cast<double>(i * i + j * j))) >= r) continue;
      // Inside the disc i - xLow is never negative, so the division rounds down to the cell's
      // start. With cx 30, r 12 and cells of 5, column 25 has i = -5, which gives -12 + 7 / 5 * 5
      // = -7 and so source column 23.
      const int ci = xLow + (i - xLow) / cell * cell, cj = yLow + (j - yLow) / cell * cell;
      // Reads from the untouched input, not from out, and the cell's corner is read even where it
      // lies outside the disc itself.
      out[y][x] = g[cy + cj][cx + ci];
    }
  return out;
}

TEST_F(Filters, MosaicFillsTheDiscWithCells) {
  struct Case {
    const char* what;
    int cx, cy, r, cell;
  };
  const Case cases[] = {
      {"in the middle", 30, 20, 12, 5},
      {"at the corner: a quarter disc", 0, 0, 15, 4},
      {"over the far edges", kWidth - 3, kHeight - 2, 10, 3},
      {"cells of one pixel", 20, 20, 9, 1},
      {"larger than the screen", 32, 24, 100, 7},
      {"off the screen to the left", -5, 20, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the unfiltered picture, since MosaicByHand works out its result from
    // that.
    PaintBack(0, 0, picture_);
    EXPECT_EQ(zuDraw::FilterMosaicCircle(c.cx, c.cy, c.r, c.cell), 1);
    EXPECT_EQ(WholeBack(), MosaicByHand(picture_, c.cx, c.cy, c.r, c.cell));
  }
  // No cell size or no radius: nothing changes.
  PaintBack(0, 0, picture_);
  for (int cell : {0, -3}) EXPECT_EQ(zuDraw::FilterMosaicCircle(30, 20, 10, cell), 1);
  EXPECT_EQ(zuDraw::FilterMosaicCircle(30, 20, 0, 4), 1);
  EXPECT_EQ(zuDraw::FilterMosaicCircle(30, 20, -8, 4), 1);
  EXPECT_EQ(WholeBack(), picture_);
}

// Every filter, on the rectangle given.
struct Filter {
  const char* name;
  // Takes x, y, width and height of the area the filter may change. The zooms divide the size by
  // their factor so that the enlarged result fits this area, and the mosaic uses a disc that lies
  // within it.
  std::function<int(int, int, int, int)> run;
};
const Filter kFilters[] = {
    {"rise", zuDraw::FilterRise},
    {"rise fade",
     [](int x, int y, int w, int h) { return zuDraw::FilterRiseFade(1, 0, 1, x, y, w, h); }},
    {"blur", zuDraw::FilterBlur},
    {"blur fade",
     [](int x, int y, int w, int h) { return zuDraw::FilterBlurFade(0, 1, 1, x, y, w, h); }},
    {"zoom 2",
     [](int x, int y, int w, int h) { return zuDraw::FilterZoom2(x, y, w / 2, h / 2, 0); }},
    {"zoom 4",
     [](int x, int y, int w, int h) { return zuDraw::FilterZoom4(x, y, w / 4, h / 4, 1); }},
    {"mosaic",
     [](int x, int y, int w, int h) {
       return zuDraw::FilterMosaicCircle(x + w / 2, y + h / 2, std::min(w, h) / 2, 3);
     }},
    {"noise", [](int x, int y, int w, int h) { return zuDraw::FilterNoise(2, x, y, w, h); }},
    {"noise rgb",
     [](int x, int y, int w, int h) { return zuDraw::FilterNoiseRGB(1, 1, 0, 4, x, y, w, h); }},
};

TEST_F(Filters, FiltersTouchNothingOutsideTheirRectangle) {
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.name);
    PaintBack(0, 0, picture_);
    EXPECT_EQ(f.run(10, 8, 20, 16), 1);
    ExpectUnlocked(0);
    const Grid after = WholeBack();
    // Counts changes inside the rectangle, so that a filter which does nothing cannot pass merely
    // by leaving the outside alone.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (x >= 10 && x < 30 && y >= 8 && y < 24) {
          changed += after[y][x] != picture_[y][x];
        } else {
          EXPECT_EQ(after[y][x], picture_[y][x]) << x << "," << y;
        }
      }
    EXPECT_GT(changed, 0);
  }
}

// Four rectangles: the whole surface, one hanging over all its edges, one over the bottom right
// corner and one wholly outside. Each call must cut its work down to the surface and still return
// 1; the pixels are not compared here.
TEST_F(Filters, FullScreenAndOverhangingCallsStayOnTheSurface) {
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.run(0, 0, kWidth, kHeight), 1);
    EXPECT_EQ(f.run(-7, -5, kWidth + 20, kHeight + 20), 1);
    EXPECT_EQ(f.run(kWidth - 3, kHeight - 3, 50, 50), 1);
    EXPECT_EQ(f.run(kWidth + 5, -100, 10, 10), 1);
  }
}

TEST_F(Filters, AFailedLockChangesNothing) {
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.name);
    // Planted again for each filter, so that the first lock of every one fails; the call then has
    // to return 0 with the back surface as it was.
    plat::FailCall(plat::FaultCall::Lock, 1);
    EXPECT_EQ(f.run(4, 4, 40, 40), 0);
    EXPECT_EQ(WholeBack(), picture_);
  }
  // Zoom: the back surface fails after object 0 was locked; object 0 is let go.
  plat::FailCall(plat::FaultCall::Lock, 2);
  EXPECT_EQ(zuDraw::FilterZoom2(0, 0, 8, 8, 0), 0);
  // Unlocking a surface that is not locked gives DDERR_NOTLOCKED, whereas a lock left over from
  // the failed call would be released here with success.
  EXPECT_EQ(DrawObjectTable[0].surface->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(WholeBack(), picture_);
  // Without object 0 there is nowhere to enlarge into.
  zuDraw::ReleaseObject(0);
  EXPECT_EQ(zuDraw::FilterZoom4(0, 0, 8, 8, 0), 0);
  EXPECT_EQ(WholeBack(), picture_);
}


// The filters worked out pixel by pixel as their algorithms read, with
// ChannelSplitTable, for the comparison below.
struct Reference {
  Grid g;
  // The shifts are read from PixelFormat when the object is made, so a Reference must be created
  // after the display is open in the layout under test.
  unsigned rs = PixelFormat.redShift5, gs = PixelFormat.greenShift5, bs = PixelFormat.blueShift5;

  // Returns the value under the cursor and then moves it. At the table's end it draws one rand()
  // for the restart, just as the filters do, so equal seeds give equal positions.
  static int Next(int& cursor) {
    const int n = NoiseTable[cursor];
    if (++cursor >= static_cast<int>(sizeof NoiseTable)) cursor = std::rand() % 1000;
    return n;
  }
  // Green has 5 bits here as well, so a pixel that is unpacked and packed again loses the lowest
  // green bit of a 5-6-5 layout even when nothing is added to it.
  std::uint16_t Pack(int r, int g5, int b) const {
    return static_cast<std::uint16_t>((r << rs) | (g5 << gs) | (b << bs));
  }
  // The neighbour average of four pixels, with the fade.
  std::uint16_t Average(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                        const bool fade[3]) const {
    int sum[3] = {};
    for (std::uint16_t p : {a, b, c, d})
      for (int ch = 0; ch < 3; ++ch) sum[ch] += ChannelSplitTable[p][ch];
    for (int ch = 0; ch < 3; ++ch) {
      // The division truncates before the fade takes 1 off, and a channel already at 0 stays
      // there: 79 / 4 is 19, then 18.
      sum[ch] /= 4;
      if (fade[ch] && sum[ch] > 0) --sum[ch];
    }
    return Pack(sum[0], sum[1], sum[2]);
  }
  // Works in place from left to right and top to bottom. The left and upper neighbours are thus
  // already blurred, and the order of the loops is part of the result.
  void Blur(const bool fade[3], int x, int y, int w, int h) {
    for (int r = y + 1; r < y + h - 1; ++r)
      for (int c = x + 1; c < x + w - 1; ++c)
        g[r][c] = Average(g[r][c - 1], g[r][c + 1], g[r - 1][c], g[r + 1][c], fade);
  }
  // Also works in place, but reads only the pixel itself and the rows below, which are not
  // rewritten yet. What ties one pixel to the next is the run counter and the cursor, so the
  // scanning order matters for those.
  void Rise(const bool fade[3], int& cursor, int& run, int x, int y, int w, int h) {
    for (int r = y + 1; r < y + h - 1; ++r)
      for (int c = x + 1; c < x + w - 1; ++c) {
        // From a counter of 0, a table value of 0 or 1 copies at once, and 3 gives two averages
        // and then a copy. During a run the same table entry is read again, as only a copy moves
        // the cursor.
        if (++run >= NoiseTable[cursor]) {
          g[r][c] = g[r + 1][c];
          run = 0;
          Next(cursor);
        } else {
          const std::uint16_t under = g[std::min<std::size_t>(r + 2, g.size() - 1)][c];
          g[r][c] = Average(g[r + 1][c - 1], g[r + 1][c + 1], g[r][c], under, fade);
        }
      }
  }
  void Noise(const bool on[3], int& cursor, int shift, int x, int y, int w, int h) {
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) {
        // One table value serves all three channels of a pixel, and it is taken even if the
        // flagged channels are already full.
        const int n = shift == 0 ? Next(cursor) : Next(cursor) << shift;
        int v[3];
        for (int ch = 0; ch < 3; ++ch) {
          v[ch] = ChannelSplitTable[g[r][c]][ch];
          if (on[ch]) v[ch] = std::min(31, v[ch] + n);
        }
        g[r][c] = Pack(v[0], v[1], v[2]);
      }
  }
};

class FilterRows : public EffectLayoutTest {};

// On random pictures and noise, with and without the AVX2 rows: every pixel,
// cursor and run counter as worked out one pixel at a time. The rectangles
// leave a border, have odd widths and end at the surface's last row; the
// cursors start near the table's end, so that they wrap inside a row.
TEST_P(FilterRows, NoiseBlurAndRiseMatchTheirAlgorithmsPixelForPixel) {
  std::srand(5);
  Grid start = Filled(kWidth, kHeight, 0);
  for (auto& row : start)
    for (auto& v : row) v = static_cast<std::uint16_t>(std::rand());
  // Mostly the 0, 1 and 2 of the display's table, and now and then a longer run.
  for (auto& n : NoiseTable)
    n = static_cast<std::uint8_t>(std::rand() % 16 < 14 ? std::rand() % 3 : 3 + std::rand() % 3);
  // The flags stand in the order red, green, blue, and each case must pass the filter the same
  // ones as the Reference.
  const bool none[3] = {}, redBlue[3] = {true, false, true}, green[3] = {false, true, false};
  const bool all[3] = {true, true, true};
  struct Case {
    const char* what;
    std::function<int()> ours;
    std::function<void(Reference&)> reference;
  };
  // The reference lambdas capture these two by reference and advance them, so after a run they
  // hold the expected cursor and counter.
  int cursor = 0, run = 0;
  const Case cases[] = {
      {"noise", [] { return zuDraw::FilterNoise(2, 1, 3, 61, 45); },
       [&](Reference& r) { r.Noise(all, cursor, 2, 1, 3, 61, 45); }},
      {"noise rgb", [] { return zuDraw::FilterNoiseRGB(1, 0, 1, 0, 0, 0, 64, 48); },
       [&](Reference& r) { r.Noise(redBlue, cursor, 0, 0, 0, 64, 48); }},
      {"blur", [] { return zuDraw::FilterBlur(2, 1, 59, 47); },
       [&](Reference& r) { r.Blur(none, 2, 1, 59, 47); }},
      {"blur fade", [] { return zuDraw::FilterBlurFade(0, 1, 0, 0, 0, 64, 48); },
       [&](Reference& r) { r.Blur(green, 0, 0, 64, 48); }},
      {"rise", [] { return zuDraw::FilterRise(1, 5, 63, 43); },
       [&](Reference& r) { r.Rise(none, cursor, run, 1, 5, 63, 43); }},
      {"rise fade", [] { return zuDraw::FilterRiseFade(1, 0, 1, 0, 0, 64, 48); },
       [&](Reference& r) { r.Rise(redBlue, cursor, run, 0, 0, 64, 48); }},
  };
  // Both arrays run parallel to cases, and a null entry marks a filter without that state. A new
  // case needs an entry in each, at the same index.
  int* cursors[] = {&zuDraw::NoiseCursor, &zuDraw::NoiseRGBCursor, nullptr, nullptr,
                    &zuDraw::RiseNoiseCursor, &zuDraw::RiseFadeNoiseCursor};
  int* runs[] = {nullptr, nullptr, nullptr, nullptr, &zuDraw::RiseRunCount,
                 &zuDraw::RiseFadeRunCount};
  const bool avx2 = zuDraw::EffectsUseAvx2;
  for (bool wide : {false, true}) {
    // The wide rows are tried only if the flag was set at the start; otherwise the second round
    // repeats the plain one. The old value is put back after the loops.
    zuDraw::EffectsUseAvx2 = wide && avx2;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      for (int calls = 0; calls < 3; ++calls) {
        SCOPED_TRACE(testing::Message() << cases[i].what << (wide ? " avx2" : "") << " call "
                                        << calls);
        Reference ref{start};
        PaintBack(0, 0, start);
        // The three calls start at 9985, 9992 and 9999, so the cursor reaches the table's end
        // after 15, 8 or 1 values.
        cursor = 9985 + calls * 7;
        // Starts the rises with a counter of 0, 1 and 0, so that a run carried in from an earlier
        // call is covered as well.
        run = calls % 2;
        if (cursors[i]) {
          *cursors[i] = cursor;
        }
        if (runs[i]) {
          *runs[i] = run;
        }
        // Seeded before each side, so that the filter and the reference draw the same restart
        // positions when their cursors wrap.
        std::srand(77);
        ASSERT_EQ(cases[i].ours(), 1);
        std::srand(77);
        cases[i].reference(ref);
        ASSERT_EQ(WholeBack(), ref.g);
        if (cursors[i]) {
          EXPECT_EQ(*cursors[i], cursor);
        }
        if (runs[i]) {
          EXPECT_EQ(*runs[i], run);
        }
      }
    }
  }
  zuDraw::EffectsUseAvx2 = avx2;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FilterRows, ::testing::Bool());

}  // namespace
