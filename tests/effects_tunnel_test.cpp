// The tunnel table in every centre path, distance and depth mode, and the
// textured draw through it.
#include <cmath>
#include <numbers>
#include <utility>

#include "draw/effect_pixels.h"
#include "effects_fixture.h"
#include "platform/faults.h"

namespace {

// Checks the tunnel table against a second, direct calculation, then the drawing that reads a
// texture through it. A Tunnel holds the arguments of one table; Make builds it in zuDraw's
// globals, Entry reads an entry back and Expected works the same entry out from the arguments. The
// table and its sizes outlive the call, so each check concerns the last table accepted, and a
// refused one leaves the former in place. For the draws, SetUp makes a matching table and texture,
// and ExpectedAt turns the current entries into the picture expected on the back surface.
struct Tunnel {
  int tw, th, w, h, cx, cy, view, centre, distance, depth;
  void Make() const { zuDraw::MakeTunnel(tw, th, w, h, cx, cy, view, centre, distance, depth); }
};

// Wraps into 0..n-1 for negative values too, where % alone keeps the sign: Mod(-16, 64) is 48. n
// must be positive.
int Mod(long long v, int n) { return static_cast<int>(((v % n) + n) % n); }

// The entry at row i, column j, worked out directly: the centre for that
// row and column in closed form instead of stepped along.
std::pair<int, int> Expected(const Tunnel& t, int i, int j) {
  // -1 means the middle by integer division, so a width of 21 gives 10. Other values are kept even
  // outside the table.
  double cx = t.cx == -1 ? t.w / 2 : t.cx, cy = t.cy == -1 ? t.h / 2 : t.cy;
  // -1 becomes 8 before the lower limit applies. Without the limit a view of 1 would take tan(pi /
  // 2) and a view of 0 would divide by zero.
  const int view = t.view == -1 ? 8 : std::max(t.view, 2);
  if (t.centre == 1) cy = t.h - 1 - i;               // up from the bottom, a row a row
  if (t.centre == 2) cx = t.w - 1 - j;               // right to left along every row
  if (t.centre == 3) cx = std::max(t.w - 1 - i, 0);  // leftwards a row a row, down to 0
  if (t.centre == 4) cx = std::min(i + 1, t.w);      // rightwards, up to the width
  const double dx = j - cx, dy = i - cy, ax = std::fabs(dx), ay = std::fabs(dy);
  const double pi = std::numbers::pi;
  const double base = t.th / (2 * std::tan(pi / view / 2));
  // Both lists are worked out in full before one value is picked, so a mode not chosen may divide
  // by zero without harm. Distance 6 is the centre's column itself, not an offset from it.
  const double distances[] = {
      std::hypot(dx, dy), std::max(ax, ay), (ax + ay) / 2, std::min(ax, ay), ax, ay, cx};
  const double depths[] = {base / 32,
                           base / ((ay + 1) / 10),
                           base / ((ax + 1) / 10),
                           base / std::max(ax, ay),
                           base / ((ax + ay) / 2),
                           base / std::min(ax, ay)};
  // Narrowing to float here matters: the depth is truncated to an integer below, so a small
  // difference in precision can move an entry by one.
  const float e = static_cast<float>(distances[t.distance]);
  const float d = std::fabs(static_cast<float>(depths[t.depth]));
  // The scaled angle runs from -tw/2 to tw/2. With tw 64, right is 0, down 16, left 32 and up -16,
  // which wraps to 48.
  const int u = Mod(static_cast<long long>(std::atan2(dy, dx) * t.tw / (2 * pi)), t.tw);
  const double depth = d * (std::sqrt(cx * cx + cy * cy) - e) / e;
  // Where e is 0, as at the centre itself, the quotient is infinite or not a number and must not
  // be cast to an integer.
  const int v = std::isfinite(depth) ? Mod(static_cast<long long>(depth), t.th) : 0;
  return {u, v};
}

// Rows are packed at the current table width, so i and j must lie within the table made last.
std::pair<int, int> Entry(int i, int j) {
  const zuDraw::TunnelEntry& e = zuDraw::TunnelTable[i * zuDraw::TunnelTableWidth + j];
  return {e.u, e.v};
}

class TunnelTest : public EffectTest {};

TEST_F(TunnelTest, TheDefaultTableIsACircularTunnelAroundTheMiddle) {
  Tunnel{64, 64, 8, 8, -1, -1, -1, 0, 0, 0}.Make();
  EXPECT_EQ(zuDraw::TunnelTextureWidth, 64);
  EXPECT_EQ(zuDraw::TunnelTableHeight, 8);
  // base = 64 / (2 tan(pi / 16)) = 160.87, d = base / 32 = 5.027, the
  // corner's distance sqrt(32) = 5.657.
  EXPECT_EQ(Entry(4, 6), std::make_pair(0, 9));   // angle 0; 5.027 x 3.657 / 2
  EXPECT_EQ(Entry(0, 4), std::make_pair(48, 2));  // angle -pi/2: -16 + 64; 5.027 x 1.657 / 4
  EXPECT_EQ(Entry(4, 4), std::make_pair(0, 0));   // the centre: no finite depth

  // Once around the middle, u makes one turn.
  Tunnel{256, 64, 64, 64, -1, -1, -1, 0, 0, 0}.Make();
  int previous = -1, wraps = 0;
  // The walk starts straight left of the middle at u 128 of 256, climbs into the 250s, drops to 0
  // on the right and climbs back to 128: one fall in all.
  for (int k = 0; k <= 64; ++k) {
    const double angle = -std::numbers::pi + 2 * std::numbers::pi * k / 64 + 0.01;
    const int j = 32 + static_cast<int>(std::lround(20 * std::cos(angle)));
    const int i = 32 + static_cast<int>(std::lround(20 * std::sin(angle)));
    const int u = Entry(i, j).first;
    if (previous >= 0 && u < previous) ++wraps;
    previous = u;
  }
  EXPECT_EQ(wraps, 1);
}

TEST_F(TunnelTest, EveryModeFollowsItsFormulas) {
  for (int centre = 0; centre <= 4; ++centre) {
    for (int distance = 0; distance <= 6; ++distance) {
      for (int depth = 0; depth <= 5; ++depth) {
        SCOPED_TRACE(testing::Message()
                     << "centre " << centre << " distance " << distance << " depth " << depth);
        // The sizes and centre coordinates all differ, so swapped rows and columns, or swapped u
        // and v, would show.
        const Tunnel t{64, 48, 13, 9, 5, 3, 6, centre, distance, depth};
        t.Make();
        int wrong = 0;
        for (int i = 0; i < t.h; ++i)
          for (int j = 0; j < t.w; ++j)
            if (Entry(i, j) != Expected(t, i, j) && ++wrong < 4)
              ADD_FAILURE() << "at row " << i << " column " << j;
      }
    }
  }
}

TEST_F(TunnelTest, DefaultsAndViewsBelowTwo) {
  const Tunnel defaults{100, 40, 21, 15, -1, -1, -1, 0, 0, 0};
  // View 1 is raised to 2, where tan(pi / 4) is 1 and base is half the texture height, 20. The
  // third table in the loop also has its centre outside the table.
  const Tunnel narrow{100, 40, 21, 15, -1, -1, 1, 0, 0, 2};
  for (const Tunnel& t : {defaults, narrow, Tunnel{100, 40, 21, 15, 30, -5, 0, 0, 0, 2}}) {
    t.Make();
    for (int i = 0; i < t.h; i += 3)
      for (int j = 0; j < t.w; j += 4) EXPECT_EQ(Entry(i, j), Expected(t, i, j)) << i << "," << j;
  }
}

TEST_F(TunnelTest, UndefinedModesMeasureAsModeZero) {
  // The reference itself uses an undefined centre mode; the tables compared with it use centre 0
  // and one undefined distance or depth, above or below the range.
  Tunnel{64, 64, 16, 16, -1, -1, -1, 9, 0, 0}.Make();
  std::vector<std::pair<int, int>> plain;
  for (int k = 0; k < 256; ++k) plain.push_back(Entry(k / 16, k % 16));
  for (const Tunnel& t :
       {Tunnel{64, 64, 16, 16, -1, -1, -1, 0, 7, 0}, Tunnel{64, 64, 16, 16, -1, -1, -1, 0, -1, 0},
        Tunnel{64, 64, 16, 16, -1, -1, -1, 0, 0, 6},
        Tunnel{64, 64, 16, 16, -1, -1, -1, 0, 0, -3}}) {
    t.Make();
    for (int k = 0; k < 256; ++k) EXPECT_EQ(Entry(k / 16, k % 16), plain[k]) << k;
  }
}

TEST_F(TunnelTest, TablesThatDoNotFitAreRefused) {
  Tunnel{32, 16, 640, 480, -1, -1, -1, 0, 0, 0}.Make();  // the largest
  EXPECT_EQ(zuDraw::TunnelTableWidth, 640);
  EXPECT_EQ(Entry(479, 639), Expected(Tunnel{32, 16, 640, 480, -1, -1, -1, 0, 0, 0}, 479, 639));
  const auto kept = Entry(100, 100);
  // -640 x -480 has the same product as the largest table, so the signs count and not the product
  // alone; 100000 x 100000 does not even fit in 32 bits. 32769 is the first texture side too long.
  const Tunnel refused[] = {
      {32, 16, 641, 480, -1, -1, -1, 0, 0, 0},   {32, 16, 100000, 100000, -1, -1, -1, 0, 0, 0},
      {32, 16, -640, -480, -1, -1, -1, 0, 0, 0}, {0, 16, 10, 10, -1, -1, -1, 0, 0, 0},
      {32, -1, 10, 10, -1, -1, -1, 0, 0, 0},     {40000, 16, 10, 10, -1, -1, -1, 0, 0, 0},
      {32, 40000, 10, 10, -1, -1, -1, 0, 0, 0},  {32769, 16, 10, 10, -1, -1, -1, 0, 0, 0},
      {32, 32769, 10, 10, -1, -1, -1, 0, 0, 0},  {32, 16, -640, 480, -1, -1, -1, 0, 0, 0},
      {32, 16, 640, -480, -1, -1, -1, 0, 0, 0},
  };
  for (const Tunnel& t : refused) {
    t.Make();
    EXPECT_EQ(zuDraw::TunnelTextureWidth, 32);
    EXPECT_EQ(zuDraw::TunnelTextureHeight, 16);
    EXPECT_EQ(zuDraw::TunnelTableWidth, 640);
    EXPECT_EQ(zuDraw::TunnelTableHeight, 480);
    EXPECT_EQ(Entry(100, 100), kept);
  }
  // Empty tables fit, and draw nothing.
  const int texture = Object(Filled(32, 16, 0x1111));
  // The texture has the 32 x 16 these tables ask for, so the result 1 is about the empty table and
  // not about the texture.
  for (const Tunnel& t :
       {Tunnel{32, 16, 0, 480, -1, -1, -1, 0, 0, 0}, Tunnel{32, 16, 64, 0, -1, -1, -1, 0, 0, 0}}) {
    t.Make();
    EXPECT_EQ(zuDraw::TunnelTableWidth, t.w);
    EXPECT_EQ(zuDraw::TunnelTableHeight, t.h);
    EXPECT_EQ(zuDraw::DrawTunnel(0, 0, 0, 0, texture), 1);
    EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, 0));
  }
  // The largest textures the entries hold.
  Tunnel{32768, 32768, 4, 4, -1, -1, -1, 0, 0, 0}.Make();
  EXPECT_EQ(zuDraw::TunnelTextureWidth, 32768);
  EXPECT_EQ(zuDraw::TunnelTextureHeight, 32768);
  EXPECT_EQ(Entry(0, 0), Expected(Tunnel{32768, 32768, 4, 4, -1, -1, -1, 0, 0, 0}, 0, 0));
}

