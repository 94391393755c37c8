// Bringing the display up: the steps and their failure messages, the pixel
// format, the tables, the recovery and the release.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "draw/zuDraw.h"
#include "platform/ddraw/device.h"
#include "platform/ddraw/surface.h"
#include "platform/faults.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

TEST(Screen, BringsUpTheDisplayWithItsInternalObjects) {
  Program p;
  ASSERT_EQ(OpenDisplay(-1, 0, 1), 1);  // -1 takes the window's client size
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  EXPECT_EQ(ClipRect.right, 800);
  EXPECT_EQ(ClipRect.bottom, 600);
  EXPECT_EQ(DisplayBits, 16);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_NE(FrontSurface, nullptr);
  EXPECT_NE(BackSurface, nullptr);
  EXPECT_NE(Clipper, nullptr);
  EXPECT_EQ(DeviceChosen, 1);
  EXPECT_EQ(CanStretchBlt, 1);
  const char* names[4] = {"内部用１", "内部用２", "内部用３", "内部用４"};
  for (int i = 0; i < 4; ++i) {
    const DrawObject& o = DrawObjectTable[i];
    EXPECT_STREQ(o.name, names[i]);
    ASSERT_NE(o.surface, nullptr);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.placement, 2);
    DDCOLORKEY key{};
    EXPECT_EQ(o.surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
  }
  // Objects 2 and 3 always live in system memory; the others where the device puts them.
  EXPECT_TRUE(plat::AsSurface(DrawObjectTable[2].surface)->InSystemMemory());
  EXPECT_FALSE(plat::AsSurface(DrawObjectTable[1].surface)->InSystemMemory());
  // An empty name marks an object number as free. The first LoadObject of the restore test further
  // down gets 4, the number right after the four internal objects.
  for (int i = 4; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].name[0], 0);
  EXPECT_EQ(PresentSourceRect.right, 800);
  EXPECT_EQ(PresentRect.left, WindowLeft);
  EXPECT_EQ(PresentRect.right, WindowLeft + 800);
  EXPECT_GT(FontListCount, 0);
  EXPECT_NE(TextLogFont, nullptr);
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(WaitSlots[slot], kWaitDisarmed);
}

