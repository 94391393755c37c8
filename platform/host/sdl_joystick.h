// The SDL2 host's joysticks: the first two SDL lists, read afresh on every
// call, as the multimedia joystick driver answers.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

struct _SDL_Joystick;

namespace host {

// An SDL axis (-32768..32767, rest at 0) as the driver reports it: 0..65535
// with the rest at 32767 and both ends reached.
int JoystickAxisPosition(std::int16_t sdlValue);

class SdlJoysticks {
 public:
  SdlJoysticks() = default;
  ~SdlJoysticks() { Stop(); }
  SdlJoysticks(const SdlJoysticks&) = delete;
  SdlJoysticks& operator=(const SdlJoysticks&) = delete;

  bool Read(int joystick, JoystickReading& reading);
  void Rescan();
  // Closes the joysticks and SDL's joystick subsystem (before SDL_Quit).
  void Stop();

 private:
  bool Start();
  // Drops joysticks that were unplugged and gives each empty number the
  // first listed joystick that has none.
  void Refresh();

  _SDL_Joystick* open_[2] = {nullptr, nullptr};
  bool tried_ = false;
  bool started_ = false;
};

}  // namespace host
