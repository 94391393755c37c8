// What the browser build's C library lacks: the memory figures, as the
// program's own memory sees them (its limit and what it has not taken yet).
#include <emscripten/heap.h>
#include <sys/sysinfo.h>

#include <cstring>

extern "C" int sysinfo(struct sysinfo* info) {
  std::memset(info, 0, sizeof *info);
  std::size_t limit = emscripten_get_heap_max();
  std::size_t used = emscripten_get_heap_size();
  info->totalram = limit;
  info->freeram = limit > used ? limit - used : 0;
  info->mem_unit = 1;
  return 0;
}
