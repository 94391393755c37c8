// The multimedia timer.
#include "platform/host/host.h"
#include "platform/winmm/mmsystem.h"

DWORD timeGetTime() { return host::Current().Milliseconds(); }
