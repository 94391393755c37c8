// The window procedure and the polled input of the shell: key readings,
// waiting for a key, text entry, key counting, cursor position and
// confinement.
#include "draw/zuDraw.h"
#include "platform/user/user.h"
#include "sound/zuMidi.h"
#include "system/zuSystem.h"

int HeldKey = 0;
int PressedKey = 0;
int ScrollKey = 0;
int TextKey = 0;
int ShiftToggle = 0;
int CountedKey = 0;
int CountedKeyPresses = 0;
int TextEntryMode = 0;
int SysKeyMode = 0;
int MouseLeftDown = 0, MouseRightDown = 0;
int MouseLeftPressed = 0, MouseRightPressed = 0;
int MouseLeftDoubleClick = 0, MouseRightDoubleClick = 0;
int MouseLeftClicked = 0, MouseRightClicked = 0;
// 1 for left and 2 for right, whichever was pressed last. PressedButton uses the same codes but
// outlives the release, until WaitKey clears it.
int MouseButtonHeld = 0;
int PressedButton = 0;
int TextModeClick = 0;
int WindowLeft = 0, WindowTop = 0;
int CursorClipped = 0;
// WaitKey's progress across calls: 0 until everything is released, 1 while watching for a listed
// code, 2 while waiting for the release of WaitKeyCode.
int WaitKeyState = 0;
int WaitKeyCode = 0;

namespace {

constexpr UINT kHotKeySnapshot = 0xBF01;
constexpr UINT kHotKeyExtra = 0xBF02;

// A 16-bit screen coordinate; above 32768 it is negative.
int SignedWord(unsigned word) { return word > 32768 ? static_cast<int>(word) - 65536 : static_cast<int>(word); }

}  // namespace

