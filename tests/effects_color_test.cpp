// Colour transforms: channel masks, brightness, grey, edge smoothing and box
// blur, pixel by pixel on both 16-bit layouts.
#include <cstdlib>

#include "effects_fixture.h"

namespace {

// 5-bit channels at their places in either layout, worked out from the
// layouts themselves: 5-6-5 keeps a 5-bit green one bit up.
struct Layout {
  int rs, gs, bs;
  std::uint16_t Pack(int r, int g, int b) const {
    return static_cast<std::uint16_t>((r << rs) | (g << gs) | (b << bs));
  }
  int R(std::uint16_t p) const { return (p >> rs) & 31; }
  int G(std::uint16_t p) const { return (p >> gs) & 31; }
  int B(std::uint16_t p) const { return (p >> bs) & 31; }
};
const Layout k565{11, 6, 0}, k555{10, 5, 0};

// A sample colour: red 20, green 40 of 63 (20 of 31 in 5-5-5), blue 10.
constexpr std::uint16_t kA565 = 0xA50A, kA555 = 0x528A;
constexpr std::uint16_t kMarker = 0x1234;  // what the back surface held before

class ColourTest : public EffectLayoutTest {
 protected:
  const Layout& L() const { return GetParam() ? k555 : k565; }
  std::uint16_t A() const { return GetParam() ? kA555 : kA565; }
  std::uint16_t White() const { return GetParam() ? 0x7FFF : 0xFFFF; }
  std::uint16_t Red() const { return GetParam() ? 0x7C00 : 0xF800; }
  std::uint16_t Green() const { return GetParam() ? 0x03E0 : 0x07E0; }
  std::uint16_t Blue() const { return 0x001F; }

