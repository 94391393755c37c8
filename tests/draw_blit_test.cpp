// Clipped blits, stretched blits on both paths, fills and shading.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <ostream>

#include "draw/zuDraw.h"
#include "platform/ddraw/device.h"
#include "platform/faults.h"
#include "support/display.h"
#include "support/program.h"

namespace {

// A source object whose pixel (x, y) holds x + 1 in its low bits and y in its
// high ones, so that a blit shows which source pixel landed where.
int MakeRuler(int width, int height) {
  int index = zuDraw::CreateObject(width, height, 2);
  // The 1 added keeps column 0 apart from the 0 of a cleared pixel: (2, 1) holds 0x0103. The low
  // byte has room for widths up to 255; beyond that the column would run into the row.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      SetSurfacePixel(DrawObjectTable[index].surface, x, y, static_cast<std::uint32_t>((y << 8) | (x + 1)));
  return index;
}

// The source column that landed at (x, y) of the back surface, or -1.
int SourceColumnAt(int x, int y) {
  std::uint32_t v = BackPixel(x, y);
  return v == 0 ? -1 : static_cast<int>(v & 0xFF) - 1;
}

// Tests that change DisplaySettings build their own Program instead, because they set it before
// OpenDisplay is called; here SetUp has opened the display already.
class Blits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
  }
  Program p;
};

// Right and bottom of both rectangles are exclusive, whereas lastX and lastY are the last pixels
// drawn. When firstX is -1 the column and rows are not compared.
struct ClipCase {
  const char* what;
  RECT clip;
  int x, y;
  RECT source;
  int firstX, lastX;      // destination columns drawn, or -1 for nothing
  int firstColumn;        // source column at firstX
  int firstY, lastY;      // destination rows drawn
};

TEST_F(Blits, ClipAgainstClipRectOnEveryEdge) {
  int ruler = MakeRuler(100, 50);
  // The source shifts by what the clip cuts off: in the first case x is -10, so columns 0 to 9 are
  // lost, column 10 lands at 0 and the clip's right edge 50 ends the picture at 49. A destination
  // that ends at 100 does not touch a clip starting at 100.
  const ClipCase cases[] = {
      {"sticking out left", {0, 0, 50, 600}, -10, 0, {0, 0, 100, 10}, 0, 49, 10, 0, 9},
      {"inside", {0, 0, 800, 600}, 5, 7, {20, 0, 30, 3}, 5, 14, 20, 7, 9},
      {"out on both sides", {10, 10, 40, 20}, 0, 0, {0, 0, 100, 50}, 10, 39, 10, 10, 19},
      {"past the right edge", {0, 0, 800, 600}, 780, 0, {0, 0, 100, 2}, 780, 799, 0, 0, 1},
      {"wholly left of the clip", {200, 0, 800, 600}, 0, 0, {0, 0, 100, 5}, -1, -1, 0, 0, 0},
      {"ending at the clip edge", {100, 0, 800, 600}, 0, 0, {0, 0, 100, 5}, -1, -1, 0, 0, 0},
      {"above the top", {0, 100, 800, 600}, 3, 90, {0, 0, 4, 20}, 3, 6, 0, 100, 109},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    zuDraw::ClearScreen();
    zuDraw::SetClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    zuDraw::BlitOpaque(c.x, c.y, ruler, c.source.left, c.source.top, c.source.right, c.source.bottom);
    zuDraw::SetClipRect(0, 0, 800, 600);
    int first = -1, last = -1, top = -1, bottom = -1;
    // Rows are scanned downwards, so the first hit gives top and the last gives bottom, while
    // columns need a true minimum and maximum. 200 rows reach well past the lowest expected one,
    // 109.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 800; ++x)
        if (BackPixel(x, y) != 0) {
          if (first < 0 || x < first) first = x;
          if (x > last) last = x;
          if (top < 0) top = y;
          bottom = y;
        }
    EXPECT_EQ(first, c.firstX);
    EXPECT_EQ(last, c.lastX);
    // With nothing drawn top is still -1, which is no row to read.
    if (c.firstX >= 0) {
      EXPECT_EQ(SourceColumnAt(c.firstX, top), c.firstColumn);
      EXPECT_EQ(top, c.firstY);
      EXPECT_EQ(bottom, c.lastY);
    }
  }
}

