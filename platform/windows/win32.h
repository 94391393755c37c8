// The framework's Windows calls on Windows itself: the real API, what the
// SDK leaves out, and the calls whose text is code page 932 routed through
// the wide functions (wide.h). The Windows build puts include/ before the
// source tree, so the platform headers the framework names lead here.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <ddraw.h>
#include <dsound.h>
#include <winnls32.h>

#include <cstdio>

// Exported by winmm, declared only in the driver kit.
extern "C" MMRESULT WINAPI joyConfigChanged(DWORD flags);

// The framework opens its files through this; a code page 932 path.
std::FILE* OpenStream(const char* path, const char* mode);

#include "platform/windows/wide.h"

namespace zuwin {
// The display device with its vertical-blank wait kept to the refresh rate
// (display.cpp), and the timer that the fixed clock can stand in for.
HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* device, IUnknown* outer);
DWORD TimeGetTime();
}  // namespace zuwin

#ifndef ZU_WIDE_DEFINITIONS
#define DirectDrawCreate zuwin::DirectDrawCreate
#define timeGetTime zuwin::TimeGetTime
#endif