  // Draws a one-pixel object of that colour over the marker; the pixel written.
  template <typename Draw>
  std::uint16_t OnePixel(std::uint16_t colour, Draw draw) {
    PaintBack(3, 3, Filled(1, 1, kMarker));
    int o = Object(Filled(1, 1, colour));
    EXPECT_EQ(draw(o), 1);
    return Back(3, 3, 1, 1)[0][0];
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, ColourTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "rgb555" : "rgb565"; });

TEST_P(ColourTest, ChannelMasksKeepTheFlaggedChannels) {
  struct Case {
    int r, g, b;
    std::uint16_t v565, v555;
  };
  const Case cases[] = {
      {1, 1, 1, kA565, kA555},
      {1, 0, 1, 0xA00A, 0x500A},
      {0, 1, 0, 0x0500, 0x0280},
      {0, 0, 0, 0, 0},  // the sprite's shape painted black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << c.g << c.b);
    EXPECT_EQ(
        OnePixel(A(),
                 [&](int o) { return zuDraw::DrawChannels(3, 3, c.r, c.g, c.b, o, 0, 0, 1, 1); }),
        GetParam() ? c.v555 : c.v565);
  }
  // Every bit of a dropped channel goes.
  auto white = [this](int r, int g, int b) {
    return OnePixel(White(),
                    [&](int o) { return zuDraw::DrawChannels(3, 3, r, g, b, o, 0, 0, 1, 1); });
  };
  EXPECT_EQ(white(1, 1, 0), White() & ~0x1F);
  EXPECT_EQ(white(1, 0, 0), Red());
  EXPECT_EQ(white(0, 0, 1), 0x1F);
}

TEST_P(ColourTest, BrightnessScalesEachNativeChannelAndTruncates) {
  struct Case {
    float r, g, b;
    std::uint16_t colour565, colour555;
    std::uint16_t v565, v555;
  };
  const Case cases[] = {
      {1, 1, 1, kA565, kA555, kA565, kA555},
      {0, 0, 0, kA565, kA555, 0, 0},
      // 20 40 10 -> 10 20 5 (5-5-5: 20 20 10 -> 10 10 5)
      {0.5f, 0.5f, 0.5f, kA565, kA555, 0x5285, 0x2945},
      // 20 40 10 -> 15 30 7 (5-5-5: 15 15 7)
      {0.75f, 0.75f, 0.75f, kA565, kA555, 0x7BC7, 0x3DE7},
      // white: 31 63 31 -> 15 31 15, the 6-bit green rounds down
      {0.5f, 0.5f, 0.5f, 0xFFFF, 0x7FFF, 0x7BEF, 0x3DEF},
      // per channel: 20 40 10 -> 20 20 0 (5-5-5: 20 10 0)
      {1, 0.5f, 0, kA565, kA555, 0xA280, 0x5140},
      // nothing is clamped: green 63 x 2 = 126 reaches into red (5-5-5: 31 x 2 = 62)
      {2, 2, 2, 0x07E0, 0x03E0, 0x0FC0, 0x07C0},
      // blue alone: 31 -> 15
      {0.5f, 0.5f, 0.5f, 0x001F, 0x001F, 0x000F, 0x000F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    const std::uint16_t colour = GetParam() ? c.colour555 : c.colour565;
    EXPECT_EQ(OnePixel(colour,
                       [&](int o) {
                         return zuDraw::DrawBrightnessRGB(3, 3, c.r, c.g, c.b, o, 0, 0, 1, 1);
                       }),
              GetParam() ? c.v555 : c.v565);
    if (c.r == c.g && c.g == c.b) {
      EXPECT_EQ(
          OnePixel(colour, [&](int o) { return zuDraw::DrawBrightness(3, 3, c.r, o, 0, 0, 1, 1); }),
          GetParam() ? c.v555 : c.v565);
    }
  }
}

TEST_P(ColourTest, GreyIsTheThirdOfTheChannelSum) {
  struct Case {
    std::uint16_t colour565, colour555;
    int grey;
  };
  const Case cases[] = {
      {0xFFFF, 0x7FFF, 31},  // white stays white at 5-bit precision
      {0xF800, 0x7C00, 10},  // pure red: 31 / 3
      {kA565, kA555, 16},    // (20 + 20 + 10) / 3
      {0x0001, 0x0001, 0},
      {0x0020, 0x0020, 0},  // 5-6-5: green's lowest bit alone, no 5-bit channel at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grey);
    EXPECT_EQ(OnePixel(GetParam() ? c.colour555 : c.colour565,
                       [](int o) { return zuDraw::DrawGray(3, 3, o, 0, 0, 1, 1); }),
              L().Pack(c.grey, c.grey, c.grey));
  }
  // A 5-5-5 word with bit 15 set splits into no channels at all: black, as
  // in every 5-bit effect, whatever its other bits.
  if (GetParam()) {
    for (std::uint16_t v : {0xFFFF, 0x801F, 0x8000}) {
      SCOPED_TRACE(v);
      EXPECT_EQ(OnePixel(v, [](int o) { return zuDraw::DrawGray(3, 3, o, 0, 0, 1, 1); }), 0);
    }
  }
}

TEST_P(ColourTest, TransparentSourcePixelsLeaveTheBackground) {
  const Grid picture = {{A(), 0}, {0, White()}};
  int o = Object(picture);
  auto draws = {
      +[](int o) { return zuDraw::DrawChannels(2, 2, 1, 0, 1, o, 0, 0, 2, 2); },
      +[](int o) { return zuDraw::DrawBrightness(2, 2, 0.5f, o, 0, 0, 2, 2); },
      +[](int o) { return zuDraw::DrawGray(2, 2, o, 0, 0, 2, 2); },
      +[](int o) { return zuDraw::DrawBlur(2, 2, 2, o, 0, 0, 2, 2); },
      +[](int o) { return zuDraw::DrawSmoothEdge(2, 2, o, 0, 0, 2, 2); },
  };
  int n = 0;
  for (auto draw : draws) {
    SCOPED_TRACE(n++);
    PaintBack(2, 2, Filled(2, 2, kMarker));
    EXPECT_EQ(draw(o), 1);
    Grid after = Back(2, 2, 2, 2);
    EXPECT_EQ(after[0][1], kMarker);
    EXPECT_EQ(after[1][0], kMarker);
    EXPECT_NE(after[0][0], kMarker);
  }
}

TEST_P(ColourTest, SmoothEdgeAveragesWithTheBackgroundWhereTheOutlineMeetsTransparency) {
  // A lone pixel: itself and the four background pixels around it.
  PaintBack(10, 10, {{0, White(), 0}, {Red(), 0, Blue()}, {0, 0, 0}});
  int lone = Object({{0, 0, 0}, {0, A(), 0}, {0, 0, 0}});
  EXPECT_EQ(zuDraw::DrawSmoothEdge(10, 10, lone, 0, 0, 3, 3), 1);
  // (20 + 31 + 31 + 0 + 0) / 5, (20 + 31 + 0 + 0 + 0) / 5, (10 + 31 + 0 + 31 + 0) / 5
  EXPECT_EQ(Back(11, 11, 1, 1)[0][0], L().Pack(16, 10, 14));

  // A solid block: every pixel has its neighbours in the sprite or outside
  // the rectangle, so nothing changes.
  int block = Object(Filled(4, 4, A()));
  EXPECT_EQ(zuDraw::DrawSmoothEdge(20, 20, block, 0, 0, 3, 3), 1);
  Grid around = Filled(5, 5, 0);
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) around[r][c] = A();
  EXPECT_EQ(Back(19, 19, 5, 5), around);

  // Only the transparent side counts: the left pixel of [0 A A] meets the
  // background on its left.
  PaintBack(29, 5, {{White(), 0, 0}});
  int row = Object({{0, A(), A()}});
  EXPECT_EQ(zuDraw::DrawSmoothEdge(29, 5, row, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(30, 5, 2, 1), (Grid{{L().Pack(25, 25, 20), A()}}));

  // Clipped away, the transparent neighbour is outside the rectangle and is
  // not consulted.
  zuDraw::SetClipRect(31, 0, kWidth, kHeight);
  PaintBack(30, 8, {{White(), 0, 0}});
  EXPECT_EQ(zuDraw::DrawSmoothEdge(30, 8, row, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(30, 8, 3, 1), (Grid{{White(), A(), A()}}));
}

TEST_P(ColourTest, BlurAveragesBlocksMovedInwardAtTheEdges) {
  // 2 x 2, read directly: every pixel uses the one block.
  // The object goes on past the rectangle, which the blur must not reach.
  int quad = Object({{White(), Red(), A()}, {Green(), Blue(), A()}, {A(), A(), A()}});
  EXPECT_EQ(zuDraw::DrawBlur(0, 0, 2, quad, 0, 0, 2, 2), 1);
  Grid expected = Filled(kWidth, kHeight, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) expected[r][c] = L().Pack(15, 15, 15);  // 62 / 4 each
  EXPECT_EQ(WholeBack(), expected);

  // 3 x 3 in a 4 x 3 rectangle: the last two columns use columns 1 to 3.
  PaintBack(10, 0, Filled(4, 3, kMarker));
  int sparse = Object({{White(), 0, 0, Red()}, {0, 0, 0, 0}, {0, 0, 0, Green()}});
  EXPECT_EQ(zuDraw::DrawBlur(10, 0, 3, sparse, 0, 0, 4, 3), 1);
  const std::uint16_t m = kMarker, w = L().Pack(3, 3, 3), rg = L().Pack(3, 3, 0);
  EXPECT_EQ(Back(10, 0, 4, 3), (Grid{{w, m, m, rg}, {m, m, m, m}, {m, m, m, rg}}));

  // Size 1 writes each pixel at 5-bit precision.
  int white = Object(Filled(1, 1, White()));
  EXPECT_EQ(zuDraw::DrawBlur(20, 0, 1, white, 0, 0, 1, 1), 1);
  EXPECT_EQ(Back(20, 0, 1, 1)[0][0], L().Pack(31, 31, 31));

  // A uniform sprite stays uniform.
  int uniform = Object(Filled(6, 5, A()));
  EXPECT_EQ(zuDraw::DrawBlur(30, 0, 3, uniform, 0, 0, 6, 5), 1);
  EXPECT_EQ(Back(30, 0, 6, 5), Filled(6, 5, L().Pack(20, 20, 10)));
}

// The block average written out directly, for any size: the sum of the
// block's 5-bit channels divided by the number of pixels.
Grid BlurByHand(const Layout& l, const Grid& g, int n) {
  const int h = static_cast<int>(g.size()), w = static_cast<int>(g[0].size());
  Grid out = g;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      if (g[r][c] == 0) continue;
      const int top = r + n > h ? h - n : r, left = c + n > w ? w - n : c;
      long sr = 0, sg = 0, sb = 0;
      for (int i = top; i < top + n; ++i)
        for (int j = left; j < left + n; ++j) {
          sr += l.R(g[i][j]);
          sg += l.G(g[i][j]);
          sb += l.B(g[i][j]);
        }
      out[r][c] = l.Pack(static_cast<int>(sr / (n * n)), static_cast<int>(sg / (n * n)),
                         static_cast<int>(sb / (n * n)));
    }
  }
  return out;
}

TEST_P(ColourTest, BlurOfEverySizeMatchesTheBlockAverage) {
  std::srand(7);
  Grid picture = Filled(kWidth, kHeight, 0);
  for (auto& row : picture)
    for (auto& v : row)
      v = std::rand() % 4 == 0 ? 0 : L().Pack(std::rand() % 32, std::rand() % 32, std::rand() % 32);
  int o = Object(picture);
  // 46 and more: the block sums no longer fit 16 bits.
  for (int n : {2, 3, 4, 7, 45, 46}) {
    SCOPED_TRACE(n);
    // The transparent pixels keep the picture, so it is drawn first.
    zuDraw::BlitOpaque(0, 0, o, 0, 0, kWidth, kHeight);
    EXPECT_EQ(zuDraw::DrawBlur(0, 0, n, o, 0, 0, kWidth, kHeight), 1);
    EXPECT_EQ(WholeBack(), BlurByHand(L(), picture, n));
  }
}

TEST_P(ColourTest, BlurSizesOutsideTheRectangleAreBroughtIntoIt) {
  std::srand(3);
  Grid picture = Filled(5, 3, 0);
  for (auto& row : picture)
    for (auto& v : row) v = L().Pack(std::rand() % 32, std::rand() % 32, std::rand() % 32) | 1;
  int o = Object(picture);
  struct Case {
    int size, as;
  };
  for (Case c : {Case{0, 1}, Case{-4, 1}, Case{4, 3}, Case{1000, 3}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(zuDraw::DrawBlur(0, 0, c.size, o, 0, 0, 5, 3), 1);
    EXPECT_EQ(Back(0, 0, 5, 3), BlurByHand(L(), picture, c.as));
  }
  // The clipped rectangle decides: two visible rows allow a block of 2.
  zuDraw::SetClipRect(0, 0, kWidth, 12);
  EXPECT_EQ(zuDraw::DrawBlur(0, 10, 3, o, 0, 0, 5, 3), 1);
  EXPECT_EQ(Back(0, 10, 5, 2), BlurByHand(L(), Grid(picture.begin(), picture.begin() + 2), 2));
}

}  // namespace
