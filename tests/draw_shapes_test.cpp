// Shapes and pixels drawn with GDI on the back surface, and the screen copy
// into an object.
#include <gtest/gtest.h>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"
#include "text/zuFont.h"

namespace {

const std::uint32_t kYellow = Rgb565(255, 255, 0);

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
  }
  Program p;
};

TEST_F(Shapes, TheCursorBoxIsATwentyPixelYellowSquareWithABlackOutline) {
  zuDraw::FillRectWhite(0, 0, 100, 100);
  zuDraw::FillRectangle(40, 40, 60, 60, 0xFFFF, 0, 1);
  EXPECT_EQ(BackPixel(40, 40), 0u);
  EXPECT_EQ(BackPixel(59, 50), 0u);
  EXPECT_EQ(BackPixel(50, 59), 0u);
  EXPECT_EQ(BackPixel(41, 41), kYellow);
  EXPECT_EQ(BackPixel(58, 58), kYellow);
  EXPECT_EQ(BackPixel(60, 50), 0xFFFFu);
  EXPECT_EQ(BackPixel(39, 50), 0xFFFFu);
}

TEST_F(Shapes, ATextBracketOpenedTwiceLeavesTheSurfaceFreeForShapesAndText) {
  // Each way in opens a bracket on the back surface; the second open must not
  // strand the first one's device context.
  const struct {
    const char* what;
    void (*open)();
  } opens[] = {
      {"face number", [] { zuFont::BeginText(1, 16, 0, 0, 0, 0); }},
      {"face name", [] { zuFont::BeginTextFace("IPAゴシック", 16, 0, 0, 0, 0); }},
  };
  for (const auto& first : opens) {
    for (const auto& second : opens) {
      SCOPED_TRACE(testing::Message() << first.what << ", then " << second.what);
      zuDraw::ClearScreen();
      first.open();
      second.open();
      zuFont::EndText();
      zuDraw::FillRectangle(40, 40, 60, 60, 0xFFFF, 0, 1);
      EXPECT_EQ(BackPixel(50, 50), kYellow);
      zuFont::PrintDebug(0, 100, "A");
      EXPECT_EQ(BackPixel(0, 100), Rgb565(0, 0, 128));  // the debug line's background
    }
  }
}

TEST_F(Shapes, LinesLeaveOutTheirEndPointAndPolygonsFillByMode) {
  EXPECT_EQ(zuDraw::DrawLine(0, 0, 10, 0, RGB(255, 255, 255), 1), DD_OK);
  EXPECT_EQ(BackPixel(9, 0), 0xFFFFu);
  EXPECT_EQ(BackPixel(10, 0), 0u);

  const POINT square[] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}};
  const std::uint32_t red = Rgb565(255, 0, 0);
  struct Case {
    int mode;
    std::uint32_t gap;  // what a pixel between the hatch lines holds afterwards
  };
  for (Case c : {Case{0, 0x1234}, Case{1, Rgb565(0, 0, 255)}, Case{2, 0x1234}}) {
    SCOPED_TRACE(c.mode);
    zuDraw::FillRect(90, 90, 150, 150, 0x1234);
    zuDraw::DrawPolygon(square, 4, RGB(255, 0, 0), RGB(0, 0, 255), 1, c.mode);
    EXPECT_EQ(BackPixel(100, 120), red);  // the outline
    int hatch = 0, gaps = 0;
    for (int x = 110; x < 126; ++x) {
      std::uint32_t v = BackPixel(x, 120);
      if (v == red) ++hatch;
      else if (v == c.gap) ++gaps;
    }
    EXPECT_EQ(hatch + gaps, 16);
    EXPECT_EQ(hatch > 0, c.mode != 0);
  }
}

