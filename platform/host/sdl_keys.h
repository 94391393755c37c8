// SDL's physical key positions as the keys a PC keyboard reports under
// Windows: virtual-key code, set-1 scan code and the extended-key flag.
// The mapping is by position with the US layout, so a key means the same
// to the program whatever layout the desktop uses.
#pragma once

#include <SDL_scancode.h>

namespace host {

struct PcKey {
  int vk = 0;  // 0: a key the program never sees
  int scanCode = 0;
  bool extended = false;
};

// The numeric keypad's digits and point give the navigation keys while
// Num Lock is off, as they do under Windows.
PcKey PcKeyFromScancode(SDL_Scancode scancode, bool numLock);

}  // namespace host
