// Window classes, the one window and its place on the screen, the default
// window procedure, system metrics and window device contexts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ddraw/display.h"
#include "platform/gdi/objects.h"
#include "platform/host/host.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"
#include "platform/user/internal.h"
#include "platform/user/window.h"
#include "platform/user/window_registry.h"

namespace plat {

// Built on first use, so it is ready even for code that runs during static initialisation. All
// functions here share this one state.
UserState& S() {
  static UserState state;
  return state;
}

// A null name becomes the empty string, which lets FindWindowA call this before it looks at
// className.
std::string Upper(const char* s) { return UpperCp932(s ? s : ""); }

// Finds the handle by comparing addresses and does not dereference it, so null, a destroyed window
// or a marker such as HWND_TOPMOST simply gives null. Remote entries are left out because they
// stand for windows of other processes.
HWND__* Live(HWND hwnd) {
  for (auto& w : S().windows) {
    if (w.get() == hwnd && w->alive && !w->remote) return w.get();
  }
  return nullptr;
}

// CreateWindowExA refuses a second window while one lives, so the first match is the only one.
HWND__* HostWindow() {
  for (auto& w : S().windows) {
    if (w->alive && !w->remote) return w.get();
  }
  return nullptr;
}

// Outer size of a window of that style around its client area.
RECT FrameOf(DWORD style) {
  // The result is four thicknesses, not a rectangle. Both caption bits must be set here; a style
  // with just one of them falls through to the plain frame.
  if ((style & WS_CAPTION) == WS_CAPTION) return {kFrame, kFrame + kCaptionHeight, kFrame, kFrame};
  if (style & (WS_DLGFRAME | WS_BORDER)) return {kFrame, kFrame, kFrame, kFrame};
  return {0, 0, 0, 0};
}

bool ClientAreaOnScreen(HWND hwnd, RECT& area) {
  HWND__* w = Live(hwnd);
  if (!w) return false;
  area = w->client;
  return true;
}

HWND MainWindowOfProcess() { return HostWindow(); }

// Keeps the old outer rectangle for UncoverScreen before overwriting it. The covering window has
// no frame, so client and outer area are equal and the WM_MOVE position is 0, 0.
void CoverScreen(HWND hwnd, int width, int height) {
  HWND__* w = Live(hwnd);
  if (!w) return;
  w->savedWindow = w->window;
  w->window = {0, 0, width, height};
  w->client = {0, 0, width, height};
  Send(w, WM_MOVE, 0, 0);
}

void UncoverScreen(HWND hwnd) {
  HWND__* w = Live(hwnd);
  // A saved rectangle with right and bottom both zero means that nothing was saved, so calling
  // this without a prior CoverScreen changes nothing.
  if (!w || (w->savedWindow.right == 0 && w->savedWindow.bottom == 0)) return;
  w->window = w->savedWindow;
  RECT f = FrameOf(w->style);
  w->client = {w->window.left + f.left, w->window.top + f.top, w->window.right - f.right,
               w->window.bottom - f.bottom};
  // Cleared before the message goes out, so a procedure that calls back in finds nothing left to
  // restore.
  w->savedWindow = {};
  Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(w->client.left), static_cast<unsigned>(w->client.top)));
}

}  // namespace plat

using plat::S;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  std::string upper = plat::Upper(wc->lpszClassName);
  for (auto& c : S().classes) {
    if (c.upperName == upper) return 0;  // already registered
  }
  // A menu name may be a small integer posing as a pointer. Copying that as text would read a bad
  // address, so it is stored as an empty string.
  plat::WindowClass c{upper, *wc, wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : ""};
  S().classes.push_back(c);
  // The count already includes the new class, so the first atom is 0xC001 and a success differs
  // from the 0 of a failure.
  return static_cast<ATOM>(0xC000 + S().classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID param) {
  if (!className) return nullptr;
  std::string upper = plat::Upper(className);
  const plat::WindowClass* cls = nullptr;
  for (auto& c : S().classes) {
    // No break is needed, since registration keeps the names unique. The pointer is last used
    // before the window procedure runs, which may itself register classes.
    if (c.upperName == upper) cls = &c;
  }
  // One window per program: the host has one.
  if (!cls || plat::HostWindow()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto owned = std::make_unique<HWND__>();
  HWND__* w = owned.get();
  w->className = className;
  w->proc = cls->wc.lpfnWndProc;
  w->classStyle = cls->wc.style;
  w->icon = cls->wc.hIcon;
  w->cursor = cls->wc.hCursor;
  w->caption = windowName ? windowName : "";
  w->style = style;
  w->window = {x, y, x + width, y + height};
  // The given width and height are outer sizes, and the frame is taken off inside them. A bare
  // WS_POPUP window of 640 by 480 keeps a 640 by 480 client area.
  RECT f = plat::FrameOf(style);
  w->client = {x + f.left, y + f.top, x + width - f.right, y + height - f.bottom};
  // A window smaller than its own frame gets an empty client area instead of a negative size.
  if (w->client.right < w->client.left) w->client.right = w->client.left;
  if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  // Must be in the list before the first message, because handlers call functions that look the
  // handle up. The object is on the heap, so w stays valid when the list grows.
  S().windows.push_back(std::move(owned));

  host::WindowSpec spec;
  spec.captionUtf8 = plat::Cp932ToUtf8(w->caption);
  spec.clientX = w->client.left;
  spec.clientY = w->client.top;
  spec.clientWidth = w->client.right - w->client.left;
  spec.clientHeight = w->client.bottom - w->client.top;
  spec.framed = (style & WS_CAPTION) == WS_CAPTION;
  if (!host::Current().OpenWindow(spec)) {
    // The procedure has not seen any message yet, so the entry is just marked dead and no
    // WM_DESTROY is sent.
    w->alive = false;
    return nullptr;
  }
  if (w->icon) host::Current().SetWindowIcon(w->icon->argb.data(), w->icon->width, w->icon->height);

  // Called directly because the answers decide: zero from WM_NCCREATE skips WM_CREATE and ends the
  // creation, and so does -1 from WM_CREATE.
  if (!w->proc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(param)) ||
      w->proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  // Width goes in the low half and height in the high half: 640 by 480 packs to 0x01E00280.
  plat::Send(w, WM_SIZE, 0, MAKELPARAM(static_cast<unsigned>(spec.clientWidth), static_cast<unsigned>(spec.clientHeight)));
  plat::Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(w->client.left), static_cast<unsigned>(w->client.top)));
  // Listed once creation has succeeded, so other processes do not find a window that was refused.
  plat::RegisterWindow(w->className, w->caption);
  if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  HWND__* w = plat::Live(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible;
  switch (cmdShow) {
    case SW_HIDE:
      w->visible = false;
      host::Current().SetWindowVisible(false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->visible = true;
      host::Current().SetWindowVisible(true);
      host::Current().MinimizeWindow();
      break;
    default:
      w->visible = true;
      host::Current().SetWindowVisible(true);
      break;
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) {
  // Nothing is ever invalid: the picture comes from the display device.
  return plat::Live(hwnd) ? TRUE : FALSE;
}

// The topmost setting is the part that takes effect. The stored rectangles stay as they are, so
// GetClientRect answers the same afterwards.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND__* w = plat::Live(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) host::Current().SetWindowTopmost(true);
    if (insertAfter == HWND_NOTOPMOST) host::Current().SetWindowTopmost(false);
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    // Moving or resizing the one window is not offered by the hosts.
    (void)x;
    (void)y;
    (void)cx;
    (void)cy;
  }
  return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
  HWND__* w = plat::Live(hwnd);
  if (!w) return FALSE;
  plat::Send(w, WM_DESTROY, 0, 0);
  plat::Send(w, WM_NCDESTROY, 0, 0);
  w->alive = false;
  // Emptied after the two messages, since their handlers may still post to this window. The entry
  // itself stays in the list, marked dead.
  auto& q = S().queue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
  plat::UnregisterWindow();
  host::Current().CloseWindow();
  return TRUE;
}

