// The message queue: host events turned into messages, posting, sending,
// peeking, dispatching and waiting.
#include <algorithm>
#include <cstdlib>

#include "platform/fixed_clock.h"
#include "platform/host/host.h"
#include "platform/user/internal.h"
#include "platform/user/window_registry.h"
#include "platform/winmm/mci_notify.h"
#include "platform/winmm/mmsystem.h"

namespace plat {

// Host events become messages here and wait in one queue until the program peeks them. PumpHost
// drains the host through Translate, which posts input and close requests but sends activation and
// move messages straight to the window procedure. Two key states are kept apart: Translate updates
// the host's side as events arrive, while PeekMessageA applies a message to the program's side
// only on removing it. Quit is a flag beside the queue, reported once the queue is empty, so
// posted messages come first.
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

// A null window gives 0, which lets SendMessageA pass in the result of Live unchecked.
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
      int vk = e.vk & 0xFF;
      // Has to be read before the state changes below; it tells a held key's repeat from a first
      // press.
      bool wasDown = AsyncDown(vk);
      SetKeyWithSides(S().asyncKeys, vk, e.scanCode, e.extended, down);
      // Read after the update, so on Alt's own release this is already false unless the other Alt
      // is held; the system test therefore names VK_MENU too.
      bool alt = AsyncDown(VK_MENU);
      bool ctrl = AsyncDown(VK_CONTROL);
      // Alt combinations and F10 are system keys; with Control held they are
      // ordinary ones.
      bool system = !ctrl && (alt || vk == VK_MENU || vk == VK_F10);
      // Repeat count 1, scan code from bit 16, extended flag in bit 24; ApplyKeyState reads the
      // last two back to tell left from right. With scan code 0x1E and no Alt, a first press gives
      // 0x001E0001 and the release 0xC01E0001.
      DWORD l = 1u | (static_cast<DWORD>(e.scanCode & 0xFF) << 16) |
                (e.extended ? (1u << 24) : 0u);
      if (alt && vk != VK_MENU) l |= 1u << 29;
      if (down ? (wasDown || e.repeat) : true) l |= 1u << 30;
      if (!down) l |= 1u << 31;
      UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      if (w) Post(w, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(l));
      break;
    }
    case host::EventType::MouseMove:
      if (!w) break;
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
      // Updated before MouseKeyFlags runs, so a press carries its own button's flag and a release
      // does not.
      SetKey(S().asyncKeys, vk, down);
      S().cursorPos = {w->client.left + e.x, w->client.top + e.y};
      LPARAM l = MAKELPARAM(static_cast<unsigned>(e.x), static_cast<unsigned>(e.y));
      DWORD now = timeGetTime();
      // Down, up and double click are numbered in a row for each button: 0x201, 0x202 and 0x203
      // for the left one.
      UINT msg = down ? base : base + 1;
      if (down) {
        // The unsigned difference stays right when the millisecond clock wraps. The second press
        // may lie at most 2 pixels away on either axis.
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
      if (w) Send(w, WM_ACTIVATEAPP, TRUE, 0);
      break;
    case host::EventType::FocusLost:
      if (w) Send(w, WM_ACTIVATEAPP, FALSE, 0);
      break;
    case host::EventType::Moved: {
      if (!w) break;
      // Taken before client is overwritten; the outer rectangle then shifts by the same amount and
      // keeps its size.
      int dx = e.x - w->client.left, dy = e.y - w->client.top;
      w->client = {e.x, e.y, w->client.right + dx, w->client.bottom + dy};
      w->window = {w->window.left + dx, w->window.top + dy, w->window.right + dx,
                   w->window.bottom + dy};
      Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(e.x), static_cast<unsigned>(e.y)));
      break;
    }
    case host::EventType::CloseRequested:
      if (w) Post(w, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(S().cursorPos.x, S().cursorPos.y));
      break;
  }
}

void PumpHost() {
  DeliverMciNotifications();
  if (TakeRaiseRequest()) {
    if (HostWindow()) host::Current().RaiseWindow();
  }
  host::Event e;
  while (host::Current().PollEvent(e)) Translate(e);
}

namespace {

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

}  // namespace

}  // namespace plat

using plat::S;

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  auto& q = S().queue;
  if (q.empty()) plat::PumpHost();
  // Skipped while a quit is pending, so that idling cannot hold up WM_QUIT.
  if (q.empty() && !S().quitPosted && host::Current().Idle()) plat::PumpHost();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!plat::Matches(*it, hwnd, filterMin, filterMax)) continue;
    *msg = *it;
    // Without PM_REMOVE both the queue and the program's key state stay as they are. After the
    // erase the iterator is invalid, so the rest works on the copy in msg.
    if (removeMsg & PM_REMOVE) {
      q.erase(it);
      plat::ApplyKeyState(*msg);
      if (msg->message == WM_MOUSEMOVE) {
        if (HWND__* w = plat::Live(msg->hwnd)) plat::Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(plat::HTCLIENT, WM_MOUSEMOVE));
      }
    }
    return TRUE;
  }
  // Messages the filter passed over still hold the quit back, but WM_QUIT itself is not filtered.
  // Peeking without PM_REMOVE leaves it pending.
  if (S().quitPosted && q.empty()) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(S().quitCode);
    msg->time = timeGetTime();
    if (removeMsg & PM_REMOVE) S().quitPosted = false;
    return TRUE;
  }
  if (plat::FixedClockOn()) plat::FixedClockFrame();
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  HWND__* w = plat::Live(msg->hwnd);
  if (!w) return 0;
  return w->proc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  if (!S().queue.empty()) return TRUE;
  plat::PumpHost();
  // Loops because an event need not leave a message: a focus change is sent directly and queues
  // nothing itself.
  while (S().queue.empty() && !S().quitPosted) {
    host::Current().WaitEvent();
    plat::PumpHost();
  }
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null handle is accepted and queued with no window; only a handle that is not live is
  // refused.
  if (hwnd && !plat::Live(hwnd)) return FALSE;
  plat::Post(hwnd, msg, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return plat::Send(plat::Live(hwnd), msg, wParam, lParam);
}

// A further call before the quit is taken just replaces the exit code.
void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
}

