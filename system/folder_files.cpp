/*
 * Walks the files of a folder beside the executable and appends members to a pack there. Both
 * build their paths with BesideExe, which passes 0 to GetExeFolder and so ignores the redirect
 * folder. The caller's callback does the work on each path or on the open pack.
 */
#include "system/folder_files.h"

#include <cerrno>

#include "draw/zuDraw.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/stream_offsets.h"
#include "system/zuSystem.h"

namespace zuSystem {

std::string BesideExe(const char* name) { return std::string(GetExeFolder(0)) + name; }

void ForEachFileBesideExe(const char* folder, const char* pattern,
                          const std::function<void(const char* path)>& each) {
  std::string search = BesideExe(folder) + (folder[0] ? "\\" : "") + pattern;
  WIN32_FIND_DATAA found;
  HANDLE listing = FindFirstFileA(search.c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    std::string path = folder[0] ? std::string(folder) + "\\" + found.cFileName : found.cFileName;
    CharUpperBuffA(path.data(), static_cast<DWORD>(path.size()));
    each(path.c_str());
  } while (FindNextFileA(listing, &found));
  FindClose(listing);
}

void AppendToPack(const char* pack, const std::function<bool(std::FILE* f)>& write) {
  auto keep = [](int error) {
    // An earlier error is left in place. Zero means no error here, so a failure that set no errno
    // is stored as EIO.
    if (ConvertWriteError == 0) ConvertWriteError = error != 0 ? error : EIO;
  };
  std::FILE* f = OpenStream(BesideExe(pack).c_str(), "ab");
  if (!f) {
    keep(errno);
    return;
  }
  // Unbuffered, so that a write that fails says so at once and the close has
  // nothing left to put after a member taken off again.
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::uint64_t start = plat::StreamSize(f);
  errno = 0;
  bool whole = write(f);
  // Copied before CutStream and fclose run, since either may overwrite errno.
  int error = errno;
  if (!whole) plat::CutStream(f, start);
  if (std::fclose(f) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (!whole) keep(error);
}

}  // namespace zuSystem
