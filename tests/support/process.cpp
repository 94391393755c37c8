#include "support/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

extern char** environ;

long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

pid_t StartGame(const std::string& root, const std::vector<std::string>& extra,
                const std::string& exe) {
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + root + "/xdg",
                                  "XDG_CONFIG_HOME=" + root + "/config", "HOME=" + root};
  env.insert(env.end(), extra.begin(), extra.end());
  // A sanitizer build's settings reach the game too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = exe;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 0;
  return pid;
}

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

bool WaitForFile(const std::string& file, int limitMs) {
  long long end = NowMs() + limitMs;
  while (NowMs() < end) {
    if (std::filesystem::exists(file)) return true;
    SleepMs(10);
  }
  return false;
}
