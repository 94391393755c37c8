/*
 * Builds paths from the executable's folder and passes matching directory entries to a callback by
 * their upper-cased relative names.
 */
#include "system/folder_files.h"

#include "platform/kernel/kernel.h"
#include "system/zuSystem.h"

namespace zuSystem {

// Copied into a string because GetExeFolder returns the shared ExePath, which its next call
// overwrites.
std::string BesideExe(const char* name) { return std::string(GetExeFolder(0)) + name; }

void ForEachFileBesideExe(const char* folder, const char* pattern,
                          const std::function<void(const char* path)>& each) {
  std::string search = BesideExe(folder) + (folder[0] ? "\\" : "") + pattern;
  WIN32_FIND_DATAA found;
  HANDLE listing = FindFirstFileA(search.c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  // FindFirstFileA has already filled in the first match.
  do {
    std::string path = folder[0] ? std::string(folder) + "\\" + found.cFileName : found.cFileName;
    CharUpperBuffA(path.data(), static_cast<DWORD>(path.size()));
    each(path.c_str());
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
}

}  // namespace zuSystem
