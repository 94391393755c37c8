// Named mutexes and their handles, and the thread's last error.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/settings.h"

namespace plat {

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// A named mutex spans processes through a lock file in the runtime folder:
// whoever holds the file's exclusive lock created the mutex; any other
// opener finds it already there.
struct MutexObject {
  int fd = -1;
  bool owned = false;
};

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
  auto* mutex = new plat::MutexObject;
  SetLastError(ERROR_SUCCESS);
  if (name && *name) {
    std::string folder = plat::CurrentSettings().runtimeFolder + "/mutex";
    if (!plat::MakeFolders(folder)) {
      delete mutex;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    std::string file = folder + "/" + plat::LockFileName(name);
    mutex->fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mutex->fd < 0) {
      delete mutex;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (flock(mutex->fd, LOCK_EX | LOCK_NB) != 0) {
      // Another holder: the mutex exists and stays theirs.
      SetLastError(ERROR_ALREADY_EXISTS);
      initialOwner = FALSE;
    }
  }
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
  if (mutex->fd >= 0) close(mutex->fd);
  delete mutex;
  return TRUE;
}