// A picture keyed again and again is copied from the opaque runs its
// surface keeps; every way its pixels or its key change shows at the very
// next keyed blit.
TEST_F(Blits, AKeyedPictureShowsEveryChangeOfItsPixelsOrItsKeyAtTheNextBlit) {
  constexpr int w = 64, h = 4;
  constexpr std::uint32_t kBack = 0x5555, kWhite = 0xFFFF;
  const int pic = zuDraw::CreateObject(w, h, 2);
  IDirectDrawSurface* surface = DrawObjectTable[pic].surface;
  ASSERT_EQ(zuDraw::SetColorKey(pic, 0), DD_OK);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetSurfacePixel(surface, x, y, x < w / 2 ? kWhite : 0);
  // The back surface after one keyed blit onto a plain background.
  auto blit = [&] {
    zuDraw::FillRect(0, 0, 800, 600, kBack);
    zuDraw::BlitKeyed(0, 0, pic, 0, 0, w, h);
    zuDraw::BlitKeyed(100, 0, pic, 8, 0, 40, h);  // a part cutting its runs
  };
  for (int i = 0; i < 3; ++i) blit();
  EXPECT_EQ(BackPixel(5, 0), kWhite);
  EXPECT_EQ(BackPixel(40, 0), kBack);
  EXPECT_EQ(BackPixel(100 + 31 - 8, 0), kWhite);

  // Written under a lock: an opaque pixel changes, a key pixel turns opaque.
  SetSurfacePixel(surface, 5, 0, 0x1234);
  SetSurfacePixel(surface, 36, 1, 0x4321);
  blit();
  EXPECT_EQ(BackPixel(5, 0), 0x1234u);
  EXPECT_EQ(BackPixel(36, 1), 0x4321u);
  EXPECT_EQ(BackPixel(100 + 36 - 8, 1), 0x4321u);
  blit();
  EXPECT_EQ(BackPixel(36, 1), 0x4321u);

  // Written while the lock is still held, blit after blit.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  auto* row = static_cast<std::uint16_t*>(desc.lpSurface) + desc.lPitch / 2 * 2;
  for (std::uint16_t v : {0x2222, 0x3333, 0}) {
    row[6] = v;
    row[37] = v;
    blit();
    blit();
    EXPECT_EQ(BackPixel(6, 2), v == 0 ? kBack : v) << v;
    EXPECT_EQ(BackPixel(37, 2), v == 0 ? kBack : v) << v;
  }
  ASSERT_EQ(surface->Unlock(nullptr), DD_OK);

  // A new key: white is transparent now and black is drawn.
  ASSERT_EQ(zuDraw::SetColorKey(pic, RGB(255, 255, 255)), DD_OK);
  blit();
  EXPECT_EQ(BackPixel(10, 3), kBack);
  EXPECT_EQ(BackPixel(50, 3), 0u);
  ASSERT_EQ(zuDraw::SetColorKey(pic, 0), DD_OK);
  blit();
  EXPECT_EQ(BackPixel(10, 3), kWhite);
  EXPECT_EQ(BackPixel(50, 3), kBack);

  // A blit into the picture, and a fill of it.
  const int other = zuDraw::CreateObject(4, 4, 2);
  SetSurfacePixel(DrawObjectTable[other].surface, 0, 0, 0x0F0F);
  blit();
  zuDraw::BlitOpaqueToObject(pic, 40, 0, other, 0, 0, 1, 1);
  blit();
  EXPECT_EQ(BackPixel(40, 0), 0x0F0Fu);
  zuDraw::ClearObject(pic);
  blit();
  EXPECT_EQ(BackPixel(5, 0), kBack);

  // Lost and restored: what the memory holds then, not the old pixels.
  SetSurfacePixel(surface, 2, 0, kWhite);
  blit();
  blit();
  plat::LoseSurfaces();
  ASSERT_EQ(surface->Restore(), DD_OK);
  ASSERT_EQ(BackSurface->Restore(), DD_OK);
  const std::uint32_t garbage = SurfacePixel(surface, 2, 0);
  ASSERT_NE(garbage, kWhite);
  blit();
  EXPECT_EQ(BackPixel(2, 0), garbage);
}

