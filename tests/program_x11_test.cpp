// The real executable in an X session of the test's own (Xvfb): its window,
// caption and size, what it shows, the keyboard, the mouse and the close
// button, and the error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/display.h"
#include "support/process.h"
#include "support/program.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = U8(u8"もくもくばこ（まだ切替が出来てねぇよバカヤロウ）");
const std::string kErrorTitle = U8(u8"エラー発生");

class InX : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
    fs::create_directories(p.root + "/xdg");
  }
  pid_t Start(const std::string& exe = ZU_GAME_EXE) {
    return StartGame(p.root, {"DISPLAY=" + x.name, "SDL_VIDEODRIVER=x11"}, exe);
  }

  XServer x;
  Program p;
};

enum class Ending { Escape, CloseButton };
void PrintTo(Ending e, std::ostream* out) { *out << (e == Ending::Escape ? "Escape" : "CloseButton"); }
class InXEndings : public InX, public testing::WithParamInterface<Ending> {};

TEST_P(InXEndings, TheWindowIsCaptionedAndSizedAndTheGameEndsWithZero) {
  pid_t game = Start();
  ASSERT_GT(game, 0);
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u) << "no window captioned as the game";
  int width = 0, height = 0;
  ASSERT_TRUE(x.Size(w, width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  SleepMs(300);  // a few frames
  if (GetParam() == Ending::Escape)
    x.Key(w, XK_Escape);
  else
    x.Close(w);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, InXEndings, testing::Values(Ending::Escape, Ending::CloseButton));

TEST_F(InX, TheWindowShowsTheBackgroundAndThePointerSquareFollowsTheMouse) {
  plat::DecodedBitmap back;
  ASSERT_TRUE(DecodeBmpFile(std::string(ZU_GAME_DATA) + "/bmp/back.bmp", back));
  pid_t game = Start();
  ASSERT_GT(game, 0);
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u);
  // Right of the well, below the debug lines, where no block comes: the
  // background as loaded from bmp\back.bmp beside the executable (the
  // display may be 16 bits deep: one step of 5 bits is 8).
  for (auto [px, py] : {std::pair{700, 580}, std::pair{60, 400}, std::pair{780, 20}}) {
    std::uint32_t expected = back.pixels[static_cast<std::size_t>(py) * back.width + px];
    EXPECT_TRUE(x.WaitForPixel(w, px, py, expected, 8, 10000))
        << "at (" << px << ", " << py << ") the window shows " << std::hex << x.Pixel(w, px, py)
        << ", the picture " << expected;
  }
  // The last debug line, "cnt2= …", is white text on its dark blue cell.
  std::vector<int> cell = x.Census(w, 10, 211, 40, 9, {0xFFFFFF, 0x000080}, 8);
  EXPECT_GT(cell[0], 20);   // text
  EXPECT_GT(cell[1], 200);  // cell
  EXPECT_EQ(cell[2], 0);    // nothing else
  // The yellow square follows the mouse; where it was, the picture returns.
  // Over the picture the system's cursor hides, and shows again off it.
  x.MovePointer(w, 100, 450);
  EXPECT_TRUE(x.WaitForPixel(w, 100, 450, 0xFFFF00, 8, 10000));
  EXPECT_TRUE(x.WaitForCursorHidden(true, 10000));
  x.MovePointer(DefaultRootWindow(x.display), 2, 2);
  EXPECT_TRUE(x.WaitForCursorHidden(false, 10000));
  x.MovePointer(w, 700, 500);
  EXPECT_TRUE(x.WaitForPixel(w, 700, 500, 0xFFFF00, 8, 10000));
  std::uint32_t under = back.pixels[static_cast<std::size_t>(450) * back.width + 100];
  EXPECT_TRUE(x.WaitForPixel(w, 100, 450, under, 8, 10000));
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

TEST_F(InX, AMissingPictureShowsTheErrorBoxAndEnterGoesOn) {
  // The executable alone, without its bmp folder beside it.
  std::string exe = p.exeFolder + "/mokumokubako";
  fs::copy_file(ZU_GAME_EXE, exe);
  pid_t game = Start(exe);
  ASSERT_GT(game, 0);
  // One box for each of the game's two pictures.
  for (int box = 0; box < 2; ++box) {
    Window w = x.Find(kErrorTitle);
    ASSERT_NE(w, 0u) << "no error box " << box;
    x.Watch(w);
    x.Key(w, XK_Return);
    ASSERT_TRUE(x.WaitGone(w, 20000)) << "Enter did not close error box " << box;
  }
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

}  // namespace