TEST_F(Shapes, BezierCurvesRunFromTheFirstPointTowardTheLast) {
  const POINT curve[] = {{10, 300}, {60, 200}, {110, 400}, {160, 300}};
  EXPECT_EQ(zuDraw::DrawBezier(curve, 4, RGB(0, 255, 0), 1), DD_OK);
  EXPECT_EQ(BackPixel(10, 300), Rgb565(0, 255, 0));
  int near = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) near += BackPixel(159 + dx, 300 + dy) != 0;
  EXPECT_GT(near, 0);
}

TEST_F(Shapes, InvertTwiceRestoresAndPixelsReadBackWidened) {
  zuDraw::FillRect(0, 0, 10, 10, 0x1234);
  zuDraw::InvertRect(0, 0, 5, 5);
  EXPECT_EQ(BackPixel(4, 4), 0xFFFFu ^ 0x1234u);
  EXPECT_EQ(BackPixel(5, 4), 0x1234u);
  zuDraw::InvertRect(0, 0, 5, 5);
  EXPECT_EQ(BackPixel(4, 4), 0x1234u);

  zuDraw::SetPixel(3, 3, RGB(255, 128, 8));
  int r, g, b;
  zuDraw::GetPixelRGB(3, 3, &r, &g, &b);
  // Each channel's bits repeat into the low ones: 5 bits of 255 give 255.
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 130);
  EXPECT_EQ(b, 8);
  zuDraw::GetPixelRGB(800, 10, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
  zuDraw::GetPixelRGB(-1, -1, &r, &g, &b);
  EXPECT_EQ(r + g + b, 765);
}

TEST_F(Shapes, DrawingOnAKeyedSourceIsSeenByItsNextBlit) {
  // A picture blitted often keeps its opaque runs; GDI drawing into it must
  // make the next keyed blit see the new pixels.
  p.WriteFile("A/G/dot.bmp", Bmp24(8, 1, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0u; }));
  int dot = zuDraw::LoadObject("dot.bmp", 2);
  for (int i = 0; i < 3; ++i) zuDraw::BlitKeyed(0, 0, dot, 0, 0, 8, 1);
  HDC dc;
  ASSERT_EQ(DrawObjectTable[dot].surface->GetDC(&dc), DD_OK);
  ::SetPixel(dc, 5, 0, RGB(255, 0, 0));
  DrawObjectTable[dot].surface->ReleaseDC(dc);
  zuDraw::ClearScreen();
  zuDraw::BlitKeyed(0, 0, dot, 0, 0, 8, 1);
  EXPECT_EQ(BackPixel(5, 0), Rgb565(255, 0, 0));
  EXPECT_EQ(BackPixel(0, 0), 0xFFFFu);
}

TEST_F(Shapes, TheScreenCopiesIntoAnObjectAtItsOrigin) {
  zuDraw::FillRect(200, 100, 210, 110, 0x4321);
  zuDraw::CopyScreenToObject(1, 200, 100, 800, 600);
  EXPECT_EQ(ObjectPixel(1, 0, 0), 0x4321u);
  EXPECT_EQ(ObjectPixel(1, 9, 9), 0x4321u);
  EXPECT_EQ(ObjectPixel(1, 10, 10), 0u);
}

TEST_F(Shapes, TheBackSurfaceContextPairHoldsAndReleasesIt) {
  EXPECT_EQ(zuDraw::GetBackDC(), DD_OK);
  EXPECT_NE(BackSurfaceDC, nullptr);
  // Held: the shapes cannot have it until it is released.
  EXPECT_NE(zuDraw::DrawLine(0, 5, 10, 5, RGB(255, 255, 255), 1), DD_OK);
  EXPECT_EQ(BackPixel(0, 5), 0u);
  EXPECT_EQ(zuDraw::ReleaseBackDC(), DD_OK);
  EXPECT_EQ(zuDraw::DrawLine(0, 5, 10, 5, RGB(255, 255, 255), 1), DD_OK);
  EXPECT_EQ(BackPixel(0, 5), 0xFFFFu);
}

}  // namespace
