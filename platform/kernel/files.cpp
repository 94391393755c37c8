// Path mapping and the file open call.
#include "platform/kernel/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"

namespace plat {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Unicode upper case of a UTF-8 text, for comparing names as Windows does.
std::u32string Folded(const std::string& utf8) {
  static locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::u32string out;
  auto b = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    char32_t c = b[i];
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > n) len = 1;
    if (len == 2) c = ((b[i] & 0x1F) << 6) | (b[i + 1] & 0x3F);
    if (len == 3) c = ((b[i] & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
    if (len == 4)
      c = ((b[i] & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) |
          (b[i + 3] & 0x3F);
    i += len;
    if (utf8Locale) c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8Locale));
    else if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    out += c;
  }
  return out;
}

// The entry of folder whose name equals name but for case, or name itself.
std::string MatchCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::u32string wanted = Folded(name);
  std::string found = name;
  while (dirent* entry = readdir(dir)) {
    if (Folded(entry->d_name) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string HostPath(std::string_view windowsPath) {
  std::string utf8 = Cp932ToUtf8(windowsPath);
  // A drive letter names the root of the one file system.
  if (utf8.size() >= 2 && utf8[1] == ':' &&
      ((utf8[0] >= 'A' && utf8[0] <= 'Z') || (utf8[0] >= 'a' && utf8[0] <= 'z'))) {
    utf8.erase(0, 2);
    if (utf8.empty() || (utf8[0] != '\\' && utf8[0] != '/')) utf8.insert(0, "/");
  }
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }

  std::string result;
  std::size_t pos = 0;
  if (!utf8.empty() && utf8[0] == '/') {
    result = "/";
    pos = 1;
  }
  while (pos <= utf8.size()) {
    std::size_t slash = utf8.find('/', pos);
    if (slash == std::string::npos) slash = utf8.size();
    std::string part = utf8.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string folder = result;
    std::string candidate = folder + part;
    if (part != "." && part != ".." && !Exists(candidate)) {
      std::string matched = MatchCase(folder, part);
      candidate = folder + matched;
    }
    result = candidate;
    if (slash < utf8.size()) result += '/';
  }
  return result;
}

std::string WindowsPath(std::string_view hostPath) {
  std::string cp = Utf8ToCp932(hostPath);
  // Only whole characters can be slashes here: the conversion has no
  // double-byte character whose trail byte is 0x2F.
  for (char& c : cp) {
    if (c == '/') c = '\\';
  }
  return cp;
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
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat

std::FILE* OpenStream(const char* path, const char* mode) {
  if (!path || !mode || !*path) {
    errno = EINVAL;
    return nullptr;
  }
  bool text = false;
  bool update = false;
  std::string hostMode;
  for (const char* m = mode; *m; ++m) {
    if (*m == 't') {
      text = true;
    } else {
      if (*m == '+') update = true;
      hostMode += *m;
    }
  }
  std::string hostPath = plat::HostPath(path);
  if (!text || hostMode.empty() || hostMode[0] != 'r' || update)
    return std::fopen(hostPath.c_str(), hostMode.c_str());

  // Text reads take CR LF as LF: read the file and hand out a filtered copy.
  std::FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return nullptr;
  std::vector<char> data;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  std::vector<char> filtered;
  filtered.reserve(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
    filtered.push_back(data[i]);
  }
  std::FILE* mem = fmemopen(nullptr, filtered.size() + 1, "w+");
  if (!mem) return nullptr;
  if (!filtered.empty()) std::fwrite(filtered.data(), 1, filtered.size(), mem);
  std::fflush(mem);
  std::rewind(mem);
  return mem;
}
