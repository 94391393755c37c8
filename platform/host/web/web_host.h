// The web host: the program in a browser page, on Emscripten's HTML5 calls
// and WebAudio (platform/host/web/zu_host.js holds the page's side). The
// picture goes to a canvas, keys and the mouse come from the page, message
// boxes are an overlay on it, and the blocking waits (the vertical blank,
// events, boxes) give the browser its turn through ASYNCIFY.
//
// One thread: the samples the output needs are mixed whenever the program
// calls the host (every frame at least) and handed to the page's audio
// worklet, a little ahead of what it plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

namespace host {

class WebHost final : public Host {
 public:
  WebHost();

  std::uint32_t Milliseconds() override;

  bool OpenWindow(const WindowSpec& spec) override;
  void CloseWindow() override;
  void SetWindowVisible(bool visible) override;
  void SetWindowTopmost(bool) override {}
  void MinimizeWindow() override {}
  void RaiseWindow() override;
  void SetWindowIcon(const std::uint32_t* argb, int width, int height) override;

  bool EnterFullscreen(int width, int height, int bits) override;
  void LeaveFullscreen() override;

  void ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) override;
  void WaitVerticalBlank() override;

  bool PollEvent(Event& event) override;
  void WaitEvent() override;

  void SetCursorVisible(bool visible) override;
  bool CursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void ConfineCursor(const Rect*) override {}

  void EnableTextInput(bool) override {}

  Answer ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                        Icon icon) override;
  void Beep() override;

  DisplayInfo Display() override;

  bool OpenAudio(const AudioFormat& format, AudioFill fill, void* context) override;
  void CloseAudio() override;
  void LockAudio() override { ++audioLocks_; }
  void UnlockAudio() override;
  void WaitAudio(std::uint32_t ms) override;
  bool ReadJoystick(int joystick, JoystickReading& reading) override;
  void RescanJoysticks() override {}

 private:
  // Mixes what the page's output will need soon, unless the program holds
  // the output's lock.
  void FeedAudio();

  double start_ = 0;
  WindowSpec window_;
  bool open_ = false;
  bool fullscreen_ = false;
  int cursorX_ = 0, cursorY_ = 0;  // client coordinates
  std::vector<std::uint8_t> rgba_;

  AudioFormat audioFormat_;
  AudioFill audioFill_ = nullptr;
  void* audioContext_ = nullptr;
  int audioLocks_ = 0;
  std::vector<std::uint8_t> audioBuffer_;
};

}  // namespace host
