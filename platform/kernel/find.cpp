// File search and file deletion over the path mapping.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace plat {

namespace {

// Answers file searches from a snapshot, and deletes files. FindFirstFileA splits the pattern at
// its last separator, reads the folder once, keeps the entries that match, sorts them and hands
// out the first; FindNextFileA only steps through that list, so files made later do not appear.
// The Search pointer is itself the handle, and LiveSearches holds the open ones, so a closed or
// foreign handle is refused without being dereferenced. A search lives until FindClose, even after
// its last entry was given.
struct FoundEntry {
  std::string hostName;
  std::string windowsName;
  struct stat info;
};

struct Search {
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
};

std::set<Search*>& LiveSearches() {
  static std::set<Search*> searches;
  return searches;
}

// One character of code page 932 text as a number: a single byte with ASCII
// letters folded to upper case, or lead << 8 | trail.
std::vector<unsigned> Characters(std::string_view text) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The trail byte is taken along unfolded: 83 61 becomes 0x8361, not 0x8341, which would be
    // another character. A lead byte at the very end stands alone.
    if (IsLeadByte(c) && i + 1 < text.size()) {
      out.push_back((c << 8) | static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return out;
}

// * matches any run of characters, ? any one character.
bool Matches(std::string_view name, std::string_view pattern) {
  std::vector<unsigned> n = Characters(name), p = Characters(pattern);
  // Only the latest * is retried, each time with one character more. AAB against *AB: with an
  // empty run the first A fits but the second is not B, so the * takes one A and AB then fits.
  std::size_t i = 0, j = 0, starAt = std::string::npos, resumeAt = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == '?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      starAt = j++;
      resumeAt = i;
    } else if (starAt != std::string::npos) {
      j = starAt + 1;
      i = ++resumeAt;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  return j == p.size();
}

// The root already ends in its separator; a second one would make "//a", unlike what HostPath
// returns.
std::string Join(const std::string& folder, const std::string& name, char separator) {
  if (folder.empty()) return name;
  return folder.back() == separator ? folder + name : folder + separator + name;
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAA* found) {
  *found = WIN32_FIND_DATAA{};
  found->dwFileAttributes =
      S_ISDIR(entry.info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // A size of 5 GiB, 0x140000000, gives 1 in the high half and 0x40000000 in the low.
  auto size = static_cast<std::uint64_t>(entry.info.st_size);
  found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  found->nFileSizeLow = static_cast<DWORD>(size);
  // 100-nanosecond steps since 1601.
  std::uint64_t ticks =
      (static_cast<std::uint64_t>(entry.info.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
      static_cast<std::uint64_t>(entry.info.st_mtim.tv_nsec) / 100;
  found->ftLastWriteTime = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  found->ftCreationTime = found->ftLastAccessTime = found->ftLastWriteTime;
  // No zero is copied: the struct was cleared above, and FindFirstFileA lets in only names shorter
  // than MAX_PATH, so one remains.
  std::memcpy(found->cFileName, entry.windowsName.data(), entry.windowsName.size());
}

}  // namespace

}  // namespace plat

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
  if (!pattern || !found || !*pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string_view whole(pattern);
  std::size_t backslash = plat::LastBackslash(whole);
  std::size_t slash = whole.rfind('/');  // never a trail byte
  std::size_t cut = backslash == std::string_view::npos ? slash
                    : slash == std::string_view::npos   ? backslash
                                                        : std::max(backslash, slash);
  std::string folder, namePattern;
  if (cut == std::string_view::npos) {
    namePattern = whole;
  } else {
    // With the separator at 0 it is kept, so "\*.dat" searches the root; an empty folder would
    // mean the current one.
    folder = whole.substr(0, cut == 0 ? 1 : cut);
    namePattern = whole.substr(cut + 1);
  }
  std::string hostFolder = plat::HostPath(folder);
  DIR* dir = opendir(hostFolder.empty() ? "." : hostFolder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* search = new plat::Search;
  while (dirent* entry = readdir(dir)) {
    std::string hostName = entry->d_name;
    if (hostName == "." || hostName == "..") continue;
    std::string windowsName = plat::WindowsPath(hostName);
    if (windowsName.size() >= MAX_PATH || !plat::Matches(windowsName, namePattern)) continue;
    // A name the open call would not find again is no use to the caller.
    std::string hostPath = plat::Join(hostFolder, hostName, '/');
    if (plat::HostPath(plat::Join(folder, windowsName, '\\')) != hostPath) continue;
    plat::FoundEntry found{hostName, windowsName, {}};
    // stat follows links, so a dangling link is left out, as is a file that vanished since
    // readdir.
    if (stat(hostPath.c_str(), &found.info) != 0) continue;
    search->entries.push_back(std::move(found));
  }
  closedir(dir);
  if (search->entries.empty()) {
    delete search;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order; sorting makes results repeatable.
  std::sort(search->entries.begin(), search->entries.end(),
            [](const plat::FoundEntry& a, const plat::FoundEntry& b) { return a.hostName < b.hostName; });
  plat::LiveSearches().insert(search);
  plat::Fill(search->entries[0], found);
  search->next = 1;
  return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found) {
  auto* search = static_cast<plat::Search*>(handle);
  if (!found || !plat::LiveSearches().count(search)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // next stays at the end, so further calls fail the same way.
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  plat::Fill(search->entries[search->next++], found);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  auto* search = static_cast<plat::Search*>(handle);
  // erase tests and unregisters in one step, so closing twice fails instead of freeing twice.
  if (!plat::LiveSearches().erase(search)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete search;
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string hostPath = plat::HostPath(path);
  struct stat info;
  // lstat looks at the link itself, so a link to a folder is deleted like a file.
  if (lstat(hostPath.c_str(), &info) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Folders are not files: removing one is refused as Windows refuses it.
  if (S_ISDIR(info.st_mode) || unlink(hostPath.c_str()) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
