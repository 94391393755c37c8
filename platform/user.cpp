// Window classes, the one window, the message queue, key and mouse state,
// the cursor and message boxes, over the host.
#include "platform/user.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/display.h"
#include "platform/gdi_objects.h"
#include "platform/host/host.h"
#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_registry.h"
#include "platform/bmp_decode.h"

// Pixels are 0xAARRGGBB, width * height of them without row padding. IconFromResource fills these
// and its table owns them.
struct HICON__ {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// A cursor is told apart by its address; a null handle means no cursor and hides the pointer.
struct HCURSOR__ {
  int id = 0;
};

// One record serves both the program's own window and windows of other processes. A remote record
// has only className, caption and pid filled in, so code that needs proc or the rectangles must
// get its window through Live or HostWindow, which skip remote ones.
struct HWND__ {
  std::string className;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  std::string caption;
  DWORD style = 0;
  RECT window{};
  RECT client{};  // screen coordinates
  // The outer rectangle from before CoverScreen; all zero while nothing is saved.
  RECT savedWindow{};
  bool alive = true;
  bool visible = false;
  bool remote = false;  // another process's window, found by FindWindowA
  int pid = 0;
};

namespace plat {

namespace {

constexpr int kCaptionHeight = 19;
// FrameOf and GetSystemMetrics share these sizes, so a program that adds the reported metrics to
// its client size gets that client size back from CreateWindowExA.
constexpr int kFrame = 3;  // dialog frame of a captioned, fixed-size window
constexpr DWORD kDoubleClickTime = 500;
constexpr int kDoubleClickBox = 4;
constexpr int HTCLIENT = 1;

// wc is a plain copy of the caller's structure, so its string pointers still point at the caller's
// memory. The class name, upper-cased, and a textual menu name are therefore kept here as strings
// of their own.
struct WindowClass {
  std::string upperName;
  WNDCLASSA wc;
  std::string menuName;
};

// One static object, so each load of the arrow gives the same handle.
HCURSOR ArrowCursor() {
  static HCURSOR__ arrow{32512};
  return &arrow;
}

// All mutable window state of the process. Input moves through it in two stages: Translate updates
// asyncKeys when the host reports an event, and PeekMessageA updates keys only when the matching
// message is taken out. In both key tables 0x80 means held down and 0x01 flips with each new
// press.
struct State {
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<HWND__>> windows;  // never freed: handles stay safe to test
  std::deque<MSG> queue;
  // WM_QUIT is this flag and not a queue entry, so it is delivered after everything queued and
  // outlasts the purge in DestroyWindow.
  bool quitPosted = false;
  int quitCode = 0;
  BYTE keys[256] = {};       // as of the last message taken from the queue
  BYTE asyncKeys[256] = {};  // as of the last input the host reported
  int cursorCount = 0;       // ShowCursor's display counter
  HCURSOR cursor = ArrowCursor();  // the shape set with SetCursor
  // The visibility last told to the host, so that UpdateHostCursor calls it only on a change.
  bool cursorShownOnHost = true;
  POINT cursorPos{0, 0};
  bool imeEnabled = true;
  // Double clicks.
  UINT lastDownMessage = 0;
  DWORD lastDownTime = 0;
  POINT lastDownPos{0, 0};
};

State& S() {
  static State state;
  return state;
}

std::string Upper(const char* s) { return UpperCp932(s ? s : ""); }

// Compares addresses before looking inside, so a stale or invented handle just gives null.
// Destroyed windows and those of other processes also give null.
HWND__* Live(HWND hwnd) {
  for (auto& w : S().windows) {
    if (w.get() == hwnd && w->alive && !w->remote) return w.get();
  }
  return nullptr;
}

// There is at most one such window, because CreateWindowExA refuses a second while one is alive.
HWND__* HostWindow() {
  for (auto& w : S().windows) {
    if (w->alive && !w->remote) return w.get();
  }
  return nullptr;
}

// Two conditions must both hold: the counter is not negative and a shape is set.
// SetCursor(nullptr) thus hides the pointer even at a counter of 0 or more.
void UpdateHostCursor() {
  bool visible = S().cursorCount >= 0 && S().cursor != nullptr;
  if (visible != S().cursorShownOnHost) {
    S().cursorShownOnHost = visible;
    host::Current().SetCursorVisible(visible);
  }
}

void SetKey(BYTE* keys, int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  if (down) {
    // Auto-repeat sends further presses while the key is down; testing the down bit first keeps
    // them from flipping the toggle, which would make Caps Lock flicker.
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // toggle on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The generic key from a side-specific pair follows either side.
void SetKeyWithSides(BYTE* keys, int vk, int scanCode, bool extended, bool down) {
  int side = 0;
  // Both Shift keys arrive as VK_SHIFT without an extended flag, so only the scan code tells them
  // apart; Control and Alt use the flag.
  if (vk == VK_SHIFT) side = scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
  if (vk == VK_CONTROL) side = extended ? VK_RCONTROL : VK_LCONTROL;
  if (vk == VK_MENU) side = extended ? VK_RMENU : VK_LMENU;
  if (side) {
    SetKey(keys, side, down);
    int other = (side == VK_LSHIFT)     ? VK_RSHIFT
                : (side == VK_RSHIFT)   ? VK_LSHIFT
                : (side == VK_LCONTROL) ? VK_RCONTROL
                : (side == VK_RCONTROL) ? VK_LCONTROL
                : (side == VK_LMENU)    ? VK_RMENU
                                        : VK_LMENU;
    // With both Shift keys held, releasing the left one clears VK_LSHIFT but leaves VK_SHIFT down
    // until the right one is released too.
    bool eitherDown = down || (keys[other] & 0x80);
    SetKey(keys, vk, eitherDown);
  } else {
    SetKey(keys, vk, down);
  }
}

// Applies a message's effect on the key state as it leaves the queue.
void ApplyKeyState(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      // Undoes the packing in Translate: the scan code is in bits 16 to 23 and the extended flag
      // in bit 24.
      int scan = static_cast<int>((m.lParam >> 16) & 0xFF);
      bool ext = (m.lParam >> 24) & 1;
      SetKeyWithSides(S().keys, static_cast<int>(m.wParam), scan, ext, down);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetKey(S().keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKey(S().keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetKey(S().keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKey(S().keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: SetKey(S().keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKey(S().keys, VK_MBUTTON, false); break;
    default: break;
  }
}

// Indexes the table unchecked, so vk must be 0 to 255; callers pass constants or a masked value.
bool AsyncDown(int vk) { return (S().asyncKeys[vk] & 0x80) != 0; }

// Reads the async table because messages are built when input arrives, while the other table still
// lags behind the queue.
WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (AsyncDown(VK_LBUTTON)) f |= MK_LBUTTON;
  if (AsyncDown(VK_RBUTTON)) f |= MK_RBUTTON;
  if (AsyncDown(VK_MBUTTON)) f |= MK_MBUTTON;
  if (AsyncDown(VK_SHIFT)) f |= MK_SHIFT;
  if (AsyncDown(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Time and cursor position are stamped now, not when the message is read. Callers that handle
// mouse input must update cursorPos first.
void Post(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = timeGetTime();
  m.pt = S().cursorPos;
  S().queue.push_back(m);
}

// Calls the window procedure at once, bypassing the queue. A null window gives 0, so callers can
// pass the result of Live unchecked.
LRESULT Send(HWND__* w, UINT message, WPARAM wp, LPARAM lp) {
  if (!w || !w->proc) return 0;
  return w->proc(w, message, wp, lp);
}

// Turns one host event into messages, as the window system would.
void Translate(const host::Event& e) {
  HWND__* w = HostWindow();
  switch (e.type) {
    case host::EventType::KeyDown:
    case host::EventType::KeyUp: {
      bool down = e.type == host::EventType::KeyDown;
      // The mask keeps the index inside the 256-entry table.
      int vk = e.vk & 0xFF;
      // Must be read before the table is updated, or every press would look like a repeat.
      bool wasDown = AsyncDown(vk);
      SetKeyWithSides(S().asyncKeys, vk, e.scanCode, e.extended, down);
      bool alt = AsyncDown(VK_MENU);
      bool ctrl = AsyncDown(VK_CONTROL);
      // Alt combinations and F10 are system keys; with Control held they are
      // ordinary ones.
      bool system = !ctrl && (alt || vk == VK_MENU || vk == VK_F10);
      // First press of a key with scan code 0x1E gives 0x001E0001: repeat count 1 and the scan
      // code. Its release adds bits 30 and 31 and gives 0xC01E0001.
      DWORD l = 1u | (static_cast<DWORD>(e.scanCode & 0xFF) << 16) |
                (e.extended ? (1u << 24) : 0u);
      // Bit 29 says Alt was held during the key; DefWindowProcA tests it to recognise Alt+F4.
      if (alt && vk != VK_MENU) l |= 1u << 29;
      // Bit 30 is the previous state of the key, which for a release is down by definition.
      if (down ? (wasDown || e.repeat) : true) l |= 1u << 30;
      if (!down) l |= 1u << 31;
      UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      // Without a window the message is dropped, but the async key state has already been brought
      // up to date.
      if (w) Post(w, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(l));
      break;
    }
    case host::EventType::MouseMove:
      if (!w) break;
      // Events carry client coordinates while cursorPos is in screen coordinates; lParam keeps the
      // client ones.
      S().cursorPos = {w->client.left + e.x, w->client.top + e.y};
      Post(w, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(static_cast<unsigned>(e.x), static_cast<unsigned>(e.y)));
      break;
    case host::EventType::ButtonDown:
    case host::EventType::ButtonUp: {
      if (!w) break;
      bool down = e.type == host::EventType::ButtonDown;
      int vk = e.button == host::MouseButton::Left    ? VK_LBUTTON
               : e.button == host::MouseButton::Right ? VK_RBUTTON
                                                      : VK_MBUTTON;
      UINT base = e.button == host::MouseButton::Left    ? WM_LBUTTONDOWN
                  : e.button == host::MouseButton::Right ? WM_RBUTTONDOWN
                                                         : WM_MBUTTONDOWN;
      // Done before Post so that MouseKeyFlags includes the button on its press and leaves it out
      // on its release.
      SetKey(S().asyncKeys, vk, down);
      S().cursorPos = {w->client.left + e.x, w->client.top + e.y};
      LPARAM l = MAKELPARAM(static_cast<unsigned>(e.x), static_cast<unsigned>(e.y));
      DWORD now = timeGetTime();
      // The three messages of a button are numbered in a row: down, up, double click.
      // WM_LBUTTONDOWN is 0x201, so its release is 0x202 and its double click 0x203.
      UINT msg = down ? base : base + 1;
      if (down) {
        // A second press counts when the class asks for double clicks, the button is the same, at
        // most 500 ms have passed and the pointer moved at most 2 pixels on each axis. The
        // unsigned time difference stays right when the millisecond counter wraps.
        bool dbl = (w->classStyle & CS_DBLCLKS) && S().lastDownMessage == base &&
                   now - S().lastDownTime <= kDoubleClickTime &&
                   std::abs(e.x - S().lastDownPos.x) <= kDoubleClickBox / 2 &&
                   std::abs(e.y - S().lastDownPos.y) <= kDoubleClickBox / 2;
        if (dbl) {
          msg = base + 2;
          S().lastDownMessage = 0;  // a third click starts over
        } else {
          S().lastDownMessage = base;
          S().lastDownTime = now;
          S().lastDownPos = {e.x, e.y};
        }
      }
      Post(w, msg, MouseKeyFlags(), l);
      break;
    }
    case host::EventType::FocusGained:
      // Focus changes are sent and not queued, so the window procedure can run inside PeekMessageA
      // or WaitMessage without any message being returned.
      if (w) Send(w, WM_ACTIVATEAPP, TRUE, 0);
      break;
    case host::EventType::FocusLost:
      if (w) Send(w, WM_ACTIVATEAPP, FALSE, 0);
      break;
    case host::EventType::Moved: {
      if (!w) break;
      // The host reports the new client origin. Both rectangles shift by the same difference,
      // which keeps their sizes and the frame between them: a client at (103, 122) reported at
      // (203, 132) moves both by (100, 10).
      int dx = e.x - w->client.left, dy = e.y - w->client.top;
      w->client = {e.x, e.y, w->client.right + dx, w->client.bottom + dy};
      w->window = {w->window.left + dx, w->window.top + dy, w->window.right + dx,
                   w->window.bottom + dy};
      Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(e.x), static_cast<unsigned>(e.y)));
      break;
    }
    case host::EventType::CloseRequested:
      // Takes the route of a click on the close box: WM_SYSCOMMAND here, then WM_CLOSE and
      // DestroyWindow in DefWindowProcA, so the program can step in at each stage.
      if (w) Post(w, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(S().cursorPos.x, S().cursorPos.y));
      break;
  }
}

// Empties the host's event queue completely. Translate may call the window procedure on the way,
// so program code can run before this returns.
void PumpHost() {
  if (TakeRaiseRequest()) {
    if (HostWindow()) host::Current().RaiseWindow();
  }
  host::Event e;
  while (host::Current().PollEvent(e)) Translate(e);
}

// A null hwnd accepts every message and a range of 0 to 0 means no filter; otherwise both ends of
// the range are included.
bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Outer size of a window of that style around its client area.
RECT FrameOf(DWORD style) {
  // WS_CAPTION consists of the two bits tested on the next line, so it must be compared whole and
  // first. The result holds four edge thicknesses, not a rectangle: a captioned window is 6 pixels
  // wider and 25 taller than its client area.
  if ((style & WS_CAPTION) == WS_CAPTION) return {kFrame, kFrame + kCaptionHeight, kFrame, kFrame};
  if (style & (WS_DLGFRAME | WS_BORDER)) return {kFrame, kFrame, kFrame, kFrame};
  return {0, 0, 0, 0};
}

// Icons of resources are shared: loading one again gives the same handle,
// and it lives as long as the program.
HICON IconFromResource(const char* name) {
  const ResourceEntry* e = FindResourceEntry("ICON", name);
  if (!e) return nullptr;
  static std::map<const ResourceEntry*, std::unique_ptr<HICON__>> loaded;
  // Only successful decodes are stored, so an icon that failed is tried again on the next call.
  if (auto it = loaded.find(e); it != loaded.end()) return it->second.get();
  DecodedBitmap image;
  // Resource bitmaps may come with or without the BM file header, and the decoder has to be told
  // which.
  bool withHeader = e->size >= 2 && e->data[0] == 'B' && e->data[1] == 'M';
  if (!DecodeBmp(e->data, e->size, image, withHeader)) return nullptr;
  auto icon = std::make_unique<HICON__>();
  icon->width = image.width;
  icon->height = image.height;
  icon->argb.resize(image.pixels.size());
  // The top byte is forced to 0xFF, so the icon is opaque everywhere.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) icon->argb[i] = 0xFF000000u | image.pixels[i];
  return (loaded[e] = std::move(icon)).get();
}

}  // namespace

// Leaves area untouched when it returns false.
bool ClientAreaOnScreen(HWND hwnd, RECT& area) {
  HWND__* w = Live(hwnd);
  if (!w) return false;
  area = w->client;
  return true;
}

HWND MainWindowOfProcess() { return HostWindow(); }

// Only the recorded rectangles change here, not the host window. Without a frame the client area
// equals the whole window, so mouse positions map straight to screen positions until UncoverScreen
// restores the saved rectangle.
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
  // An all-zero right and bottom edge marks that nothing is saved, which makes a call without a
  // preceding CoverScreen harmless.
  if (!w || (w->savedWindow.right == 0 && w->savedWindow.bottom == 0)) return;
  w->window = w->savedWindow;
  RECT f = FrameOf(w->style);
  // The client area was not saved; it follows from the outer rectangle and the frame of the
  // window's style.
  w->client = {w->window.left + f.left, w->window.top + f.top, w->window.right - f.right,
               w->window.bottom - f.bottom};
  // Cleared before the message goes out, so a second call does nothing.
  w->savedWindow = {};
  Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(w->client.left), static_cast<unsigned>(w->client.top)));
}

}  // namespace plat

using plat::S;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // A class without a procedure is refused here, which lets CreateWindowExA and DispatchMessageA
  // call proc without a test.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  std::string upper = plat::Upper(wc->lpszClassName);
  for (auto& c : S().classes) {
    // Names compare without regard to case, and each stays unique in the list.
    if (c.upperName == upper) return 0;  // already registered
  }
  plat::WindowClass c{upper, *wc, wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : ""};
  S().classes.push_back(c);
  // The first class gets 0xC001, the second 0xC002; 0 is kept for failure.
  return static_cast<ATOM>(0xC000 + S().classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID param) {
  if (!className) return nullptr;
  std::string upper = plat::Upper(className);
  const plat::WindowClass* cls = nullptr;
  for (auto& c : S().classes) {
    // Points into the vector, so all class values are copied before the window procedure runs: it
    // could register another class and move the elements.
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
  RECT f = plat::FrameOf(style);
  // At (100, 100) with size 646 x 505 and a caption, the client area is {103, 122, 743, 602},
  // which is 640 x 480.
  w->client = {x + f.left, y + f.top, x + width - f.right, y + height - f.bottom};
  // A window smaller than its frame gets an empty client area instead of a negative size.
  if (w->client.right < w->client.left) w->client.right = w->client.left;
  if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  // Listed before the procedure is first called, since a handler may use the handle and Live must
  // find it.
  S().windows.push_back(std::move(owned));

  host::WindowSpec spec;
  spec.captionUtf8 = plat::Cp932ToUtf8(w->caption);
  spec.clientX = w->client.left;
  spec.clientY = w->client.top;
  spec.clientWidth = w->client.right - w->client.left;
  spec.clientHeight = w->client.bottom - w->client.top;
  spec.framed = (style & WS_CAPTION) == WS_CAPTION;
  if (!host::Current().OpenWindow(spec)) {
    // The record stays in the list but is marked dead, so a later attempt to create a window is
    // not refused on its account.
    w->alive = false;
    return nullptr;
  }
  if (w->icon) host::Current().SetWindowIcon(w->icon->argb.data(), w->icon->width, w->icon->height);

  // A WM_NCCREATE result of 0 or a WM_CREATE result of -1 cancels the creation. The first failure
  // skips the second message.
  if (!w->proc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(param)) ||
      w->proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  plat::Send(w, WM_SIZE, 0, MAKELPARAM(static_cast<unsigned>(spec.clientWidth), static_cast<unsigned>(spec.clientHeight)));
  plat::Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(w->client.left), static_cast<unsigned>(w->client.top)));
  // Announced to other processes only after the program has accepted the window.
  plat::RegisterWindow(w->className, w->caption);
  if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

// Returns whether the window was visible before, not whether the call succeeded. A minimised
// window counts as visible.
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

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND__* w = plat::Live(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    // Topmost is the only z-order request passed on; other values of insertAfter have no effect
    // but still succeed.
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
  // Both messages go out while the window is still alive, so its handlers can use the handle.
  plat::Send(w, WM_DESTROY, 0, 0);
  plat::Send(w, WM_NCDESTROY, 0, 0);
  w->alive = false;
  auto& q = S().queue;
  // Messages still queued for the window are dropped; those posted without a window stay.
  q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
  plat::UnregisterWindow();
  host::Current().CloseWindow();
  return TRUE;
}

// As in Win32, this minimises the window. DestroyWindow is what ends it.
BOOL CloseWindow(HWND hwnd) {
  if (!plat::Live(hwnd)) return FALSE;
  host::Current().MinimizeWindow();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return plat::Live(hwnd) ? TRUE : FALSE; }

// Looks at the program's own window first, then asks the registry for other processes. A null
// class or caption matches anything; the class ignores case here, the caption must match exactly.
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
  // The handle stands for the other process and works with SetForegroundWindow; Live rejects it,
  // so calls such as ShowWindow fail on it.
  auto remote = std::make_unique<HWND__>();
  remote->remote = true;
  remote->pid = pid;
  remote->className = className ? className : "";
  remote->caption = windowName ? windowName : "";
  HWND h = remote.get();
  S().windows.push_back(std::move(remote));
  return h;
}

BOOL SetForegroundWindow(HWND hwnd) {
  // Walks the list itself because Live would reject remote handles.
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
  // One byte is kept for the terminator: maxCount 5 copies 4 bytes of a longer caption and returns
  // 4.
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
      // The low four bits of a system command are reserved for the system and are masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        // Sent through the window's own procedure so that the program can refuse to close.
        case SC_CLOSE: plat::Send(w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: CloseWindow(hwnd); break;
        default: break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29)) && w) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == plat::HTCLIENT && w) {
        // Puts the class cursor back on each mouse move, unless the program handles the message
        // itself.
        SetCursor(w->cursor);
        return TRUE;
      }
      return FALSE;
    default: return 0;
  }
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  auto& q = S().queue;
  // The host is asked only when nothing is queued, so older messages are served before new input
  // is fetched.
  if (q.empty()) plat::PumpHost();
  // With still nothing to return and no quit pending, the host may idle; when that reports true,
  // events are fetched once more.
  if (q.empty() && !S().quitPosted && host::Current().Idle()) plat::PumpHost();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!plat::Matches(*it, hwnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (removeMsg & PM_REMOVE) {
      // The message is already copied to msg, and the function returns without using the iterator
      // again.
      q.erase(it);
      // Only removal changes the key state. A peek that leaves the message queued does not, so
      // GetKeyState matches the last message taken.
      plat::ApplyKeyState(*msg);
      if (msg->message == WM_MOUSEMOVE) {
        if (HWND__* w = plat::Live(msg->hwnd)) plat::Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(plat::HTCLIENT, WM_MOUSEMOVE));
      }
    }
    return TRUE;
  }
  // Ignores the filters but waits for an empty queue, so messages posted before the quit are still
  // seen. Without PM_REMOVE the flag stays and the next call reports the quit again.
  if (S().quitPosted && q.empty()) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(S().quitCode);
    msg->time = timeGetTime();
    if (removeMsg & PM_REMOVE) S().quitPosted = false;
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Characters of the keys a US layout puts on the letters, digits and a
  // few controls; enough for text typed into a game.
  int vk = static_cast<int>(msg->wParam);
  bool shift = (S().keys[VK_SHIFT] & 0x80) != 0;
  bool caps = (S().keys[VK_CAPITAL] & 0x01) != 0;
  int ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other: either alone gives a capital, both together a small
    // letter.
    ch = (shift != caps) ? vk : vk - 'A' + 'a';
  } else if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    // Indexed by digit: Shift and 1 gives '!', Shift and 0 gives ')'.
    ch = shift ? shifted[vk - '0'] : vk;
  } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE) {
    ch = vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    ch = '0' + (vk - VK_NUMPAD0);
  }
  if (!ch) return FALSE;
  if (S().keys[VK_CONTROL] & 0x80) {
    // Control turns letters into codes 1 to 26, so Control+C gives 3. With any other key it yields
    // no character.
    if (vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
    else return FALSE;
  }
  MSG m = *msg;
  m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  m.wParam = static_cast<WPARAM>(ch);
  // Placed at the front so that the character follows its key press directly, ahead of input
  // already queued.
  S().queue.push_front(m);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // Messages without a window, or for one destroyed since they were taken, are dropped with a
  // result of 0.
  HWND__* w = plat::Live(msg->hwnd);
  if (!w) return 0;
  return w->proc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  if (!S().queue.empty()) return TRUE;
  plat::PumpHost();
  // Loops because an event may queue nothing: focus changes and moves are sent directly. A posted
  // quit also ends the wait.
  while (S().queue.empty() && !S().quitPosted) {
    host::Current().WaitEvent();
    plat::PumpHost();
  }
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null hwnd is accepted and queues a message for no window; only PeekMessageA callers see it,
  // since DispatchMessageA drops it.
  if (hwnd && !plat::Live(hwnd)) return FALSE;
  plat::Post(hwnd, msg, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return plat::Send(plat::Live(hwnd), msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // Returns at once, and a second call before delivery replaces the exit code.
  S().quitPosted = true;
  S().quitCode = exitCode;
}

short GetKeyState(int virtKey) {
  if (virtKey <= 0 || virtKey > 255) return 0;
  // The down bit is the sign, as a byte widened: 0x80 reads as 0xFF80.
  return static_cast<short>(static_cast<signed char>(S().keys[virtKey]));
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  int x, y;
  // When the host cannot tell, the position from the last mouse event or SetCursorPos is returned.
  if (host::Current().CursorPosition(x, y)) S().cursorPos = {x, y};
  *point = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursorPos = {x, y};
  host::Current().WarpCursor(x, y);
  return TRUE;
}

// Calls add up: after two hides from 0 the counter is -2, and two shows are needed before the
// pointer returns.
int ShowCursor(BOOL show) {
  S().cursorCount += show ? 1 : -1;
  plat::UpdateHostCursor();
  return S().cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = S().cursor;
  S().cursor = cursor;
  plat::UpdateHostCursor();
  return previous;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // Any other shape loads as null, and setting null hides the pointer.
  return name == IDC_ARROW ? plat::ArrowCursor() : nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  // Icons are found by text name only; numeric identifiers give null.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  return plat::IconFromResource(name);
}

// A null rectangle lifts the confinement.
BOOL ClipCursor(const RECT* rect) {
  if (rect) {
    host::Rect r{rect->left, rect->top, rect->right, rect->bottom};
    host::Current().ConfineCursor(&r);
  } else {
    host::Current().ConfineCursor(nullptr);
  }
  return TRUE;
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
    // The full width of the box; Translate allows half of it, 2 pixels, to each side.
    case SM_CYDOUBLECLK: return plat::kDoubleClickBox;
    default: return 0;
  }
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  host::Buttons buttons = host::Buttons::Ok;
  // The low four bits of type choose the buttons and the next four the icon. Button sets not
  // listed fall back to a single OK.
  switch (type & 0xF) {
    case MB_OKCANCEL: buttons = host::Buttons::OkCancel; break;
    case MB_YESNO: buttons = host::Buttons::YesNo; break;
    default: break;
  }
  host::Icon icon = host::Icon::None;
  switch (type & 0xF0) {
    case MB_ICONERROR: icon = host::Icon::Error; break;
    case MB_ICONQUESTION: icon = host::Icon::Question; break;
    case MB_ICONWARNING: icon = host::Icon::Warning; break;
    case MB_ICONINFORMATION: icon = host::Icon::Information; break;
    default: break;
  }
  // Text and caption come in code page 932 and the host takes UTF-8. The default title is already
  // UTF-8; the cast is needed where u8 literals have their own character type.
  std::string title = caption ? plat::Cp932ToUtf8(caption) : std::string(reinterpret_cast<const char*>(u8"エラー"));
  host::Answer answer =
      host::Current().ShowMessageBox(plat::Cp932ToUtf8(text ? text : ""), title, buttons, icon);
  switch (answer) {
    case host::Answer::Ok: return IDOK;
    case host::Answer::Cancel: return IDCANCEL;
    case host::Answer::Yes: return IDYES;
    case host::Answer::No: return IDNO;
  }
  return IDOK;
}

BOOL MessageBeep(UINT) {
  host::Current().Beep();
  return TRUE;
}

// Returns the former state, so a caller can restore it later.
BOOL WINNLSEnableIME(HWND, BOOL enable) {
  BOOL previous = S().imeEnabled;
  S().imeEnabled = enable != FALSE;
  host::Current().EnableTextInput(S().imeEnabled);
  return previous;
}

HDC GetDC(HWND hwnd) {
  // A null hwnd is allowed and gives a context tied to no window. Each context obtained here is
  // freed by ReleaseDC.
  if (hwnd && !plat::Live(hwnd)) return nullptr;
  HDC dc = plat::NewDeviceContext();
  dc->window = hwnd;
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  // Contexts that carry a surface or are marked as memory contexts are refused, as they do not
  // come from GetDC.
  if (!dc || !plat::IsLiveContext(dc) || dc->surface || dc->memory) return 0;
  plat::FreeDeviceContext(dc);
  return 1;
}

DWORD timeGetTime() { return host::Current().Milliseconds(); }
