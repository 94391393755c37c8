/*
 * Turns host calls into zu_web_ calls and keeps on this side the state later answers need: the
 * window's place, the last pointer position and the open audio stream. Sound is pulled, not pushed
 * by a thread: FeedAudio runs from ShowPicture, PollEvent and the waits, asks the page how many
 * frames it wants, has the program's callback fill them and hands them over. A program that stops
 * making those calls lets the output run dry. Functions ending in _async hand control to the
 * browser, so the waits feed the output before them.
 */
#include "platform/host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/host/web/web_page.h"

namespace host {

namespace {

// How far the audio output is kept ahead of what it plays: enough to ride
// over a late frame, little enough that a sound starts with its key.
constexpr double kAudioLeadSeconds = 0.1;
// Bounds both sides, so the largest picture takes 8192 * 8192 * 4 = 268435456 bytes, which still
// fits a 32-bit size_t.
constexpr int kMaxSide = 8192;

}  // namespace

WebHost::WebHost() {
  start_ = emscripten_get_now();
  zu_web_init();
}

std::uint32_t WebHost::Milliseconds() {
  // The step through 64 bits makes the count wrap to 0 after 2^32 ms, about 49.7 days; a double
  // too large for 32 bits has no defined direct conversion.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(emscripten_get_now() - start_));
}

bool WebHost::OpenWindow(const WindowSpec& spec) {
  // The position kept here is what CursorPosition and WarpCursor use to turn client coordinates
  // into screen ones and back.
  window_ = spec;
  window_.clientWidth = std::clamp(spec.clientWidth, 1, kMaxSide);
  window_.clientHeight = std::clamp(spec.clientHeight, 1, kMaxSide);
  zu_web_open_window(spec.captionUtf8.c_str(), spec.clientX, spec.clientY, window_.clientWidth,
                     window_.clientHeight);
  open_ = true;
  return true;
}

void WebHost::CloseWindow() {
  if (!open_) return;
  // From here ShowPicture drops its pictures and CursorPosition returns false.
  open_ = false;
  zu_web_show_window(0);
}

void WebHost::SetWindowVisible(bool visible) { zu_web_show_window(visible ? 1 : 0); }

void WebHost::RaiseWindow() { zu_web_focus(); }

void WebHost::SetWindowIcon(const std::uint32_t* argb, int width, int height) {
  if (!argb || width <= 0 || height <= 0 || width > 256 || height > 256) return;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    std::uint32_t p = argb[i];
    // The bytes are written one by one as R, G, B, A: 0x80112233 becomes 11 22 33 80.
    rgba[4 * i] = static_cast<std::uint8_t>(p >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(p >> 24);
  }
  zu_web_icon(rgba.data(), width, height);
}

bool WebHost::EnterFullscreen(int width, int height, int) {
  // The size is only checked; the page learns the picture's size from ShowPicture.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  fullscreen_ = true;
  zu_web_fullscreen(1);
  return true;
}

void WebHost::LeaveFullscreen() {
  if (!fullscreen_) return;
  fullscreen_ = false;
  zu_web_fullscreen(0);
}

void WebHost::ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) {
  // Comes before the checks, so that a refused picture still keeps the sound going.
  FeedAudio();
  if (!open_ || !xrgb || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pitch < width * 4)
    return;
  // The canvas takes bytes R, G, B, A.
  rgba_.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t* out = reinterpret_cast<std::uint32_t*>(rgba_.data());
  for (int y = 0; y < height; ++y) {
    // pitch counts bytes, so the row is found through a byte pointer; rows may be longer than
    // width * 4.
    const std::uint32_t* row =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(xrgb) + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) {
      // Swaps red and blue and forces the alpha to opaque: 0x00112233 becomes 0xFF332211, which
      // lies in little-endian memory as 11 22 33 FF.
      std::uint32_t p = row[x];
      *out++ = 0xFF000000u | (p & 0x00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
  }
  zu_web_show_picture(rgba_.data(), width, height);
}

void WebHost::WaitVerticalBlank() {
  FeedAudio();
  zu_web_wait_frame_async();
  // Makes up for what was played during the wait.
  FeedAudio();
}

bool WebHost::PollEvent(Event& event) {
  FeedAudio();
  int v[8];
  // With no event waiting, the caller's event stays as it was.
  if (!zu_web_poll_event(v)) return false;
  event = Event{};
  event.type = static_cast<EventType>(v[0]);
  event.vk = v[1];
  event.scanCode = v[2];
  event.extended = v[3] != 0;
  event.repeat = v[4] != 0;
  // 0 means no button, and the event keeps its default.
  if (v[5]) event.button = static_cast<MouseButton>(v[5]);
  event.x = v[6];
  event.y = v[7];
  // Other events leave the remembered pointer position alone.
  if (event.type == EventType::MouseMove || event.type == EventType::ButtonDown ||
      event.type == EventType::ButtonUp) {
    cursorX_ = event.x;
    cursorY_ = event.y;
  }
  return true;
}

void WebHost::WaitEvent() {
  FeedAudio();
  zu_web_wait_event_async();
}

void WebHost::SetCursorVisible(bool visible) { zu_web_cursor(visible ? 1 : 0); }

bool WebHost::CursorPosition(int& x, int& y) {
  // With the window at x 100 and the pointer at client x 20 this gives 120. Both values are filled
  // in even when the result is false.
  x = window_.clientX + cursorX_;
  y = window_.clientY + cursorY_;
  return open_;
}

// A page cannot move the pointer: the program sees it where it asked.
void WebHost::WarpCursor(int x, int y) {
  cursorX_ = x - window_.clientX;
  cursorY_ = y - window_.clientY;
}

Answer WebHost::ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                               Icon icon) {
  // Comes back once the box is answered: 0 is the Ok or Yes button, and any other number counts as
  // Cancel or No.
  int index = zu_web_message_box_async(text.c_str(), title.c_str(), static_cast<int>(buttons),
                                       static_cast<int>(icon));
  switch (buttons) {
    case Buttons::OkCancel: return index == 0 ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo: return index == 0 ? Answer::Yes : Answer::No;
    default: return Answer::Ok;
  }
}

