// Global memory blocks.
#include <cstdlib>

#include "platform/kernel/kernel.h"

// Serves global memory blocks from the C heap; zero-byte requests get one byte, so null means
// failure.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::free(mem);
  return nullptr;
}
