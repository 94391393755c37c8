// The real executable on the SDL2 host without a display: it starts, runs,
// ends in order when asked to close, and a second copy hands over to the first.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/settings.h"
#include "support/process.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

namespace fs = std::filesystem;

TEST(RealProgram, RunsItsGameAndEndsInOrderWhenAskedToClose) {
  Program p;  // a folder of its own
  fs::create_directories(p.root + "/xdg");
  pid_t game = StartGame(p.root);
  ASSERT_GT(game, 0);
  // The window is listed once it exists; the game then runs its frames.
  fs::path listed = p.root + "/xdg/zu/windows/" + std::to_string(game) + ".window";
  ASSERT_TRUE(WaitForFile(listed.string(), 20000));
  SleepMs(500);
  // A close request from outside (as a desktop's close) ends the loop in order.
  kill(game, SIGTERM);
  EXPECT_EQ(WaitFor(game, 20000), 0);
  EXPECT_FALSE(fs::exists(listed));  // the window was destroyed and unlisted
}

TEST(RealProgram, ASecondCopyBringsTheFirstForwardAndExitsAtOnce) {
  // The first copy runs here, on the test host, in the folders the real
  // program will look at.
  Program p;
  p.CopyGameData();
  plat::CurrentSettings().runtimeFolder = p.root + "/xdg/zu";
  int second = -2;
  int raisedBefore = -1;
  p.Run([&](int turn) {
    if (turn == 1) {
      raisedBefore = p.host.Window().raised;
      pid_t pid = StartGameLogged(p.root, p.root + "/second.err");
      second = pid > 0 ? WaitFor(pid, 20000) : -3;
    }
    // The request to come forward arrives through the runtime folder.
    if (turn > 1 && (p.host.Window().raised > raisedBefore || turn > 500)) p.host.TapKey(VK_ESCAPE);
    if (turn > 1) SleepMs(2);
  });
  EXPECT_EQ(second, 0);
  EXPECT_EQ(p.host.Window().raised, raisedBefore + 1);
  // One line says where the game went.
  EXPECT_EQ(p.ReadFile("second.err"),
            "mokumokubako: another copy is already running; its window was brought to the front\n");
}

TEST(RealProgram, WithoutADisplayItSaysSoUnderItsOwnNameAndEndsUnlessOneWasAskedFor) {
  Program p;
  // Every program on the framework shares the entry; each speaks as itself.
  for (const auto& [exe, name] : {std::pair<std::string, std::string>{ZU_GAME_EXE, "mokumokubako"},
                                  {ZU_SHOW_EXE, "zushow"}}) {
    // No DISPLAY, no WAYLAND_DISPLAY and no SDL_VIDEODRIVER.
    pid_t game = StartGameLogged(p.root, p.root + "/" + name + ".err", {}, exe);
    ASSERT_GT(game, 0);
    EXPECT_EQ(WaitFor(game, 20000), 1);
    EXPECT_EQ(p.ReadFile(name + ".err"),
              name + ": no display to show the game on (no X or Wayland server); "
                     "SDL_VIDEODRIVER=offscreen runs it without one\n");
  }
}

TEST(RealProgram, AnErrorBoxIsAlsoWrittenToStderrWithThePathThatFailed) {
  Program p;
  // The executable alone, without its pictures.
  fs::copy_file(ZU_GAME_EXE, p.exeFolder + "/mokumokubako");
  pid_t game = StartGameLogged(p.root, p.root + "/game.err", {"SDL_VIDEODRIVER=offscreen"},
                               p.exeFolder + "/mokumokubako");
  ASSERT_GT(game, 0);
  const std::string box = U8(u8"mokumokubako: エラー発生: zuDraw::LoadObject : BMPファイルを読み込めません\n");
  const std::string want = box + "mokumokubako: the file that could not be read: " + p.exeFolder +
                           "/bmp/block.bmp\n" + box +
                           "mokumokubako: the file that could not be read: " + p.exeFolder +
                           "/bmp/back.bmp\n";
  std::string got;
  WaitUntil([&] { return (got = p.ReadFile("game.err")).size() >= want.size(); }, 20000);
  kill(game, SIGTERM);
  EXPECT_EQ(WaitFor(game, 20000), 0);
  // Each box once: the host, which cannot show them here, adds no line of its own.
  EXPECT_EQ(p.ReadFile("game.err"), want);
}

}  // namespace
