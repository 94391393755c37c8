// Runs the real program (WinMain and its loop) in this process on the test
// host, from fresh folders: the executable in A/G, a Windows folder and a
// runtime folder of the test's own, and the current folder at the root.
#pragma once

#include <functional>
#include <string>

#include "platform/host/test_host.h"

class Program {
 public:
  Program();
  ~Program();

  host::TestHost host;
  std::string root;       // the test's temporary folder
  std::string exeFolder;  // host path of the folder holding the executable (root/A/G)
  std::string commandLine;  // what WinMain gets

  // Puts the game's pictures beside the executable.
  void CopyGameData();
  // Writes a file relative to root.
  void WriteFile(const std::string& relative, const std::string& content);
  std::string ReadFile(const std::string& relative) const;

  // Runs WinMain with the script (before each frame); returns its result.
  int Run(host::TestHost::Script script, int maxTurns = 2000);
  // Runs that many frames, calling beforeFrame before each, then quits with
  // Escape.
  int RunFrames(int frames, std::function<void(int)> beforeFrame);

  // The text of the last box shown; empty when none was.
  std::string LastBox() const;
};

// The UTF-8 bytes of a u8 literal as a std::string.
inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The text of the box an error report shows.
inline std::string ErrorBox(const char8_t* operation, const char8_t* message) {
  return U8(operation) + " : " + U8(message);
}
