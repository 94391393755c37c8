// What the window, message, keyboard and cursor services share: the window
// records, the program's input state and the message queue. Internal to the
// user services.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

struct HICON__ {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

struct HCURSOR__ {
  int id = 0;
};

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
  RECT savedWindow{};
  bool alive = true;
  bool visible = false;
  bool remote = false;  // another process's window, found by FindWindowA
  int pid = 0;
};

namespace plat {

constexpr int kCaptionHeight = 19;
constexpr int kFrame = 3;  // dialog frame of a captioned, fixed-size window
constexpr DWORD kDoubleClickTime = 500;
constexpr int kDoubleClickBox = 4;
constexpr int HTCLIENT = 1;

struct WindowClass {
  std::string upperName;
  WNDCLASSA wc;
  std::string menuName;
};

HCURSOR ArrowCursor();

struct UserState {
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<HWND__>> windows;  // never freed: handles stay safe to test
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  BYTE keys[256] = {};       // as of the last message taken from the queue
  BYTE asyncKeys[256] = {};  // as of the last input the host reported
  int cursorCount = 0;       // ShowCursor's display counter
  HCURSOR cursor = ArrowCursor();  // the shape set with SetCursor
  bool cursorShownOnHost = true;
  POINT cursorPos{0, 0};
  bool imeEnabled = true;
  // Double clicks.
  UINT lastDownMessage = 0;
  DWORD lastDownTime = 0;
  POINT lastDownPos{0, 0};
};

UserState& S();

// Windows (window.cpp).
std::string Upper(const char* s);
HWND__* Live(HWND hwnd);
HWND__* HostWindow();
// Outer size of a window of that style around its client area.
RECT FrameOf(DWORD style);

// Messages (messages.cpp).
void Post(HWND hwnd, UINT message, WPARAM w, LPARAM l);
LRESULT Send(HWND__* w, UINT message, WPARAM wp, LPARAM lp);
// Takes every pending host event into the queue.
void PumpHost();

// Keyboard (keyboard.cpp).
void SetKey(BYTE* keys, int vk, bool down);
// The generic key from a side-specific pair follows either side.
void SetKeyWithSides(BYTE* keys, int vk, int scanCode, bool extended, bool down);
// Applies a message's effect on the key state as it leaves the queue.
void ApplyKeyState(const MSG& m);
bool AsyncDown(int vk);
WPARAM MouseKeyFlags();

// Cursor (cursor.cpp).
void UpdateHostCursor();

}  // namespace plat
