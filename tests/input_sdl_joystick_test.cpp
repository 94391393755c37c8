// The SDL2 host's joysticks, from SDL's virtual joystick through the driver
// to the joystick operations.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "input/zuInput.h"
#include "platform/host/sdl_host.h"
#include "platform/host/sdl_joystick.h"
#include "platform/winmm/mmsystem.h"

namespace {

TEST(SdlJoystickAxis, MapsOntoTheDriversRangeWithTheRestAt32767) {
  struct Case {
    int sdl, position;
  };
  // The 32768 values below rest are squeezed onto 32767 positions and the 32767 above it spread
  // over 32768, so -32768 meets 0, 0 meets 32767 and 32767 meets 65535 exactly.
  const Case cases[] = {{-32768, 0}, {-16384, 16383}, {-1, 32766}, {0, 32767},
                        {1, 32768},  {16384, 49152},  {32767, 65535}};
  for (const Case& c : cases)
    EXPECT_EQ(host::JoystickAxisPosition(static_cast<std::int16_t>(c.sdl)), c.position) << c.sdl;
  // Each half scaled on its own: a push further never reads less.
  int previous = 0;
  // The counter is an int because a 16-bit one could never get past 32767 to end the loop.
  for (int v = -32768; v <= 32767; ++v) {
    int p = host::JoystickAxisPosition(static_cast<std::int16_t>(v));
    ASSERT_GE(p, previous) << v;
    // A step of 2 is allowed for where the upper half stretches; anything larger would be a gap.
    ASSERT_LE(p, previous + 2) << v;
    previous = p;
  }
}

class SdlJoystick : public testing::Test {
 protected:
  // The driver names have to be in the environment before the host is made, and the host has to be
  // current before the joystick calls can reach it. SDL counts subsystem starts, so the one here
  // is the test's own and is paired with the quit in TearDown.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl = std::make_unique<host::SdlHost>();
    ASSERT_TRUE(sdl->Ready()) << sdl->Error();
    host::SetCurrent(sdl.get());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  // Handles are closed while the subsystem still runs, and the host stops being current before it
  // is destroyed, so no pointer to it is left behind.
  void TearDown() override {
    for (SDL_Joystick* j : mine) SDL_JoystickClose(j);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    host::SetCurrent(nullptr);
    sdl.reset();
  }

  // Plugs in a virtual stick with two axes and four buttons; returns the
  // test's own handle to move it.
  SDL_Joystick* Plug() {
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    EXPECT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(device);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    mine.push_back(j);
    return j;
  }
  void Unplug(SDL_Joystick* j) {
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    // Looked up by instance id, since device indexes shift when sticks come and go.
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
      if (SDL_JoystickGetDeviceInstanceID(device) == id) SDL_JoystickDetachVirtual(device);
    }
  }
  // SDL hands these values out at its next joystick update, not at once.
  static void Move(SDL_Joystick* j, int x, int y, std::uint32_t buttons) {
    SDL_JoystickSetVirtualAxis(j, 0, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(j, 1, static_cast<Sint16>(y));
    for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(j, b, (buttons >> b) & 1);
  }

  std::unique_ptr<host::SdlHost> sdl;
  // Unplugged sticks stay in here too; their handles are still closed in TearDown.
  std::vector<SDL_Joystick*> mine;
};

TEST_F(SdlJoystick, AVirtualStickReachesTheJoystickOperations) {
  SDL_Joystick* stick = Plug();
  // Centred before InitJoystick, because the reading taken there becomes the centre.
  Move(stick, 0, 0, 0);
  zuInput::InitJoystick();
  int x = -1, y = -1;
  zuInput::GetJoystickCentre(0, &x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, 32767);
  zuInput::GetJoystickCentre(1, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(zuInput::GetJoystickKeypad(0), 5);

  // Left and down: -32768 becomes 0 and 32767 becomes 65535, which is keypad digit 1. 0x5 holds
  // buttons 1 and 3.
  Move(stick, -32768, 32767, 0x5);
  zuInput::GetJoystickPosition(0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 65535);
  EXPECT_EQ(zuInput::GetJoystickKeypad(0), 1);
  int buttons[4];
  zuInput::GetJoystickButtons(0, buttons);
  EXPECT_EQ(std::vector<int>(buttons, buttons + 4), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 1);
  EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 3);
  Move(stick, 0, 0, 0);
  EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 2);
  EXPECT_EQ(zuInput::GetJoystickKeypad(0), 5);
}

TEST_F(SdlJoystick, UnpluggedAnswersWithAnErrorAndPluggedInLaterIsSeen) {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  // The driver is called directly, without InitJoystick, so later sticks have to be noticed by the
  // reading itself.
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);

  SDL_Joystick* first = Plug();
  Move(first, 32767, 0, 0x8);
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 65535u);
  EXPECT_EQ(info.dwYpos, 32767u);
  EXPECT_EQ(info.dwButtons, 0x8u);
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_UNPLUGGED);

  SDL_Joystick* second = Plug();
  Move(second, -32768, -32768, 0x1);
  ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwButtons, 0x1u);

  // The first goes: the second keeps its number, the first number is empty
  // until a stick comes.
  Unplug(first);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwButtons, 0x1u);

  // The newcomer takes the free number 0 and not 2; its 0x2 tells it from the second stick's 0x1.
  SDL_Joystick* third = Plug();
  Move(third, 0, 32767, 0x2);
  EXPECT_EQ(joyConfigChanged(0), JOYERR_NOERROR);
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwButtons, 0x2u);
}

}  // namespace
