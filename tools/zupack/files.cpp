/*
 * Opens input files without hanging on special ones, copies streams, and replaces a file through a
 * temporary neighbour. A Replacement goes through Begin, writing to File(), CloseFile and Commit;
 * without a successful Commit its destructor deletes the temporary file. The temporary path is
 * also kept in pendingNew, a plain array that the signal handler can read, so an interrupted run
 * cleans up too. As there is one such array, one Replacement at a time is covered.
 */
#include "tools/zupack/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace zupack {

namespace {

// Reads errno, so it has to come before any call that may change it, such as close.
std::string Why(const std::string& path) { return path + ": " + std::strerror(errno); }

std::string NotRegular(const std::string& path, mode_t mode) {
  return path + (S_ISDIR(mode) ? ": is a folder" : ": not a regular file");
}

// The new file of the replacement under way, removed when the tool is
// interrupted, so that nothing half written is left beside the old file.
char pendingNew[4096];

// unlink, signal and raise may all be called from a signal handler. Raising the signal again under
// its default action ends the process by that signal, which the caller can then see.
void RemovePending(int signal) {
  if (pendingNew[0]) unlink(pendingNew);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void SetPending(const std::string& path) {
  static bool handled = false;
  if (!handled) {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, RemovePending);
    handled = true;
  }
  // Emptied first, so a path too long for the array leaves no name behind rather than an earlier
  // one.
  pendingNew[0] = 0;
  if (path.size() < sizeof pendingNew) std::memcpy(pendingNew, path.c_str(), path.size() + 1);
}

}  // namespace

std::FILE* OpenInput(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = Why(path);
    return nullptr;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = NotRegular(path, st.st_mode);
    close(fd);
    return nullptr;
  }
  // O_NONBLOCK was only for the open; reads should go the ordinary way. On success the stream owns
  // fd, and fclose closes it.
  int status = fcntl(fd, F_GETFL);
  std::FILE* f = status != -1 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    error = Why(path);
    close(fd);
  }
  return f;
}

bool WriteAll(std::FILE* to, std::string_view bytes, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size()) return true;
  error = std::strerror(errno);
  return false;
}

bool CopyStream(std::FILE* from, std::FILE* to, std::string& error) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), from);
    if (!WriteAll(to, std::string_view(chunk.data(), n), error)) return false;
    // A short read means the end or an error, which ferror settles. 150000 bytes come as 65536,
    // 65536 and 18928; an exact multiple of the chunk ends with an empty read.
    if (n < chunk.size()) break;
  }
  if (std::ferror(from)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

Replacement::~Replacement() {
  if (file_) std::fclose(file_);
  if (!temp_.empty() && !committed_) unlink(temp_.c_str());
  pendingNew[0] = 0;
}

bool Replacement::Begin(const std::string& path, std::string& error) {
  // A link keeps pointing where it did: the file it names is the one replaced.
  std::error_code ec;
  fs::path target = fs::absolute(path, ec);
  struct stat link{};
  if (!ec && lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) target = fs::weakly_canonical(target, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return false;
  }
  target_ = target.string();
  if (stat(target_.c_str(), &old_) == 0) {
    if (!S_ISREG(old_.st_mode)) {
      error = NotRegular(path, old_.st_mode);
      return false;
    }
    exists_ = true;
  } else if (errno != ENOENT) {
    error = Why(path);
    return false;
  }
  // Beside the old file, so that the rename stays on one file system; the
  // name keeps within the longest a folder takes.
  std::string base = target.filename().string().substr(0, 200);
  // At most 200 bytes of the old name and 14 of suffix make 214, under the usual limit of 255.
  std::string pattern = (target.parent_path() / (base + ".zupack-XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  // Recorded before fdopen, so that the destructor removes the file even if fdopen fails.
  temp_ = pattern;
  SetPending(temp_);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error = Why(temp_);
    close(fd);
    return false;
  }
  return true;
}

bool Replacement::CloseFile(std::string& error) {
  // A second call does nothing, which lets Commit follow an earlier CloseFile.
  if (!file_) return true;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!ok) error = std::strerror(errno);
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  file_ = nullptr;
  return ok;
}

bool Replacement::Commit(std::string& error) {
  if (!CloseFile(error)) return false;
  mode_t mode = old_.st_mode & 07777;
  if (!exists_) {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // The stream is closed by now, so the file is opened again. fsync comes before the rename, or a
  // crash could leave the old name on data that never reached the disk.
  int fd = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && fsync(fd) == 0 && fchmod(fd, mode) == 0;
  if (!ok) error = std::strerror(errno);
  // The old file's owner keeps it, where the tool may give it away.
  if (ok && exists_ && fchown(fd, old_.st_uid, old_.st_gid) != 0 && errno != EPERM) {
    ok = false;
    error = std::strerror(errno);
  }
  if (fd >= 0) close(fd);
  if (ok && rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  committed_ = ok;
  if (ok) pendingNew[0] = 0;
  return ok;
}

}  // namespace zupack
