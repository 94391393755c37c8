// Path mapping and the file open call.
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"

namespace plat {

namespace {

// Translates names between the host's bytes and code page 932, and opens streams on the result.
// Going out, WindowsPath cuts at '/' and encodes each name; coming in, Split decodes and cuts the
// path, and HostPath walks its parts from the top down, asking the disk about each until one is
// missing. OpenStream runs that lookup first, then OpenRegularFile, and gives the descriptor to
// fdopen or to OpenTextRead. Both directions rely on the same test for carrying characters; if
// they disagreed, a name would not survive the round trip.
constexpr char32_t kCarryBase = 0xE000;

bool IsCarriedByte(unsigned b) { return b == 0x5C || (b >= 0x80 && b <= 0xFF); }

bool IsCarrying(char32_t c) {
  return c >= kCarryBase && c <= kCarryBase + 0xFF && IsCarriedByte(c - kCarryBase);
}

// One host file name (no '/') as a Windows name.
void AppendWindowsName(std::string& out, std::string_view name) {
  std::string bytes;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t start = i;
    char32_t c = NextUtf8Char(name, i);
    bytes.clear();
    bool plain = c != '\\' && !IsCarrying(c) && c != kBadChar && AppendCp932(bytes, c);
    // An encoding counts only if it decodes to the same single character; otherwise the scratch
    // bytes are dropped and the host bytes are carried instead.
    if (plain) {
      std::size_t read = 0;
      plain = NextCp932Char(bytes, read) == c && read == bytes.size();
    }
    if (plain) {
      out += bytes;
      continue;
    }
    for (std::size_t b = start; b < i; ++b)
      AppendCp932(out, kCarryBase + static_cast<unsigned char>(name[b]));
  }
}

// A Windows path cut into host names.
struct SplitPath {
  bool absolute = false;
  bool trailing = false;  // a separator after the last name
  std::vector<std::string> parts;
};

SplitPath Split(std::string_view path) {
  SplitPath split;
  // A drive letter names the root of the one file system.
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    // What follows the colon counts from the root even without a separator: "C:save.dat" becomes
    // "/save.dat".
    path.remove_prefix(2);
    split.absolute = true;
  }
  std::string part;
  for (std::size_t i = 0; i < path.size();) {
    char32_t c = NextCp932Char(path, i);
    bool separator = c == '\\' || c == '/';
    if (separator && i == 1) split.absolute = true;
    if (separator) {
      if (!part.empty()) split.parts.push_back(part);
      part.clear();
    } else if (IsCarrying(c)) {
      // The raw byte joins the part after the separator test, so a carried 5C stays inside its
      // name, and carried C3 and A9 in a row form one UTF-8 character again.
      part += static_cast<char>(c - kCarryBase);
    } else {
      AppendUtf8(part, c);
    }
    split.trailing = separator;
  }
  if (!part.empty()) split.parts.push_back(part);
  return split;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A host name as Windows compares names: Unicode upper case; bytes that are
// no UTF-8 stay themselves, above every code point.
std::u32string NameKey(std::string_view name) {
  static locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::u32string key;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t start = i;
    char32_t c = NextUtf8Char(name, i);
    // A genuine U+FFFD decodes to kBadChar too; only its source bytes EF BF BD tell it from a
    // broken sequence.
    if (c == kBadChar && name.substr(start, i - start) != "\xEF\xBF\xBD") {
      for (std::size_t b = start; b < i; ++b) key += 0x110000 + static_cast<unsigned char>(name[b]);
      continue;
    }
    if (utf8Locale) c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8Locale));
    else if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    key += c;
  }
  return key;
}

