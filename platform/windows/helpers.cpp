// The Windows forms of the platform's helpers that Windows itself lacks.
#include <io.h>

#include <cerrno>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/windows/win32.h"

std::FILE* OpenStream(const char* path, const char* mode) {
  if (!path || !mode || !*path || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* f = _wfopen(zuwin::Widen(path).c_str(), zuwin::Widen(mode).c_str());
  // Only files: a data name such as "con" or "nul" is a device on Windows.
  if (f && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != FILE_TYPE_DISK) {
    std::fclose(f);
    errno = EINVAL;
    return nullptr;
  }
  return f;
}

namespace plat {

namespace {

std::string ToUtf8(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

// On Windows a path is its own host path; the host's text is UTF-8.
std::string HostPath(std::string_view windowsPath) { return ToUtf8(zuwin::Widen(windowsPath)); }

// As cp932.h has it: what the code page lacks becomes '?'.
std::string Utf8ToCp932(std::string_view text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  int m = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, "?", nullptr);
  std::string out(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), m, "?", nullptr);
  return out;
}

}  // namespace plat
