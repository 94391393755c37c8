// Named mutexes, module path, Windows folder, global memory, string helpers
// and resources.
#include "platform/kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/settings.h"

namespace plat {

namespace {

// Kept per thread. Successful calls mostly leave it alone, so it means something only right after
// a failure or after CreateMutexA, which clears it.
thread_local DWORD lastError = ERROR_SUCCESS;

// A named mutex spans processes through a lock file in the runtime folder:
// whoever holds the file's exclusive lock created the mutex; any other
// opener finds it already there.
struct MutexObject {
  // Stays -1 for an unnamed mutex, which has no lock file.
  int fd = -1;
  bool owned = false;
};

// Handles given out and not yet closed. Looking a handle up here lets ReleaseMutex and CloseHandle
// refuse an unknown pointer without reading through it.
std::set<void*>& LiveHandles() {
  static std::set<void*> handles;
  return handles;
}

// Hex digits keep slashes and other special characters out of the file name: "A/b" gives
// "412f62.lock". A name of 100 bytes gives 200 digits, short enough for usual file systems.
std::string LockFileName(const std::string& name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  if (name.size() <= 100) {
    for (unsigned char c : name) {
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  } else {
    // Longer names shrink to a 64-bit hash, written as 16 digits with the highest first; the
    // multiplication wraps on purpose.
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
  // A valid handle comes back for a new and for an existing mutex alike; the caller tells them
  // apart by GetLastError, so an older error must not linger.
  SetLastError(ERROR_SUCCESS);
  if (name && *name) {
    std::string folder = plat::CurrentSettings().runtimeFolder + "/mutex";
    if (!plat::MakeFolders(folder)) {
      delete mutex;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    std::string file = folder + "/" + plat::LockFileName(name);
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, and with it
    // the lock.
    mutex->fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mutex->fd < 0) {
      delete mutex;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // LOCK_NB fails at once instead of waiting. The lock belongs to this particular open of the
    // file, so a second CreateMutexA in the same process finds it taken too.
    if (flock(mutex->fd, LOCK_EX | LOCK_NB) != 0) {
      // Another holder: the mutex exists and stays theirs.
      SetLastError(ERROR_ALREADY_EXISTS);
      // ReleaseMutex on this handle will then answer ERROR_NOT_OWNER.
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
  // Only the flag changes. The file lock stays until CloseHandle, so the name still counts as
  // existing after a release.
  mutex->owned = false;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  // Erasing tests and removes in one step, so closing a handle twice fails instead of deleting it
  // twice.
  if (!plat::LiveHandles().erase(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* mutex = static_cast<plat::MutexObject*>(handle);
  // Closing the descriptor gives up the lock and frees the name for the next opener; the file
  // itself stays in the folder.
  if (mutex->fd >= 0) close(mutex->fd);
  delete mutex;
  return TRUE;
}

namespace {

// Copies text into a caller's buffer of size bytes, cut to fit with its
// terminating zero; returns the length copied.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = static_cast<DWORD>(text.size());
  // One byte is kept for the zero: "ABCD" with size 4 is cut to "ABC" and returns 3, while size 5
  // takes it whole.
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
  // The size was checked above, so nothing is cut here.
  return CopyOut(path, buffer, size);
}

// The handle is the memory's own address. A request for 0 bytes takes 1, so that null can only
// mean failure.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::free(mem);
  return nullptr;
}

LPSTR lstrcpyA(LPSTR dest, LPCSTR src) {
  if (!dest || !src) return nullptr;
  // dest must have room for src and its terminating zero; nothing here checks it.
  return std::strcpy(dest, src);
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

int lstrcmpA(LPCSTR a, LPCSTR b) {
  // A null string compares as an empty one, and the result is brought to exactly -1, 0 or 1.
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

namespace {

// The name under which the build embeds a resource type.
std::string TypeName(LPCSTR type) {
  // A resource type is either a string or a small number held in the pointer itself, so this test
  // must come before any read through it.
  if (!IS_INTRESOURCE(type)) return type;
  switch (reinterpret_cast<std::uintptr_t>(type)) {
    case 2: return "BITMAP";
    // Both numbers lead to the same embedded name.
    case 3:
    case 14: return "ICON";
    case 10: return "RCDATA";
    default: return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(type));
  }
}

std::string ResourceName(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  // Number 101 becomes "#101".
  return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  const plat::ResourceEntry* entry =
      plat::FindResourceEntry(TypeName(type).c_str(), ResourceName(name).c_str());
  if (!entry) SetLastError(ERROR_RESOURCE_NOT_FOUND);
  // The handle is the address of the embedded entry, which LoadResource and SizeofResource cast
  // back; nothing is allocated.
  return reinterpret_cast<HRSRC>(const_cast<plat::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  // This is the embedded data itself, not a copy: it must not be written to or passed to
  // GlobalFree.
  return const_cast<unsigned char*>(reinterpret_cast<const plat::ResourceEntry*>(resource)->data);
}

// LoadResource already returned the address of the bytes.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) return 0;
  return static_cast<DWORD>(reinterpret_cast<const plat::ResourceEntry*>(resource)->size);
}