// The entry of folder whose name equals name but for case; empty if none.
std::string MatchCase(const std::string& folder, const std::string& name) {
  // An empty folder is the start of a relative path, so the current folder is searched.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return "";
  std::u32string wanted = NameKey(name);
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (NameKey(entry->d_name) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string HostPath(std::string_view windowsPath) {
  SplitPath split = Split(windowsPath);
  std::string result = split.absolute ? "/" : "";
  bool missing = false;  // nothing is below a folder that is not there
  // Here result is empty or ends in '/', so a part can be appended directly. With /game/Save.dat
  // on disk, "C:\Game\SAVE.DAT" finds no /Game, takes game, then takes Save.dat. Once a part has
  // no match, the rest is kept as written, which lets callers create it.
  for (std::size_t k = 0; k < split.parts.size(); ++k) {
    const std::string& part = split.parts[k];
    std::string matched;
    if (!missing && part != "." && part != ".." && !Exists(result + part)) {
      matched = MatchCase(result, part);
      missing = matched.empty();
    }
    result += matched.empty() ? part : matched;
    if (k + 1 < split.parts.size() || split.trailing) result += '/';
  }
  return result;
}

std::string WindowsPath(std::string_view hostPath) {
  std::string out;
  out.reserve(hostPath.size());
  for (std::size_t pos = 0;;) {
    std::size_t slash = hostPath.find('/', pos);
    AppendWindowsName(out, hostPath.substr(pos, slash == std::string_view::npos ? slash : slash - pos));
    if (slash == std::string_view::npos) break;
    out += '\\';
    pos = slash + 1;
  }
  return out;
}

bool MakeFolders(const std::string& hostPath) {
  std::string path;
  std::size_t pos = 0;
  while (pos <= hostPath.size()) {
    std::size_t slash = hostPath.find('/', pos);
    if (slash == std::string::npos) slash = hostPath.size();
    path = hostPath.substr(0, slash);
    pos = slash + 1;
    if (path.empty()) continue;
    // For "/a/b" this tries "/a", then "/a/b". EEXIST also comes back for a plain file, so the
    // stat at the end decides.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat

namespace {

// Opens a host file without waiting on it: a FIFO, socket or device at the
// path would block open() or read() for ever, so only regular files are
// taken. -1 with errno set otherwise.
int OpenRegularFile(const std::string& path, int flags, bool truncate) {
  // Truncation is left out of the flags and done by ftruncate below, once the file is known to be
  // regular.
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    close(fd);
    errno = error;
    return -1;
  }
  int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1 ||
      (truncate && ftruncate(fd, 0) != 0)) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Text reads take CR LF as LF: the file's bytes so filtered, in memory.
std::FILE* OpenTextRead(int fd) {
  std::vector<char> data;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return nullptr;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  close(fd);
  std::vector<char> filtered;
  filtered.reserve(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Only a CR right before LF goes: CR CR LF becomes CR LF, and a lone CR stays.
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
    filtered.push_back(data[i]);
  }
  // The extra byte keeps the size above zero for an empty file and leaves room for the zero that a
  // flush adds.
  std::FILE* mem = fmemopen(nullptr, filtered.size() + 1, "w+");
  if (!mem) return nullptr;
  if (!filtered.empty()) std::fwrite(filtered.data(), 1, filtered.size(), mem);
  std::fflush(mem);
  std::rewind(mem);
  return mem;
}

}  // namespace

std::FILE* OpenStream(const char* path, const char* mode) {
  if (!path || !mode || !*path || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    errno = EINVAL;
    return nullptr;
  }
  bool text = false;
  bool update = false;
  bool exclusive = false;
  std::string hostMode;
  for (const char* m = mode; *m; ++m) {
    if (*m == 't') {
      text = true;
      continue;
    }
    if (*m == '+') update = true;
    if (*m == 'x') exclusive = true;
    hostMode += *m;
  }
  int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (mode[0] != 'r') flags |= O_CREAT;
  if (mode[0] == 'a') flags |= O_APPEND;
  if (exclusive && mode[0] != 'r') flags |= O_EXCL;
  // The lookup comes before O_CREAT acts, so writing "SAVE.DAT" reopens an existing "save.dat"
  // instead of making a second file.
  int fd = OpenRegularFile(plat::HostPath(path), flags, mode[0] == 'w');
  if (fd < 0) return nullptr;
  // Only pure reads are filtered, since writes to the memory copy would not reach the file; "r+t"
  // gets the file's own bytes.
  if (text && mode[0] == 'r' && !update) return OpenTextRead(fd);
  std::FILE* f = fdopen(fd, hostMode.c_str());
  if (!f) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return f;
}
