// What the display device needs to know of the window. Internal to the
// platform layer.
#pragma once

#include "platform/win_types.h"

namespace plat {

// The window's client area in screen coordinates; false when hwnd is no
// living window of this process.
bool ClientAreaOnScreen(HWND hwnd, RECT& area);

// The first living window of this process, or null.
HWND MainWindowOfProcess();

// Puts the window over the whole screen (full-screen display) or back to
// where it was.
void CoverScreen(HWND hwnd, int width, int height);
void UncoverScreen(HWND hwnd);

}  // namespace plat
