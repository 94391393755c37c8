// The joystick driver and the joystick operations on the test host's
// scripted joysticks: directions against the centre, the keypad digit, the
// four-state buttons with their forced zeros, and the ramps over FrameTime.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/zuDraw.h"
#include "input/zuInput.h"
#include "platform/winmm/mmsystem.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

// The middle of an axis that runs from 0 to 65535. Against this centre the direction table further
// down expects 0 at 16384 and at 49149, so small drift around the rest never counts as a push.
constexpr int kRest = 32767;

// A joystick at rest when the joysticks start; the test then moves it.
struct Sticks {
  // A member, so the host exists before the constructor body plugs a stick into it.
  Program p;
  // The order matters: InitJoystick takes the centre from the reading it gets, so the stick has to
  // be in place first. With plugged false the centre of joystick 0 stays 0 and 0. Joystick 1 is
  // left empty either way.
  explicit Sticks(bool plugged = true) {
    if (plugged) p.host.SetJoystick(0, kRest, kRest, 0);
    zuInput::InitJoystick();
  }
  // Moves the stick without taking the centre again, so later readings are judged against the one
  // from InitJoystick. After Sticks(false) the first call is also what plugs the stick in.
  void Set(int x, int y, std::uint32_t buttons = 0) { p.host.SetJoystick(0, x, y, buttons); }
};

// The 0xAB fill lets a field the driver left alone be told from one it wrote as 0. dwSize must be
// set after the fill, since joyGetPosEx refuses a wrong size with MMSYSERR_INVALPARAM.
JOYINFOEX Filled(DWORD flags) {
  JOYINFOEX info;
  std::memset(&info, 0xAB, sizeof info);
  info.dwSize = sizeof info;
  info.dwFlags = flags;
  return info;
}

// Four bytes of the fill in Filled, as one DWORD reads them; the two have to change together.
constexpr DWORD kUntouched = 0xABABABAB;

TEST(JoystickDriver, FlagsAndCodesHaveTheirDocumentedNumbers) {
  EXPECT_EQ(JOY_RETURNALL | JOY_USEDEADZONE, 0x8FFu);
  EXPECT_EQ(JOY_RETURNX | JOY_RETURNY | JOY_USEDEADZONE, 0x803u);
  EXPECT_EQ(JOY_RETURNBUTTONS, 0x80u);
  const DWORD axes[] = {JOY_RETURNX, JOY_RETURNY, JOY_RETURNZ, JOY_RETURNR, JOY_RETURNU, JOY_RETURNV};
  // The axis flags are consecutive bits from X at 0x01 to V at 0x20; the POV flag 0x40 and the
  // button flag 0x80 follow on, which makes the 0xFF in the first check.
  for (int a = 0; a < 6; ++a) EXPECT_EQ(axes[a], 1u << a);
  EXPECT_EQ(JOY_RETURNPOV, 0x40u);
  EXPECT_EQ(JOYERR_PARMS, 165u);
  EXPECT_EQ(JOYERR_UNPLUGGED, 167u);
  EXPECT_EQ(MMSYSERR_INVALPARAM, 11u);
}