class TunnelDraw : public EffectTest {
 protected:
  static constexpr int kTw = 8, kTh = 4;
  static constexpr std::uint16_t kMarker = 0x0841;
  void SetUp() override {
    EffectTest::SetUp();
    texture_ = Filled(kTw, kTh, 0);
    // Each texel gets its own value, row and column counted from 1: row 2, column 3 is 0x0304.
    // None equals the marker, so a wrong texel and a skipped pixel both show.
    for (int v = 0; v < kTh; ++v)
      for (int u = 0; u < kTw; ++u)
        texture_[v][u] = static_cast<std::uint16_t>(((v + 1) << 8) | (u + 1));
    texture_[1][3] = 0;  // drawn as it is
    object_ = Object(texture_);
    PaintBack(0, 0, Filled(kWidth, kHeight, kMarker));
    Tunnel{kTw, kTh, 9, 7, -1, -1, -1, 0, 0, 0}.Make();
  }
  // What the table shows at (x, y) with these offsets, or the marker.
  Grid ExpectedAt(int x, int y, int uo, int vo, RECT clip = {0, 0, kWidth, kHeight}) const {
    Grid g = Filled(kWidth, kHeight, kMarker);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 9; ++j) {
        const int X = x + j, Y = y + i;
        // The right and bottom edges are the first column and row left out. This also keeps the
        // indices into g on the surface.
        if (X < clip.left || X >= clip.right || Y < clip.top || Y >= clip.bottom) continue;
        const auto [u, v] = Entry(i, j);
        // Widened before adding, so the sum cannot overflow; u 2 with offset -17 gives -15, which
        // wraps to column 1 of 8.
        g[Y][X] = texture_[Mod(static_cast<long long>(v) + vo, kTh)]
                          [Mod(static_cast<long long>(u) + uo, kTw)];
      }
    return g;
  }
  Grid texture_;
  int object_ = 0;
};

