/*
 * Launches child programs and polls, against a deadline, for their exit or for a file. Spawn,
 * SpawnLogged and StartGameLogged all end in SpawnTo, which gives the child exactly the
 * environment passed in and nothing of this process's own, so the environment builders must name
 * each variable the child needs. A started pid stays the caller's until waitpid collects it, as
 * WaitFor does. Deadlines are counted with NowMs, so setting the system clock does not shift them.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

bool WaitUntil(const std::function<bool()>& done, int limitMs, int stepMs) {
  long long end = NowMs() + limitMs;
  for (;;) {
    // The condition is tested before the clock, so a limit of 0 still gives one check. With limit
    // 50 and step 20 the checks fall near 0, 20, 40 and 60 ms.
    if (done()) return true;
    if (NowMs() >= end) return false;
    SleepMs(stepMs);
  }
}

namespace {

pid_t SpawnTo(std::vector<std::string> args, std::vector<std::string> env, bool quiet,
              const std::string& stderrFile, const std::string& stdoutFile = "") {
  // These arrays point into args and env, which are this function's own copies and outlive the
  // spawn call. Both need a closing null pointer.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The actions take effect in the child only; this process keeps its own stdout and stderr.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  } else {
    if (!stdoutFile.empty())
      posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!stderrFile.empty())
      posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
  }
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than -1, so anything but 0 becomes pid 0 for the
  // caller.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, bool quiet) {
  return SpawnTo(std::move(args), std::move(env), quiet, "");
}

pid_t SpawnLogged(std::vector<std::string> args, std::vector<std::string> env, const std::string& stdoutFile,
                  const std::string& stderrFile) {
  return SpawnTo(std::move(args), std::move(env), false, stderrFile, stdoutFile);
}

void AddSanitizerOptions(std::vector<std::string>& env) {
  // A variable that is not set here is left out rather than passed on empty.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
}

std::vector<std::string> DiskAudioEnvironment(const std::string& root, const std::string& out) {
  std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out,
                                  "SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR=" + root,
                                  "HOME=" + root};
  AddSanitizerOptions(env);
  return env;
}

std::vector<std::string> X11Environment(const std::string& display, const std::string& root,
                                        const std::string& out) {
  std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                  "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + out,
                                  "XDG_RUNTIME_DIR=" + root + "/xdg", "HOME=" + root};
  AddSanitizerOptions(env);
  return env;
}

pid_t StartGame(const std::string& root, const std::vector<std::string>& extra,
                const std::string& exe) {
  return StartGameLogged(root, "", extra, exe);
}

pid_t StartGameLogged(const std::string& root, const std::string& stderrFile,
                      const std::vector<std::string>& extra, const std::string& exe) {
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + root + "/xdg",
                                  "XDG_CONFIG_HOME=" + root + "/config", "HOME=" + root};
  env.insert(env.end(), extra.begin(), extra.end());
  AddSanitizerOptions(env);
  return SpawnTo({exe}, env, false, stderrFile);
}

int WaitFor(pid_t pid, int limitMs) {
  long long end = NowMs() + limitMs;
  int status = 0;
  while (NowMs() < end) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    // With WNOHANG, waitpid returns 0 while the child still runs. A child ended by a signal has no
    // exit code and gives -1, just like one that ran out of time.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    SleepMs(10);
  }
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught, so this blocking wait ends soon; it collects the child so that no
  // zombie is left.
  waitpid(pid, &status, 0);
  return -1;
}

bool WaitForFile(const std::string& file, int limitMs) {
  return WaitUntil([&] { return std::filesystem::exists(file); }, limitMs, 10);
}
