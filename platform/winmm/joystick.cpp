// The joystick driver over the host's joysticks.
#include <bit>

#include "platform/host/host.h"
#include "platform/winmm/mmsystem.h"

MMRESULT joyGetPosEx(UINT joystick, JOYINFOEX* info) {
  if (!info || info->dwSize != sizeof(JOYINFOEX)) return MMSYSERR_INVALPARAM;
  if (joystick > JOYSTICKID2) return JOYERR_PARMS;
  host::JoystickReading r;
  if (!host::Current().ReadJoystick(static_cast<int>(joystick), r)) return JOYERR_UNPLUGGED;

  // The dead zone configured for these sticks is none: JOY_USEDEADZONE
  // leaves the positions as they are.
  DWORD flags = info->dwFlags;
  DWORD* axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                    &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int a = 0; a < 6; ++a) {
    if (flags & (JOY_RETURNX << a)) *axes[a] = static_cast<DWORD>(r.axes[a]);
  }
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = r.buttons;
    info->dwButtonNumber = static_cast<DWORD>(std::popcount(r.buttons));
  }
  // The hat is not read: it rests.
  if (flags & JOY_RETURNPOV) info->dwPOV = JOY_POVCENTERED;
  return JOYERR_NOERROR;
}

MMRESULT joyConfigChanged(DWORD flags) {
  if (flags != 0) return MMSYSERR_INVALPARAM;
  host::Current().RescanJoysticks();
  return JOYERR_NOERROR;
}
