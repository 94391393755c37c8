// The shell's state, the single-instance guard and the orderly shutdown.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "draw/zuDraw.h"
#include "platform/gdi/gdi.h"
#include "platform/winmm/mmsystem.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

HWND MainWindow = nullptr;
HINSTANCE AppInstance = nullptr;
DWORD WindowFlags = 0;
int FullScreenMode = 0;
int ClientWidth = 0;
int ClientHeight = 0;
int CursorClipMode = 0;
int AppActive = 0;
int CursorShown = 0;
int MessageBoxOpen = 0;
float FrameTime = 0;
DWORD LastFrameTick = 0;
int CurrentScene = 0;
int PreviousScene = 0;
int NextScene = 0;
int SceneChanged = 0;
int ScenePaused = 0;
DWORD SceneTick = 0;
int BlinkOn = 0;
DWORD BlinkTick = 0;
int MouseX = 0, MouseY = 0;
int MouseMoveX = 0, MouseMoveY = 0;
int PrevMouseX = 0, PrevMouseY = 0;
int ErrorFlag = 0;
// 0 while running, 1 once WM_CLOSE has arrived, 2 once Quit has run.
int CloseState = 0;
int ShutdownDone = 0;
HANDLE InstanceMutex = nullptr;
char CommandLine[256] = {};
double TwoPi = 2.0 * 3.14159265358979323846;

namespace zuSystem {

void InitGlobals() {
  MainWindow = nullptr;
  WindowFlags = 0;
  FullScreenMode = 1;
  CursorClipMode = 0;
  AppActive = 0;
  // Has to match the system's own cursor counter, which starts with the cursor visible, because
  // ShowCursor is called only when this value is to change.
  CursorShown = 1;
  MessageBoxOpen = 0;
  FrameTime = 0;
  LastFrameTick = timeGetTime();
  CurrentScene = 0;
  PreviousScene = 0;
  NextScene = 0;
  SceneChanged = 0;
  ScenePaused = 0;
  BlinkOn = 1;
  BlinkTick = timeGetTime() + 1000;
  MouseX = MouseY = 0;
  MouseMoveX = MouseMoveY = 0;
  PrevMouseX = PrevMouseY = 0;
  CloseState = 0;
  InstanceMutex = nullptr;

  HeldKey = PressedKey = ScrollKey = TextKey = 0;
  ShiftToggle = 0;
  CountedKey = CountedKeyPresses = 0;
  MouseLeftDown = MouseRightDown = 0;
  MouseLeftClicked = MouseRightClicked = 0;
  MouseLeftPressed = MouseRightPressed = 0;
  MouseLeftDoubleClick = MouseRightDoubleClick = 0;
  MouseButtonHeld = 0;
  PressedButton = 0;
  TextModeClick = 0;
}

// Returns 0 when another copy holds the name, after asking for its window to come forward. A
// caption of 48 bytes makes a name of 48 + 8 + 1 = 57 bytes, within the 128.
int CheckSingleInstance(const char* caption) {
  char name[128];
  zuSystem::CopyText(name, sizeof name, caption);
  std::strncat(name, ":ZuMutex", sizeof name - std::strlen(name) - 1);
  InstanceMutex = CreateMutexA(nullptr, TRUE, name);
  // Read straight after CreateMutexA, which still returns a handle when the name exists; another
  // call in between could replace the error code.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND other = FindWindowA(kWindowClassName, caption);
    SetForegroundWindow(other);
    return 0;
  }
  return 1;
}

// Does its releases once however often it is called: Escape, WM_CLOSE and QuitOnError can each
// lead here.
int Quit() {
  if (ShutdownDone) return 1;
  ShutdownDone = 1;
  UnclipCursor();
  zuFont::ReleaseFontBuffer();
  zuSound::ReleaseDevice();
  zuDraw::ReleaseScreen();
  if (InstanceMutex) {
    ReleaseMutex(InstanceMutex);
    // Closing it too lets a new copy start while this one winds down.
    CloseHandle(InstanceMutex);
    InstanceMutex = nullptr;
  }
  // A quit begun inside the program still needs the window destroyed, so it posts WM_CLOSE. When
  // the WM_CLOSE handler is the caller, CloseState is already 1 and nothing is posted.
  if (CloseState == 0) PostMessageA(MainWindow, WM_CLOSE, 0, 0);
  CloseState = 2;
  return 1;
}

int IsError() { return ErrorFlag; }

int QuitOnError() {
  // Quit returns to its caller, so whoever calls this has to stop on a non-zero result.
  if (ErrorFlag) Quit();
  return ErrorFlag;
}

void EnableIME(int flag) { WINNLSEnableIME(nullptr, flag); }

void SetActive(int flag) { AppActive = flag; }

char* GetCommandLine() { return CommandLine; }

}  // namespace zuSystem
