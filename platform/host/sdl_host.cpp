#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "platform/host/box_guard.h"
#include "platform/host/sdl_keys.h"
#include "platform/user/message_box.h"

namespace host {

namespace {

constexpr int kWakeMs = 100;        // WaitEvent returns at least this often
constexpr int kMaxSide = 16384;     // the largest picture or full-screen side offered
constexpr int kMaxIconSide = 1024;
constexpr int kDefaultHz = 60;
// Presents with vsync on that return this much faster than the refresh, in a
// row, show that the driver does not wait (a triple-buffered queue fills
// within a few).
constexpr int kFastPresentsToDisprove = 10;

// The audio device's period stays at or under this; SDL queues about two.
constexpr int kAudioPeriodMs = 12;
constexpr int kSilentPeriodMs = 5;

constexpr int kBeepRate = 22050;
constexpr int kBeepHz = 880;
constexpr int kBeepMs = 120;
constexpr double kBeepLevel = 0.12;  // of full scale: short and quiet

// <chrono> cannot be used: its micro sign has no code page 932 form.
std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntilNs(std::int64_t when) {
  timespec t{static_cast<time_t>(when / 1000000000), static_cast<long>(when % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL tries ALSA where there is no sound server, and ALSA prints its
// complaints of a machine without sound to stderr itself. That machine is
// no error of the program: keep the library quiet before SDL loads it.
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(SilentAlsaError);
  // Stays loaded: SDL's own dlopen then finds this copy with the handler set.
}

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcasecmp(driver, name) == 0;
}

}  // namespace

SdlHost::SdlHost(int desktopBits) {
  if (desktopBits == 8 || desktopBits == 16 || desktopBits == 24 || desktopBits == 32)
    desktopBits_ = desktopBits;
  // The close button gives CloseRequested through the window's own event;
  // SDL_QUIT then comes only from a signal.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The software renderer's window surface stays a plain X or Wayland
  // buffer instead of a GL texture (the environment can still say otherwise).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error_ = SDL_GetError();
    return;
  }
  ready_ = true;
  QuietAlsa();  // before anything opens an audio device
  offscreen_ = DriverIs("offscreen");
  headless_ = offscreen_ || DriverIs("dummy");
  // Other drivers answer SDL_GetGlobalMouseState with window coordinates.
  globalMouse_ = DriverIs("x11") || DriverIs("windows") || DriverIs("cocoa");
}

SdlHost::~SdlHost() {
  CloseAudio();
  if (!ready_) return;
  CloseWindow();
  joysticks_.Stop();
  if (beepDevice_) SDL_CloseAudioDevice(beepDevice_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_Quit();
}

std::uint32_t SdlHost::Milliseconds() { return SDL_GetTicks(); }

// Window.

bool SdlHost::OpenWindow(const WindowSpec& spec) {
  if (!ready_) return false;
  if (window_) CloseWindow();
  int w = std::clamp(spec.clientWidth, 1, kMaxSide);
  int h = std::clamp(spec.clientHeight, 1, kMaxSide);
  Uint32 flags = SDL_WINDOW_HIDDEN | (spec.framed ? 0u : static_cast<Uint32>(SDL_WINDOW_BORDERLESS));
  window_ = SDL_CreateWindow(spec.captionUtf8.c_str(), spec.clientX, spec.clientY, w, h, flags);
  if (!window_) {
    error_ = SDL_GetError();
    std::fprintf(stderr, "sdl host: cannot open the window: %s\n", error_.c_str());
    return false;
  }
  // The picture is made in memory at the window's size: SDL's software
  // renderer puts it on the screen for a millisecond a frame, where a GL
  // context would cost tens of megabytes (a software GL loads a whole
  // compiler). SDL_RENDER_DRIVER in the environment still picks another.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error_ = SDL_GetError();
    std::fprintf(stderr, "sdl host: cannot draw into the window: %s\n", error_.c_str());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  softwareRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) ||
                      (info.name && std::strcmp(info.name, "software") == 0);
  windowWidth_ = w;
  windowHeight_ = h;
  fullscreen_ = false;
  confined_ = false;
  failedPictureNoted_ = false;
  // Known state whatever SDL_RENDER_VSYNC in the environment asked for.
  SDL_RenderSetVSync(renderer_, 0);
  vsyncOn_ = false;
  vsyncTrusted_ = false;
  vsyncDisproved_ = false;
  fastVsyncPresents_ = 0;
  lastPresentVsynced_ = false;
  vsyncNext_ = false;
  SetLogicalSize(w, h);
  // Black until the first picture, not whatever the server had there.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  if (!icon_.empty()) SetWindowIcon(icon_.data(), iconWidth_, iconHeight_);
  return true;
}

void SdlHost::CloseWindow() {
  if (!window_) return;
  ReleaseConfinement();
  confined_ = false;
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  logicalWidth_ = logicalHeight_ = 0;
  fullscreen_ = false;
}

void SdlHost::SetWindowVisible(bool visible) {
  if (!window_) return;
  if (visible) {
    SDL_ShowWindow(window_);
  } else {
    SDL_HideWindow(window_);
  }
}

void SdlHost::SetWindowTopmost(bool topmost) {
  if (window_) SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::MinimizeWindow() {
  if (window_) SDL_MinimizeWindow(window_);
}

void SdlHost::RaiseWindow() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlHost::SetWindowIcon(const std::uint32_t* argb, int width, int height) {
  if (!argb || width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return;
  if (argb != icon_.data()) {
    icon_.assign(argb, argb + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    iconWidth_ = width;
    iconHeight_ = height;
  }
  if (!window_) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

// Full screen.

bool SdlHost::EnterFullscreen(int width, int height, int bits) {
  if (!window_) return false;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 &&
      ((info.max_texture_width && width > info.max_texture_width) ||
       (info.max_texture_height && height > info.max_texture_height)))
    return false;
  // Screen coordinates change meaning: the program confines again.
  ReleaseConfinement();
  confined_ = false;
  if (!fullscreen_) {
    SDL_GetWindowPosition(window_, &windowX_, &windowY_);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  }
  fullscreen_ = true;
  fullWidth_ = width;
  fullHeight_ = height;
  SetLogicalSize(width, height);
  return true;
}

void SdlHost::LeaveFullscreen() {
  if (!window_ || !fullscreen_) return;
  ReleaseConfinement();
  confined_ = false;
  SDL_SetWindowFullscreen(window_, 0);
  // Where no window manager answered the full-screen request SDL still
  // believes in the screen's size; saying the window's own puts it right.
  SDL_SetWindowSize(window_, windowWidth_, windowHeight_);
  SDL_SetWindowPosition(window_, windowX_, windowY_);
  fullscreen_ = false;
  SetLogicalSize(windowWidth_, windowHeight_);
}

void SdlHost::SetLogicalSize(int width, int height) {
  if (!renderer_ || (width == logicalWidth_ && height == logicalHeight_)) return;
  // Scales and letterboxes the picture; SDL also maps mouse events into it.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  logicalWidth_ = width;
  logicalHeight_ = height;
}

// Presentation.

void SdlHost::ShowPicture(const std::uint32_t* xrgb, int pitch, int width, int height) {
  bool vsync = vsyncNext_;
  vsyncNext_ = false;
  if (!renderer_ || !xrgb || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pitch < width * 4)
    return;
  if (!texture_ || width != textureWidth_ || height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    textureWidth_ = textureHeight_ = 0;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
      if (!failedPictureNoted_) {
        std::fprintf(stderr, "sdl host: cannot show a picture of %d x %d: %s\n", width, height,
                     SDL_GetError());
        failedPictureNoted_ = true;
      }
      return;
    }
    textureWidth_ = width;
    textureHeight_ = height;
  }
  // Full screen keeps the mode's size; a window takes the picture's.
  if (!fullscreen_) SetLogicalSize(width, height);
  SDL_UpdateTexture(texture_, nullptr, xrgb, pitch);
  UseVsync(vsync);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the letterbox bands
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  if (vsync && !vsyncTrusted_) PaceToRefresh();
  SDL_RenderPresent(renderer_);
  std::int64_t now = NowNs();
  if (vsync && vsyncTrusted_) NoteVsyncedPresent(now);
  lastPresentVsynced_ = vsync;
  lastPresent_ = now;
}

void SdlHost::UseVsync(bool on) {
  if (on == vsyncOn_) return;
  vsyncOn_ = on;
  int result = SDL_RenderSetVSync(renderer_, on ? 1 : 0);
  if (on) {
    // The software renderer accepts the setting and still never waits.
    vsyncTrusted_ = result == 0 && !softwareRenderer_ && !headless_ && !vsyncDisproved_;
    fastVsyncPresents_ = 0;
  }
}

void SdlHost::NoteVsyncedPresent(std::int64_t now) {
  if (!lastPresentVsynced_) return;
  std::int64_t period = 1000000000 / RefreshHz();
  if (now - lastPresent_ >= period / 2) {
    fastVsyncPresents_ = 0;
    return;
  }
  if (++fastVsyncPresents_ < kFastPresentsToDisprove) return;
  vsyncTrusted_ = false;
  vsyncDisproved_ = true;
  nextRefresh_ = now;
}

void SdlHost::PaceToRefresh() {
  std::int64_t period = 1000000000 / RefreshHz();
  std::int64_t now = NowNs();
  // More than a refresh late (or the first wait): count from now rather
  // than rushing to catch up.
  if (now > nextRefresh_ + period || nextRefresh_ > now + 2 * period) nextRefresh_ = now;
  if (nextRefresh_ > now) SleepUntilNs(nextRefresh_);
  nextRefresh_ += period;
}

int SdlHost::RefreshHz() {
  int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) != 0 || mode.refresh_rate <= 0)
    return kDefaultHz;
  return std::clamp(mode.refresh_rate, 20, 1000);
}

// Events.

bool SdlHost::PollEvent(Event& event) {
  if (!ready_) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (Translate(e, event)) return true;
  }
  return false;
}

