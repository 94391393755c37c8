// Named mutexes and their handles, and the thread's last error.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/settings.h"

namespace plat {

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// A named mutex spans processes through a lock file in the runtime folder:
// whoever holds the file's write lock created the mutex; any other opener
// finds it already there. The lock is a record lock, which belongs to the
// process: a forked child (SDL draws X11 message boxes in one) does not
// inherit it, so it never outlives the program. The process must then keep
// one descriptor per file (closing any of them drops the lock), so handles
// to the same name share one.
struct LockFile {
  int fd = -1;
  int handles = 0;
  pid_t process = 0;  // a forked child finds its parent's entries, not its locks
};

struct MutexObject {
  std::string file;  // the lock file's host path; empty for an unnamed mutex
  bool owned = false;
};

std::map<std::string, LockFile>& LockFiles() {
  static std::map<std::string, LockFile> files;
  return files;
}

std::set<void*>& LiveHandles() {
  static std::set<void*> handles;
  return handles;
}

std::string LockFileName(const std::string& name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  if (name.size() <= 100) {
    for (unsigned char c : name) {
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  } else {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    for (int i = 60; i >= 0; i -= 4) out += hex[(h >> i) & 15];
  }
  return out + ".lock";
}

}  // namespace

}  // namespace plat

DWORD GetLastError() { return plat::lastError; }
void SetLastError(DWORD error) { plat::lastError = error; }

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCSTR name) {
  SetLastError(ERROR_SUCCESS);
  std::string file;
  if (name && *name) {
    std::string folder = plat::CurrentSettings().runtimeFolder + "/mutex";
    if (!plat::MakeFolders(folder)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    file = folder + "/" + plat::LockFileName(name);
    plat::LockFile& lock = plat::LockFiles()[file];
    if (lock.handles > 0 && lock.process != getpid()) {
      close(lock.fd);
      lock = plat::LockFile{};
    }
    if (lock.handles > 0) {
      // This process made it already.
      SetLastError(ERROR_ALREADY_EXISTS);
      initialOwner = FALSE;
    } else {
      lock.process = getpid();
      lock.fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (lock.fd < 0) {
        plat::LockFiles().erase(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      struct flock whole{};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      if (fcntl(lock.fd, F_SETLK, &whole) != 0) {
        // Another holder: the mutex exists and stays theirs.
        SetLastError(ERROR_ALREADY_EXISTS);
        initialOwner = FALSE;
      }
    }
    ++lock.handles;
  }
  auto* mutex = new plat::MutexObject;
  mutex->file = file;
  mutex->owned = initialOwner != FALSE;
  plat::LiveHandles().insert(mutex);
  return mutex;
}

BOOL ReleaseMutex(HANDLE handle) {
  if (!plat::LiveHandles().count(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* mutex = static_cast<plat::MutexObject*>(handle);
  if (!mutex->owned) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  mutex->owned = false;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!plat::LiveHandles().erase(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* mutex = static_cast<plat::MutexObject*>(handle);
  if (!mutex->file.empty()) {
    auto lock = plat::LockFiles().find(mutex->file);
    if (lock != plat::LockFiles().end() && --lock->second.handles == 0) {
      close(lock->second.fd);
      plat::LockFiles().erase(lock);
    }
  }
  delete mutex;
  return TRUE;
}
