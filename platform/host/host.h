// The host: the one seam between the platform layer and the outside world.
// It offers input and output only; every Windows behaviour (message queue,
// key state, cursor counter, double clicks, path mapping) lives in the
// platform layer above it, shared by all hosts.
#pragma once

#include <cstdint>
#include <string>

namespace host {

enum class EventType {
  KeyDown,         // vk, scanCode, extended, repeat
  KeyUp,           // vk, scanCode, extended
  MouseMove,       // x, y in client coordinates
  ButtonDown,      // button, x, y
  ButtonUp,        // button, x, y
  FocusGained,
  FocusLost,
  Moved,           // x, y: the client area's top-left corner on the screen
  CloseRequested,  // the window's close button
};

enum class MouseButton { Left = 1, Right = 2, Middle = 3 };

struct Event {
  EventType type = EventType::KeyDown;
  int vk = 0;  // Windows virtual-key code
  int scanCode = 0;
  bool extended = false;
  bool repeat = false;
  MouseButton button = MouseButton::Left;
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowSpec {
  std::string captionUtf8;
  int clientX = 0;  // client area position on the screen
  int clientY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool framed = true;  // caption and frame; false for a popup
};

struct DisplayInfo {
  int screenWidth = 1024;
  int screenHeight = 768;
  int desktopBits = 16;   // 8, 16, 24 or 32
  bool rgb555 = false;    // at 16 bits: 5-5-5 instead of 5-6-5
  int refreshHz = 60;
  bool canStretch = true; // the display device stretches blits
  bool has3D = true;      // the display device reports 3D and textures
};

// Audio output: interleaved samples, 8-bit unsigned or 16-bit signed.
struct AudioFormat {
  int rate = 44100;
  int channels = 2;  // 1 or 2
  int bits = 16;     // 8 or 16
  int FrameBytes() const { return channels * bits / 8; }
};
// Writes frames frames of the output's format at out.
using AudioFill = void (*)(void* context, std::uint8_t* out, int frames);
// A joystick as the host reads it: axes X, Y, Z, R, U, V from 0 to 65535
// with the centre at 32767 (an axis the stick lacks stays there), buttons
// 1 to 32 as bits 0 to 31.
struct JoystickReading {
  int axes[6] = {32767, 32767, 32767, 32767, 32767, 32767};
  std::uint32_t buttons = 0;
};

enum class Buttons { Ok, OkCancel, YesNo };
enum class Icon { None, Information, Warning, Question, Error };
enum class Answer { Ok, Cancel, Yes, No };

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds since the host started.
  virtual std::uint32_t Milliseconds() = 0;

  // The one window.
  virtual bool OpenWindow(const WindowSpec& spec) = 0;
  virtual void CloseWindow() = 0;
  virtual void SetWindowVisible(bool visible) = 0;
  virtual void SetWindowTopmost(bool topmost) = 0;
  virtual void MinimizeWindow() = 0;
  virtual void RaiseWindow() = 0;
  // 32-bit ARGB pixels, top row first.
  virtual void SetWindowIcon(const std::uint32_t* argb, int width, int height) = 0;

  // Full screen at a logical size and depth; false when the mode is not offered.
  virtual bool EnterFullscreen(int width, int height, int bits) = 0;
  virtual void LeaveFullscreen() = 0;

  // Shows a picture of 32-bit XRGB pixels (pitch in bytes) in the window.
  virtual void ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) = 0;
  // Holds the next picture to the display's refresh.
  virtual void WaitVerticalBlank() = 0;

  // Input. PollEvent never blocks; WaitEvent blocks until an event is pending.
  virtual bool PollEvent(Event& event) = 0;
  virtual void WaitEvent() = 0;
  // The platform found no message and is about to run a frame. Returns true
  // when events have arrived meanwhile (the test host runs its script here).
  virtual bool Idle() { return false; }

  // Cursor, in screen coordinates.
  virtual void SetCursorVisible(bool visible) = 0;
  virtual bool CursorPosition(int& x, int& y) = 0;
  virtual void WarpCursor(int x, int y) = 0;
  virtual void ConfineCursor(const Rect* screenRect) = 0;  // null releases

  // Input method (text input) on or off.
  virtual void EnableTextInput(bool enable) = 0;

  // A modal message box; texts are UTF-8.
  virtual Answer ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                                Icon icon) = 0;
  virtual void Beep() = 0;

  virtual DisplayInfo Display() = 0;

  // Audio. One output at a time: the host calls fill whenever it needs
  // samples, on a thread of its own (the test host: on demand, see
  // test_host.h), always with the audio lock held. LockAudio keeps the fill
  // out until UnlockAudio; it works whether or not an output is open.
  // OpenAudio is false when the host has no output at all.
  virtual bool OpenAudio(const AudioFormat& format, AudioFill fill, void* context) = 0;
  virtual void CloseAudio() = 0;  // returns once no fill runs any more
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;
  // Blocks the caller for about ms while the output plays on.
  virtual void WaitAudio(std::uint32_t ms) = 0;
  // Joystick 0 or 1: the first two joysticks the host lists, each keeping
  // its number while it stays plugged in. False when none is there.
  virtual bool ReadJoystick(int joystick, JoystickReading& reading) = 0;
  // Takes up the joysticks as they are plugged in now.
  virtual void RescanJoysticks() = 0;
};

// The host in use. Set once by the program's entry (or by a test).
Host& Current();
bool HasCurrent();
void SetCurrent(Host* host);

}  // namespace host