TEST(JoystickDriver, WritesWhatTheFlagsAskFor) {
  Program p;
  host::JoystickReading r;
  // Indexes 0, 1, 2 and 5 are X, Y, Z and V. 3 and 4 are left out on purpose for the R and U
  // checks below.
  r.axes[0] = 100;
  r.axes[1] = 200;
  r.axes[2] = 300;
  r.axes[5] = 600;
  r.buttons = 0x80000005u;  // buttons 1, 3 and 32
  p.host.SetJoystick(1, r);

  // The dead zone flag does not bend the numbers: 100 and 200 come back exactly.
  JOYINFOEX info = Filled(JOY_RETURNX | JOY_RETURNY | JOY_USEDEADZONE);
  ASSERT_EQ(joyGetPosEx(JOYSTICKID2, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 100u);
  EXPECT_EQ(info.dwYpos, 200u);
  EXPECT_EQ(info.dwZpos, kUntouched);
  EXPECT_EQ(info.dwButtons, kUntouched);
  EXPECT_EQ(info.dwPOV, kUntouched);

  // Filled again, otherwise the X position written by the call before would spoil the untouched
  // check.
  info = Filled(JOY_RETURNBUTTONS);
  ASSERT_EQ(joyGetPosEx(JOYSTICKID2, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwButtons, 0x80000005u);
  // The count of buttons held, not the number of the highest one: bits 0, 2 and 31 give 3.
  EXPECT_EQ(info.dwButtonNumber, 3u);
  EXPECT_EQ(info.dwXpos, kUntouched);

  info = Filled(JOY_RETURNALL);
  ASSERT_EQ(joyGetPosEx(JOYSTICKID2, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwZpos, 300u);
  EXPECT_EQ(info.dwRpos, 32767u);  // an axis the stick lacks rests
  EXPECT_EQ(info.dwUpos, 32767u);
  EXPECT_EQ(info.dwVpos, 600u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
  // Even a request for everything leaves the reserved field as the caller had it.
  EXPECT_EQ(info.dwReserved1, kUntouched);
}

TEST(JoystickDriver, RefusesBadCallsAndAnswersForAnEmptyPort) {
  Program p;
  JOYINFOEX info = Filled(JOY_RETURNALL);
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
  // A call that fails writes no position.
  EXPECT_EQ(info.dwXpos, kUntouched);
  // Plugged in now, so the refusals that follow come from the arguments and not from an empty
  // port.
  p.host.SetJoystick(0, 1, 2, 0);
  EXPECT_EQ(joyGetPosEx(2, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetPosEx(0xFFFFFFFFu, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, nullptr), MMSYSERR_INVALPARAM);
  // Less than the full 52 bytes of the structure, so the driver must refuse it instead of writing
  // past what the caller says it has.
  info.dwSize = 48;
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMSYSERR_INVALPARAM);
  info.dwSize = sizeof info;
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
  p.host.UnplugJoystick(0);
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);

  // Only 0 is accepted as the argument, and a refused call must not set off a rescan: the count
  // stays 0 until the valid call makes it 1.
  EXPECT_EQ(joyConfigChanged(1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(p.host.JoystickRescans(), 0);
  EXPECT_EQ(joyConfigChanged(0), JOYERR_NOERROR);
  EXPECT_EQ(p.host.JoystickRescans(), 1);
}

TEST(Joystick, TheScreenStartsTheJoysticksWithTheirCentres) {
  Program p;
  p.host.SetJoystick(0, 30000, 31000, 0);
  p.host.SetJoystick(1, 40000, 41000, 0);
  // Leftovers planted before the display opens; the checks after OpenDisplay show that the start
  // clears the rate and the button states in both records.
  JoystickState[1].buttonRate = 7;
  JoystickState[0].buttonState[2] = 3;
  ASSERT_EQ(OpenDisplay(), 1);
  EXPECT_EQ(p.host.JoystickRescans(), 1);
  int x = -1, y = -1;
  zuInput::GetJoystickCentre(0, &x, &y);
  EXPECT_EQ(x, 30000);
  EXPECT_EQ(y, 31000);
  zuInput::GetJoystickCentre(1, &x, &y);
  EXPECT_EQ(x, 40000);
  EXPECT_EQ(y, 41000);
  EXPECT_EQ(JoystickInfo.dwSize, 52u);
  EXPECT_EQ(JoystickState[1].buttonRate, 0);
  EXPECT_EQ(JoystickState[0].buttonState[2], 0);

  // Unplugged, the centre of the next set-up is 0 and 0; rates stay 0, so
  // ramps stay 0.
  p.host.UnplugJoystick(1);
  // Takes both centres afresh; joystick 1 no longer answers, so its 40000 and 41000 must give way
  // to zeros.
  zuInput::CalibrateJoystick();
  zuInput::GetJoystickCentre(1, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Far corner with button 1 held, the strongest input there is: the growth is FrameTime times
  // rate, here 1 * 0, so nothing moves.
  p.host.SetJoystick(0, 65535, 65535, 1);
  FrameTime = 1;
  int ramps[4];
  zuInput::JoystickButtonRamps(0, ramps);
  EXPECT_EQ(ramps[0], 0);
  zuInput::JoystickAxisRamps(0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// One row is tried twice, as X on joystick 0 and as Y on joystick 1.
struct DirectionCase {
  int centre;
  int position;
  int direction;
};

// The rows fit a half of centre / 2 rounded down: -1 at or below the half, 1 at or above centre
// plus half, 0 between. Centre 1001 has half 500, so 500 gives -1, 501 gives 0, 1500 gives 0 and
// 1501 gives 1. With centre 0 both limits are 0, and position 0 must still come out as -1.
TEST(Joystick, DirectionsAgainstTheCentre) {
  const DirectionCase cases[] = {
      {32767, 0, -1},     {32767, 16383, -1}, {32767, 16384, 0}, {32767, 32767, 0},
      {32767, 49149, 0},  {32767, 49150, 1},  {32767, 65535, 1},
      {0, 0, -1},         {0, 1, 1},          {0, 65535, 1},  // did not answer at set-up
      {1001, 500, -1},    {1001, 501, 0},     {1001, 1500, 0}, {1001, 1501, 1},
  };
  // The centres are written by hand in the loop, so nothing has to be plugged in when the
  // joysticks start.
  Sticks s(false);
  for (const DirectionCase& c : cases) {
    // The axis not under test rests on its centre and must read 0, which would show up X and Y
    // being swapped.
    JoystickCentre[0] = {c.centre, 32767};
    JoystickCentre[1] = {32767, c.centre};
    s.p.host.SetJoystick(0, c.position, 32767, 0);
    s.p.host.SetJoystick(1, 32767, c.position, 0);
    // 9 is no possible direction, so a result that was not written is seen.
    int dx = 9, dy = 9;
    zuInput::GetJoystickDirection(0, &dx, &dy);
    EXPECT_EQ(dx, c.direction) << "centre " << c.centre << " X " << c.position;
    EXPECT_EQ(dy, 0);
    zuInput::GetJoystickDirection(1, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, c.direction) << "centre " << c.centre << " Y " << c.position;
  }
}

TEST(Joystick, APluggedInLaterJoystickKeepsCentreZero) {
  Sticks s(false);
  s.Set(32767, 32767);
  int x = -1, y = -1;
  zuInput::GetJoystickPosition(0, &x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, 32767);
  // The resting position 32767 lies beyond a centre of 0, so an untouched stick reads as pushed
  // right and down until the centres are taken again. That is also why the keypad gives 3 and not
  // 5.
  zuInput::GetJoystickDirection(0, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(zuInput::GetJoystickKeypad(0), 3);
}

TEST(Joystick, KeypadDigits) {
  Sticks s;
  struct Case {
    int x, y, digit;
  };
  // The digits follow 5 + dx - 3 * dy, with Y growing downward. The corner 0, 0 has dx -1 and dy
  // -1 and gives 5 - 1 + 3 = 7; the corner 65535, 65535 gives 5 + 1 - 3 = 3.
  const Case cases[] = {
      {0, 0, 7},     {32767, 0, 8},     {65535, 0, 9},
      {0, 32767, 4}, {32767, 32767, 5}, {65535, 32767, 6},
      {0, 65535, 1}, {32767, 65535, 2}, {65535, 65535, 3},
  };
  for (const Case& c : cases) {
    s.Set(c.x, c.y);
    EXPECT_EQ(zuInput::GetJoystickKeypad(0), c.digit) << c.x << "," << c.y;
  }
  s.p.host.UnplugJoystick(0);
  // No joystick reads as the middle key 5, the same as a stick at rest, and never as 0.
  EXPECT_EQ(zuInput::GetJoystickKeypad(0), 5);
  EXPECT_EQ(zuInput::GetJoystickKeypad(1), 5);
}

TEST(Joystick, ButtonsAsBitsOfTheMask) {
  Sticks s;
  s.Set(kRest, kRest, 0x80000009u);  // buttons 1, 4 and 32
  // Index 0 is unused so that the index is the button number; entries not listed are 0. Button 32
  // is checked apart from the loop.
  const int expected[33] = {0, 1, 0, 0, 1};
  for (int b = 1; b <= 31; ++b) EXPECT_EQ(zuInput::GetJoystickButton(0, b), expected[b]) << b;
  EXPECT_EQ(zuInput::GetJoystickButton(0, 32), 1);
  // Each of these numbers would land on a held button if the shift by b - 1 wrapped at 32 bits: 33
  // and -31 on button 1, and 0 on button 32. They have to be refused before the shift.
  EXPECT_EQ(zuInput::GetJoystickButton(0, 33), 0);
  EXPECT_EQ(zuInput::GetJoystickButton(0, 0), 0);
  EXPECT_EQ(zuInput::GetJoystickButton(0, -31), 0);
  int buttons[4] = {9, 9, 9, 9};
  zuInput::GetJoystickButtons(0, buttons);
  EXPECT_EQ(std::vector<int>(buttons, buttons + 4), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(zuInput::GetJoystickButton(1, 1), 0);
  zuInput::GetJoystickButtons(1, buttons);
  EXPECT_EQ(std::vector<int>(buttons, buttons + 4), (std::vector<int>{0, 0, 0, 0}));
}

// Held over three readings 1, 3, 3; released 2, then 0; a press right after
// a release gives 3.
TEST(Joystick, FourStateButtons) {
  Sticks s;
  const bool held[] = {true, true, true, false, false, true, false, true, true};
  // The next state depends on the stored one. Held gives 1 after 0 and 3 after anything else;
  // released gives 2 after 1 or 3, and 0 after 2 or 0. Reading 7 is held straight after the 2 of
  // reading 6, so it gives 3 and skips the 1.
  const int reads[] = {1, 3, 3, 2, 0, 1, 2, 3, 3};
  for (std::size_t i = 0; i < std::size(held); ++i) {
    s.Set(kRest, kRest, held[i] ? 0x4u : 0x1u);  // button 3; button 1 the other way round
    EXPECT_EQ(zuInput::JoystickButtonState(0, 3), reads[i]) << "reading " << i;
    // The answer is also what is stored, at button number minus one, and the next reading builds
    // on it. Reading twice in one frame therefore turns a fresh 1 into a 3.
    EXPECT_EQ(JoystickState[0].buttonState[2], reads[i]);
  }
  EXPECT_EQ(JoystickState[0].buttonState[0], 0);  // never read
}

TEST(Joystick, FourStateButtonsReadTogether) {
  Sticks s;
  // Button 1 held throughout, 2 tapped, 3 never, 4 released after one reading.
  const std::uint32_t masks[] = {0x9, 0x3, 0x1, 0x1};
  // One row per mask. In the second, 0x3 keeps button 1 down (3), presses button 2 (1) and lets go
  // of button 4 (2).
  const std::vector<std::vector<int>> reads = {{1, 0, 0, 1}, {3, 1, 0, 2}, {3, 2, 0, 0}, {3, 0, 0, 0}};
  for (std::size_t i = 0; i < std::size(masks); ++i) {
    s.Set(kRest, kRest, masks[i]);
    int states[4] = {9, 9, 9, 9};
    zuInput::JoystickButtonStates(0, states);
    EXPECT_EQ(std::vector<int>(states, states + 4), reads[i]) << "reading " << i;
  }
  // No answer: zeros, and the stored states wait for the joystick.
  s.p.host.UnplugJoystick(0);
  int states[4] = {9, 9, 9, 9};
  zuInput::JoystickButtonStates(0, states);
  EXPECT_EQ(std::vector<int>(states, states + 4), (std::vector<int>{0, 0, 0, 0}));
  // The single reading gives 0 as well, yet the stored 3 stays.
  EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 0);
  EXPECT_EQ(JoystickState[0].buttonState[0], 3);
  // Back with nothing held, the stored 3 turns into a release, 2, as if the gap had not been
  // there.
  s.Set(kRest, kRest, 0);
  EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 2);
}

TEST(Joystick, ButtonStatesReadZeroWhileKeysAreHeldBack) {
  Sticks s;
  s.Set(kRest, kRest, 0x1);
  // Plain function pointers are enough, since the lambdas capture nothing and work on global
  // state.
  struct Hold {
    const char* name;
    void (*on)();
    void (*off)();
  };
  const Hold holds[] = {
      {"text entry", [] { zuSystem::BeginTextEntry(); }, [] { zuSystem::EndTextEntry(); }},
      {"transition", [] { TransitionStep = 4; }, [] { TransitionStep = 0; }},
      {"overlay", [] { OverlayShown = 1; }, [] { OverlayShown = 0; }},
  };
  // Each pass relies on starting with button 1 held and its stored state at 0, which the end of
  // the pass before sets up.
  for (const Hold& h : holds) {
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 1) << h.name;
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 3) << h.name;
    h.on();
    // The zero is stored too, unlike the one for a missing joystick. If the 3 survived, the
    // reading after the hold would be 3 and not 1.
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 0) << h.name;
    int states[4] = {9, 9, 9, 9};
    zuInput::JoystickButtonStates(0, states);
    EXPECT_EQ(states[0], 0) << h.name;
    h.off();
    // Still held: the first reading after reports a fresh press.
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 1) << h.name;
    // Reads the release down to 0 before pressing again, so the next hold starts from a fresh
    // press.
    s.Set(kRest, kRest, 0);
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 2) << h.name;
    EXPECT_EQ(zuInput::JoystickButtonState(0, 1), 0) << h.name;
    s.Set(kRest, kRest, 0x1);
  }
}

TEST(Joystick, ButtonRampsGrowWithFrameTimeAndDropOnRelease) {
  Sticks s;
  // The axis rate comes first, the button rate second.
  zuInput::SetJoystickRates(0, 0, 50);
  FrameTime = 0.5f;
  const bool held[] = {true, true, true, true, true, false, true};
  // Each reading adds 0.5 * 50 = 25 and stops at 100, so the fifth held reading stays there. One
  // released reading drops straight to 0, with no run back as the axes have.
  const int ramp[] = {25, 50, 75, 100, 100, 0, 25};
  for (std::size_t i = 0; i < std::size(held); ++i) {
    s.Set(kRest, kRest, held[i] ? 0x2u : 0u);
    EXPECT_EQ(zuInput::JoystickButtonRamp(0, 2), ramp[i]) << "reading " << i;
  }
  // Truncated toward zero: 25 + 0.3 * 50 = 40, plus 0.019 * 50 = 40.95.
  FrameTime = 0.3f;
  EXPECT_EQ(zuInput::JoystickButtonRamp(0, 2), 40);
  FrameTime = 0.019f;
  // The fraction is kept in the record and cut off only in the answer.
  EXPECT_EQ(zuInput::JoystickButtonRamp(0, 2), 40);
  // No answer counts as released.
  s.p.host.UnplugJoystick(0);
  EXPECT_EQ(zuInput::JoystickButtonRamp(0, 2), 0);
  // Here the stored ramp is cleared, while JoystickButtonRamps below leaves the ramps standing
  // when there is no answer.
  EXPECT_EQ(JoystickState[0].buttonRamp[1], 0);
}

TEST(Joystick, ButtonRampsReadTogether) {
  Sticks s;
  zuInput::SetJoystickRates(0, 0, 50);
  FrameTime = 0.5f;
  // Buttons 1 and 3, then 4 as well, then 3 let go: its ramp falls from 50 to 0 while 1 and 4 go
  // on growing by 25.
  const std::uint32_t masks[] = {0x5, 0xD, 0x9, 0x9};
  const std::vector<std::vector<int>> reads = {
      {25, 0, 25, 0}, {50, 0, 50, 25}, {75, 0, 0, 50}, {100, 0, 0, 75}};
  for (std::size_t i = 0; i < std::size(masks); ++i) {
    s.Set(kRest, kRest, masks[i]);
    int ramps[4] = {9, 9, 9, 9};
    zuInput::JoystickButtonRamps(0, ramps);
    EXPECT_EQ(std::vector<int>(ramps, ramps + 4), reads[i]) << "reading " << i;
  }
  // No answer: zeros, and the ramps wait for the joystick.
  s.p.host.UnplugJoystick(0);
  int ramps[4] = {9, 9, 9, 9};
  zuInput::JoystickButtonRamps(0, ramps);
  EXPECT_EQ(std::vector<int>(ramps, ramps + 4), (std::vector<int>{0, 0, 0, 0}));
  s.Set(kRest, kRest, 0x9);
  zuInput::JoystickButtonRamps(0, ramps);
  // Button 4 goes on from its stored 75 to 100 and button 1 stays at the limit; ramps lost in the
  // gap would read 25.
  EXPECT_EQ(std::vector<int>(ramps, ramps + 4), (std::vector<int>{100, 0, 0, 100}));

  zuInput::ClearJoystickRamps();
  EXPECT_EQ(JoystickState[0].buttonRamp[0], 0);
  // Clearing takes the ramps only; the rate stays, so the ramps can grow again without a new
  // SetJoystickRates.
  EXPECT_EQ(JoystickState[0].buttonRate, 50);
}

TEST(Joystick, AxisRampsRunUpAndBackAtTheRate) {
  Sticks s;
  zuInput::SetJoystickRates(0, 100, 0);
  FrameTime = 0.25f;
  struct Step {
    int x, y;
    int rampX, rampY;
  };
  // Each reading moves a ramp by 0.25 * 100 = 25 toward the side pushed, up to 100 either way, and
  // back toward 0 at rest. Pushing to the opposite side does not jump: X at -50 with the stick to
  // the right goes -25, 0, 25.
  const Step steps[] = {
      {65535, kRest, 25, 0},  {65535, kRest, 50, 0},  {65535, 0, 75, -25},  {65535, 0, 100, -50},
      {65535, 0, 100, -75},   {kRest, 0, 75, -100},   {kRest, 0, 50, -100}, {kRest, kRest, 25, -75},
      {kRest, kRest, 0, -50}, {kRest, kRest, 0, -25}, {0, 65535, -25, 0},   {0, 65535, -50, 25},
      {65535, kRest, -25, 0}, {65535, kRest, 0, 0},   {65535, kRest, 25, 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    s.Set(steps[i].x, steps[i].y);
    int x = 9, y = 9;
    zuInput::JoystickAxisRamps(0, &x, &y);
    EXPECT_EQ(x, steps[i].rampX) << "reading " << i;
    EXPECT_EQ(y, steps[i].rampY) << "reading " << i;
  }
  // Returning toward 0 stops at 0, it does not overshoot.
  FrameTime = 0.4f;
  s.Set(kRest, kRest);
  int x = 9, y = 9;
  // X stood at 25 after the last step and would go to 25 - 40 = -15 without the stop.
  zuInput::JoystickAxisRamps(0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(JoystickState[0].axisRampX, 0);
  // Coming back from either side it stops at 0, also when the step
  // overshoots by less than one.
  JoystickState[0].axisRampX = 24.5f;
  JoystickState[0].axisRampY = -24.5f;
  FrameTime = 0.25f;
  zuInput::JoystickAxisRamps(0, &x, &y);
  // Checked in the record, because 24.5 - 25 = -0.5 would read as 0 in the truncated answer even
  // without the stop.
  EXPECT_EQ(JoystickState[0].axisRampX, 0);
  EXPECT_EQ(JoystickState[0].axisRampY, 0);
  // Truncated toward zero on the negative side too: -0.9 reads 0.
  JoystickState[0].axisRampY = -0.9f;
  // With no time passed the step is 0, so the ramp keeps its -0.9 and only the truncation is under
  // test.
  FrameTime = 0;
  zuInput::JoystickAxisRamps(0, &x, &y);
  EXPECT_EQ(y, 0);
  EXPECT_FLOAT_EQ(JoystickState[0].axisRampY, -0.9f);

  // No answer: 0 and 0, the ramps wait.
  JoystickState[0].axisRampX = 60;
  s.p.host.UnplugJoystick(0);
  x = y = 9;
  zuInput::JoystickAxisRamps(0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Zero is the answer only; the record keeps its 60.
  EXPECT_EQ(JoystickState[0].axisRampX, 60);

  zuInput::ClearJoystickRamps();
  EXPECT_EQ(JoystickState[0].axisRampX, 0);
  EXPECT_EQ(JoystickState[0].axisRampY, 0);
  EXPECT_EQ(JoystickState[0].axisRate, 100);
}

TEST(Joystick, AnUnpluggedJoystickReadsAsNone) {
  Sticks s;
  s.Set(100, 200, 0xF);
  zuInput::JoystickButtonState(0, 1);
  s.p.host.UnplugJoystick(0);
  int x = 9, y = 9;
  zuInput::GetJoystickPosition(0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = y = 9;
  zuInput::GetJoystickDirection(0, &x, &y);
  // Not simply position 0 held against the centre: that would be -1 here, since the centre is
  // 32767. The missing answer has to be caught before the comparison.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(zuInput::GetJoystickButton(0, 1), 0);
  int buttons[4] = {9, 9, 9, 9};
  zuInput::GetJoystickButtons(0, buttons);
  EXPECT_EQ(std::vector<int>(buttons, buttons + 4), (std::vector<int>{0, 0, 0, 0}));
  // Plugged in again, it answers at once.
  s.Set(100, 200, 0);
  zuInput::GetJoystickPosition(0, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
}

// Numbers outside the two joysticks and the four state buttons answer as
// nothing there, and no record is touched.
TEST(Joystick, NumbersOutsideTheRangesChangeNothing) {
  Sticks s;
  // Both sticks in the corner with all 32 buttons held, so a number that slipped through to a real
  // record would give something other than nothing.
  s.p.host.SetJoystick(1, 0, 0, 0xFFFFFFFFu);
  s.Set(0, 0, 0xFFFFFFFFu);
  zuInput::SetJoystickRates(0, 100, 100);
  zuInput::SetJoystickRates(1, 100, 100);
  // With rates of 100 and time passing, any ramp that is reached would move and show in the
  // comparison at the end.
  FrameTime = 0.5f;
  JoystickStateRecord before[2];
  std::memcpy(before, JoystickState, sizeof before);
  JoystickCentreRecord centres[2];
  std::memcpy(centres, JoystickCentre, sizeof centres);
  // Taken after the set-up, so only reads made by the calls below could raise it.
  int reads = s.p.host.JoystickReads();

  for (int j : {-1, 2, 3, 1000}) {
    int x = 9, y = 9, four[4] = {9, 9, 9, 9};
    // Rates of 5 differ from the stored 100, so a write into either record would be seen.
    zuInput::SetJoystickRates(j, 5, 5);
    zuInput::GetJoystickCentre(j, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(zuInput::GetJoystickButton(j, 1), 0);
    EXPECT_EQ(zuInput::JoystickButtonState(j, 1), 0);
    EXPECT_EQ(zuInput::JoystickButtonRamp(j, 1), 0);
    EXPECT_EQ(zuInput::GetJoystickKeypad(j), 5);
    zuInput::GetJoystickButtons(j, four);
    zuInput::JoystickButtonStates(j, four);
    zuInput::JoystickButtonRamps(j, four);
    EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{0, 0, 0, 0}));
    zuInput::GetJoystickDirection(j, &x, &y);
    zuInput::GetJoystickPosition(j, &x, &y);
    zuInput::JoystickAxisRamps(j, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  for (int j : {0, 1}) {
    // The states and ramps exist for buttons 1 to 4 only. 5 and 32 are refused here, although
    // GetJoystickButton answers up to 32.
    for (int b : {0, 5, -1, 32}) {
      EXPECT_EQ(zuInput::JoystickButtonState(j, b), 0) << b;
      EXPECT_EQ(zuInput::JoystickButtonRamp(j, b), 0) << b;
    }
  }
  EXPECT_EQ(std::memcmp(before, JoystickState, sizeof before), 0);
  EXPECT_EQ(std::memcmp(centres, JoystickCentre, sizeof centres), 0);
  // The numbers are checked before the driver is asked, so the host has not been read once more.
  EXPECT_EQ(s.p.host.JoystickReads(), reads);
}

}  // namespace
