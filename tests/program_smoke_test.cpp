// The real executable on the SDL2 host without a display: it starts, runs,
// ends in order when asked to close, and a second copy hands over to the first.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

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
      pid_t pid = StartGame(p.root);
      second = pid > 0 ? WaitFor(pid, 20000) : -3;
    }
    // The request to come forward arrives through the runtime folder.
    if (turn > 1 && (p.host.Window().raised > raisedBefore || turn > 500)) p.host.TapKey(VK_ESCAPE);
    if (turn > 1) SleepMs(2);
  });
  EXPECT_EQ(second, 0);
  EXPECT_EQ(p.host.Window().raised, raisedBefore + 1);
}

}  // namespace