void SdlHost::WaitEvent() {
  // Peeks only: PollEvent takes the event.
  if (ready_) SDL_WaitEventTimeout(nullptr, kWakeMs);
}

bool SdlHost::Translate(const SDL_Event& in, Event& out) {
  out = Event{};
  auto point = [this](int x, int y, Event& o) {
    // In the letterbox bands of full screen SDL gives points off the
    // picture; the pointer never leaves a full screen.
    if (fullscreen_) {
      x = std::clamp(x, 0, std::max(fullWidth_ - 1, 0));
      y = std::clamp(y, 0, std::max(fullHeight_ - 1, 0));
    }
    o.x = x;
    o.y = y;
  };
  switch (in.type) {
    case SDL_QUIT:
      out.type = EventType::CloseRequested;
      return true;
    case SDL_WINDOWEVENT:
      if (!window_ || in.window.windowID != SDL_GetWindowID(window_)) return false;
      switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.type = EventType::CloseRequested;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.type = EventType::FocusGained;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.type = EventType::FocusLost;
          return true;
        case SDL_WINDOWEVENT_MOVED:
          if (fullscreen_) return false;  // the program's window stays at (0, 0)
          out.type = EventType::Moved;
          out.x = in.window.data1;
          out.y = in.window.data2;
          return true;
        default:
          return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      PcKey key = PcKeyFromScancode(in.key.keysym.scancode, (in.key.keysym.mod & KMOD_NUM) != 0);
      if (!key.vk) return false;
      out.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      out.vk = key.vk;
      out.scanCode = key.scanCode;
      out.extended = key.extended;
      out.repeat = in.type == SDL_KEYDOWN && in.key.repeat != 0;
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!window_) return false;
      out.type = EventType::MouseMove;
      point(in.motion.x, in.motion.y, out);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!window_) return false;
      switch (in.button.button) {
        case SDL_BUTTON_LEFT: out.button = MouseButton::Left; break;
        case SDL_BUTTON_RIGHT: out.button = MouseButton::Right; break;
        case SDL_BUTTON_MIDDLE: out.button = MouseButton::Middle; break;
        default: return false;
      }
      out.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
      point(in.button.x, in.button.y, out);
      return true;
    default:
      return false;
  }
}

