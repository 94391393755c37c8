// fuzz-sources: platform/kernel/files.cpp platform/kernel/cp932.cpp platform/kernel/cp932_table.cpp
// fuzz-seeds: tests/data/paths
// Any host name as a Windows path and back: the same bytes, made of whole
// code page 932 characters, with a backslash exactly where the host path has
// a slash. Names are looked up below an empty folder of the fuzzer's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"

namespace {

std::string root;

void RemoveRoot() { rmdir(root.c_str()); }

const std::string& Root() {
  if (root.empty()) {
    char pattern[] = "/tmp/zu-paths-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root = pattern;
    std::atexit(RemoveRoot);
  }
  return root;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // The input's names: what a host name can be (no slash, no zero byte, not
  // "." or ".."), each below the root.
  std::string host = Root();
  std::string name;
  auto take = [&] {
    if (!name.empty() && name != "." && name != "..") host += "/" + name;
    name.clear();
  };
  for (char c : in) {
    if (c == '/' || c == 0) take();
    else name += c;
  }
  take();
  std::size_t slashes = 0;
  for (char c : host) slashes += c == '/';

  std::string windows = plat::WindowsPath(host);
  std::size_t separators = 0;
  for (std::size_t i = 0; i < windows.size();) {
    char32_t c = plat::NextCp932Char(windows, i);
    Require(c != plat::kBadChar && c != '/');
    if (c == '\\') ++separators;
  }
  Require(separators == slashes);
  Require(plat::HostPath(windows) == host);

  // Any bytes as a Windows path below the root, without climbing out of it.
  if (in.find("..") == std::string_view::npos && in.find('\0') == std::string_view::npos)
    plat::HostPath(plat::WindowsPath(Root()) + "\\" + std::string(in));
  return 0;
}