namespace zuSystem {

LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      MouseX = LOWORD(static_cast<std::uintptr_t>(lParam));
      MouseY = HIWORD(static_cast<std::uintptr_t>(lParam));
      break;
    case WM_LBUTTONDOWN:
      if (TextEntryMode) {
        TextModeClick = 1;
      } else {
        MouseLeftDown = 1;
        MouseLeftPressed = 1;
        MouseLeftClicked = 1;
        MouseButtonHeld = 1;
        PressedButton = 1;
      }
      break;
    case WM_LBUTTONUP:
      MouseLeftDown = 0;
      // With left and then right pressed this holds 2, and releasing left must not clear it.
      if (MouseButtonHeld == 1) MouseButtonHeld = 0;
      TextModeClick = 0;
      break;
    // The second press of a double click comes as this message in place of WM_LBUTTONDOWN, so
    // MouseLeftDown stays 0 for it.
    case WM_LBUTTONDBLCLK:
      if (!TextEntryMode) MouseLeftDoubleClick = 1;
      return 0;
    case WM_RBUTTONDOWN:
      if (!TextEntryMode) {
        MouseRightDown = 1;
        MouseRightPressed = 1;
        MouseRightClicked = 1;
        MouseButtonHeld = 2;
        PressedButton = 2;
      }
      break;
    case WM_RBUTTONUP:
      MouseRightDown = 0;
      if (MouseButtonHeld == 2) MouseButtonHeld = 0;
      break;
    case WM_RBUTTONDBLCLK:
      if (!TextEntryMode) MouseRightDoubleClick = 1;
      if (CursorClipMode == 1) {
        if (CursorClipped == 1) {
          UnclipCursor();
        } else {
          ClipCursorToScreen();
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (TextEntryMode) {
        TextKey = static_cast<int>(wParam);
      } else {
        OnKeyDown(static_cast<int>(wParam));
      }
      break;
    // A key taken as a system key (F10, or any key while Alt is down) comes
    // back up as WM_SYSKEYUP: the release is the same.
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      int key = static_cast<int>(wParam);
      // Only the matching key is cleared: press A, then B, release A, and B still reads as held.
      if (HeldKey == key) HeldKey = 0;
      if (ScrollKey == key) ScrollKey = 0;
      if (TextKey == key) TextKey = 0;
      // Toggled and counted on release because a held key repeats its key-down message but is
      // released once.
      if (key == VK_SHIFT) ShiftToggle = !ShiftToggle;
      if (key == CountedKey) CountedKeyPresses += 1;
      break;
    }
    case WM_SYSKEYDOWN:
      // Returning here keeps the key from DefWindowProc too, so in mode 0 Alt+F4 does not close
      // the window. Mode 2 stops only Alt itself; other values let system keys through.
      if (SysKeyMode == 0 || (SysKeyMode == 2 && wParam == VK_MENU)) return 0;
      if (TextEntryMode) {
        TextKey = static_cast<int>(wParam);
      } else {
        OnKeyDown(static_cast<int>(wParam));
      }
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before the
      // comparison. Returning 0 keeps the screen saver from starting.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
      break;
    case WM_HOTKEY:
      if (!TextEntryMode) {
        if (wParam == kHotKeySnapshot) OnKeyDown(VK_SNAPSHOT);
        if (wParam == kHotKeyExtra) OnKeyDown(257);
      }
      return 0;
    case WM_MOVE:
      // The position arrives as two packed 16-bit words; a window 10 pixels left of the primary
      // screen sends 65526, which becomes -10.
      WindowLeft = SignedWord(LOWORD(static_cast<std::uintptr_t>(lParam)));
      WindowTop = SignedWord(HIWORD(static_cast<std::uintptr_t>(lParam)));
      PresentRect = {WindowLeft, WindowTop, WindowLeft + ScreenWidth, WindowTop + ScreenHeight};
      // The confinement is in screen coordinates, so it has to be renewed after a move.
      if (CursorClipMode == 1) ClipCursorToScreen();
      break;
    case WM_ACTIVATEAPP:
      if (wParam == 0) {
        SetActive(0);
        if (CursorShown == 0) {
          ShowCursor(TRUE);
          CursorShown = 1;
        }
        if (CursorClipMode == 1) UnclipCursor();
      } else {
        SetActive(1);
        // Without this the first frame after a spell in the background could count the whole
        // absence as FrameTime.
        ResetFrameTime();
        if (CursorClipMode == 1) ClipCursorToScreen();
      }
      return 0;
    case WM_SETCURSOR:
      if (FullScreenMode == 1 && MessageBoxOpen == 0) {
        SetCursor(nullptr);
        // TRUE ends the handling; DefWindowProc would put the class's arrow back.
        return TRUE;
      }
      break;
    case MM_MCINOTIFY:
      if (wParam == MCI_NOTIFY_SUCCESSFUL && MidiOpen == 1) {
        char mode[32] = {};
        mciSendStringA("status midi mode", mode, sizeof mode, nullptr);
        // Restarts only a device whose mode text begins with "st", as "stopped" does, so one that
        // is already playing again is left alone.
        if (mode[0] == 's' && mode[1] == 't') zuMidi::Restart();
      }
      break;
    case WM_CLOSE:
      if (CloseState == 0) CloseState = 1;
      // A close from the user goes 0, 1, then 2 through Quit. After a Quit that posted this
      // message the state is already 2, and only the window is left to destroy.
      if (CloseState < 2) Quit();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// While the overlay is shown the key goes to ScrollKey alone, so code reading HeldKey or
// PressedKey does not see it. Escape quits either way.
void OnKeyDown(int key) {
  if (OverlayShown == 1) {
    ScrollKey = key;
  } else {
    HeldKey = key;
    PressedKey = key;
  }
  if (key == VK_ESCAPE) Quit();
}

int NextReading(int stored, bool down) {
  int reading;
  if (down) {
    reading = stored == 0 ? 1 : 3;
  } else {
    reading = (stored == 1 || stored == 3) ? 2 : 0;
  }
  // The forced 0 becomes the stored reading, so a key held throughout reads as newly pressed, 1,
  // when the block ends.
  if (TransitionStep != 0 || OverlayShown == 1 || TextEntryMode == 1) reading = 0;
  return reading;
}

void GetKey(int key, int* reading) {
  *reading = NextReading(*reading, (GetKeyState(key) & 0x80) != 0);
}

// Polled rather than blocking: returns 0 until a code from the zero-terminated list has been
// pressed and released, then that code once. With {13, 1}, pressing Enter moves the state to 2,
// and the call after its release returns 13. Codes 1 and 2 mean the mouse buttons.
int WaitKey(const int* codes) {
  if (WaitKeyState == 0 && HeldKey == 0 && MouseButtonHeld == 0) WaitKeyState = 1;
  if (WaitKeyState == 1) {
    for (const int* c = codes; *c != 0; ++c) {
      WaitKeyCode = *c;
      if (PressedKey == *c || PressedButton == *c) {
        WaitKeyState = 2;
        break;
      }
    }
  }
  if (WaitKeyState == 2) {
    int c = WaitKeyCode;
    bool button = c == 1 || c == 2;
    // Another key or button of the same kind pressed meanwhile sends the wait back to its start
    // while it is held.
    if (button ? PressedButton != c : PressedKey != c) WaitKeyState = 0;
    if (button ? MouseButtonHeld == 0 : HeldKey == 0) {
      WaitKeyState = 0;
      // Cleared so that this press cannot also answer the next wait.
      PressedKey = 0;
      PressedButton = 0;
      return c;
    }
  }
  return 0;
}

void BeginTextEntry() { TextEntryMode = 1; }

void EndTextEntry() {
  TextEntryMode = 0;
  HeldKey = 0;
}

void SetSysKeyMode(int mode) { SysKeyMode = mode; }

void CountKey(int key) {
  CountedKey = key;
  CountedKeyPresses = 0;
}

int GetKeyCount() { return CountedKeyPresses; }

// WM_MOVE reports the client area's corner, so x and y count from there, like MouseX and MouseY.
void SetMousePos(int x, int y) { SetCursorPos(x + WindowLeft, y + WindowTop); }

BOOL ClipCursorRect(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  CursorClipped = 1;
  return ClipCursor(&r);
}

void ClipCursorToScreen() {
  if (FullScreenMode == 1) {
    ClipCursorRect(0, 0, ScreenWidth, ScreenHeight);
  } else {
    ClipCursorRect(WindowLeft, WindowTop, WindowLeft + ScreenWidth, WindowTop + ScreenHeight);
  }
}

BOOL UnclipCursor() {
  CursorClipped = 0;
  return ClipCursor(nullptr);
}

int IsCursorClipped() { return CursorClipped; }

}  // namespace zuSystem
