// The program's entry on the host: sets up the SDL2 host and the platform's
// settings, then runs WinMain as the system would.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/kernel/command_line.h"
#include "platform/host/sdl_host.h"
#include "platform/settings.h"
#include "system/zuSystem.h"

namespace {

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  char resolved[PATH_MAX];
  if (argv0 && realpath(argv0, resolved)) return resolved;
  return argv0 ? argv0 : "mokumokubako";
}

}  // namespace

int main(int argc, char** argv) {
  plat::UseDefaultSettings(ExecutablePath(argc > 0 ? argv[0] : nullptr));
  // The system's text is code page 932, the host's UTF-8.
  std::string commandLine = plat::CommandLineOf(argc, argv);
  host::SdlHost sdl;
  if (!sdl.Ready()) {
    std::fprintf(stderr, "mokumokubako: cannot start the display: %s\n", sdl.Error().c_str());
    return 1;
  }
  host::SetCurrent(&sdl);
  int result = WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine.data(),
                       SW_SHOWNORMAL);
  host::SetCurrent(nullptr);
  return result;
}
