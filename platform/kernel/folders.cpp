// The executable's path and the Windows folder.
#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/settings.h"

namespace {

// Copies text into a caller's buffer of size bytes, cut to fit with its
// terminating zero; returns the length copied.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = static_cast<DWORD>(text.size());
  if (n >= size) {
    n = size - 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size) {
  return CopyOut(plat::WindowsPath(plat::CurrentSettings().moduleFile), fileName, size);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  const std::string& folder = plat::CurrentSettings().windowsFolder;
  plat::MakeFolders(folder);
  std::string path = plat::WindowsPath(folder);
  // Too small a buffer gets nothing and learns the size it needs.
  if (!buffer || path.size() >= size) return static_cast<UINT>(path.size() + 1);
  return CopyOut(path, buffer, size);
}
