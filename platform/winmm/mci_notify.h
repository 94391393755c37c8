// MM_MCINOTIFY on its way to a window. A play ends on the audio thread,
// which never calls into the window system: the notification waits here
// until the main thread next looks at its message queue, and is posted then.
#pragma once

#include "platform/win_types.h"

namespace plat {

// From any thread; a null window takes nothing.
void QueueMciNotify(HWND window, WPARAM flag, DWORD device);
// On the main thread: posts what is waiting, in the order it came.
void DeliverMciNotifications();

}  // namespace plat
