// The test host: deterministic and in memory. A virtual millisecond clock
// that the test moves, injected input, scripted answers to message boxes, a
// record of what the program showed, and a script that runs each time the
// program finds its message queue empty (once before every frame).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

class TestHost final : public Host {
 public:
  // Only one per process: every test starts from the program-start state of
  // every module, which a process gives once.
  TestHost();
  ~TestHost() override;

  // The script runs before each frame with the number of the turn (0 first).
  // After maxTurns turns the host asks the window to close and notes it.
  using Script = std::function<void(int turn)>;
  void SetScript(Script script, int maxTurns = 10000);
  int Turns() const { return turns_; }
  bool RanOutOfTurns() const { return ranOut_; }

  // Clock. SetClock moves it without rendering audio; AdvanceClock and the
  // step render what the time holds (below).
  void SetClock(std::uint32_t ms) { clock_ = ms; }
  void AdvanceClock(std::uint32_t ms);
  // Each reading of the clock moves it on by this much (for busy waits).
  void SetClockStep(std::uint32_t ms) { clockStep_ = ms; }
  std::uint32_t Clock() const { return clock_; }

  // Input, delivered when the program next looks for messages.
  void Queue(const Event& e) { pending_.push_back(e); }
  void PressKey(int vk, int scanCode = 0, bool extended = false);
  void ReleaseKey(int vk, int scanCode = 0, bool extended = false);
  void TapKey(int vk);
  void MoveMouse(int x, int y);
  void PressButton(MouseButton button, int x, int y);
  void ReleaseButton(MouseButton button, int x, int y);
  void Click(MouseButton button, int x, int y);
  void Focus(bool gained);
  void MoveWindowTo(int clientX, int clientY);
  void RequestClose();

  // The display the program runs on.
  DisplayInfo& DisplaySettings() { return display_; }
  // Full-screen modes the host refuses (any others up to 4096 x 4096 at 16,
  // 24 or 32 bits are offered).
  void RefuseFullscreen(int bits) { refusedBits_.push_back(bits); }

  // What the program did with the window.
  struct WindowRecord {
    bool open = false;
    bool everOpened = false;
    WindowSpec spec;
    bool visible = false;
    bool topmost = false;
    int minimized = 0;
    int raised = 0;
    int iconWidth = 0;
    int iconHeight = 0;
    bool fullscreen = false;
    int fullscreenWidth = 0, fullscreenHeight = 0, fullscreenBits = 0;
  };
  const WindowRecord& Window() const { return window_; }

