// Entry: the window, the message loop and the frame.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "draw/zuDraw.h"
#include "platform/gdi/gdi.h"
#include "platform/winmm/mmsystem.h"
#include "system/zuSystem.h"

namespace {

// One frame: timing, mouse movement, the scene or the running closing
// transition, scene bookkeeping, blink, one-frame flags, the cursor rule.
void RunFrame() {
  // The subtraction wraps modulo 2^32, so a timeGetTime that passes its top between two frames
  // still gives the true gap: from 0xFFFFFFF0 to 0x10 is 32 ms, or 0.032 s.
  FrameTime = static_cast<float>(static_cast<DWORD>(timeGetTime() - LastFrameTick)) / 1000.0f;
  LastFrameTick = timeGetTime();

  MouseMoveX = MouseX - PrevMouseX;
  MouseMoveY = MouseY - PrevMouseY;

  // A scene made current before the first frame gets SceneChanged as 1 here; the comparison
  // further down runs after the scene's frame, too late for it.
  if (PreviousScene == 0 && CurrentScene != 0) {
    SceneChanged = 1;
    PreviousScene = CurrentScene;
  }

  if (!ScenePaused) {
    if (TransitionDirection == 1) {
      zuDraw::Present();
      // Tested again because Present can end the transition; only then does the next scene take
      // over, and its own frame first runs on the next pass.
      if (TransitionDirection == 0) CurrentScene = NextScene;
    } else {
      SceneTick = timeGetTime();
      GameSceneFrame(CurrentScene);
    }
  }

  if (CurrentScene == PreviousScene) {
    SceneChanged = 0;
  } else {
    // Set after the scene's frame, so the flag reaches the new scene: after a change from 2 to 5,
    // scene 5 starts with SceneChanged at 1.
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

  // WindowProc sets these between frames and they last for one pass, even one in which a pause or
  // transition kept the scene from reading them.
  MouseLeftPressed = 0;
  MouseRightPressed = 0;
  MouseLeftDoubleClick = 0;
  MouseRightDoubleClick = 0;

  if (FullScreenMode == 0 && MessageBoxOpen == 0) {
    POINT p;
    GetCursorPos(&p);
    bool inside = WindowLeft <= p.x && p.x < WindowLeft + ClientWidth && WindowTop <= p.y &&
                  p.y < WindowTop + ClientHeight;
    // ShowCursor keeps a counter, so CursorShown limits it to one call per crossing of the client
    // area's edge.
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
  // InitGlobals clears InstanceMutex, so it has to run before this guard stores the handle.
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
  wc.lpszMenuName = kWindowClassName;
  wc.lpszClassName = kWindowClassName;
  RegisterClassA(&wc);

  // Bit 0x1 keeps the window from being made topmost, 0x2 runs frames while the program is
  // inactive and 0x4 starts it hidden; 3 sets the first two.
  WindowFlags = 3;
  FullScreenMode = 0;
  ClientWidth = 800;
  ClientHeight = 600;
  CursorClipMode = 0;

  if (FullScreenMode == 1) {
    MainWindow = CreateWindowExA(0, kWindowClassName, caption, WS_POPUP | WS_SYSMENU, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 nullptr, nullptr, instance, nullptr);
  } else {
    int w = ClientWidth + GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) +
            GetSystemMetrics(SM_CXDLGFRAME);
    int h = ClientHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) +
            GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYDLGFRAME);
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    MainWindow = CreateWindowExA(0, kWindowClassName, caption, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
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
  // Keeps the time spent in GameInit out of the first FrameTime.
  zuSystem::ResetFrameTime();

  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      // Going back to the queue first means a frame runs only once no message is waiting.
      continue;
    }
    if (AppActive == 1 || (WindowFlags & 0x2)) {
      RunFrame();
    } else {
      WaitMessage();
    }
  }
}