BOOL CloseWindow(HWND hwnd) {
  if (!plat::Live(hwnd)) return FALSE;
  host::Current().MinimizeWindow();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return plat::Live(hwnd) ? TRUE : FALSE; }

// A null argument matches any value among this process's own windows, which are searched before
// those of other processes.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::string upper = plat::Upper(className);
  for (auto& w : S().windows) {
    if (!w->alive || w->remote) continue;
    if (className && plat::Upper(w->className.c_str()) != upper) continue;
    if (windowName && w->caption != windowName) continue;
    return w.get();
  }
  int pid = plat::FindRemoteWindow(className ? className : "", windowName ? windowName : "");
  if (!pid) return nullptr;
  auto remote = std::make_unique<HWND__>();
  // This entry carries just the process id and the names searched for. The remote mark keeps Live
  // from treating it as a window that can be drawn on or messaged.
  remote->remote = true;
  remote->pid = pid;
  remote->className = className ? className : "";
  remote->caption = windowName ? windowName : "";
  HWND h = remote.get();
  S().windows.push_back(std::move(remote));
  return h;
}

BOOL SetForegroundWindow(HWND hwnd) {
  // Searches the list itself instead of using Live, because remote handles are valid here.
  for (auto& w : S().windows) {
    if (w.get() != hwnd || !w->alive) continue;
    if (w->remote) return plat::RaiseRemoteWindow(w->pid) ? TRUE : FALSE;
    host::Current().RaiseWindow();
    return TRUE;
  }
  return FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  HWND__* w = plat::Live(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  HWND__* w = plat::Live(hwnd);
  if (!w || !text || maxCount <= 0) return 0;
  // Leaves room for the terminating zero: a caption of 10 bytes with maxCount 8 copies 7 bytes and
  // returns 7.
  int n = std::min<int>(static_cast<int>(w->caption.size()), maxCount - 1);
  std::memcpy(text, w->caption.data(), static_cast<std::size_t>(n));
  text[n] = 0;
  return n;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND__* w = plat::Live(hwnd);
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        // Goes through the window procedure instead of destroying at once, so the program can ask
        // the user or refuse.
        case SC_CLOSE: plat::Send(w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: CloseWindow(hwnd); break;
        default: break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is set while Alt is held. The command is posted, so it is handled after
      // the current key message.
      if (wParam == VK_F4 && (lParam & (1 << 29)) && w) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == plat::HTCLIENT && w) {
        SetCursor(w->cursor);
        return TRUE;
      }
      return FALSE;
    default: return 0;
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return plat::DisplayWidth();
    case SM_CYSCREEN: return plat::DisplayHeight();
    case SM_CYCAPTION: return plat::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return plat::kFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return plat::kDoubleClickBox;
    default: return 0;
  }
}

HDC GetDC(HWND hwnd) {
  // Null is accepted and gives a context tied to no window; a handle that is no longer living is
  // refused.
  if (hwnd && !plat::Live(hwnd)) return nullptr;
  HDC dc = plat::NewDeviceContext();
  dc->window = hwnd;
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  // The order matters: the context must be known to be live before its fields are read. Contexts
  // of surfaces and memory contexts are not released here.
  if (!dc || !plat::IsLiveContext(dc) || dc->surface || dc->memory) return 0;
  plat::FreeDeviceContext(dc);
  return 1;
}

