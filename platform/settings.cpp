/*
 * Holds the one process-wide Settings object and fills its paths from environment variables, with
 * folders under /tmp as the last resort.
 */
#include "platform/settings.h"

#include <unistd.h>

#include <cstdlib>

namespace plat {

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

void UseDefaultSettings(const std::string& executableHostPath) {
  Settings& s = CurrentSettings();
  s.moduleFile = executableHostPath;

  std::string config;
  // A variable set to nothing counts as unset. HOME=/home/u alone gives
  // /home/u/.config/zu/windows.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = std::string(home) + "/.config";
  } else {
    config = "/tmp";
  }
  s.windowsFolder = config + "/zu/windows";

  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    s.runtimeFolder = std::string(run) + "/zu";
  } else {
    // The user id keeps the folders of different users apart in the shared /tmp.
    s.runtimeFolder = "/tmp/zu-" + std::to_string(getuid());
  }
}

}  // namespace plat