  // The visible picture as 32-bit XRGB; PixelAt gives 0x00RRGGBB.
  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return pictureHeight_; }
  std::uint32_t PixelAt(int x, int y) const;
  const std::vector<std::uint32_t>& Picture() const { return picture_; }
  int Presents() const { return presents_; }
  // Runs after each picture is shown, inside the frame that showed it.
  void SetOnPresent(std::function<void()> onPresent) { onPresent_ = std::move(onPresent); }
  int VerticalBlankWaits() const { return vblankWaits_; }

  // Message boxes: each answered from the script, else Ok / Yes.
  struct Box {
    std::string text;   // UTF-8
    std::string title;  // UTF-8
    Buttons buttons;
    Icon icon;
  };
  void AnswerBoxes(std::vector<Answer> answers);
  // Runs while each box is open (a user reading it: the clock can move).
  void SetOnBox(std::function<void()> onBox) { onBox_ = std::move(onBox); }
  // Runs as the program releases the cursor's confinement or leaves full
  // screen, with "unconfine" or "leave full screen": the order of a shutdown.
  void SetOnRelease(std::function<void(const char* what)> onRelease) {
    onRelease_ = std::move(onRelease);
  }
  const std::vector<Box>& Boxes() const { return boxes_; }
  int Beeps() const { return beeps_; }

  bool CursorVisible() const { return cursorVisible_; }
  std::optional<Rect> CursorConfinement() const { return confinement_; }
  void SetCursorPosition(int x, int y) { cursorX_ = x; cursorY_ = y; }
  int WarpCount() const { return warps_; }
  bool TextInputEnabled() const { return textInput_; }

  // Audio, rendered on the virtual clock. While an output is open, moving
  // the clock on (AdvanceClock, or the step of each reading) renders the
  // frames that time holds at the output's rate: t ms in all since the
  // output opened have rendered exactly floor(t * rate / 1000) frames, so
  // the fraction of a frame carries over from one move to the next.
  // RenderAudio renders more frames at once, on top of the clock's. Each
  // render calls the fill under the audio lock, and may run on another
  // thread. Every sample rendered since the host started (or ClearAudio) is
  // kept, interleaved, 8-bit output widened to 16 bits ((v - 128) * 256).
  // Play cursors therefore advance by exactly what was rendered.
  void RenderAudio(int frames);
  const std::vector<std::int16_t>& AudioSamples() const { return audioSamples_; }
  void ClearAudio() { audioSamples_.clear(); }
  bool AudioOpen() const { return audioFill_ != nullptr; }
  const AudioFormat& AudioOutputFormat() const { return audioFormat_; }
  // A machine without any audio output: OpenAudio fails.
  void RefuseAudio(bool refuse) { audioRefused_ = refuse; }

  // Joysticks 0 and 1: plugged in with a reading, or unplugged.
  void SetJoystick(int joystick, int x, int y, std::uint32_t buttons);
  void SetJoystick(int joystick, const JoystickReading& reading);
  void UnplugJoystick(int joystick);
  int JoystickReads() const { return joystickReads_; }
  int JoystickRescans() const { return joystickRescans_; }

  // Host.
  std::uint32_t Milliseconds() override;
  bool OpenWindow(const WindowSpec& spec) override;
  void CloseWindow() override;
  void SetWindowVisible(bool visible) override;
  void SetWindowTopmost(bool topmost) override { window_.topmost = topmost; }
  void MinimizeWindow() override { ++window_.minimized; }
  void RaiseWindow() override { ++window_.raised; }
  void SetWindowIcon(const std::uint32_t* argb, int width, int height) override;
  bool EnterFullscreen(int width, int height, int bits) override;
  void LeaveFullscreen() override;
  void ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) override;
  void WaitVerticalBlank() override { ++vblankWaits_; }
  bool PollEvent(Event& event) override;
  void WaitEvent() override;
  bool Idle() override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  bool CursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void ConfineCursor(const Rect* screenRect) override;
  void EnableTextInput(bool enable) override { textInput_ = enable; }
  Answer ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                        Icon icon) override;
  void Beep() override { ++beeps_; }
  DisplayInfo Display() override { return display_; }
  bool OpenAudio(const AudioFormat& format, AudioFill fill, void* context) override;
  void CloseAudio() override;
  void LockAudio() override { audioMutex_.lock(); }
  void UnlockAudio() override { audioMutex_.unlock(); }
  void WaitAudio(std::uint32_t ms) override { AdvanceClock(ms); }
  bool ReadJoystick(int joystick, JoystickReading& reading) override;
  void RescanJoysticks() override { ++joystickRescans_; }

 private:
  void RunScriptTurn();
  void ClockMoved(std::uint32_t ms);
  void RenderLocked(int frames);

  std::uint32_t clock_ = 0;
  std::uint32_t clockStep_ = 0;
  std::deque<Event> pending_;
  Script script_;
  int maxTurns_ = 10000;
  int turns_ = 0;
  bool ranOut_ = false;
  bool turnPending_ = false;  // a turn ran and its events are not through yet
  DisplayInfo display_;
  std::vector<int> refusedBits_;
  WindowRecord window_;
  std::vector<std::uint32_t> picture_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int presents_ = 0;
  std::function<void()> onPresent_;
  int vblankWaits_ = 0;
  std::deque<Answer> answers_;
  std::function<void()> onBox_;
  std::function<void(const char*)> onRelease_;
  std::vector<Box> boxes_;
  int beeps_ = 0;
  bool cursorVisible_ = true;
  std::optional<Rect> confinement_;
  int cursorX_ = 0;
  int cursorY_ = 0;
  int warps_ = 0;
  bool textInput_ = true;

  std::mutex audioMutex_;
  AudioFormat audioFormat_;
  AudioFill audioFill_ = nullptr;
  void* audioContext_ = nullptr;
  bool audioRefused_ = false;
  std::uint64_t audioMs_ = 0;          // clock time since the output opened
  std::uint64_t audioClockFrames_ = 0;  // frames the clock has rendered
  std::vector<std::uint8_t> audioScratch_;
  std::vector<std::int16_t> audioSamples_;
  std::optional<JoystickReading> joysticks_[2];
  int joystickReads_ = 0;
  int joystickRescans_ = 0;
};

}  // namespace host
