/*
 * Derives the time afresh from one frame counter, so rounding never builds up: 1016, 1033, 1050
 * after three frames.
 */
#include "platform/fixed_clock.h"

#include <cstdlib>

namespace plat {

namespace {
std::uint64_t Frames = 0;
}

bool FixedClockOn() {
  static const bool on = std::getenv("ZU_FIXED_CLOCK") != nullptr;
  return on;
}

std::uint32_t FixedClockMilliseconds() { return static_cast<std::uint32_t>(1000 + Frames * 1000 / 60); }

void FixedClockFrame() { ++Frames; }

}  // namespace plat
