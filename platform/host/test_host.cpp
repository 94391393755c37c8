/*
 * Drives a program without a real window, sound device or user. Injected input goes into one queue
 * that PollEvent empties; when it is empty, Idle or WaitEvent runs a script turn, which may queue
 * more. Window, picture and message box calls are only recorded for the test to read back. Reading
 * or advancing the clock also renders audio through ClockMoved, so sound follows virtual time. The
 * audio mutex covers the output's state and each render.
 */
#include "platform/host/test_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {
bool created = false;
}

TestHost::TestHost() {
  // The flag is never cleared, so a second host aborts even after the first has been destroyed.
  if (created) {
    std::fputs("test host: one per process; run the tests through ctest\n", stderr);
    std::abort();
  }
  created = true;
  SetCurrent(this);
}

TestHost::~TestHost() {
  if (HasCurrent() && &Current() == this) SetCurrent(nullptr);
}

void TestHost::SetScript(Script script, int maxTurns) {
  script_ = std::move(script);
  maxTurns_ = maxTurns;
}

void TestHost::PressKey(int vk, int scanCode, bool extended) {
  Event e;
  e.type = EventType::KeyDown;
  e.vk = vk;
  e.scanCode = scanCode;
  e.extended = extended;
  Queue(e);
}

void TestHost::ReleaseKey(int vk, int scanCode, bool extended) {
  Event e;
  e.type = EventType::KeyUp;
  e.vk = vk;
  e.scanCode = scanCode;
  e.extended = extended;
  Queue(e);
}

void TestHost::TapKey(int vk) {
  PressKey(vk);
  ReleaseKey(vk);
}

void TestHost::MoveMouse(int x, int y) {
  Event e;
  e.type = EventType::MouseMove;
  e.x = x;
  e.y = y;
  Queue(e);
}

void TestHost::PressButton(MouseButton button, int x, int y) {
  Event e;
  e.type = EventType::ButtonDown;
  e.button = button;
  e.x = x;
  e.y = y;
  Queue(e);
}

void TestHost::ReleaseButton(MouseButton button, int x, int y) {
  Event e;
  e.type = EventType::ButtonUp;
  e.button = button;
  e.x = x;
  e.y = y;
  Queue(e);
}

void TestHost::Click(MouseButton button, int x, int y) {
  PressButton(button, x, y);
  ReleaseButton(button, x, y);
}

void TestHost::Focus(bool gained) {
  Event e;
  e.type = gained ? EventType::FocusGained : EventType::FocusLost;
  Queue(e);
}

void TestHost::MoveWindowTo(int clientX, int clientY) {
  Event e;
  e.type = EventType::Moved;
  e.x = clientX;
  e.y = clientY;
  Queue(e);
  // The record changes at once while the event waits its turn, so mouse events still queued ahead
  // of it are placed with the new origin when polled.
  window_.spec.clientX = clientX;
  window_.spec.clientY = clientY;
}

void TestHost::RequestClose() {
  Event e;
  e.type = EventType::CloseRequested;
  Queue(e);
}

std::uint32_t TestHost::PixelAt(int x, int y) const {
  // A point outside the picture reads as 0, the same as black; compare with the picture's size to
  // tell them apart.
  if (x < 0 || y < 0 || x >= pictureWidth_ || y >= pictureHeight_) return 0;
  return picture_[static_cast<std::size_t>(y) * pictureWidth_ + x] & 0xFFFFFF;
}

void TestHost::AnswerBoxes(std::vector<Answer> answers) {
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

std::uint32_t TestHost::Milliseconds() {
  // The caller gets the time before the step: at 100 with a step of 5 it reads 100 and leaves the
  // clock at 105.
  std::uint32_t now = clock_;
  clock_ += clockStep_;
  ClockMoved(clockStep_);
  return now;
}

void TestHost::AdvanceClock(std::uint32_t ms) {
  clock_ += ms;
  ClockMoved(ms);
}

bool TestHost::OpenWindow(const WindowSpec& spec) {
  window_.open = true;
  window_.everOpened = true;
  window_.spec = spec;
  return true;
}

void TestHost::CloseWindow() {
  window_.open = false;
  window_.visible = false;
}

void TestHost::SetWindowVisible(bool visible) {
  // A window manager activates a window when it first shows it.
  if (visible && !window_.visible) Focus(true);
  window_.visible = visible;
}

void TestHost::SetWindowIcon(const std::uint32_t*, int width, int height) {
  window_.iconWidth = width;
  window_.iconHeight = height;
}

bool TestHost::EnterFullscreen(int width, int height, int bits) {
  if (width > 4096 || height > 4096 || (bits != 16 && bits != 24 && bits != 32) ||
      std::find(refusedBits_.begin(), refusedBits_.end(), bits) != refusedBits_.end())
    return false;
  window_.fullscreen = true;
  window_.fullscreenWidth = width;
  window_.fullscreenHeight = height;
  window_.fullscreenBits = bits;
  return true;
}

void TestHost::ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) {
  pictureWidth_ = width;
  pictureHeight_ = height;
  picture_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The pitch is in bytes and may exceed the row's width, so rows are copied one by one into a
    // tightly packed picture.
    const auto* row = reinterpret_cast<const std::uint8_t*>(xrgb) + static_cast<std::ptrdiff_t>(y) * pitch;
    std::memcpy(picture_.data() + static_cast<std::size_t>(y) * width, row,
                static_cast<std::size_t>(width) * 4);
  }
  ++presents_;
  if (onPresent_) onPresent_();
}