void WebHost::Beep() { zu_web_beep(); }

DisplayInfo WebHost::Display() {
  DisplayInfo info;
  int screen[2];
  zu_web_screen(screen);
  info.screenWidth = std::max(screen[0], 1);
  info.screenHeight = std::max(screen[1], 1);
  return info;
}

bool WebHost::OpenAudio(const AudioFormat& format, AudioFill fill, void* context) {
  // The old stream ends first, even if the new format is then refused.
  CloseAudio();
  if (!fill || format.rate <= 0 || (format.channels != 1 && format.channels != 2) ||
      (format.bits != 8 && format.bits != 16))
    return false;
  if (!zu_web_audio_open(format.rate, format.channels)) return false;
  // Set only once the page has opened its output, since a non-null audioFill_ is what marks the
  // stream as open.
  audioFormat_ = format;
  audioFill_ = fill;
  audioContext_ = context;
  return true;
}

void WebHost::CloseAudio() {
  if (!audioFill_) return;
  audioFill_ = nullptr;
  zu_web_audio_close();
}

void WebHost::UnlockAudio() {
  // Locks nest, and an unlock too many is ignored so that the count cannot go below 0.
  if (audioLocks_ > 0) --audioLocks_;
}

void WebHost::FeedAudio() {
  if (!audioFill_ || audioLocks_ > 0) return;
  int frames = zu_web_audio_wanted(kAudioLeadSeconds);
  if (frames <= 0) return;
  audioBuffer_.resize(static_cast<std::size_t>(frames) * audioFormat_.FrameBytes());
  // The fill runs as under the lock: the program cannot come in meanwhile.
  ++audioLocks_;
  // Should the fill call back into the host, the inner FeedAudio returns at once, so audioBuffer_
  // is not resized while it is being written.
  audioFill_(audioContext_, audioBuffer_.data(), frames);
  --audioLocks_;
  zu_web_audio_push(audioBuffer_.data(), frames, audioFormat_.bits);
}

void WebHost::WaitAudio(std::uint32_t ms) {
  FeedAudio();
  zu_web_sleep_async(static_cast<int>(ms));
  FeedAudio();
}

bool WebHost::ReadJoystick(int joystick, JoystickReading& reading) {
  if (joystick < 0 || joystick > 1) return false;
  int v[7];
  if (!zu_web_gamepad(joystick, v)) return false;
  // The page delivers six axes and then the buttons as one number.
  for (int i = 0; i < 6; ++i) reading.axes[i] = v[i];
  reading.buttons = static_cast<std::uint32_t>(v[6]);
  return true;
}

}  // namespace host
