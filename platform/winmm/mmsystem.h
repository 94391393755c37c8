// Multimedia services: the millisecond timer.
#pragma once

#include "platform/win_types.h"

// Milliseconds since the system (here: the host) started, wrapping at 2^32.
DWORD timeGetTime();

// Joysticks: the first two the host lists, numbers 0 and 1.
using MMRESULT = UINT;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;  // no record, or one of the wrong size
constexpr MMRESULT JOYERR_PARMS = 165;        // no such joystick number
constexpr MMRESULT JOYERR_UNPLUGGED = 167;    // nothing plugged in at that number

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

constexpr DWORD JOY_RETURNX = 0x1;
constexpr DWORD JOY_RETURNY = 0x2;
constexpr DWORD JOY_RETURNZ = 0x4;
constexpr DWORD JOY_RETURNR = 0x8;
constexpr DWORD JOY_RETURNU = 0x10;
constexpr DWORD JOY_RETURNV = 0x20;
constexpr DWORD JOY_RETURNPOV = 0x40;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
constexpr DWORD JOY_USEDEADZONE = 0x800;
constexpr DWORD JOY_RETURNALL = JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR |
                                JOY_RETURNU | JOY_RETURNV | JOY_RETURNPOV | JOY_RETURNBUTTONS;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

// Axes read 0..65535 with the centre at 32767; buttons 1 to 32 are bits 0
// to 31. Only what the flags ask for is written.
MMRESULT joyGetPosEx(UINT joystick, JOYINFOEX* info);
// Has the driver take up the joysticks as they are plugged in now (flags 0).
MMRESULT joyConfigChanged(DWORD flags);

// Error codes of MCI command strings.
constexpr DWORD MCIERR_BASE = 256;
constexpr DWORD MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;     // 259
constexpr DWORD MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;     // 261
constexpr DWORD MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;      // 263: not open, or no such device
constexpr DWORD MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;            // 264
constexpr DWORD MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;              // 265
constexpr DWORD MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;  // 267
constexpr DWORD MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 12;          // 268: the answer does not fit
constexpr DWORD MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13; // 269
constexpr DWORD MCIERR_BAD_INTEGER = MCIERR_BASE + 14;             // 270
constexpr DWORD MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;       // 273
constexpr DWORD MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;          // 275
constexpr DWORD MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;          // 279
constexpr DWORD MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;     // 281
constexpr DWORD MCIERR_OUTOFRANGE = MCIERR_BASE + 26;              // 282
constexpr DWORD MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;    // 284
constexpr DWORD MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;         // 289
constexpr DWORD MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;     // 292
constexpr DWORD MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;        // 294
constexpr DWORD MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;         // 295
constexpr DWORD MCIERR_INVALID_FILE = MCIERR_BASE + 40;            // 296: not a file the device plays
constexpr DWORD MCIERR_FILE_READ = MCIERR_BASE + 92;               // 348