bool TestHost::PollEvent(Event& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  // The pointer is where the last mouse event put it.
  if (event.type == EventType::MouseMove || event.type == EventType::ButtonDown ||
      event.type == EventType::ButtonUp) {
    // Events carry client coordinates and the cursor is kept in screen ones: with the client area
    // at 100, an event at 20 puts it at 120. This happens on delivery, not when the event is
    // queued.
    cursorX_ = window_.spec.clientX + event.x;
    cursorY_ = window_.spec.clientY + event.y;
  }
  return true;
}

void TestHost::RunScriptTurn() {
  if (turns_ >= maxTurns_) {
    // The close is requested only once here; later turns past the limit do nothing, and the script
    // no longer runs.
    if (!ranOut_) {
      ranOut_ = true;
      RequestClose();
    }
    return;
  }
  int turn = turns_++;
  if (script_) script_(turn);
}

// One turn per frame: a turn that queued input lets that input through
// before the frame, and the next empty queue is that frame's.
bool TestHost::Idle() {
  // If turn 0 queues a key, the first call returns true, the key is polled, and the next call
  // clears the flag and returns false without running turn 1. That false lets the frame go ahead.
  if (turnPending_) {
    turnPending_ = false;
    return false;
  }
  RunScriptTurn();
  if (pending_.empty()) return false;
  turnPending_ = true;
  return true;
}

void TestHost::WaitEvent() {
  if (!pending_.empty()) return;
  // A flag left over from Idle would make the next Idle return false without running a turn.
  turnPending_ = false;
  RunScriptTurn();
  // A program waiting for input nobody sends would wait for ever.
  if (pending_.empty()) {
    ranOut_ = true;
    RequestClose();
  }
}

bool TestHost::CursorPosition(int& x, int& y) {
  x = cursorX_;
  y = cursorY_;
  return true;
}

void TestHost::WarpCursor(int x, int y) {
  cursorX_ = x;
  cursorY_ = y;
  ++warps_;
}

void TestHost::ConfineCursor(const Rect* screenRect) {
  if (screenRect) confinement_ = *screenRect;
  else confinement_.reset();
  // Called after the confinement is gone, and on each null call, even if nothing was confined.
  if (!screenRect && onRelease_) onRelease_("unconfine");
}

void TestHost::LeaveFullscreen() {
  window_.fullscreen = false;
  if (onRelease_) onRelease_("leave full screen");
}

Answer TestHost::ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                                Icon icon) {
  boxes_.push_back({text, title, buttons, icon});
  // The box is already recorded and its answer not yet taken, so the callback can inspect it and
  // still supply the answer.
  if (onBox_) onBox_();
  if (!answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

bool TestHost::OpenAudio(const AudioFormat& format, AudioFill fill, void* context) {
  if (audioRefused_ || !fill) return false;
  std::lock_guard<std::mutex> hold(audioMutex_);
  audioFormat_ = format;
  audioFill_ = fill;
  audioContext_ = context;
  audioMs_ = 0;
  audioClockFrames_ = 0;
  return true;
}

void TestHost::CloseAudio() {
  std::lock_guard<std::mutex> hold(audioMutex_);
  audioFill_ = nullptr;
  audioContext_ = nullptr;
}

void TestHost::ClockMoved(std::uint32_t ms) {
  // The lock is taken even when ms is 0, and the mutex is not recursive: neither the fill nor a
  // thread holding LockAudio may read or advance the clock.
  std::lock_guard<std::mutex> hold(audioMutex_);
  if (!audioFill_ || ms == 0) return;
  audioMs_ += ms;
  // Working from the total keeps fractions: at 22050 Hz, steps of 1 ms give 22 frames each until
  // the 20th, which gives 23 and makes 441.
  std::uint64_t due = audioMs_ * static_cast<std::uint64_t>(audioFormat_.rate) / 1000;
  std::uint64_t frames = due - audioClockFrames_;
  audioClockFrames_ = due;
  RenderLocked(static_cast<int>(frames));
}

void TestHost::RenderAudio(int frames) {
  std::lock_guard<std::mutex> hold(audioMutex_);
  RenderLocked(frames);
}

void TestHost::RenderLocked(int frames) {
  // The caller must hold audioMutex_.
  if (!audioFill_ || frames <= 0) return;
  const int frameBytes = audioFormat_.FrameBytes();
  audioScratch_.assign(static_cast<std::size_t>(frames) * frameBytes, 0);
  audioFill_(audioContext_, audioScratch_.data(), frames);
  const std::size_t samples = static_cast<std::size_t>(frames) * audioFormat_.channels;
  const std::size_t at = audioSamples_.size();
  audioSamples_.resize(at + samples);
  for (std::size_t i = 0; i < samples; ++i) {
    std::int16_t v;
    if (audioFormat_.bits == 8) {
      // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      v = static_cast<std::int16_t>((audioScratch_[i] - 128) * 256);
    } else {
      std::memcpy(&v, audioScratch_.data() + i * 2, 2);
    }
    audioSamples_[at + i] = v;
  }
}

void TestHost::SetJoystick(int joystick, int x, int y, std::uint32_t buttons) {
  JoystickReading r;
  r.axes[0] = x;
  r.axes[1] = y;
  r.buttons = buttons;
  SetJoystick(joystick, r);
}

void TestHost::SetJoystick(int joystick, const JoystickReading& reading) {
  if (joystick == 0 || joystick == 1) joysticks_[joystick] = reading;
}

void TestHost::UnplugJoystick(int joystick) {
  if (joystick == 0 || joystick == 1) joysticks_[joystick].reset();
}

bool TestHost::ReadJoystick(int joystick, JoystickReading& reading) {
  // Failed reads count too, and they leave the caller's reading untouched.
  ++joystickReads_;
  if (joystick < 0 || joystick > 1 || !joysticks_[joystick]) return false;
  reading = *joysticks_[joystick];
  return true;
}

}  // namespace host
