// Screen capture: the 24-bit BMP file, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "support/display.h"
#include "support/program.h"

namespace {

// Reads four bytes as a little-endian value. Each char passes through uint8_t first, because a
// signed char such as 0xF9 would otherwise spread its sign bits over the higher bytes. The top
// byte is widened before its shift by 24 so that it cannot land in an int's sign bit. Example: 3A
// F9 15 00 gives 0x15F93A, which is 1440058.
std::uint32_t U32(const std::string& f, std::size_t at) {
  return static_cast<std::uint8_t>(f[at]) | static_cast<std::uint8_t>(f[at + 1]) << 8 |
         static_cast<std::uint8_t>(f[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[at + 3])) << 24;
}
unsigned U16(const std::string& f, std::size_t at) {
  return static_cast<std::uint8_t>(f[at]) | static_cast<std::uint8_t>(f[at + 1]) << 8;
}
unsigned Byte(const std::string& f, std::size_t at) { return static_cast<std::uint8_t>(f[at]); }

TEST(Capture, WritesTheWholeScreenWithBothHeaders) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::ClearScreen();
  EXPECT_EQ(zuDraw::SaveScreenBmp("shot.bmp", 800, 600), 1);
  std::string f = p.ReadFile("A/G/shot.bmp");
  // 800 pixels of 3 bytes make rows of 2400, already a multiple of four, so 2400 * 600 + 58 =
  // 1440058. This is an ASSERT because the reads below index into the string.
  ASSERT_EQ(f.size(), 1440058u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  const std::pair<std::size_t, std::uint32_t> fields[] = {
      {2, 1440058}, {6, 0}, {10, 58}, {14, 40}, {18, 800}, {22, 600}, {30, 0},
      {34, 1440000}, {38, 2834}, {42, 2834}, {46, 0}, {50, 0}, {54, 0}};
  for (auto [at, value] : fields) EXPECT_EQ(U32(f, at), value) << "offset " << at;
  // The fields at 26 and 28 are 16 bits wide, so they cannot go in the table of 32-bit values
  // above.
  EXPECT_EQ(U16(f, 26), 1u);
  EXPECT_EQ(U16(f, 28), 24u);
}

TEST(Capture, RowsArePaddedAndBottomUpWithFiveBitChannelsTimesEight) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::ClearScreen();
  // Right and bottom edges are exclusive, so this fills the single pixel (0, 1).
  zuDraw::FillRectWhite(0, 1, 1, 2);          // bottom-left of a 101 x 2 capture
  zuDraw::FillRect(1, 1, 2, 2, 0xF800);       // red beside it
  zuDraw::FillRect(100, 0, 101, 1, 0x07E0);   // green at the top row's end
  ASSERT_EQ(zuDraw::SaveScreenBmp("small.bmp", 101, 2), 1);
  std::string f = p.ReadFile("A/G/small.bmp");
  // 101 * 3 = 303 bytes, rounded up to 304 so that each row ends on a multiple of four.
  ASSERT_EQ(f.size(), 58u + 304u * 2);
  EXPECT_EQ(U32(f, 34), 608u);
  // First row in the file is the bottom one: white, then red, as b, g, r.
  EXPECT_EQ(Byte(f, 58), 248u);
  // A full five-bit channel is 31, and 31 * 8 = 248, so white does not come out as 255.
  EXPECT_EQ(Byte(f, 59), 248u);
  EXPECT_EQ(Byte(f, 60), 248u);
  EXPECT_EQ(Byte(f, 61), 0u);
  EXPECT_EQ(Byte(f, 63), 248u);
  EXPECT_EQ(Byte(f, 58 + 303), 0u);  // the one padding byte
  // The top row's last pixel.
  std::size_t last = 58 + 304 + 100 * 3;
  // The top row is the second one in the file, and its pixel 100 starts at 58 + 304 + 300 = 662.
  // One padding byte follows it.
  EXPECT_EQ(Byte(f, last + 0), 0u);
  EXPECT_EQ(Byte(f, last + 1), 248u);
  EXPECT_EQ(Byte(f, last + 2), 0u);
}

TEST(Capture, ThirtyTwoBitPixelsKeepTheirEightBitChannels) {
  Program p;
  p.host.DisplaySettings().desktopBits = 32;
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::ClearScreen();
  // Over black the shade leaves half of each channel: 0x10, 0xE0 and 0xFE become 0x08, 0x70 and
  // 0x7F. The last would turn into 0x78 if the capture cut channels to five bits.
  zuDraw::ShadeRect(0, 0, 1, 1, 0x10E0FE);  // one pixel of (0x08, 0x70, 0x7F)
  ASSERT_EQ(zuDraw::SaveScreenBmp("deep.bmp", 1, 1), 1);
  std::string f = p.ReadFile("A/G/deep.bmp");
  ASSERT_EQ(f.size(), 62u);
  EXPECT_EQ(Byte(f, 58), 0x7Fu);
  EXPECT_EQ(Byte(f, 59), 0x70u);
  EXPECT_EQ(Byte(f, 60), 0x08u);
  EXPECT_EQ(Byte(f, 61), 0u);
}