// Cursor.

void SdlHost::SetCursorVisible(bool visible) {
  if (ready_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlHost::CursorPosition(int& x, int& y) {
  if (!ready_) return false;
  if (fullscreen_ && renderer_) {
    // The screen is the picture.
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
    x = std::clamp(static_cast<int>(std::floor(lx)), 0, std::max(fullWidth_ - 1, 0));
    y = std::clamp(static_cast<int>(std::floor(ly)), 0, std::max(fullHeight_ - 1, 0));
    return true;
  }
  if (globalMouse_) {
    SDL_GetGlobalMouseState(&x, &y);
    return true;
  }
  if (!window_) return false;
  int wx = 0, wy = 0, mx = 0, my = 0;
  SDL_GetWindowPosition(window_, &wx, &wy);
  SDL_GetMouseState(&mx, &my);
  x = wx + mx;
  y = wy + my;
  return true;
}

void SdlHost::WarpCursor(int x, int y) {
  if (!ready_) return;
  if (fullscreen_ && renderer_) {
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    return;
  }
  if (globalMouse_ && SDL_WarpMouseGlobal(x, y) == 0) return;
  if (!window_) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window_, &wx, &wy);
  SDL_WarpMouseInWindow(window_, x - wx, y - wy);
}

void SdlHost::ConfineCursor(const Rect* screenRect) {
  if (!screenRect) {
    confined_ = false;
    ReleaseConfinement();
    return;
  }
  confined_ = true;
  confinement_ = *screenRect;
  ApplyConfinement();
}

void SdlHost::ApplyConfinement() {
  if (!window_ || !confined_) return;
  int left, top, right, bottom;
  if (fullscreen_) {
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(confinement_.left),
                              static_cast<float>(confinement_.top), &left, &top);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(confinement_.right),
                              static_cast<float>(confinement_.bottom), &right, &bottom);
  } else {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    left = confinement_.left - wx;
    top = confinement_.top - wy;
    right = confinement_.right - wx;
    bottom = confinement_.bottom - wy;
  }
  // SDL confines only within the window.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, ww);
  bottom = std::min(bottom, wh);
  if (right <= left || bottom <= top) {
    ReleaseConfinement();
    return;
  }
  SDL_Rect r{left, top, right - left, bottom - top};
  SDL_SetWindowMouseRect(window_, &r);
  SDL_SetWindowMouseGrab(window_, SDL_TRUE);
}

