// Multimedia services: the millisecond timer.
#pragma once

#include "platform/win_types.h"

// Milliseconds since the system (here: the host) started, wrapping at 2^32.
DWORD timeGetTime();