TEST_F(TunnelDraw, TheTextureIsReadThroughTheTableWithWrappingOffsets) {
  struct Case {
    int uo, vo;
  };
  // Offsets of a whole texture change nothing; negative ones wrap the
  // other way. Through the AVX2 rows (where the processor has them) and the
  // plain ones.
  const bool avx2 = zuDraw::EffectsUseAvx2;
  for (bool wide : {true, false}) {
    zuDraw::EffectsUseAvx2 = wide && avx2;
    for (Case c :
         {Case{0, 0}, Case{3, 1}, Case{kTw, kTh}, Case{-1, -3}, Case{13, 6}, Case{-17, -9}}) {
      SCOPED_TRACE(testing::Message() << (wide && avx2 ? "AVX2 " : "plain ") << c.uo << " "
                                      << c.vo);
      EXPECT_EQ(zuDraw::DrawTunnel(5, 4, c.uo, c.vo, object_), 1);
      // No repainting is needed between cases: each draw covers the same 9 x 7 pixels, the zero
      // texel included.
      EXPECT_EQ(WholeBack(), ExpectedAt(5, 4, c.uo, c.vo));
    }
  }
  zuDraw::EffectsUseAvx2 = avx2;
  ExpectUnlocked(object_);
  EXPECT_EQ(zuDraw::DrawTunnel(5, 4, kTw, kTh, object_), 1);
  const Grid whole = WholeBack();
  EXPECT_EQ(zuDraw::DrawTunnel(5, 4, 0, 0, object_), 1);
  EXPECT_EQ(WholeBack(), whole);
}