// What one 16-bit layout must give, in the order red, green, blue. shifts move a channel value to
// its mask, while shift5 moves a 5-bit value to the top five bits of the channel. They differ only
// for the 6-bit green of 565, where shift 5 becomes 6. halfMask holds half of each channel's
// maximum in place, 0x7BEF for 565 and 0x3DEF for 555, so a pixel shifted right by one and masked
// with it is halved without a bit leaking into the next channel.
struct LayoutCase {
  const char* name;
  bool rgb555;
  std::uint32_t masks[3];
  std::uint16_t shifts[3], shift5[3];
  std::uint32_t max[3], halfMask;
};
// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PixelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PixelLayout, FillsEveryFieldOfThePixelFormat) {
  const LayoutCase& c = GetParam();
  Program p;
  // The layout has to be chosen before OpenDisplay, because the pixel format is read and the
  // tables are built from it while the display comes up.
  p.host.DisplaySettings().rgb555 = c.rgb555;
  ASSERT_EQ(OpenDisplay(), 1);
  const PixelFormatRecord& f = PixelFormat;
  EXPECT_EQ(f.redMask, c.masks[0]);
  EXPECT_EQ(f.greenMask, c.masks[1]);
  EXPECT_EQ(f.blueMask, c.masks[2]);
  EXPECT_EQ(f.colorMask, c.masks[0] | c.masks[1] | c.masks[2]);
  EXPECT_EQ(f.redShift, c.shifts[0]);
  EXPECT_EQ(f.greenShift, c.shifts[1]);
  EXPECT_EQ(f.blueShift, c.shifts[2]);
  EXPECT_EQ(f.redShift5, c.shift5[0]);
  EXPECT_EQ(f.greenShift5, c.shift5[1]);
  EXPECT_EQ(f.blueShift5, c.shift5[2]);
  EXPECT_EQ(f.redMax, c.max[0]);
  EXPECT_EQ(f.greenMax, c.max[1]);
  EXPECT_EQ(f.blueMax, c.max[2]);
  EXPECT_EQ(f.halfMask, c.halfMask);
  // The pair repeats the mask in both halves of a 32-bit word, so two neighbouring pixels can be
  // halved at once. For 565 it is 0x7BEF7BEF.
  EXPECT_EQ(f.halfMaskPair, (c.halfMask << 16) | c.halfMask);
  // White splits into the top of every channel; green is halved to 5 bits.
  EXPECT_EQ(ChannelSplitTable[f.colorMask][0], 31);
  EXPECT_EQ(ChannelSplitTable[f.colorMask][1], 31);
  EXPECT_EQ(ChannelSplitTable[f.colorMask][2], 31);
  // The index is green without its lowest bit. In 565 that is 0x07C0, a green of 62, which halves
  // to 31. In 555 it is 0x03C0, already a 5-bit 30, which must come through unhalved.
  EXPECT_EQ(ChannelSplitTable[f.greenMask & (f.greenMask << 1)][1], c.rgb555 ? 30 : 31);
  // The effect tables shift each channel's 5-bit result to its place (a
  // 16-bit pattern: red's top bit is the sign).
  auto bits = [](std::int16_t v) { return static_cast<unsigned>(static_cast<std::uint16_t>(v)); };
  // The subtraction is 20 - 5 = 15, placed in green. The addition of 10 and 30 must stop at 31,
  // since a larger value would carry out of its channel once shifted.
  EXPECT_EQ(bits(SubTable[1][20][5]), 15u << c.shift5[1]);
  EXPECT_EQ(bits(AddTable[0][3][10][30]), 31u << c.shift5[0]);
  // At level 10 of 31 the two colours contribute 21 and 10, so fading a full channel into an
  // equally full one stays at 31 and does not darken. At level 0 the first colour passes through
  // whole.
  EXPECT_EQ(bits(CrossFadeTable[2][10][31][31]), (21u + 10u) << c.shift5[2]);
  EXPECT_EQ(bits(CrossFadeTable[2][0][31][0]), 31u << c.shift5[2]);
  // The index is the sum of three 5-bit channels, so it runs up to 3 * 31 = 93, and the entry is
  // their mean rounded down: 93 gives 31 and 2 gives 0.
  EXPECT_EQ(GrayTable[93], 31);
  EXPECT_EQ(GrayTable[2], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sixteen, PixelLayout,
    ::testing::Values(LayoutCase{"565", false, {0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {11, 6, 0},
                                 {31, 63, 31}, (15u << 11) | (31u << 5) | 15u},
                      LayoutCase{"555", true, {0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {10, 5, 0},
                                 {31, 31, 31}, (15u << 10) | (15u << 5) | 15u}),
    [](const auto& info) { return std::string("Rgb") + info.param.name; });

TEST(Screen, OnAThirtyTwoBitDesktopSkipsTheSixteenBitTables) {
  Program p;
  p.host.DisplaySettings().desktopBits = 32;
  ASSERT_EQ(OpenDisplay(), 1);
  EXPECT_EQ(DisplayBits, 32);
  EXPECT_EQ(PixelFormat.redShift, 16);
  // Half of an 8-bit channel is 0x7F, here once for each of the three channels.
  EXPECT_EQ(PixelFormat.halfMask, 0x7F7F7Fu);
  EXPECT_EQ(GrayTable[93], 0);  // never built
  // The sine table does not depend on the depth, so it has to be filled on this path as well.
  EXPECT_EQ(SineTable[90], 360);
}

TEST(Screen, TheSineTableHoldsTruncatedDegreesWithCosineNinetyOn) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  // Cosine is read 90 entries further on, so the cosine of 359 degrees needs entry 449, the last
  // one checked here.
  for (int i = 0; i < 450; ++i) {
    // The cast cuts toward zero, for negative values too. The check needs exact equality, so the
    // order of the floating-point operations matters: another order may land on the other side of
    // a whole number, as 30 degrees shows with 179 in place of 180.
    ASSERT_EQ(SineTable[i], static_cast<int>(std::sin(TwoPi * i / 360.0) * 360.0)) << i;
  }
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[270], -360);
  EXPECT_EQ(SineTable[0 + 90], 360);  // cos 0
  EXPECT_EQ(SineTable[30], 179);      // sin 30 degrees is a hair below 0.5 in doubles
}

