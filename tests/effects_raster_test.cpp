// Raster line effects: where each source row lands, at phases reached by
// frames of known length on the test host's clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "draw/zuDraw.h"
#include "support/effects.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

constexpr int kW = 3, kH = 4;  // the source object

// Pixel (x, y) of the source: its column and row, each plus one.
std::uint16_t V(int x, int y) { return static_cast<std::uint16_t>(((y + 1) << 8) | (x + 1)); }

struct Landing {
  int x;    // where the row's first pixel is
  int row;  // which source row it is
  bool operator==(const Landing&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Landing& l) {
  return out << "row " << l.row << " at " << l.x;
}

class Raster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(V(x, y));
    object = MakeObject(kW, kH, pixels);
    zuSystem::ResetFrameTime();
  }
  // The next frame lasts ms milliseconds on the host's clock.
  void Frame(std::uint32_t ms) {
    p.host.AdvanceClock(ms);
    zuSystem::UpdateFrameTime();
  }
  // The whole source row found in back row y, or none.
  static std::optional<Landing> At(int y) {
    for (int x = 0; x < 800; ++x) {
      std::uint16_t v = Back(x, y);
      if (v == 0) continue;
      int row = (v >> 8) - 1, column = (v & 0xFF) - 1;
      for (int c = 0; c < kW; ++c)
        if (x - column + c >= 0 && x - column + c < 800 && Back(x - column + c, y) != V(c, row))
          return Landing{-1000, -1};  // a broken row
      return Landing{x - column, row};
    }
    return std::nullopt;
  }
  static std::vector<Landing> Rows(int y, int count) {
    std::vector<Landing> out;
    for (int i = 0; i < count; ++i) out.push_back(At(y + i).value_or(Landing{-1, -1}));
    return out;
  }

  Program p;
  int object = 0;
};

