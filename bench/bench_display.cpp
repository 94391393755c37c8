/*
 * Builds the test host on first use and brings the display up on it. The host's folders and window
 * must exist before a screen opens, so OpenAt goes through Host first, then reopens the screen
 * only if the depth differs.
 */
#include "bench_display.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "peer_scene.h"
#include "platform/settings.h"
#include "support/display.h"
#include "system/zuSystem.h"

namespace bench {

host::TestHost& Host() {
  static host::TestHost* testHost = [] {
    auto* h = new host::TestHost;
    // mkdtemp writes the folder's name into this array, and static storage lets the exit handler
    // read it.
    static char root[] = "/tmp/zu-bench-XXXXXX";
    if (!mkdtemp(root)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    plat::Settings& s = plat::CurrentSettings();
    // The game finds its pictures in bmp\ beside the executable.
    s.moduleFile = std::string(ZU_GAME_DATA) + "/mokumokubako";
    s.windowsFolder = root;
    s.runtimeFolder = root;
    CreateProgramWindow();
    return h;
  }();
  return *testHost;
}

bool OpenAt(int bits) {
  Host();
  if (DirectDraw && DisplayBits == bits) return true;
  // The new depth is set between the release and the reopening.
  zuDraw::ReleaseScreen();
  Host().DisplaySettings().desktopBits = bits;
  if (!zuDraw::Screen(W, H, 1)) return false;
  zuDraw::SetWaitVBlank(0);
  return true;
}

}  // namespace bench
