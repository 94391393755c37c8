// The Windows forms of the platform's helpers that Windows itself lacks.
#include <io.h>

#include <cerrno>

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
