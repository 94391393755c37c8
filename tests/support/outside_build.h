// Games built outside this tree, as their authors build them: against the
// SDK installed into a prefix, with its CMake package or with pkg-config.
#pragma once

#include <string>

// A fresh folder under /tmp, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path;
};

// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::string& file);

// Runs a command line in the shell with its output (both streams) in the
// file `log`; whether it ended with 0.
bool Shell(const std::string& line, const std::string& log);

// Configures (with Ninja and the tests' own compiler, finding packages below
// `prefix`) and builds the CMake project in `source` into `build`; whether
// both worked. What they said is in `build`.log.
bool CMakeBuild(const std::string& source, const std::string& build, const std::string& prefix);

// zu.pc's code page flags are GCC's: under another compiler a game gets its
// literals from the build's converter, which one compiler command lacks.
#if defined(__clang__)
#define ZU_SKIP_WITHOUT_GCC_FLAGS() GTEST_SKIP() << "pkg-config's code page flags need GCC"
#else
#define ZU_SKIP_WITHOUT_GCC_FLAGS() static_cast<void>(0)
#endif

// The compile and link flags of zu.pc below `prefix`, as
// $(pkg-config --cflags --libs zu) gives them to a shell command.
std::string PkgConfigZu(const std::string& prefix, const std::string& what = "--cflags --libs");

// The last lines of a log, to show why a step failed.
std::string Tail(const std::string& log);