// A fill of a whole surface is written when something first reads or
// writes the pixels, and not at all when an opaque copy covers them first.
TEST_F(Blits, AFillOfTheWholeSurfaceShowsToEveryLaterReaderUnlessACopyCoversIt) {
  constexpr std::uint32_t kFill = 0x5555, kPic = 0x0F0F;
  const int pic = zuDraw::CreateObject(800, 600, 2);
  const int half = zuDraw::CreateObject(8, 2, 2);  // left half key, right half kPic
  for (int x = 4; x < 8; ++x)
    for (int y = 0; y < 2; ++y) SetSurfacePixel(DrawObjectTable[half].surface, x, y, kPic);
  zuDraw::SetColorKey(half, 0);
  IDirectDrawSurface* picSurface = DrawObjectTable[pic].surface;
  auto fillWhole = [](IDirectDrawSurface* surface, std::uint32_t value) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = value;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  };
  struct Case {
    const char* what;
    std::function<void()> after;  // what follows the fill of the back surface
    int x, y;
    std::uint32_t want;
  };
  const Case cases[] = {
      {"read under a lock", [] {}, 799, 599, kFill},
      {"a keyed blit", [&] { zuDraw::BlitKeyed(10, 10, half, 0, 0, 8, 2); }, 11, 10, kFill},
      {"a keyed blit's opaque part", [&] { zuDraw::BlitKeyed(10, 10, half, 0, 0, 8, 2); }, 15,
       10, kPic},
      {"a copy of a part", [&] { zuDraw::BlitOpaque(0, 0, pic, 0, 0, 400, 600); }, 400, 0, kFill},
      {"a copy of the whole", [&] { zuDraw::BlitOpaque(0, 0, pic, 0, 0, 800, 600); }, 400, 0,
       0},
      {"a second fill of a part", [] { zuDraw::FillRect(0, 0, 1, 1, 0x1234); }, 0, 0, 0x1234},
      {"a stretch", [&] { zuDraw::StretchBlitKeyed(0, 0, half, 0, 0, 8, 2, 16, 4); }, 12, 0,
       kPic},
      {"GDI", [] { zuDraw::SetPixel(0, 0, RGB(255, 255, 255)); }, 0, 0, 0xFFFF},
  };
  for (const Case& c : cases) {
    zuDraw::ClearObject(pic);
    zuDraw::FillRect(0, 0, 800, 600, kFill);
    c.after();
    EXPECT_EQ(BackPixel(c.x, c.y), c.want) << c.what;
  }

  // A filled object drawn as the source of a blit, and presented.
  fillWhole(picSurface, kPic);
  zuDraw::BlitOpaque(0, 0, pic, 0, 0, 800, 600);
  EXPECT_EQ(BackPixel(300, 300), kPic);
  fillWhole(BackSurface, 0xFFFF);
  zuDraw::SetWaitVBlank(0);
  zuDraw::Present();
  ASSERT_FALSE(p.host.Picture().empty());
  EXPECT_EQ(p.host.Picture()[0] & 0xFFFFFF, 0xFFFFFFu);

  // Lost after the fill: the restored memory holds what it holds, not the fill.
  fillWhole(picSurface, kPic);
  plat::LoseSurfaces();
  ASSERT_EQ(picSurface->Restore(), DD_OK);
  EXPECT_NE(SurfacePixel(picSurface, 0, 0), kPic);
}

TEST_F(Blits, ABlitOntoAnObjectIsClippedByClipRectNotByTheObject) {
  int ruler = MakeRuler(30, 4);
  int target = zuDraw::CreateObject(50, 10, 2);
  zuDraw::ClearObject(target);
  zuDraw::SetClipRect(0, 0, 20, 600);
  // The blit would cover x 5 to 34; ClipRect stops it at 19, which shows source column 19 - 5 =
  // 14, stored as 15.
  zuDraw::BlitOpaqueToObject(target, 5, 0, ruler, 0, 0, 30, 4);
  EXPECT_EQ(ObjectPixel(target, 5, 0), 1u);
  EXPECT_EQ(ObjectPixel(target, 19, 0), 15u);
  EXPECT_EQ(ObjectPixel(target, 20, 0), 0u);  // ClipRect ends it, though the object goes on
  // The object is smaller than ClipRect: the display refuses the blit whole.
  zuDraw::SetClipRect(0, 0, 800, 600);
  // From (40, 8) the 30 x 4 picture reaches (70, 12), outside the 50 x 10 object but within
  // ClipRect, so the clip does not trim it. Even (40, 8), which would fit, stays 0.
  zuDraw::BlitOpaqueToObject(target, 40, 8, ruler, 0, 0, 30, 4);
  EXPECT_EQ(ObjectPixel(target, 40, 8), 0u);
  EXPECT_EQ(ObjectPixel(target, 49, 9), 0u);
}

