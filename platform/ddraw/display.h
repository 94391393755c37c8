// The display as the platform layer sees it: the desktop, or the full-screen
// mode the display device has set.
#pragma once

#include "platform/pixels/pixels.h"

namespace plat {

int DisplayBits();
int DisplayWidth();
int DisplayHeight();
// Pixel layout of surfaces made now: the display's depth (16 bits as 5-6-5
// or 5-5-5 as the host says).
PixelLayout DisplayLayout();

}  // namespace plat
