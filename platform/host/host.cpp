/*
 * Keeps the one host pointer; SetCurrent must come before Current, which aborts when none is set.
 */
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {
Host* current = nullptr;
}

Host& Current() {
  if (!current) {
    std::fputs("platform: no host is set\n", stderr);
    std::abort();
  }
  return *current;
}

bool HasCurrent() { return current != nullptr; }

void SetCurrent(Host* h) { current = h; }

}  // namespace host