TEST(Capture, FiveFiveFivePixelsSplitIntoTheirOwnChannels) {
  Program p;
  p.host.DisplaySettings().rgb555 = true;
  ASSERT_EQ(OpenDisplay(), 1);
  // Red, green, blue at their maximum and a grey of 16 in every channel.
  const std::uint32_t pixels[] = {0x7C00, 0x03E0, 0x001F, 0x4210};
  // The raw values go straight into the surface, so no colour conversion on the drawing side can
  // hide a wrong split in the capture.
  for (int x = 0; x < 4; ++x) SetSurfacePixel(BackSurface, x, 0, pixels[x]);
  ASSERT_EQ(zuDraw::SaveScreenBmp("555.bmp", 4, 1), 1);
  std::string f = p.ReadFile("A/G/555.bmp");
  ASSERT_EQ(f.size(), 58u + 12u);
  // Blue comes first in the file, so pure red is {0, 0, 248}. The grey is 16 in each channel, and
  // 16 * 8 = 128.
  const unsigned bgr[4][3] = {{0, 0, 248}, {0, 248, 0}, {248, 0, 0}, {128, 128, 128}};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Byte(f, 58 + x * 3 + c), bgr[x][c]) << x << " " << c;
}

TEST(Capture, ARectangleLargerThanTheScreenIsCutBeforeAnySizeIsWritten) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  zuDraw::ClearScreen();
  zuDraw::FillRectWhite(799, 0, 800, 1);  // top-right pixel: the file's last
  ASSERT_EQ(zuDraw::SaveScreenBmp("big.bmp", 900, 700), 1);
  std::string f = p.ReadFile("A/G/big.bmp");
  // 800 x 600: rows of 2400 bytes, 1 440 000 of pixels after 58 of headers.
  ASSERT_EQ(f.size(), 1440058u);
  EXPECT_EQ(U32(f, 2), 1440058u);
  EXPECT_EQ(U32(f, 18), 800u);
  EXPECT_EQ(U32(f, 22), 600u);
  EXPECT_EQ(U32(f, 34), 1440000u);
  EXPECT_EQ(Byte(f, 1440058 - 3), 248u);
  // The byte before the last pixel is the red of its left neighbour, which stayed black.
  EXPECT_EQ(Byte(f, 1440058 - 4), 0u);
}

TEST(Capture, AnEmptyRectangleWritesTheHeadersAlone) {
  Program p;
  ASSERT_EQ(OpenDisplay(), 1);
  // One side of each case is 10 and must reach the header unchanged, while the zero or negative
  // side is written as 0.
  const struct {
    int width, height;
  } cases[] = {{0, 10}, {10, 0}, {-5, 10}, {10, -1}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(zuDraw::SaveScreenBmp("empty.bmp", c.width, c.height), 1);
    std::string f = p.ReadFile("A/G/empty.bmp");
    // The same name is used for each case, so a file that grew instead of being replaced would
    // show here.
    ASSERT_EQ(f.size(), 58u);
    EXPECT_EQ(U32(f, 2), 58u);
    EXPECT_EQ(U32(f, 34), 0u);
    EXPECT_EQ(U32(f, 18), c.width > 0 ? 10u : 0u);
    EXPECT_EQ(U32(f, 22), c.height > 0 ? 10u : 0u);
  }
}

TEST(Capture, AFailedLockGivesZeroAndAFileThatCannotBeMadeIsSkipped) {
  Program p;
  EXPECT_EQ(zuDraw::SaveScreenBmp("early.bmp", 10, 10), 0);  // no display yet
  EXPECT_EQ(p.ReadFile("A/G/early.bmp"), "");
  ASSERT_EQ(OpenDisplay(), 1);
  plat::FailCall(plat::FaultCall::Lock, 1);
  EXPECT_EQ(zuDraw::SaveScreenBmp("locked.bmp", 10, 10), 0);
  EXPECT_EQ(p.ReadFile("A/G/locked.bmp"), "");
  // The result tells whether the screen could be read. A file that could not be opened still gives
  // 1.
  EXPECT_EQ(zuDraw::SaveScreenBmp("no\\such\\folder.bmp", 10, 10), 1);
}

}  // namespace
