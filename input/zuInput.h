/// \file
/// Joysticks (`zuInput`): two joysticks through the multimedia joystick
/// driver, read afresh by every call: buttons, positions, directions against
/// the centre read at set-up, four-state buttons and ramps that grow with
/// `FrameTime`.
///
/// Joysticks are 0 and 1; any other number answers as a joystick that is
/// not there and changes nothing. Buttons are 1..32 for `GetJoystickButton`
/// and 1..4 elsewhere; a button outside reads 0 and changes nothing. Arrays
/// are of buttons 1 to 4. Positions run 0..65535 and rest at the centre
/// (32767 on most sticks). Read the states and ramps once a frame.
#pragma once

#include "platform/winmm/mmsystem.h"

/// A joystick's resting position, read at set-up.
struct JoystickCentreRecord {
  int x;  ///< X at rest; 0 for a joystick that did not answer then
  int y;  ///< Y at rest
};

/// A joystick's ramps, their rates and its button states.
struct JoystickStateRecord {
  float axisRampX;      ///< -100..100
  float axisRampY;      ///< -100..100
  float axisRate;       ///< axis ramp units per second
  float buttonRamp[4];  ///< 0..100, buttons 1 to 4
  float buttonRate;     ///< button ramp units per second
  int buttonState[4];   ///< four-state values of buttons 1 to 4
};

/// Joysticks the module reads.
constexpr int kJoystickCount = 2;

/// The one record every driver call fills.
extern JOYINFOEX JoystickInfo;
/// Each joystick's resting position.
extern JoystickCentreRecord JoystickCentre[kJoystickCount];
/// Each joystick's ramps and button states.
extern JoystickStateRecord JoystickState[kJoystickCount];

/// Joysticks.
namespace zuInput {

/// Reads the driver's configuration and each joystick's centre, and clears
/// every ramp, rate and state; `zuDraw::Screen` calls it.
void InitJoystick();
/// Reads the sticks' positions now as their centres (0, 0 for one that does
/// not answer).
void CalibrateJoystick();
/// Sets every ramp of both joysticks back to 0; rates and states stay.
void ClearJoystickRamps();
/// How fast `joystick`'s ramps grow: `axisRate` and `buttonRate` in ramp
/// units (of 100) per second. Both are 0 after set-up, so the ramps stay 0
/// until this call.
void SetJoystickRates(int joystick, float axisRate, float buttonRate);
/// `joystick`'s centre, as read at set-up.
void GetJoystickCentre(int joystick, int* x, int* y);
/// 1 while `button` (1..32) is held, else 0 (also without an answer).
int GetJoystickButton(int joystick, int button);
/// `button` (1..4) as a four-state reading, as `zuSystem::GetKey` gives keys:
/// 0 up, 1 pressed since the last reading, 3 held, 2 released. 0 without an
/// answer, and while transitions, the overlay page or text entry hold the
/// keys.
int JoystickButtonState(int joystick, int button);
/// Buttons 1 to 4 held (1) or not (0), from one reading; all 0 without an
/// answer.
void GetJoystickButtons(int joystick, int buttons[4]);
/// `JoystickButtonState` of buttons 1 to 4 from one reading.
void JoystickButtonStates(int joystick, int states[4]);
/// `button`'s (1..4) ramp, 0..100: it grows at the button rate while held
/// and drops to 0 on release.
int JoystickButtonRamp(int joystick, int button);
/// The ramps of buttons 1 to 4 from one reading; all 0 without an answer.
void JoystickButtonRamps(int joystick, int ramps[4]);
/// The stick's direction on each axis: -1 (left, up), 0, +1 (right, down),
/// against its centre c (at or below c / 2, at or above c + c / 2); 0, 0
/// without an answer.
void GetJoystickDirection(int joystick, int* x, int* y);
/// The direction as a keypad digit: 7 8 9 / 4 5 6 / 1 2 3, 5 at rest and
/// without an answer.
int GetJoystickKeypad(int joystick);
/// The raw X and Y positions (0..65535); 0, 0 without an answer.
void GetJoystickPosition(int joystick, int* x, int* y);
/// Each axis's ramp, -100..100: it runs towards a push at the axis rate and
/// back to 0 at rest; 0, 0 without an answer.
void JoystickAxisRamps(int joystick, int* x, int* y);

/// One frame of the ramp rules, for a stand-in that ramps as a joystick does:
/// a held button's ramp grows at s.buttonRate to 100 and drops to 0 on
/// release; an axis ramp runs at rate towards a push (to -100 or 100) and
/// back to 0 at rest.
void StepButtonRamp(JoystickStateRecord& s, int index, bool pressed);
/// One frame of an axis ramp; see `StepButtonRamp`.
void StepAxisRamp(float& ramp, int direction, float rate);

}  // namespace zuInput
