// The real host: one SDL2 window with a renderer, keyboard and mouse,
// message boxes and the beep. It also runs without a display under SDL's
// offscreen and dummy video drivers. Audio goes to one SDL audio device with
// a short buffer; where none opens, a silent output consumes the samples in
// real time on a thread of its own, so everything that plays keeps its time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/sdl_joystick.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

class SdlHost final : public Host {
 public:
  // desktopBits is the depth the program is told the desktop has.
  explicit SdlHost(int desktopBits = 16);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False when SDL's video could not start; Error() says why.
  bool Ready() const { return ready_; }
  // SDL draws nowhere: the offscreen video driver.
  bool Offscreen() const { return offscreen_; }
  const std::string& Error() const { return error_; }

  std::uint32_t Milliseconds() override;

  bool OpenWindow(const WindowSpec& spec) override;
  void CloseWindow() override;
  void SetWindowVisible(bool visible) override;
  void SetWindowTopmost(bool topmost) override;
  void MinimizeWindow() override;
  void RaiseWindow() override;
  void SetWindowIcon(const std::uint32_t* argb, int width, int height) override;

  bool EnterFullscreen(int width, int height, int bits) override;
  void LeaveFullscreen() override;

  void ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) override;
  void WaitVerticalBlank() override { vsyncNext_ = true; }

  bool PollEvent(Event& event) override;
  void WaitEvent() override;

  void SetCursorVisible(bool visible) override;
  bool CursorPosition(int& x, int& y) override;
  void WarpCursor(int x, int y) override;
  void ConfineCursor(const Rect* screenRect) override;

  void EnableTextInput(bool enable) override;

  Answer ShowMessageBox(const std::string& text, const std::string& title, Buttons buttons,
                        Icon icon) override;
  void Beep() override;

  DisplayInfo Display() override;

  bool OpenAudio(const AudioFormat& format, AudioFill fill, void* context) override;
  void CloseAudio() override;
  void LockAudio() override { audioMutex_.lock(); }
  void UnlockAudio() override { audioMutex_.unlock(); }
  void WaitAudio(std::uint32_t ms) override;
  // The open output is the silent one (no SDL audio device could be had).
  bool AudioSilent() const { return silentThread_.joinable(); }
  bool ReadJoystick(int joystick, JoystickReading& reading) override {
    return ready_ && joysticks_.Read(joystick, reading);
  }
  void RescanJoysticks() override {
    if (ready_) joysticks_.Rescan();
  }

 private:
  static void AudioCallback(void* self, std::uint8_t* out, int bytes);
  void SilentOutput();
  bool Translate(const SDL_Event& in, Event& out);
  void SetLogicalSize(int width, int height);
  void UseVsync(bool on);
  void PaceToRefresh();
  void NoteVsyncedPresent(std::int64_t now);
  void ApplyConfinement();
  void ReleaseConfinement();
  int RefreshHz();
  void OpenBeep();

  bool ready_ = false;
  std::string error_;
  int desktopBits_ = 16;
  bool globalMouse_ = false;  // the video driver knows the pointer's screen position
  bool offscreen_ = false;
  bool headless_ = false;     // offscreen or dummy: nothing ever waits for a refresh

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool softwareRenderer_ = false;
  int textureWidth_ = 0, textureHeight_ = 0;
  int logicalWidth_ = 0, logicalHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;  // client size outside full screen
  int windowX_ = 0, windowY_ = 0;           // and its place, kept over a full screen
  bool failedPictureNoted_ = false;

  bool fullscreen_ = false;
  int fullWidth_ = 0, fullHeight_ = 0;

  // Presentation timing.
  bool vsyncNext_ = false;
  bool vsyncOn_ = false;
  bool vsyncTrusted_ = false;    // a present with vsync on blocks until the refresh
  bool vsyncDisproved_ = false;  // it was seen not to: pace by sleeping from then on
  int fastVsyncPresents_ = 0;
  bool lastPresentVsynced_ = false;
  std::int64_t lastPresent_ = 0;  // nanoseconds of the monotonic clock
  std::int64_t nextRefresh_ = 0;

  bool confined_ = false;
  Rect confinement_{};

  std::vector<std::uint32_t> icon_;  // kept for a window opened later
  int iconWidth_ = 0, iconHeight_ = 0;

  bool beepTried_ = false;
  bool audioStarted_ = false;
  std::uint32_t beepDevice_ = 0;
  std::vector<std::int16_t> beepTone_;

  std::mutex audioMutex_;  // held while the fill runs
  AudioFormat audioFormat_;
  AudioFill audioFill_ = nullptr;
  void* audioContext_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  bool audioSubsystem_ = false;
  std::thread silentThread_;
  std::atomic<bool> silentStop_{false};
  SdlJoysticks joysticks_;
};

}  // namespace host