// One way for bringing the display up to fail. plant sets the fault on the host before anything is
// created, fullScreen chooses the path through zuDraw::Screen, and message is the text expected
// after the common prefix.
struct FailureCase {
  const char* name;
  void (*plant)(host::TestHost&);
  int fullScreen;
  const char8_t* message;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ScreenFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScreenFailure, ReportsTheStepThatFailedAndReturnsZero) {
  const FailureCase& c = GetParam();
  Program p;
  // Faults are counted by call, so they are planted before the window and the display are set up.
  // The setup is then written out by hand, with the mode and client size set after InitGlobals so
  // that it cannot reset them.
  GetParam().plant(p.host);
  zuSystem::InitGlobals();
  FullScreenMode = c.fullScreen;
  ClientWidth = 800;
  ClientHeight = 600;
  WNDCLASSA wc{};
  wc.lpfnWndProc = zuSystem::WindowProc;
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);
  // The outer size leaves 6 pixels of width and 25 of height for the frame and caption around a
  // client area of 800 by 600.
  MainWindow = CreateWindowExA(0, "DEFAULT", AppCaption, WS_CAPTION, 0, 0, 806, 625, nullptr,
                               nullptr, nullptr, nullptr);
  EXPECT_EQ(zuDraw::Screen(800, 600, 1), 0);
  EXPECT_EQ(ErrorFlag, 1);
  // Exactly one box may appear: a failed step must end the work at once and not run on into
  // further messages. The assertion also guards the indexing below.
  ASSERT_EQ(p.host.Boxes().size(), 1u);
  EXPECT_EQ(p.host.Boxes()[0].text, U8(u8"zuDraw::Screen : ") + U8(c.message));
  EXPECT_EQ(p.host.Boxes()[0].title, U8(u8"エラー発生"));
  // What was made before the failure goes at shutdown.
  zuDraw::ReleaseScreen();
  EXPECT_TRUE(plat::AllSurfaces().empty());
}

using plat::FaultCall;