TEST_F(TunnelDraw, ATextureOfOneColumnShowsItsRows) {
  const Grid column = {{0x0101}, {0x0202}, {0x0303}, {0x0404}};
  const int thin = Object(column);
  // With one column each u is 0 and the offset 3 wraps away; just the row offset counts, so v 3
  // shows row 0.
  Tunnel{1, 4, 9, 7, -1, -1, -1, 0, 0, 0}.Make();
  EXPECT_EQ(zuDraw::TunnelTextureWidth, 1);
  EXPECT_EQ(zuDraw::DrawTunnel(5, 4, 3, 1, thin), 1);
  ExpectUnlocked(thin);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 9; ++j)
      EXPECT_EQ(Back(5 + j, 4 + i, 1, 1)[0][0], column[(Entry(i, j).second + 1) % 4][0]) << i << j;
}

TEST_F(TunnelDraw, TheDrawingIsClipped) {
  // Drawn from (5, 4), this leaves columns 2 to 5 and rows 1 to 3 of the table, in their unclipped
  // places.
  const RECT clip{7, 5, 11, 8};
  zuDraw::SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
  EXPECT_EQ(zuDraw::DrawTunnel(5, 4, 2, 1, object_), 1);
  EXPECT_EQ(WholeBack(), ExpectedAt(5, 4, 2, 1, clip));

  // Over the surface's edges.
  zuDraw::SetClipRect(-10, -10, kWidth + 10, kHeight + 10);
  PaintBack(0, 0, Filled(kWidth, kHeight, kMarker));
  EXPECT_EQ(zuDraw::DrawTunnel(kWidth - 4, -3, 0, 0, object_), 1);
  EXPECT_EQ(zuDraw::DrawTunnel(-5, kHeight - 2, 0, 0, object_), 1);
  Grid expected = ExpectedAt(kWidth - 4, -3, 0, 0);
  const Grid second = ExpectedAt(-5, kHeight - 2, 0, 0);
  // Each grid holds the marker outside its own drawing, so only the 4 x 2 corner is taken from the
  // second.
  for (int y = kHeight - 2; y < kHeight; ++y)
    for (int x = 0; x < 4; ++x) expected[y][x] = second[y][x];
  EXPECT_EQ(WholeBack(), expected);
}

