// The real executable on the SDL2 host without a display: it starts, runs,
// ends in order when asked to close, and a second copy hands over to the first.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/program.h"
#include "system/zuSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Milliseconds of a steady clock. (The program's texts are code page 932,
// which <chrono>'s own literals do not fit, so time comes from the C library.)
long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Starts the game with the environment of a machine without display or sound,
// whose runtime and configuration folders are the test's.
pid_t StartGame(const std::string& root) {
  std::vector<std::string> env = {
      "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + root + "/xdg",
      "XDG_CONFIG_HOME=" + root + "/config", "HOME=" + root};
  // A sanitizer build's settings reach the game too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = ZU_GAME_EXE;
  char* argv[] = {exe.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 0;
  return pid;
}

// Waits for the process to end; its exit code, or -1 (killed after the time).
int WaitFor(pid_t pid, int limitMs) {
  long long end = NowMs() + limitMs;
  int status = 0;
  while (NowMs() < end) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    SleepMs(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool WaitForFile(const fs::path& file, int limitMs) {
  long long end = NowMs() + limitMs;
  while (NowMs() < end) {
    if (fs::exists(file)) return true;
    SleepMs(10);
  }
  return false;
}

TEST(RealProgram, RunsItsGameAndEndsInOrderWhenAskedToClose) {
  Program p;  // a folder of its own
  fs::create_directories(p.root + "/xdg");
  pid_t game = StartGame(p.root);
  ASSERT_GT(game, 0);
  // The window is listed once it exists; the game then runs its frames.
  fs::path listed = p.root + "/xdg/zu/windows/" + std::to_string(game) + ".window";
  ASSERT_TRUE(WaitForFile(listed, 20000));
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
