#include "draw/effect_pixels.h"

namespace zuDraw {

namespace {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // this runs before main
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace

bool EffectsUseAvx2 = ProcessorHasAvx2();

}  // namespace zuDraw
