/*
 * Builds a temporary folder tree, points the platform settings at it and drives WinMain through a
 * scripted host. The constructor sets process-wide state, the settings and the current folder, so
 * a second live object would redirect the first. RunFrames is Run with a ready-made script.
 */
#include "support/program.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings.h"
#include "system/zuSystem.h"

namespace fs = std::filesystem;

Program::Program() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/zu-test-XXXXXX";
  root = mkdtemp(pattern);
  exeFolder = root + "/A/G";
  fs::create_directories(exeFolder);
  plat::Settings& s = plat::CurrentSettings();
  s.moduleFile = exeFolder + "/mokumokubako";
  s.windowsFolder = root + "/windows";
  s.runtimeFolder = root + "/run";
  fs::create_directories(s.windowsFolder);
  fs::current_path(root);
}

Program::~Program() {
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(root, ignored);
}

void Program::CopyGameData() {
  fs::copy(std::string(ZU_GAME_DATA) + "/bmp", exeFolder + "/bmp",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void Program::WriteFile(const std::string& relative, const std::string& content) {
  fs::path p = fs::path(root) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string Program::ReadFile(const std::string& relative) const {
  std::ifstream in(fs::path(root) / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int Program::Run(host::TestHost::Script script, int maxTurns) {
  host.SetScript(std::move(script), maxTurns);
  // WinMain takes a writable char*; the copy keeps commandLine intact for another run.
  std::string line = commandLine;
  return WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, line.data(), SW_SHOWNORMAL);
}

// With frames = 3, beforeFrame gets turns 0 to 2, Escape is tapped once at turn 3, and the limit
// of 103 leaves turns for shutting down.
int Program::RunFrames(int frames, std::function<void(int)> beforeFrame) {
  return Run(
      [this, frames, beforeFrame](int turn) {
        if (turn < frames) {
          if (beforeFrame) beforeFrame(turn);
        } else if (turn == frames) {
          host.TapKey(VK_ESCAPE);
        }
      },
      frames + 100);
}

std::string Program::LastBox() const { return host.Boxes().empty() ? "" : host.Boxes().back().text; }