void SdlHost::ReleaseConfinement() {
  if (!window_) return;
  SDL_SetWindowMouseRect(window_, nullptr);
  SDL_SetWindowMouseGrab(window_, SDL_FALSE);
}

void SdlHost::EnableTextInput(bool enable) {
  if (!ready_) return;
  if (enable) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

// Message boxes and the beep.

Answer SdlHost::ShowMessageBox(const std::string& text, const std::string& title,
                               Buttons buttons, Icon icon) {
  SDL_MessageBoxButtonData data[2]{};
  Answer answers[2]{Answer::Ok, Answer::Ok};
  int count = 1;
  // Enter takes the first button, Escape (or closing the box) the last.
  switch (buttons) {
    case Buttons::Ok:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                 0, "OK"};
      break;
    case Buttons::OkCancel:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Cancel"};
      answers[1] = Answer::Cancel;
      count = 2;
      break;
    case Buttons::YesNo:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Yes"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "No"};
      answers[0] = Answer::Yes;
      answers[1] = Answer::No;
      count = 2;
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (icon) {
    case Icon::Error: flags |= SDL_MESSAGEBOX_ERROR; break;
    case Icon::Warning: flags |= SDL_MESSAGEBOX_WARNING; break;
    case Icon::Information:
    case Icon::Question: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    case Icon::None: break;
  }
  SDL_MessageBoxData box{flags,       window_, title.c_str(), text.c_str(),
                         count,       data,    nullptr};
  // The program is ending: no one is there to answer.
  if (TerminateRequested()) return answers[count - 1];
  // A confined pointer could not reach the box.
  bool wasConfined = confined_;
  if (wasConfined) ReleaseConfinement();
  int hit = -1;
  int shown;
  {
    BoxGuard guard;
    shown = SDL_ShowMessageBox(&box, &hit);
  }
  if (wasConfined) ApplyConfinement();
  // Ended by a terminate request: closed, not answered.
  if (shown != 0 && TerminateRequested()) return answers[count - 1];
  if (shown != 0) {
    // No display to show it on: say it where someone may read it (unless
    // every box is said there already), and go on as a press of Enter would.
    if (!plat::BoxesEchoed()) std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return answers[0];
  }
  if (hit < 0 || hit >= count) return answers[count - 1];
  return answers[hit];
}

void SdlHost::Beep() {
  if (!beepTried_) {
    beepTried_ = true;
    OpenBeep();
  }
  if (!beepDevice_) return;
  // A beep still sounding is not doubled.
  if (SDL_GetQueuedAudioSize(beepDevice_) > 0) return;
  SDL_QueueAudio(beepDevice_, beepTone_.data(),
                 static_cast<Uint32>(beepTone_.size() * sizeof(std::int16_t)));
}

void SdlHost::OpenBeep() {
  // A machine without sound simply stays quiet.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kBeepRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  beepDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!beepDevice_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    return;
  }
  int samples = kBeepRate * kBeepMs / 1000;
  int fade = kBeepRate * 5 / 1000;  // no click at either end
  beepTone_.resize(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    double envelope = std::min({1.0, static_cast<double>(i) / fade,
                                static_cast<double>(samples - 1 - i) / fade});
    double v = std::sin(2.0 * std::numbers::pi * kBeepHz * i / kBeepRate) * envelope * kBeepLevel;
    beepTone_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  SDL_PauseAudioDevice(beepDevice_, 0);
}

// Audio.

bool SdlHost::OpenAudio(const AudioFormat& format, AudioFill fill, void* context) {
  CloseAudio();
  if (!fill || format.rate <= 0 || (format.channels != 1 && format.channels != 2) ||
      (format.bits != 8 && format.bits != 16))
    return false;
  {
    std::lock_guard<std::mutex> hold(audioMutex_);
    audioFormat_ = format;
    audioFill_ = fill;
    audioContext_ = context;
  }
  if (ready_ && !audioSubsystem_) audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (audioSubsystem_) {
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    int period = 64;
    while (period * 2 * 1000 <= format.rate * kAudioPeriodMs) period *= 2;
    want.samples = static_cast<Uint16>(period);
    want.callback = [](void* self, Uint8* out, int bytes) { AudioCallback(self, out, bytes); };
    want.userdata = this;
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audioDevice_) {
      SDL_PauseAudioDevice(audioDevice_, 0);
      return true;
    }
  }
  silentStop_ = false;
  silentThread_ = std::thread([this] { SilentOutput(); });
  return true;
}

