// Windows paths on the host's file system. Internal to the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// A Windows path (code page 932, backslashes, maybe a drive letter) as a host
// path: UTF-8, slashes, and each component that does not exist with that
// exact case replaced by an existing one that differs only in case.
std::string HostPath(std::string_view windowsPath);

// A host path as Windows programs see it: code page 932 and backslashes
// ("/home/a/game" becomes "\home\a\game").
std::string WindowsPath(std::string_view hostPath);

// Creates a host folder and its parents (mode 0700 for new ones).
bool MakeFolders(const std::string& hostPath);

}  // namespace plat
