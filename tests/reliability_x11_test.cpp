// The real executable's error box in an X session of the test's own: SDL
// draws it from a child process, which must neither outlive the game nor
// keep a terminate request from ending it.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"
#include "support/program.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = U8(u8"もくもくばこ（まだ切替が出来てねぇよバカヤロウ）");
const std::string kErrorTitle = U8(u8"エラー発生");

class BoxInX : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
    fs::create_directories(p.root + "/xdg");
    // The executable alone, without its pictures: an error box comes up.
    fs::copy_file(ZU_GAME_EXE, bare);
  }
  pid_t Start(const std::string& exe) {
    return StartGame(p.root, {"DISPLAY=" + x.name, "SDL_VIDEODRIVER=x11"}, exe);
  }
  // Starts the game without its pictures: its first error box, watched.
  Window StartWithBox(pid_t& game) {
    game = Start(bare);
    return game > 0 ? Box() : 0;
  }
  // The game's next error box, watched for going away.
  Window Box() {
    Window w = x.Find(kErrorTitle);
    if (!w) return 0;
    x.Watch(w);
    XSync(x.display, False);  // watched before anything ends it
    return w;
  }
  // The processes the game started.
  static std::string Children(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::string list;
    std::getline(in, list);
    return list;
  }

  XServer x;
  Program p;
  std::string bare = p.exeFolder + "/mokumokubako";
};

TEST_F(BoxInX, AKilledGameTakesItsBoxAlongAndTheNextStartRuns) {
  pid_t game = 0;
  Window box = StartWithBox(game);
  ASSERT_NE(box, 0u);
  kill(game, SIGKILL);
  EXPECT_EQ(WaitFor(game, 20000), -1);
  EXPECT_TRUE(x.WaitGone(box, 10000)) << "the box outlived its game";
  // The single-instance lock went with the game: a new start shows its window.
  pid_t next = Start(ZU_GAME_EXE);
  ASSERT_GT(next, 0);
  Window w = x.Find(kCaption);
  EXPECT_NE(w, 0u) << "the next start found the game still there";
  if (w) x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(next, 20000), 0);
}

class TerminateInX : public BoxInX, public testing::WithParamInterface<int> {};

TEST_P(TerminateInX, ARequestEndsTheGameWhileItsBoxIsOpen) {
  pid_t game = 0;
  Window box = StartWithBox(game);
  ASSERT_NE(box, 0u);
  kill(game, GetParam());
  // It closes in order: the box goes, no further box comes, the game ends.
  EXPECT_EQ(WaitFor(game, 20000), 0);
  EXPECT_TRUE(x.WaitGone(box, 10000));
  EXPECT_EQ(x.Find(kErrorTitle, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminateInX, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& i) {
                           return std::string(i.param == SIGTERM ? "Term" : "Interrupt");
                         });

TEST_F(BoxInX, ATerminateRequestToTheBoxClosesItAndTheGameGoesOn) {
  pid_t game = 0;
  Window box = StartWithBox(game);
  ASSERT_NE(box, 0u);
  std::string children = Children(game);
  ASSERT_FALSE(children.empty()) << "the box is not drawn by a child process";
  kill(std::stoi(children), SIGTERM);
  ASSERT_TRUE(x.WaitGone(box, 10000)) << "the box ignored the request";
  // The other picture's box, then the game's window.
  Window second = Box();
  ASSERT_NE(second, 0u);
  x.Key(second, XK_Return);
  ASSERT_TRUE(x.WaitGone(second, 20000));
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

}  // namespace
