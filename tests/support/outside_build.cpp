/*
 * Runs shell command lines for builds and keeps what they printed. CMakeBuild composes its command
 * and hands it to Shell, which captures the output in a log that Tail reads back through ReadAll.
 * PkgConfigZu only returns text, which a shell expands later.
 */
#include "support/outside_build.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/zu-sdk-XXXXXX";
  path = mkdtemp(pattern);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Shell(const std::string& line, const std::string& log) {
  // The paths are the tests' own; none holds a quote.
  std::string command = "(" + line + ") >'" + log + "' 2>&1";
  int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CMakeBuild(const std::string& source, const std::string& build, const std::string& prefix) {
  std::string cmake = std::string("'") + ZU_CMAKE + "'";
  return Shell(cmake + " -S '" + source + "' -B '" + build + "' -G Ninja -DCMAKE_CXX_COMPILER='" +
                   ZU_CXX + "' -DCMAKE_PREFIX_PATH='" + prefix + "' && " + cmake +
                   " --build '" + build + "'",
               build + ".log");
}

std::string PkgConfigZu(const std::string& prefix, const std::string& what) {
  return "$(PKG_CONFIG_PATH='" + prefix + "/" ZU_LIBDIR "/pkgconfig' pkg-config " + what + " zu)";
}

std::string Tail(const std::string& log) {
  std::string text = ReadAll(log);
  // A log of 5000 bytes gives "..." and bytes 1000 to 4999.
  return text.size() > 4000 ? "..." + text.substr(text.size() - 4000) : text;
}
