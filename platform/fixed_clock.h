// The fixed clock: with ZU_FIXED_CLOCK set in the environment at start, the
// millisecond timer stands still within a frame and moves exactly 1/60 s
// from one frame to the next (16 or 17 ms, in step with the frame count),
// and the vertical-blank wait returns at once. A frame ends each time the
// program finds its message queue empty. Runs are then the same frame for
// frame on every build and machine, which is how pictures of the Linux and
// the Windows build are compared. Shared by both builds.
#pragma once

#include <cstdint>

namespace plat {

// Whether the clock is fixed; the environment is read once, at the first call.
bool FixedClockOn();
// The fixed clock's milliseconds: 1000 at start, then frames * 1000 / 60 on top.
std::uint32_t FixedClockMilliseconds();
// One frame has passed.
void FixedClockFrame();

}  // namespace plat
