#include "platform/host/sdl_joystick.h"

#include <SDL.h>

#include <cstdio>

namespace host {

int JoystickAxisPosition(std::int16_t sdlValue) {
  int v = sdlValue;
  // Two halves so that rest, both ends and the order all hold.
  if (v <= 0) return (v + 32768) * 32767 / 32768;
  return 32767 + (v * 32768 + 16383) / 32767;
}

bool SdlJoysticks::Start() {
  if (tried_) return started_;
  tried_ = true;
  // The driver reads the sticks whatever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "sdl host: no joysticks: %s\n", SDL_GetError());
    return false;
  }
  // Read on demand: no joystick events in the queue.
  SDL_JoystickEventState(SDL_IGNORE);
  started_ = true;
  return true;
}

void SdlJoysticks::Stop() {
  if (!started_) return;
  for (SDL_Joystick*& j : open_) {
    if (j) SDL_JoystickClose(j);
    j = nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  started_ = false;
  tried_ = false;
}

void SdlJoysticks::Refresh() {
  // Also finds the sticks plugged in or out since the last call.
  SDL_JoystickUpdate();
  for (SDL_Joystick*& j : open_) {
    if (j && !SDL_JoystickGetAttached(j)) {
      SDL_JoystickClose(j);
      j = nullptr;
    }
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (open_[slot]) continue;
    SDL_Joystick* other = open_[1 - slot];
    SDL_JoystickID held = other ? SDL_JoystickInstanceID(other) : -1;
    int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
      if (SDL_JoystickGetDeviceInstanceID(device) == held) continue;
      open_[slot] = SDL_JoystickOpen(device);
      if (open_[slot]) break;
    }
  }
}

bool SdlJoysticks::Read(int joystick, JoystickReading& reading) {
  if (joystick < 0 || joystick > 1 || !Start()) return false;
  Refresh();
  SDL_Joystick* j = open_[joystick];
  if (!j) return false;
  reading = JoystickReading{};
  int axes = SDL_JoystickNumAxes(j);
  for (int a = 0; a < 6 && a < axes; ++a) reading.axes[a] = JoystickAxisPosition(SDL_JoystickGetAxis(j, a));
  int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < 32 && b < buttons; ++b) {
    if (SDL_JoystickGetButton(j, b)) reading.buttons |= 1u << b;
  }
  return true;
}

void SdlJoysticks::Rescan() {
  if (Start()) Refresh();
}

}  // namespace host