TEST_F(TunnelDraw, ATextureSmallerThanTheTableAsksForIsNotRead) {
  const int small = Object(Filled(kTw - 1, kTh, 0x1111));
  // The table was made for eight columns, so its entries could point past a texture of seven.
  EXPECT_EQ(zuDraw::DrawTunnel(0, 0, 0, 0, small), 0);
  EXPECT_EQ(zuDraw::DrawTunnel(0, 0, 0, 0, 700), 0);
  EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kMarker));
  EXPECT_EQ(DrawObjectTable[small].surface->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(BackSurface->Unlock(nullptr), DDERR_NOTLOCKED);
}

TEST_F(TunnelDraw, AFailedLockDrawsNothing) {
  // The draw takes two locks. Whichever fails, the texture must not stay locked.
  for (int nth : {1, 2}) {
    plat::FailCall(plat::FaultCall::Lock, nth);
    EXPECT_EQ(zuDraw::DrawTunnel(0, 0, 0, 0, object_), 0);
    EXPECT_EQ(WholeBack(), Filled(kWidth, kHeight, kMarker));
    EXPECT_EQ(DrawObjectTable[object_].surface->Unlock(nullptr), DDERR_NOTLOCKED);
  }
}

TEST(TunnelState, StartsEmptyAndDrawsNothing) {
  Program p;
  ASSERT_EQ(OpenDisplay(32, 24), 1);
  zuDraw::FillRect(0, 0, 32, 24, 0x0841);
  EXPECT_EQ(zuDraw::TunnelTableWidth, 0);
  EXPECT_EQ(zuDraw::TunnelTableHeight, 0);
  EXPECT_EQ(zuDraw::TunnelTextureWidth, 0);
  EXPECT_EQ(zuDraw::TunnelTextureHeight, 0);
  int o = zuDraw::CreateObject(8, 8, 2);
  // With texture sizes of 0 there is nothing to wrap the offsets by, so the draw has to end on the
  // empty table first.
  EXPECT_EQ(zuDraw::DrawTunnel(0, 0, 5, 5, o), 1);
  EXPECT_EQ(BackPixel(0, 0), 0x0841u);
}

}  // namespace
