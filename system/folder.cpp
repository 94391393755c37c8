// The executable's folder and the redirected folder of number files.
#include <cstdio>
#include <cstring>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"
#include "system/zuSystem.h"

char ExePath[256] = {};
char RedirectFolder[256] = {};
char LastFolderName[128] = {};

namespace zuSystem {

char* GetExeFolder(int redirect) {
  GetModuleFileNameA(AppInstance, ExePath, sizeof ExePath);
  // Cut after the last backslash that is a character of its own: a trail
  // byte of a double-byte character can be 0x5C too.
  std::size_t cut = plat::LastBackslash(ExePath);
  std::size_t keep = cut == std::string_view::npos ? 0 : cut + 1;
  for (std::size_t i = std::strlen(ExePath); i > keep; --i) ExePath[i - 1] = 0;

  if (redirect == 1 && RedirectFolder[0] != 0 && keep > 0) {
    std::size_t previous = plat::LastBackslash(std::string_view(ExePath, keep - 1));
    if (previous != std::string_view::npos) CopyText(LastFolderName, sizeof LastFolderName, ExePath + previous + 1);
    char joined[512];
    std::snprintf(joined, sizeof joined, "%s\\%s", RedirectFolder, LastFolderName);
    CopyText(ExePath, sizeof ExePath, joined);
  }
  return ExePath;
}

char* ReadRedirectFolder(const char* fileName) {
  char path[512] = {};
  UINT n = GetWindowsDirectoryA(path, 256);
  if (n == 0 || n >= 256) path[0] = 0;
  if (path[3] != 0) std::strcat(path, "\\");
  std::strncat(path, fileName, sizeof path - std::strlen(path) - 1);

  std::FILE* f = OpenStream(path, "rt");
  if (!f) {
    RedirectFolder[0] = 0;
    return nullptr;
  }
  char line[256] = {};
  if (!std::fgets(line, sizeof line, f)) line[0] = 0;
  std::fclose(f);
  std::size_t len = std::strlen(line);
  if (len > 0 && line[len - 1] == '\n') line[--len] = 0;
  if (len > 0 && plat::LastBackslash(line) == len - 1) line[--len] = 0;
  CopyText(RedirectFolder, sizeof RedirectFolder, line);
  return RedirectFolder;
}

}  // namespace zuSystem