TEST_F(Raster, WavesShiftEachRowByTheCosineOfItsAngle) {
  // Amplitude 0 is a plain drawing.
  zuDraw::DrawWave(200, 0, 0, 0, 0, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(Rows(0, 4), (std::vector<Landing>{{200, 0}, {200, 1}, {200, 2}, {200, 3}}));
  // Frames of 750 ms at 120 degrees a second: the phase moves 90 degrees a call.
  Frame(750);
  zuDraw::DrawWave(200, 10, 100, 0, 120, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(Rows(10, 4), (std::vector<Landing>{{300, 0}, {299, 1}, {299, 2}, {299, 3}}));
  EXPECT_EQ(zuDraw::WavePhase, 90);
  // Row n's angle counts from the object's row n, not from the rectangle.
  zuDraw::DrawWave(200, 20, 100, 0, 120, object, 0, 1, kW, kH, 0);
  EXPECT_EQ(Rows(20, 3), (std::vector<Landing>{{199, 1}, {197, 2}, {195, 3}}));
  // A divisor stretches the wave: rows 0 and 1 share angle 180, 2 and 3 angle 181.
  zuDraw::DrawWave(200, 30, 100, 2, 120, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(Rows(30, 4), (std::vector<Landing>{{100, 0}, {100, 1}, {101, 2}, {101, 3}}));
  EXPECT_EQ(zuDraw::WavePhase, 270);
  zuDraw::DrawWave(200, 40, 100, 0, 120, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(zuDraw::WavePhase, 0);  // 360 comes back to 0
  // A negative speed takes the phase below 0, where the angles still hold.
  zuDraw::DrawWave(200, 50, 100, 0, -120, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(zuDraw::WavePhase, -90);
  zuDraw::DrawWave(200, 60, 100, 0, 0, object, 0, 0, kW, kH, 0);
  EXPECT_EQ(Rows(60, 4), (std::vector<Landing>{{200, 0}, {201, 1}, {203, 2}, {205, 3}}));
}

TEST_F(Raster, AWaveOf360DegreesASecondTurnsOnceASecondAtAnyFrameRate) {
  for (std::uint32_t ms : {125u, 250u, 500u}) {
    SCOPED_TRACE(ms);
    for (std::uint32_t t = 0; t < 1000; t += ms) {
      Frame(ms);
      zuDraw::DrawWave(200, 0, 100, 0, 360, object, 0, 0, kW, kH, 0);
    }
    EXPECT_EQ(zuDraw::WavePhase, 0);
  }
}

TEST_F(Raster, InterlacedWavesAlternateTheirSignAcrossCalls) {
  // Three rows: +, -, +; the next call starts with -.
  zuDraw::DrawWave(200, 0, 100, 0, 0, object, 0, 0, kW, 3, 1);
  EXPECT_EQ(Rows(0, 3), (std::vector<Landing>{{300, 0}, {101, 1}, {299, 2}}));
  EXPECT_EQ(zuDraw::WaveSign, -1);
  zuDraw::DrawWave(200, 10, 100, 0, 0, object, 0, 0, kW, 3, 1);
  EXPECT_EQ(Rows(10, 3), (std::vector<Landing>{{100, 0}, {299, 1}, {101, 2}}));
}

TEST_F(Raster, TheWaveScrollRollsThePictureInsideTheRectangle) {
  zuDraw::DrawWaveScroll(200, 0, 0, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(0, 4), (std::vector<Landing>{{200, 0}, {200, 1}, {200, 2}, {200, 3}}));
  // A negative scroll speed: one row up after half a second at 2 rows a second.
  Frame(500);
  zuDraw::DrawWaveScroll(200, 10, 0, 0, 0, -2, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::WaveScrollRows, 1);
  zuDraw::DrawWaveScroll(200, 10, 0, 0, 0, 4, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(10, 4), (std::vector<Landing>{{200, 1}, {200, 2}, {200, 3}, {200, 0}}));
  // 1 - 2 wraps to 3: the picture moved down.
  EXPECT_EQ(zuDraw::WaveScrollRows, 3);
  zuDraw::DrawWaveScroll(200, 20, 0, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(20, 4), (std::vector<Landing>{{200, 3}, {200, 0}, {200, 1}, {200, 2}}));
  // Rows 1 ... 3 of the object: the scroll is 3 rows, which is the height.
  zuDraw::DrawWaveScroll(200, 30, 0, 0, 0, 0, object, 0, 1, kW, kH);
  EXPECT_EQ(Rows(30, 3), (std::vector<Landing>{{200, 1}, {200, 2}, {200, 3}}));
  EXPECT_EQ(zuDraw::WaveScrollRows, 0);
  // Its wave has a phase of its own.
  Frame(750);
  zuDraw::DrawWaveScroll(200, 40, 100, 0, 120, 0, object, 0, 0, kW, kH);
  zuDraw::DrawWaveScroll(200, 40, 100, 0, 120, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(40, 4), (std::vector<Landing>{{200, 0}, {199, 1}, {197, 2}, {195, 3}}));
  EXPECT_EQ(zuDraw::WaveScrollPhase, 180);
  EXPECT_EQ(zuDraw::WavePhase, 0);
}

TEST_F(Raster, WaveTilesFillABandAcrossTheScreen) {
  zuDraw::FillRect(0, 0, 800, 20, 0x0F0F);
  zuDraw::DrawWaveTile(5, 13, 0, 0, 0, 0, object, 0, 0, kW, kH);
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    for (int x : {0, 1, 2, 3, 400, 797, 798, 799}) EXPECT_EQ(Back(x, 5 + r), V(x % kW, r % kH)) << x;
  }
  EXPECT_EQ(Back(0, 4), 0x0F0F);
  EXPECT_EQ(Back(0, 13), 0x0F0F);
  // Amplitude 2: row 0 shifts by 2 - 2, row 1 by trunc(2 cos 1 degree) - 2.
  zuDraw::DrawWaveTile(14, 16, 2, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Back(0, 14), V(0, 0));
  EXPECT_EQ(Back(0, 15), V(1, 1));
  EXPECT_EQ(Back(799, 15), V(2, 1));
  // A scroll of one row: band row 3 shows source row 0 again.
  Frame(500);
  zuDraw::DrawWaveTile(0, 0, 0, 0, 0, -2, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::WaveTileRows, 1);
  zuDraw::DrawWaveTile(16, 20, 0, 0, 0, 0, object, 0, 0, kW, kH);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Back(0, 16 + r), V(0, (r + 1) % kH)) << r;
  // A quarter of a second at 360 degrees a second: at phase 90 the offsets of
  // amplitude 2 are 0, so the rows move by -2.
  Frame(250);
  zuDraw::DrawWaveTile(0, 0, 2, 0, 360, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::WaveTilePhase, 90);
  zuDraw::DrawWaveTile(20, 22, 2, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Back(0, 20), V(2, 1));
  EXPECT_EQ(Back(0, 21), V(2, 2));
}

TEST_F(Raster, ScrollTilesCoverTheScreenAndScrollWithinOneTile) {
  zuDraw::DrawScrollTile(0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Back(0, 0), V(0, 0));
  EXPECT_EQ(Back(3, 4), V(0, 0));
  EXPECT_EQ(Back(799, 599), V(799 % kW, 599 % kH));
  struct Step {
    float speedX, speedY;
    float x, y;  // the offsets after the step
  };
  // Half-second frames: -4 and -2 pixels a second move the tiles left and up;
  // below -3 (or -4) they wrap by a tile, above 0 they go back by one.
  // Exactly -3 and -4 stay.
  const Step steps[] = {{-4, -2, -2, -1}, {-4, -8, -1, -1}, {6, 2, -1, 0},
                        {-4, -8, -3, -4},  {4, 6, -1, -1},   {0, 4, -1, -3}};
  Frame(500);
  for (const Step& s : steps) {
    zuDraw::DrawScrollTile(s.speedX, s.speedY, object, 0, 0, kW, kH);
    EXPECT_EQ(zuDraw::ScrollTileX, s.x);
    EXPECT_EQ(zuDraw::ScrollTileY, s.y);
  }
  zuDraw::ClearScreen();
  zuDraw::DrawScrollTile(0, 0, object, 0, 0, kW, kH);
  // The top-left tile starts at (-1, -3).
  EXPECT_EQ(Back(0, 0), V(1, 3));
  EXPECT_EQ(Back(2, 1), V(0, 0));
  EXPECT_EQ(Back(799, 599), V((799 + 1) % kW, (599 + 3) % kH));
}

// A frame that moves the picture by more than a whole tile (or rectangle)
// still leaves every offset within one, so the tiles cover the screen and
// every row drawn is a row of the rectangle.
TEST_F(Raster, AFrameLongerThanATileStillWrapsTheScrollsIntoRange) {
  Frame(500);
  zuDraw::DrawScrollTile(400, -90, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::ScrollTileX, -1);  // 200 less 67 tiles
  EXPECT_EQ(zuDraw::ScrollTileY, -1);  // -45 and 11 tiles
  zuDraw::DrawScrollTile(0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Back(0, 0), V(1, 1));
  EXPECT_EQ(Back(799, 599), V((799 + 1) % kW, (599 + 1) % kH));

  zuDraw::DrawWaveScroll(200, 0, 0, 0, 0, -22, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::WaveScrollRows, 3);  // 11 rows: two rectangles and 3
  zuDraw::DrawWaveTile(0, 0, 0, 0, 0, 18, object, 0, 0, kW, kH);
  EXPECT_EQ(zuDraw::WaveTileRows, 3);  // -9 rows
  zuDraw::ClearScreen();
  zuDraw::DrawWaveScroll(200, 10, 0, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(10, 4), (std::vector<Landing>{{200, 3}, {200, 0}, {200, 1}, {200, 2}}));
  zuDraw::DrawWaveTile(20, 24, 0, 0, 0, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(20, 4), (std::vector<Landing>{{0, 3}, {0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(Raster, ZeroSizedTilesDrawNothingAndKeepTheirState) {
  Frame(500);
  zuDraw::DrawScrollTile(-4, -4, object, 1, 0, 1, kH);
  zuDraw::DrawScrollTile(-4, -4, object, 0, 2, kW, 2);
  zuDraw::DrawWaveTile(0, 10, 2, 0, 90, 1, object, 2, 0, 2, kH);
  zuDraw::DrawWaveTile(0, 10, 2, 0, 90, 1, object, 0, 3, kW, 3);
  EXPECT_EQ(zuDraw::ScrollTileX, 0);
  EXPECT_EQ(zuDraw::ScrollTileY, 0);
  EXPECT_EQ(zuDraw::WaveTilePhase, 0);
  EXPECT_EQ(zuDraw::WaveTileRows, 0);
  EXPECT_EQ(BackRect(0, 0, 800, 20), std::vector<std::uint16_t>(16000, 0));
}

TEST_F(Raster, RowMosaicRepeatsTheFirstRowOfEachRun) {
  zuDraw::DrawRowMosaic(200, 0, 1, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(0, 4), (std::vector<Landing>{{200, 0}, {200, 1}, {200, 2}, {200, 3}}));
  // Runs of 2 over rows 1 ... 3: the last run passes the rectangle.
  zuDraw::DrawRowMosaic(200, 10, 2, object, 0, 1, kW, kH);
  EXPECT_EQ(Rows(10, 5), (std::vector<Landing>{{200, 1}, {200, 1}, {200, 3}, {200, 3}, {-1, -1}}));
  // Fewer than one row is nothing; a run longer than the screen ends with it.
  for (int rows : {0, -3}) zuDraw::DrawRowMosaic(300, 0, rows, object, 0, 0, kW, kH);
  EXPECT_EQ(Back(300, 0), 0);
  zuDraw::DrawRowMosaic(400, 20, INT_MAX, object, 0, 2, kW, kH);
  EXPECT_EQ(At(20), (Landing{400, 2}));
  EXPECT_EQ(Back(400, 599), V(0, 2));
}

TEST_F(Raster, BlindsLeaveGaps) {
  zuDraw::DrawBlinds(200, 0, 1, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(0, 4), (std::vector<Landing>{{-1, -1}, {200, 1}, {200, 2}, {200, 3}}));
  zuDraw::DrawBlinds(200, 10, 2, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(10, 4), (std::vector<Landing>{{-1, -1}, {-1, -1}, {200, 2}, {-1, -1}}));
  zuDraw::DrawBlinds(200, 20, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(20, 4), std::vector<Landing>(4, Landing{-1, -1}));
  zuDraw::DrawBlinds(200, 30, INT_MAX, object, 0, 0, kW, kH);
  EXPECT_EQ(Rows(30, 4), std::vector<Landing>(4, Landing{-1, -1}));
  // Negative: gaps of 1 to 3 rows drawn from rand(), over a taller picture.
  int tall = MakeObject(1, 300, std::vector<std::uint16_t>(300, 0x0101));
  for (unsigned seed : {1u, 2u, 3u}) {
    zuDraw::ClearScreen();
    std::srand(seed);
    zuDraw::DrawBlinds(0, 0, -3, tall, 0, 0, 1, 300);
    std::srand(seed);
    int expected = (std::rand() % 3) + 1;
    int gaps[4] = {};
    int last = 0;
    for (int y = 0; y < 300; ++y) {
      bool drawn = Back(0, y) != 0;
      EXPECT_EQ(drawn, y == expected) << "seed " << seed << ", row " << y;
      if (y == expected) {
        ++gaps[y - last];
        last = y;
        expected += (std::rand() % 3) + 1;
      }
    }
    EXPECT_GT(gaps[1] * gaps[2] * gaps[3], 0);
  }
}

TEST_F(Raster, JitterMovesEachRowByRandomPixels) {
  zuDraw::DrawJitter(200, 0, 0, object, 0, 0, kW, kH);
  zuDraw::BlitKeyed(300, 0, object, 0, 0, kW, kH);
  EXPECT_EQ(BackRect(200, 0, 203, 4), BackRect(300, 0, 303, 4));
  zuDraw::DrawJitter(200, 10, -5, object, 0, 0, kW, kH);
  EXPECT_EQ(BackRect(200, 10, 203, 14), BackRect(300, 0, 303, 4));
  int tall = MakeObject(1, 300, std::vector<std::uint16_t>(300, 0x0101));
  std::srand(9);
  zuDraw::DrawJitter(400, 0, 3, tall, 0, 0, 1, 300);
  std::srand(9);
  int seen[6] = {};
  for (int y = 0; y < 300; ++y) {
    int shift = std::rand() % 6 - 3;
    EXPECT_EQ(Back(400 + shift, y), 0x0101) << y;
    ++seen[shift + 3];
  }
  for (int s : seen) EXPECT_GT(s, 0);
  // Half the range doubled does not overflow.
  zuDraw::DrawJitter(400, 400, INT_MAX, object, 0, 0, kW, kH);
}

TEST_F(Raster, TheDrumWindsTheRowsAlongACosineAndIgnoresTheKey) {
  // Six rows, of which the drum winds the first five.
  std::vector<std::uint16_t> pixels;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < kW; ++x) pixels.push_back(V(x, y));
  pixels[4 * kW + 1] = 0;
  int drum = MakeObject(kW, 6, pixels);
  zuDraw::FillRect(0, 0, 800, 30, 0x0F0F);
  auto rowsAt = [](int y) {
    std::vector<int> out;
    for (int k = 0; k < 5; ++k) out.push_back((Back(200, y + k) >> 8) - 1);
    return out;
  };
  // Half-second frames at 2 rows a second, forwards. At phase 0 row 0 covers
  // 0 ... 4, rows 1 and 2 go back up and draw nothing, row 3 draws at 1 and
  // row 4 at 2 ... 4.
  Frame(500);
  zuDraw::DrawRoll(200, 0, 1, 2, drum, 0, 0, kW, 5);
  EXPECT_EQ(rowsAt(0), (std::vector<int>{0, 3, 4, 4, 4}));
  EXPECT_EQ(Back(201, 4), 0);  // opaque: the transparent pixel is drawn too
  EXPECT_EQ(Back(200, 5), 0x0F0F);
  EXPECT_EQ(zuDraw::RollPhase, 1);
  zuDraw::DrawRoll(200, 10, 1, 2, drum, 0, 0, kW, 5);
  EXPECT_EQ(rowsAt(10), (std::vector<int>{0, 2, 3, 3, 3}));
  EXPECT_EQ(zuDraw::RollPhase, 2);
  // Backwards past 0 wraps by the height. At phase 2 rows 0 ... 2 land at
  // 0, 1 and 2 ... 4; the sixth row stays out.
  zuDraw::DrawRoll(300, 10, 0, 2, drum, 0, 0, kW, 5);
  const int wound[5] = {0, 1, 2, 2, 2};
  for (int k = 0; k < 5; ++k) EXPECT_EQ((Back(300, 10 + k) >> 8) - 1, wound[k]) << k;
  for (int i = 0; i < 2; ++i) zuDraw::DrawRoll(300, 10, 0, 2, drum, 0, 0, kW, 5);
  EXPECT_EQ(zuDraw::RollPhase, 4);
  // One row has no drum to wind round: it is drawn as it is.
  zuDraw::DrawRoll(200, 20, 0, 0, drum, 0, 2, kW, 3);
  EXPECT_EQ(Back(200, 20), V(0, 2));
  EXPECT_EQ(Back(200, 21), 0x0F0F);
}

}  // namespace
