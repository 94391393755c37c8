// Key state as the program sees it (as of the last message taken) and as
// the host last reported it, characters from key messages, and the input
// method switch.
#include "platform/host/host.h"
#include "platform/user/internal.h"

namespace plat {

void SetKey(BYTE* keys, int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // toggle on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The generic key from a side-specific pair follows either side.
void SetKeyWithSides(BYTE* keys, int vk, int scanCode, bool extended, bool down) {
  int side = 0;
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

bool AsyncDown(int vk) { return (S().asyncKeys[vk] & 0x80) != 0; }

WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (AsyncDown(VK_LBUTTON)) f |= MK_LBUTTON;
  if (AsyncDown(VK_RBUTTON)) f |= MK_RBUTTON;
  if (AsyncDown(VK_MBUTTON)) f |= MK_MBUTTON;
  if (AsyncDown(VK_SHIFT)) f |= MK_SHIFT;
  if (AsyncDown(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

}  // namespace plat

using plat::S;

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Characters of the keys a US layout puts on the letters, digits and a
  // few controls; enough for text typed into a game.
  int vk = static_cast<int>(msg->wParam);
  bool shift = (S().keys[VK_SHIFT] & 0x80) != 0;
  bool caps = (S().keys[VK_CAPITAL] & 0x01) != 0;
  int ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    ch = (shift != caps) ? vk : vk - 'A' + 'a';
  } else if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    ch = shift ? shifted[vk - '0'] : vk;
  } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE) {
    ch = vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    ch = '0' + (vk - VK_NUMPAD0);
  }
  if (!ch) return FALSE;
  if (S().keys[VK_CONTROL] & 0x80) {
    if (vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
    else return FALSE;
  }
  MSG m = *msg;
  m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  m.wParam = static_cast<WPARAM>(ch);
  S().queue.push_front(m);
  return TRUE;
}

short GetKeyState(int virtKey) {
  if (virtKey <= 0 || virtKey > 255) return 0;
  // The down bit is the sign, as a byte widened: 0x80 reads as 0xFF80.
  return static_cast<short>(static_cast<signed char>(S().keys[virtKey]));
}

BOOL WINNLSEnableIME(HWND, BOOL enable) {
  BOOL previous = S().imeEnabled;
  S().imeEnabled = enable != FALSE;
  host::Current().EnableTextInput(S().imeEnabled);
  return previous;
}