// The number given to FailCall picks the step. Among the CreateSurface calls 1 is the front
// surface, 2 the back surface and 3 to 6 are internal objects 0 to 3, so creating another surface
// earlier in zuDraw::Screen would shift these cases. The palette case plants no call failure: an
// 8-bit desktop by itself must end in the pixel format message.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScreenFailure,
    ::testing::Values(
        FailureCase{"NoDevice", [](host::TestHost&) { plat::FailAlways(FaultCall::DirectDrawCreate); },
                    0, u8"DirectDrawが使用できません"},
        FailureCase{"CooperativeLevelWindowed",
                    [](host::TestHost&) { plat::FailCall(FaultCall::SetCooperativeLevel, 1); }, 0,
                    u8"フルスクリーン化できません"},
        FailureCase{"CooperativeLevelFullScreen",
                    [](host::TestHost&) { plat::FailCall(FaultCall::SetCooperativeLevel, 1); }, 1,
                    u8"フルスクリーン化できません"},
        FailureCase{"DisplayMode", [](host::TestHost& h) { h.RefuseFullscreen(16); }, 1,
                    u8"解像度が変更できません"},
        FailureCase{"Primary", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 1); },
                    0, u8"表画面が生成できません"},
        FailureCase{"Back", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 2); }, 0,
                    u8"裏画面が生成できません"},
        FailureCase{"Clipper", [](host::TestHost&) { plat::FailCall(FaultCall::CreateClipper, 1); },
                    0, u8"クリップが生成できません"},
        FailureCase{"ClipperWindow",
                    [](host::TestHost&) { plat::FailCall(FaultCall::SetClipperWindow, 1); }, 0,
                    u8"クリップにウィンドウハンドルを設定できません"},
        FailureCase{"AttachClipper",
                    [](host::TestHost&) { plat::FailCall(FaultCall::SetClipper, 1); }, 0,
                    u8"表画面をクリップできません"},
        FailureCase{"Internal0", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 3); },
                    0, u8"Bufferスプライトが生成できません"},
        FailureCase{"Internal1", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 4); },
                    0, u8"Screenスプライトが生成できません"},
        FailureCase{"Internal2", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 5); },
                    0, u8"Fontスプライトが生成できません"},
        FailureCase{"Internal3", [](host::TestHost&) { plat::FailCall(FaultCall::CreateSurface, 6); },
                    0, u8"Fontバッファスプライトが生成できません"},
        FailureCase{"PixelFormat",
                    [](host::TestHost&) { plat::FailCall(FaultCall::GetPixelFormat, 1); }, 0,
                    u8"ピクセル情報が取得できません"},
        FailureCase{"PaletteDesktop",
                    [](host::TestHost& h) { h.DisplaySettings().desktopBits = 8; }, 0,
                    u8"ピクセル情報が取得できません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Screen, FullScreenTriesTheFallbackDepthsInTurn) {
  Program p;
  p.host.RefuseFullscreen(16);
  p.host.RefuseFullscreen(24);
  zuSystem::InitGlobals();
  FullScreenMode = 1;
  // The depths are given in order of preference. 16 and 24 are refused above, so 32 is what
  // remains. Without this call, refusing 16 alone makes zuDraw::Screen fail, as the DisplayMode
  // case shows.
  zuDraw::SetDisplayDepth(16, 24, 32);
  WNDCLASSA wc{};
  wc.lpfnWndProc = zuSystem::WindowProc;
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, "DEFAULT", AppCaption, WS_POPUP, 0, 0, 1024, 768, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_EQ(zuDraw::Screen(640, 480, 1), 1);
  EXPECT_EQ(DisplayBits, 32);
  EXPECT_TRUE(p.host.Window().fullscreen);
  EXPECT_EQ(p.host.Window().fullscreenWidth, 640);
  EXPECT_EQ(p.host.Window().fullscreenBits, 32);
  // Only the windowed path makes a clipper, so code that uses it must accept null in full screen.
  EXPECT_EQ(Clipper, nullptr);
  EXPECT_EQ(zuSystem::GetDisplayDepth(), 32);
  // Leaving puts the desktop back and minimises the window; a second time
  // only minimises again.
  zuDraw::ReleaseScreen();
  EXPECT_FALSE(p.host.Window().fullscreen);
  EXPECT_EQ(p.host.Window().minimized, 1);
  zuDraw::ReleaseScreen();
  // minimized counts the requests, which is how the second release can be told from the first.
  EXPECT_EQ(p.host.Window().minimized, 2);
}