void SdlHost::CloseAudio() {
  if (audioDevice_) {
    SDL_CloseAudioDevice(audioDevice_);  // waits for a running callback
    audioDevice_ = 0;
  }
  if (silentThread_.joinable()) {
    silentStop_ = true;
    silentThread_.join();
  }
  if (audioSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem_ = false;
  }
  std::lock_guard<std::mutex> hold(audioMutex_);
  audioFill_ = nullptr;
  audioContext_ = nullptr;
}

void SdlHost::AudioCallback(void* self, std::uint8_t* out, int bytes) {
  auto* host = static_cast<SdlHost*>(self);
  std::lock_guard<std::mutex> hold(host->audioMutex_);
  int frames = bytes / host->audioFormat_.FrameBytes();
  std::memset(out, host->audioFormat_.bits == 8 ? 0x80 : 0, static_cast<std::size_t>(bytes));
  if (host->audioFill_) host->audioFill_(host->audioContext_, out, frames);
}

// Consumes the samples a device would play, at the device's pace.
void SdlHost::SilentOutput() {
  const std::int64_t start = NowNs();
  const std::int64_t rate = audioFormat_.rate;
  std::vector<std::uint8_t> scratch;
  std::int64_t done = 0;
  while (!silentStop_) {
    SleepUntilNs(NowNs() + kSilentPeriodMs * 1000000LL);
    std::int64_t due = (NowNs() - start) * rate / 1000000000;
    int frames = static_cast<int>(due - done);
    if (frames <= 0) continue;
    done = due;
    std::lock_guard<std::mutex> hold(audioMutex_);
    scratch.assign(static_cast<std::size_t>(frames) * audioFormat_.FrameBytes(), 0);
    if (audioFill_) audioFill_(audioContext_, scratch.data(), frames);
  }
}

void SdlHost::WaitAudio(std::uint32_t ms) { SleepUntilNs(NowNs() + ms * 1000000LL); }

// The display.

DisplayInfo SdlHost::Display() {
  DisplayInfo info;
  info.desktopBits = desktopBits_;
  info.rgb555 = false;
  info.canStretch = true;
  info.has3D = true;
  if (!ready_) return info;
  int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(std::max(index, 0), &mode) == 0) {
    if (mode.w > 0 && mode.h > 0) {
      info.screenWidth = mode.w;
      info.screenHeight = mode.h;
    }
    info.refreshHz = mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultHz;
  }
  return info;
}

}  // namespace host
