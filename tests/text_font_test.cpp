// The font list, the text brackets, boxed text, debug lines and the
// frame-rate line, on the back surface of the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFF;
const std::uint32_t kDarkBlue = Rgb565(0, 0, 128);

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
  }
  Program p;
};

// The bounding box of the pixels that are not black, within a region.
RECT Inked(int left, int top, int right, int bottom) {
  RECT box{right, bottom, left, top};
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (BackPixel(x, y) != 0) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

TEST_F(Text, TheFontListHoldsTheInstalledFacesUpToTwoHundred) {
  bool gothic = false;
  for (int i = 0; i < FontListCount; ++i)
    if (std::string(FontList[i].name) == "IPAゴシック") gothic = FontList[i].charSet == SHIFTJIS_CHARSET;
  EXPECT_TRUE(gothic);
  EXPECT_EQ(DecoratedTextImmediate, 1);

  // A machine with more faces: the first 200 reported are kept.
  for (FontListEntry& e : FontList) e.name[0] = 0;
  FontListCount = 0;
  LOGFONTA lf{};
  int accepted = 0;
  for (int i = 0; i < 250; ++i) {
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Face %d", i);
    lf.lfCharSet = static_cast<BYTE>(i % 2 ? 0 : 128);
    if (!zuFont::AddFontListEntry(&lf, nullptr, 0, 0)) break;
    ++accepted;
  }
  EXPECT_EQ(accepted, 200);
  EXPECT_EQ(FontListCount, 200);
  EXPECT_STREQ(FontList[199].name, "Face 199");
  EXPECT_EQ(FontList[199].charSet, 0);
}

TEST_F(Text, TheFaceSelectorSetsOrKeepsTheFaceAndTheCharacterSetRules) {
  zuFont::BeginText(1, 20, 0, 1, 1, 0);
  EXPECT_STREQ(TextLogFont->lfFaceName, "標準ゴシック");
  EXPECT_EQ(TextLogFont->lfHeight, 20);
  EXPECT_EQ(TextLogFont->lfWeight, FW_BOLD);
  EXPECT_EQ(TextLogFont->lfItalic, 1);
  EXPECT_EQ(TextLogFont->lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(FontHeight, 20);
  zuFont::EndText();
  zuFont::BeginText(5, 12, 90, 7, 0, 1);  // other selectors keep the face
  EXPECT_STREQ(TextLogFont->lfFaceName, "標準ゴシック");
  EXPECT_EQ(TextLogFont->lfEscapement, 900);
  EXPECT_EQ(TextLogFont->lfWeight, FW_DONTCARE);
  EXPECT_EQ(TextLogFont->lfUnderline, 1);
  zuFont::EndText();
  zuFont::BeginText(0, 12, 0, 0, 0, 0);
  EXPECT_STREQ(TextLogFont->lfFaceName, "標準明朝");
  EXPECT_EQ(TextLogFont->lfWeight, FW_NORMAL);
  zuFont::EndText();

  // A listed face brings its own character set; an unlisted one 128.
  std::strcpy(FontList[FontListCount].name, "Sample Latin");
  FontList[FontListCount].charSet = 0;
  ++FontListCount;
  zuFont::BeginTextFace("Sample Latin", 12, 0, 0, 0, 0);
  EXPECT_EQ(TextLogFont->lfCharSet, 0);
  zuFont::EndText();
  zuFont::BeginTextFace("Not Installed", 12, 0, 0, 0, 0);
  EXPECT_EQ(TextLogFont->lfCharSet, SHIFTJIS_CHARSET);
  zuFont::EndText();
  // A name longer than the record is cut to it.
  std::string longName(40, 'q');
  zuFont::BeginTextFace(longName.c_str(), 12, 0, 0, 0, 0);
  EXPECT_EQ(std::strlen(TextLogFont->lfFaceName), 31u);
  zuFont::EndText();
}

TEST_F(Text, SmoothTextDoublesTheHeightOnTheTextBuffer) {
  zuFont::BeginSmoothText(1, 10);
  EXPECT_EQ(FontHeight, 20);
  EXPECT_EQ(TextLogFont->lfHeight, 20);
  zuFont::SetTextColors(0xFFFFFF, 0, 1);
  zuFont::PutText(0, 0, "A");
  zuFont::EndSmoothText();
  EXPECT_EQ(Inked(0, 0, 40, 40).right, 0);  // nothing on the back surface
  bool drawn = false;
  for (int y = 0; y < 20 && !drawn; ++y)
    for (int x = 0; x < 20 && !drawn; ++x) drawn = ObjectPixel(3, x, y) == kWhite;
  EXPECT_TRUE(drawn);
  // The bracket let go of both contexts.
  HDC dc;
  EXPECT_EQ(DrawObjectTable[3].surface->GetDC(&dc), DD_OK);
  DrawObjectTable[3].surface->ReleaseDC(dc);
  EXPECT_EQ(BackSurface->GetDC(&dc), DD_OK);
  BackSurface->ReleaseDC(dc);
}

TEST_F(Text, DebugLinesAreWhiteOnDarkBlueAtTheirPlace) {
  zuFont::PrintDebug(10, 50, "x= %d", 360);
  RECT box = Inked(0, 0, 200, 100);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 50);
  EXPECT_EQ(box.bottom, 62);  // a 12-pixel cell
  EXPECT_EQ(box.right, 10 + 6 * 6);
  int white = 0, blue = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      std::uint32_t v = BackPixel(x, y);
      ASSERT_TRUE(v == kWhite || v == kDarkBlue) << x << "," << y << " " << v;
      (v == kWhite ? white : blue) += 1;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(blue, white);
  // And in the window.
  zuDraw::Present();
  EXPECT_EQ(p.host.PixelAt(10, 50), 0x000084u);
  EXPECT_EQ(p.host.PixelAt(9, 50), 0u);
}

TEST_F(Text, BoxedTextWrapsAlignsAndMeasures) {
  zuFont::BeginText(1, 12, 0, 0, 0, 0);
  zuFont::SetTextColors(0xFFFFFF, 0x800000, 0);
  // 6 pixels a character: "aaaa bbbb cccc" in 60 pixels wraps into two lines.
  EXPECT_EQ(zuFont::MeasureTextBox(0, 0, 60, 100, "aaaa bbbb cccc"), 24);
  EXPECT_EQ(Inked(0, 0, 100, 100).right, 0);  // measuring draws nothing
  EXPECT_EQ(zuFont::PutTextBox(0, 0, 60, 100, "aaaa bbbb cccc", 0), 24);
  EXPECT_EQ(Inked(0, 0, 100, 100).bottom, 24);
  EXPECT_EQ(zuFont::PutTextBox(100, 0, 160, 100, "ab", 3), 100);  // no such alignment
  EXPECT_EQ(Inked(100, 0, 200, 100).right, 100);
  zuFont::PutTextBox(200, 0, 260, 20, "ab", 2);  // right: ends at the box's edge
  EXPECT_EQ(Inked(200, 0, 300, 20).right, 260);
  zuFont::PutTextBox(300, 0, 360, 20, "ab", 1);  // centred
  RECT centred = Inked(300, 0, 400, 20);
  EXPECT_EQ(centred.left, 324);
  EXPECT_EQ(centred.right, 336);
  zuFont::EndText();
}

TEST_F(Text, JapaneseAndAsciiBothDraw) {
  zuFont::PutDebugText(0, 0, "あいう");
  zuFont::PutDebugText(0, 20, "abc");
  EXPECT_EQ(Inked(0, 0, 100, 14).right, 33);  // three full-width glyphs of 11 pixels
  EXPECT_EQ(Inked(0, 20, 100, 34).right, 18);
}

TEST(ShowFps, MeasuresEveryTwoSecondsOnTheHostClock) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  auto shows = [](const char* expected) {
    std::vector<std::uint32_t> shown = SurfacePixels(BackSurface);
    zuDraw::ClearScreen();
    zuFont::PutDebugText(0, 0, expected);
    std::vector<std::uint32_t> want = SurfacePixels(BackSurface);
    return shown == want;
  };
  zuDraw::ClearScreen();
  zuFont::ShowFps();
  EXPECT_TRUE(shows("0.0 fps ( max 0.0 / min 999.9 )"));
  // A steady 60 frames a second.
  for (int frame = 1; frame <= 240; ++frame) {
    p.host.AdvanceClock(frame % 3 == 0 ? 16 : 17);
    zuDraw::ClearScreen();
    zuFont::ShowFps();
  }
  EXPECT_TRUE(shows("60.0 fps ( max 60.0 / min 60.0 )"));
}

TEST(TextWithoutDisplay, TheBracketsDrawNothingAndDoNotFail) {
  Program p;
  zuFont::PrintDebug(0, 0, "nothing %d", 1);
  zuFont::ShowFps();
  EXPECT_EQ(TextDC, nullptr);
}

// A line is cut to 255 characters: drawn from far to the left, so that the
// end of the line is on the screen, 300 characters look like 255 and 254 do
// not.
TEST_F(Text, PrintDebugDrawsAtMost255Characters) {
  auto line = [](int count) {
    zuDraw::ClearScreen();
    zuFont::PrintDebug(-1500, 40, "%s", std::string(static_cast<std::size_t>(count), 'W').c_str());
    return SurfacePixels(BackSurface);
  };
  std::vector<std::uint32_t> cut = line(255);
  ASSERT_NE(std::count(cut.begin(), cut.end(), kDarkBlue), 0);  // it does reach the screen
  EXPECT_TRUE(line(300) == cut);
  EXPECT_FALSE(line(254) == cut);
}

}  // namespace
