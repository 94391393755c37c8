// The program's entry on the host: sets up the SDL2 host and the platform's
// settings, then runs WinMain as the system would.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/command_line.h"
#include "platform/host/sdl_host.h"
#include "platform/kernel/kernel.h"
#include "platform/settings.h"
#include "platform/user/message_box.h"
#include "system/zuSystem.h"

namespace {

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  char resolved[PATH_MAX];
  if (argv0 && realpath(argv0, resolved)) return resolved;
  return argv0 ? argv0 : "game";
}

// Messages on stderr begin with the program's own name: the game, the
// showcase and every game on the framework share this entry.
std::string ProgramName(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "game" : name;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string exe = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  const std::string name = ProgramName(exe);
  plat::UseDefaultSettings(exe);
  // The system's text is code page 932, the host's UTF-8.
  std::string commandLine = plat::CommandLineOf(argc, argv);
  host::SdlHost sdl;
  if (!sdl.Ready()) {
    std::fprintf(stderr, "%s: cannot start the display: %s\n", name.c_str(), sdl.Error().c_str());
    return 1;
  }
  // Without a display SDL falls back to drawing nowhere; only a run that asked
  // for that (SDL_VIDEODRIVER) should get it, and a person should hear why.
  if (sdl.Offscreen() && !std::getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr,
                 "%s: no display to show the game on (no X or Wayland server); "
                 "SDL_VIDEODRIVER=offscreen runs it without one\n",
                 name.c_str());
    return 1;
  }
  // Whoever started the game from a terminal reads its boxes there too.
  plat::EchoBoxesToStderr(name);
  host::SetCurrent(&sdl);
  int result = WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine.data(),
                       SW_SHOWNORMAL);
  if (!MainWindow && GetLastError() == ERROR_ALREADY_EXISTS)
    std::fprintf(stderr,
                 "%s: another copy is already running; its window was brought to the front\n",
                 name.c_str());
  host::SetCurrent(nullptr);
  return result;
}
