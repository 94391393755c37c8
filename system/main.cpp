// Entry, single-instance guard, the window, the message loop and the frame,
// and the orderly shutdown.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "draw/zuDraw.h"
#include "game/block.h"
#include "platform/gdi/gdi.h"
#include "platform/winmm/mmsystem.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

const char AppCaption[49] = "もくもくばこ（まだ切替が出来てねぇよバカヤロウ）";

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
int CloseState = 0;
int ShutdownDone = 0;
HANDLE InstanceMutex = nullptr;
char CommandLine[256] = {};
double TwoPi = 2.0 * 3.14159265358979323846;

namespace {

const char kClassName[] = "DEFAULT";

// One frame: timing, mouse movement, the scene or the running closing
// transition, scene bookkeeping, blink, one-frame flags, the cursor rule.
void RunFrame() {
  FrameTime = static_cast<float>(static_cast<DWORD>(timeGetTime() - LastFrameTick)) / 1000.0f;
  LastFrameTick = timeGetTime();

  MouseMoveX = MouseX - PrevMouseX;
  MouseMoveY = MouseY - PrevMouseY;

  if (PreviousScene == 0 && CurrentScene != 0) {
    SceneChanged = 1;
    PreviousScene = CurrentScene;
  }

  if (!ScenePaused) {
    if (TransitionDirection == 1) {
      zuDraw::Present();
      if (TransitionDirection == 0) CurrentScene = NextScene;
    } else {
      SceneTick = timeGetTime();
      switch (CurrentScene) {
        case 1: BlockSceneFrame(); break;
        default: break;
      }
    }
  }

  if (CurrentScene == PreviousScene) {
    SceneChanged = 0;
  } else {
    SceneChanged = 1;
    if (WipeState == 1 || WipeState == 2) {
      ClipRect = SavedClipRect;
      WipeState = 0;
    }
    PreviousScene = CurrentScene;
  }

  if (timeGetTime() >= BlinkTick) {
    BlinkOn = !BlinkOn;
    BlinkTick = timeGetTime() + (BlinkOn ? 1000 : 200);
  }

  PrevMouseX = MouseX;
  PrevMouseY = MouseY;

  MouseLeftPressed = 0;
  MouseRightPressed = 0;
  MouseLeftDoubleClick = 0;
  MouseRightDoubleClick = 0;

  if (FullScreenMode == 0 && MessageBoxOpen == 0) {
    POINT p;
    GetCursorPos(&p);
    bool inside = WindowLeft <= p.x && p.x < WindowLeft + ClientWidth && WindowTop <= p.y &&
                  p.y < WindowTop + ClientHeight;
    if (!inside && CursorShown == 0) {
      ShowCursor(TRUE);
      CursorShown = 1;
    } else if (inside && CursorShown == 1) {
      ShowCursor(FALSE);
      CursorShown = 0;
    }
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  char caption[49];
  std::memcpy(caption, AppCaption, sizeof caption);

  zuSystem::InitGlobals();
  if (!zuSystem::CheckSingleInstance(caption)) return 0;
  zuSystem::CopyText(CommandLine, sizeof CommandLine, commandLine ? commandLine : "");

  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = zuSystem::WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "MAIN");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = kClassName;
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);

  WindowFlags = 3;
  FullScreenMode = 0;
  ClientWidth = 800;
  ClientHeight = 600;
  CursorClipMode = 0;

  if (FullScreenMode == 1) {
    MainWindow = CreateWindowExA(0, kClassName, caption, WS_POPUP | WS_SYSMENU, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 nullptr, nullptr, instance, nullptr);
  } else {
    int w = ClientWidth + GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) +
            GetSystemMetrics(SM_CXDLGFRAME);
    int h = ClientHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) +
            GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYDLGFRAME);
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    MainWindow = CreateWindowExA(0, kClassName, caption, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 x, y, w, h, nullptr, nullptr, instance, nullptr);
  }
  if (!MainWindow) return 0;

  ShowWindow(MainWindow, (WindowFlags & 0x4) ? SW_HIDE : showCommand);
  UpdateWindow(MainWindow);
  if (FullScreenMode == 0) {
    HWND after = (WindowFlags & 0x1) ? MainWindow : HWND_TOPMOST;
    SetWindowPos(MainWindow, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  AppInstance = instance;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  zuSystem::EnableIME(0);
  GameInit();
  zuSystem::ResetFrameTime();

  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    if (AppActive == 1 || (WindowFlags & 0x2)) {
      RunFrame();
    } else {
      WaitMessage();
    }
  }
}

namespace zuSystem {

void InitGlobals() {
  MainWindow = nullptr;
  WindowFlags = 0;
  FullScreenMode = 1;
  CursorClipMode = 0;
  AppActive = 0;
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

int CheckSingleInstance(const char* caption) {
  char name[128];
  zuSystem::CopyText(name, sizeof name, caption);
  std::strncat(name, ":ZuMutex", sizeof name - std::strlen(name) - 1);
  InstanceMutex = CreateMutexA(nullptr, TRUE, name);
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND other = FindWindowA(kClassName, caption);
    SetForegroundWindow(other);
    return 0;
  }
  return 1;
}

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
  if (CloseState == 0) PostMessageA(MainWindow, WM_CLOSE, 0, 0);
  CloseState = 2;
  return 1;
}

int IsError() { return ErrorFlag; }

int QuitOnError() {
  if (ErrorFlag) Quit();
  return ErrorFlag;
}

void EnableIME(int flag) { WINNLSEnableIME(nullptr, flag); }

void SetActive(int flag) { AppActive = flag; }

char* GetCommandLine() { return CommandLine; }

}  // namespace zuSystem