// Without a clipper the display cuts nothing: a rectangle that reaches
// outside its surface is refused and not a pixel changes.
TEST_F(Blits, RectanglesReachingOutsideTheirSurfaceAreRefusedWhole) {
  int ruler = MakeRuler(20, 10);
  int target = zuDraw::CreateObject(30, 20, 2);
  IDirectDrawSurface* to = DrawObjectTable[target].surface;
  IDirectDrawSurface* from = DrawObjectTable[ruler].surface;
  // Works only after a clear of the 30 x 20 target. Ruler pixels and the fill colour are never 0,
  // so a single written pixel lowers the count.
  auto untouched = [&] {
    std::vector<std::uint32_t> pixels = SurfacePixels(to);
    return std::count(pixels.begin(), pixels.end(), 0u) == 30 * 20;
  };
  constexpr HRESULT kOk = DD_OK, kBad = DDERR_INVALIDRECT;
  // The third case parts copy from stretch: the 4 x 3 source copied to x 24 ends at 28, inside the
  // width of 30, while the stretch to 32 does not. A bad source leaves the fill at kOk because a
  // fill reads no source. An edge equal to the surface's size is still inside, and an empty
  // rectangle there is accepted.
  const struct {
    const char* what;
    RECT dest, source;  // the copies use dest's corner; the stretch the whole of dest
    HRESULT copy, stretch, fill;
  } cases[] = {
      {"inside", {2, 3, 10, 9}, {1, 1, 5, 4}, kOk, kOk, kOk},
      {"to the far corner", {26, 17, 30, 20}, {16, 7, 20, 10}, kOk, kOk, kOk},
      {"stretched past the right", {24, 3, 32, 9}, {0, 0, 4, 3}, kOk, kBad, kOk},
      {"empty at the edge", {30, 20, 30, 20}, {20, 10, 20, 10}, kOk, kOk, kOk},
      {"source left of its surface", {2, 3, 12, 11}, {-1, 0, 4, 4}, kBad, kBad, kOk},
      {"source above", {2, 3, 10, 11}, {0, -1, 4, 4}, kBad, kBad, kOk},
      {"source past the right", {2, 3, 10, 11}, {17, 0, 21, 4}, kBad, kBad, kOk},
      {"source past the bottom", {2, 3, 10, 11}, {0, 7, 4, 11}, kBad, kBad, kOk},
      {"destination left", {-1, 3, 3, 7}, {0, 0, 4, 4}, kBad, kBad, kBad},
      {"destination above", {2, -1, 6, 3}, {0, 0, 4, 4}, kBad, kBad, kBad},
      {"destination past the right", {27, 3, 31, 7}, {0, 0, 4, 4}, kBad, kBad, kBad},
      {"destination past the bottom", {2, 17, 6, 21}, {0, 0, 4, 4}, kBad, kBad, kBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RECT source = c.source;
    RECT dest = c.dest;
    RECT copyDest{dest.left, dest.top, dest.left + (source.right - source.left),
                  dest.top + (source.bottom - source.top)};
    // BltFast takes unsigned corners, so -1 arrives as 0xFFFFFFFF and still has to be refused.
    DWORD x = static_cast<DWORD>(dest.left), y = static_cast<DWORD>(dest.top);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x1234;
    // The lambdas hold references to this pass's rectangles and fx, so they must run before the
    // pass ends.
    const struct {
      const char* call;
      std::function<HRESULT()> blit;
      HRESULT expected;
    } calls[] = {
        {"BltFast", [&] { return to->BltFast(x, y, from, &source, DDBLTFAST_NOCOLORKEY); }, c.copy},
        {"keyed BltFast", [&] { return to->BltFast(x, y, from, &source, DDBLTFAST_SRCCOLORKEY); }, c.copy},
        {"Blt", [&] { return to->Blt(&copyDest, from, &source, DDBLT_WAIT, nullptr); }, c.copy},
        {"stretching Blt", [&] { return to->Blt(&dest, from, &source, DDBLT_WAIT, nullptr); }, c.stretch},
        {"fill", [&] { return to->Blt(&copyDest, nullptr, nullptr, DDBLT_COLORFILL, &fx); }, c.fill},
    };
    for (const auto& call : calls) {
      SCOPED_TRACE(call.call);
      zuDraw::ClearObject(target);
      EXPECT_EQ(call.blit(), call.expected);
      if (call.expected != DD_OK) {
        EXPECT_TRUE(untouched());
      }
    }
  }
  // What is inside lands where it should.
  zuDraw::ClearObject(target);
  RECT corner{16, 7, 20, 10};
  // The shift is 10 both ways, so (26, 17) shows source (16, 7), stored as 7 in the high byte and
  // 16 + 1 in the low one.
  ASSERT_EQ(to->BltFast(26, 17, from, &corner, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(ObjectPixel(target, 26, 17), static_cast<std::uint32_t>((7 << 8) | 17));
  EXPECT_EQ(ObjectPixel(target, 29, 19), static_cast<std::uint32_t>((9 << 8) | 20));
}

struct StretchCase {
  const char* name;
  bool deviceStretches;
};
void PrintTo(const StretchCase& c, std::ostream* out) { *out << c.name; }

class Stretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, ScalesTheSourceRectangleToTheAskedSize) {
  Program p;
  p.host.DisplaySettings().canStretch = GetParam().deviceStretches;
  ASSERT_EQ(OpenDisplay(), 1);
  EXPECT_EQ(CanStretchBlt, GetParam().deviceStretches ? 1 : 0);
  int ruler = MakeRuler(10, 10);
  zuDraw::ClearScreen();
  // Columns double and rows triple: (107, 55) comes from column 2 + 7 / 2 = 5 and row 5 / 3 = 1.
  // (108, 50) and (100, 56) lie just past the picture.
  zuDraw::StretchBlitOpaque(100, 50, ruler, 2, 0, 6, 2, 8, 6);  // 4 x 2 to 8 x 6
  EXPECT_EQ(SourceColumnAt(100, 50), 2);
  EXPECT_EQ(SourceColumnAt(101, 50), 2);
  EXPECT_EQ(SourceColumnAt(107, 55), 5);
  EXPECT_EQ(BackPixel(107, 55) >> 8, 1u);
  EXPECT_EQ(BackPixel(108, 50), 0u);
  EXPECT_EQ(BackPixel(100, 56), 0u);
  // Keyed: black pixels of the source stay out.
  SetSurfacePixel(DrawObjectTable[ruler].surface, 3, 0, 0);
  // On a black ground a skipped black pixel would look like a copied one. Column 3, now black,
  // would fill x 202 and 203 at double width, so white must remain there.
  zuDraw::FillRectWhite(200, 0, 220, 10);
  zuDraw::StretchBlitKeyed(200, 0, ruler, 2, 0, 6, 1, 8, 2);
  EXPECT_EQ(SourceColumnAt(200, 0), 2);
  EXPECT_EQ(BackPixel(202, 0), 0xFFFFu);
  EXPECT_EQ(BackPixel(203, 1), 0xFFFFu);
  EXPECT_EQ(SourceColumnAt(204, 0), 4);
}

// These parameters also run the TEST_P further down. The names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, Stretch,
                         ::testing::Values(StretchCase{"Device", true}, StretchCase{"Gdi", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Stretch, OnlyTheGdiPathKeepsToClipRect) {
  Program p;
  p.host.DisplaySettings().canStretch = GetParam().deviceStretches;
  ASSERT_EQ(OpenDisplay(), 1);
  int ruler = MakeRuler(10, 10);
  zuDraw::ClearScreen();
  zuDraw::SetClipRect(0, 0, 100, 100);
  // Columns are 5 wide: x 100 is (100 - 90) / 5 = column 2 and x 109 is column 3. The Gdi path
  // draws no further than x 99, so both read -1 there.
  zuDraw::StretchBlitOpaque(90, 50, ruler, 0, 0, 4, 4, 20, 8);  // reaches past the clip's right
  EXPECT_EQ(SourceColumnAt(90, 50), 0);
  EXPECT_EQ(SourceColumnAt(109, 57), GetParam().deviceStretches ? 3 : -1);
  EXPECT_EQ(SourceColumnAt(100, 50), GetParam().deviceStretches ? 2 : -1);
  zuDraw::StretchBlitOpaque(200, 200, ruler, 0, 0, 4, 4, 8, 8);  // wholly outside it
  EXPECT_EQ(SourceColumnAt(200, 200), GetParam().deviceStretches ? 0 : -1);
}

TEST(StretchGdi, CannotGrowPastTheScratchObject) {
  Program p;
  p.host.DisplaySettings().canStretch = false;
  ASSERT_EQ(OpenDisplay(400, 300, 1), 1);
  int ruler = MakeRuler(4, 4);
  zuDraw::ClearScreen();
  zuDraw::StretchBlitOpaque(0, 0, ruler, 0, 0, 4, 4, 800, 600);
  // Drawn through object 0, which is the screen's size: the rest is cut.
  EXPECT_EQ(SourceColumnAt(399, 299), 1);
}

TEST(StretchGdi, AScalingThatFailsDrawsNothing) {
  Program p;
  p.host.DisplaySettings().canStretch = false;
  ASSERT_EQ(OpenDisplay(), 1);
  int ruler = MakeRuler(10, 10);
  // GDI's own StretchBlt mirrors a picture when the signs of the two sizes differ; here such
  // requests must leave the checked pixels black.
  const struct {
    const char* what;
    RECT source;
    int width, height;
    int failingGetDC;  // 2: the source's context; 0: none fails
  } cases[] = {
      {"reversed source", {6, 0, 2, 2}, 8, 6, 0},
      {"source upside down", {0, 5, 4, 1}, 8, 6, 0},
      {"negative width", {0, 0, 4, 4}, -8, 6, 0},
      {"negative height", {0, 0, 4, 4}, 8, -6, 0},
      {"no context on the source", {0, 0, 4, 4}, 8, 6, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Object 0 still holds an earlier picture, which must not come through.
    ASSERT_EQ(zuDraw::ClearObject(0), DD_OK);
    // These two would come out at (100, 50) and (105, 53), the pixels checked below.
    SetSurfacePixel(DrawObjectTable[0].surface, 0, 0, 0x1234);
    SetSurfacePixel(DrawObjectTable[0].surface, 5, 3, 0x1234);
    zuDraw::ClearScreen();
    if (c.failingGetDC) plat::FailCall(plat::FaultCall::GetDC, c.failingGetDC);
    zuDraw::StretchBlitOpaque(100, 50, ruler, c.source.left, c.source.top, c.source.right,
                              c.source.bottom, c.width, c.height);
    plat::FailCall(plat::FaultCall::GetDC, 0);
    EXPECT_EQ(BackPixel(100, 50), 0u);
    EXPECT_EQ(BackPixel(105, 53), 0u);
  }
}

TEST_F(Blits, FillsColourTheirRectanglesWithoutClipRect) {
  zuDraw::SetClipRect(100, 100, 200, 200);
  zuDraw::FillRect(0, 0, 10, 10, 0x12345);  // only the low 16 bits
  EXPECT_EQ(BackPixel(9, 9), 0x2345u);
  EXPECT_EQ(BackPixel(10, 9), 0u);
  zuDraw::FillScreenWhite();
  EXPECT_EQ(BackPixel(799, 599), 0xFFFFu);
  zuDraw::ClearRect(0, 0, 2, 2);
  EXPECT_EQ(BackPixel(1, 1), 0u);
  EXPECT_EQ(BackPixel(2, 1), 0xFFFFu);
  zuDraw::FillScreenWhite();
  zuDraw::ClearFrame(10, 10, 11, 20);  // one column
  EXPECT_EQ(BackPixel(10, 10), 0u);
  EXPECT_EQ(BackPixel(10, 19), 0u);
  EXPECT_EQ(BackPixel(10, 20), 0xFFFFu);
  EXPECT_EQ(BackPixel(11, 15), 0xFFFFu);
  // A 20 x 30 frame: the four edges are black, pixel for pixel, and nothing else.
  zuDraw::FillScreenWhite();
  zuDraw::ClearFrame(50, 60, 70, 90);
  for (int y = 55; y < 95; ++y)
    for (int x = 45; x < 75; ++x) {
      // The far edges are at 69 and 89 as right 70 and bottom 90 are exclusive; the loops go 5
      // pixels beyond the frame on every side to catch spill.
      bool edge = x >= 50 && x < 70 && y >= 60 && y < 90 && (x == 50 || x == 69 || y == 60 || y == 89);
      EXPECT_EQ(BackPixel(x, y), edge ? 0u : 0xFFFFu) << x << ", " << y;
    }
  zuDraw::ClearScreen();
  EXPECT_EQ(BackPixel(400, 300), 0u);
  int object = zuDraw::CreateObject(3, 3, 2);
  SetSurfacePixel(DrawObjectTable[object].surface, 2, 2, 7);
  EXPECT_EQ(zuDraw::ClearObject(object), DD_OK);
  EXPECT_EQ(ObjectPixel(object, 2, 2), 0u);
}

TEST_F(Blits, ShadeRectAveragesWithTheColourWithoutCarries) {
  zuDraw::ClearScreen();
  // The expected values halve each colour field apart: 0xFFFF becomes 0x7BEF, with fields 15, 31
  // and 15, and is added to the halved pixel. In the second pass 0x7BEF halves to 0x39E7, and
  // 0x39E7 + 0x7BEF = 0xB5D6. A plain shift would let the low bit of one field drop into the next.
  EXPECT_EQ(zuDraw::ShadeRect(0, 0, 4, 4, 0xFFFF), 1);
  EXPECT_EQ(BackPixel(0, 0), 0x7BEFu);
  zuDraw::ShadeRect(0, 0, 4, 4, 0xFFFF);
  EXPECT_EQ(BackPixel(3, 3), 0xB5D6u);
  EXPECT_EQ(BackPixel(4, 3), 0u);
  zuDraw::FillScreenWhite();
  zuDraw::SetClipRect(0, 0, 10, 10);
  zuDraw::ShadeRect(5, 5, 50, 50, 0);  // colour 0 halves; clamped to ClipRect
  EXPECT_EQ(BackPixel(9, 9), 0x7BEFu);
  EXPECT_EQ(BackPixel(10, 9), 0xFFFFu);
  // An empty rectangle still returns 1, so the result does not tell whether pixels changed.
  EXPECT_EQ(zuDraw::ShadeRect(20, 20, 30, 30, 0), 1);  // nothing left after the clamp
  // Each side of the clip rectangle holds the shade in.
  zuDraw::FillScreenWhite();
  zuDraw::SetClipRect(10, 20, 30, 40);
  EXPECT_EQ(zuDraw::ShadeRect(0, 0, 800, 600, 0), 1);
  for (int y = 15; y < 45; ++y)
    for (int x = 5; x < 35; ++x) {
      bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
      EXPECT_EQ(BackPixel(x, y), inside ? 0x7BEFu : 0xFFFFu) << x << ", " << y;
    }
}

TEST(ShadeRect, WorksOnThirtyTwoBitPixelsToo) {
  Program p;
  p.host.DisplaySettings().desktopBits = 32;
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::ClearScreen();
  zuDraw::ShadeRect(0, 0, 2, 2, 0xFFFFFF);
  EXPECT_EQ(BackPixel(1, 1), 0x7F7F7Fu);
  // Every 7F halves to 3F; green adds FF halved, so 3F + 7F = BE, while red and blue add nothing
  // and stay at 3F.
  zuDraw::ShadeRect(0, 0, 2, 2, 0x00FF00);
  EXPECT_EQ(BackPixel(1, 1), 0x3FBE3Fu);
  EXPECT_EQ(BackPixel(2, 1), 0u);
}

}  // namespace
