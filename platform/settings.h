// Where the platform layer finds the program and its folders on the host.
// The program's entry fills these in from the host; tests set their own.
#pragma once

#include <string>

namespace plat {

struct Settings {
  std::string moduleFile;      // host path of the executable
  std::string windowsFolder;   // host path of what GetWindowsDirectoryA reports
  std::string runtimeFolder;   // host folder for named mutexes and the window registry
  // Host path of the General MIDI SoundFont the MIDI sequencer plays with;
  // empty or missing: MIDI plays silently, on time.
  std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
};

Settings& CurrentSettings();

// Fills the settings for a real run: the executable from the host, the
// Windows folder under the user's configuration folder, the runtime folder
// under XDG_RUNTIME_DIR (or the temporary folder).
void UseDefaultSettings(const std::string& executableHostPath);

}  // namespace plat
