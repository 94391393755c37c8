// The one test host of the benchmark program and the display on it, shared
// by the benchmarks that draw through the framework.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "draw/zuDraw.h"
#include "peer_scene.h"
#include "platform/host/test_host.h"
#include "platform/settings.h"
#include "support/display.h"

namespace bench {

inline host::TestHost& Host() {
  static host::TestHost* testHost = [] {
    auto* h = new host::TestHost;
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

// Brings the windowed display up at the given desktop depth, unless it is
// already there.
inline bool OpenAt(int bits) {
  Host();
  if (DirectDraw && DisplayBits == bits) return true;
  zuDraw::ReleaseScreen();
  Host().DisplaySettings().desktopBits = bits;
  if (!zuDraw::Screen(W, H, 1)) return false;
  zuDraw::SetWaitVBlank(0);
  return true;
}

}  // namespace bench
