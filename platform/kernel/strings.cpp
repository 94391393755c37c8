// The string helpers of the ANSI API.
#include <cstring>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"

LPSTR lstrcpyA(LPSTR dest, LPCSTR src) {
  if (!dest || !src) return nullptr;
  return std::strcpy(dest, src);
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

// A null string compares as an empty one, and the result of strcmp is reduced to -1, 0 or 1.
int lstrcmpA(LPCSTR a, LPCSTR b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// The length counts bytes, and the copy back relies on the upper-case text having at least that
// many.
DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  std::string upper = plat::UpperCp932(std::string_view(text, length));
  std::memcpy(text, upper.data(), length);
  return length;
}