TEST(RestoreAll, BringsBackLostSurfacesAndReloadsObjectsWithTheirKeys) {
  Program p;
  // The corner pixel is green and the rest of the top row blue, so a key taken from the corner
  // cannot be confused with one taken from elsewhere in the row.
  p.WriteFile("A/G/a.bmp", Bmp24(4, 2, [](int x, int) { return x == 0 ? 0x00FF00u : 0x0000FFu; }));
  p.WriteFile("A/G/b.bmp", Bmp24(4, 2, [](int, int) { return 0xFF0000u; }));
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::SetDefaultColorKeyToCorner();
  int a = zuDraw::LoadObject("a.bmp", 2);
  // The key is a COLORREF with red in the lowest byte, so 0x0000FF is red here, while the bitmap
  // helper takes red in the highest of its three bytes.
  zuDraw::SetDefaultColorKey(0x0000FF);
  int b = zuDraw::LoadObject("b.bmp", 2);
  int made = zuDraw::CreateObject(4, 4, 2);
  ASSERT_EQ(a, 4);
  ASSERT_EQ(b, 5);
  ASSERT_EQ(made, 6);
  // A default that belongs to neither picture shows that the reload uses the key remembered for
  // each object and not the one in force when the surfaces are lost.
  zuDraw::SetDefaultColorKey(0x123456);

  plat::LoseSurfaces();
  // The next drawing that meets a lost surface recovers; it is not repeated.
  zuDraw::BlitOpaque(0, 0, a, 0, 0, 4, 2);
  EXPECT_EQ(BackSurface->IsLost(), DD_OK);
  for (int i : {a, b, made}) EXPECT_EQ(DrawObjectTable[i].surface->IsLost(), DD_OK) << i;
  EXPECT_EQ(ObjectPixel(a, 0, 0), Rgb565(0, 255, 0));
  EXPECT_EQ(ObjectPixel(b, 3, 1), Rgb565(255, 0, 0));
  // The object remembers -1, meaning the key comes from the corner, so a reload reads the corner
  // again. The surface itself holds the resulting colour.
  EXPECT_EQ(DrawObjectTable[a].colorKey, -1);
  DDCOLORKEY key{};
  DrawObjectTable[a].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(0, 255, 0));
  DrawObjectTable[b].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(255, 0, 0));
  // The created object is only restored: its content is whatever memory held.
  EXPECT_STREQ(DrawObjectTable[made].name, "*");
  EXPECT_EQ(ObjectPixel(made, 0, 0), 0xA5A5u);
  // The default key is that of the last object reloaded.
  EXPECT_EQ(DefaultColorKey, 0x0000FFu);
  // Object a is reloaded with the corner mode and b after it with a fixed colour, so the mode left
  // behind is that of b.
  EXPECT_EQ(CornerColorKeyMode, 0);
  EXPECT_EQ(zuDraw::SwapObject("a.bmp", a, 2), 1);  // reload by hand still works
}

// Where the surfaces live for each type of zuDraw::Screen: 1 all in video
// memory but objects 2 and 3, 2 all in system memory, 3 the two screens in
// video memory and every internal object in system memory.
struct PlacementCase {
  const char* name;
  int type;
  bool screens, objects01;  // in system memory
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// Asks through the public surface description, so it works for the two screens as well as for
// objects. dwSize has to be filled in before the call, as DirectDraw requires of its structures.
bool InSystemMemory(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  return (desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY) != 0;
}

TEST_P(Placement, PutsTheScreensAndInternalObjectsWhereTheTypeSays) {
  Program p;
  const PlacementCase& c = GetParam();
  ASSERT_EQ(OpenDisplay(800, 600, c.type), 1);
  EXPECT_EQ(InSystemMemory(FrontSurface), c.screens);
  EXPECT_EQ(InSystemMemory(BackSurface), c.screens);
  EXPECT_EQ(InSystemMemory(DrawObjectTable[0].surface), c.objects01);
  EXPECT_EQ(InSystemMemory(DrawObjectTable[1].surface), c.objects01);
  EXPECT_TRUE(InSystemMemory(DrawObjectTable[2].surface));
  EXPECT_TRUE(InSystemMemory(DrawObjectTable[3].surface));
}

// Type 3 is the case that separates the two columns: the screens stay in video memory while
// objects 0 and 1 move to system memory.
INSTANTIATE_TEST_SUITE_P(Types, Placement,
                         ::testing::Values(PlacementCase{"Video", 1, false, false},
                                           PlacementCase{"System", 2, true, true},
                                           PlacementCase{"ScreensInVideo", 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
