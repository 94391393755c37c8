/*
 * Gives the framework a temporary folder, a hidden setup and links to the user's paths, then
 * collects what it has to say. The constructor builds this in stages and stops at the first
 * failure with error_ set, so Ready has to be asked before Link or a conversion.
 */
#include "tools/zupack/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "draw/zuDraw.h"
#include "platform/settings.h"
#include "system/zuSystem.h"

namespace fs = std::filesystem;

namespace zupack {

// An unset or empty TMPDIR falls back to /tmp.
Headless::Headless() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zupack-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a folder in " + pattern.substr(0, pattern.size() - 14) + ": " + std::strerror(errno);
    return;
  }
  root_ = pattern;
  exeFolder_ = root_ + "/exe";
  std::error_code error;
  if (!fs::create_directories(exeFolder_, error)) {
    error_ = "cannot make " + exeFolder_ + ": " + error.message();
    return;
  }
  plat::Settings& s = plat::CurrentSettings();
  s.moduleFile = exeFolder_ + "/zupack";
  s.runtimeFolder = root_ + "/run";

  // Conversion reads full-colour pixels.
  host_.DisplaySettings().desktopBits = 32;
  zuSystem::InitGlobals();
  FullScreenMode = 0;  // windowed: the desktop's depth
  WNDCLASSA wc{};
  wc.lpfnWndProc = zuSystem::WindowProc;
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);
  MainWindow = CreateWindowExA(0, "DEFAULT", "zupack", WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr,
                               nullptr, nullptr);
  ready_ = MainWindow && zuDraw::Screen(64, 64, 0) == 1;
  if (!ready_) error_ = "cannot bring up the framework without a display";
}

// The screen goes before its window. remove_all deletes the links in the folder without following
// them, so the user's files stay.
Headless::~Headless() {
  zuDraw::ReleaseScreen();
  if (MainWindow) DestroyWindow(MainWindow);
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

bool Headless::Link(const std::string& name, const std::string& hostPath) {
  std::error_code error;
  // A relative link target would be looked up from the executable's folder, not from the current
  // one, so it is made absolute first.
  fs::path target = fs::absolute(hostPath, error);
  if (!error) fs::create_symlink(target, fs::path(exeFolder_) / name, error);
  if (error) error_ = "cannot make " + exeFolder_ + "/" + name + ": " + error.message();
  return !error;
}

std::vector<std::string> Headless::TakeMessages() {
  std::vector<std::string> out;
  const auto& boxes = host_.Boxes();
  // seen_ lasts between calls, so each message is handed out once.
  for (; seen_ < boxes.size(); ++seen_) out.push_back(boxes[seen_].text);
  return out;
}

}  // namespace zupack
