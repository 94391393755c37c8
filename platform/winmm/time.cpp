// The multimedia timer.
#include "platform/fixed_clock.h"
#include "platform/host/host.h"
#include "platform/winmm/mmsystem.h"

// Takes milliseconds from the fixed clock while it is on, otherwise from the host.
DWORD timeGetTime() {
  return plat::FixedClockOn() ? plat::FixedClockMilliseconds() : host::Current().Milliseconds();
}
