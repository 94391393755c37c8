// The real Windows API, with the Windows build's own forms.
#pragma once
#include "platform/windows/win32.h"
