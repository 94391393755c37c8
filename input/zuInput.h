// Two joysticks through the multimedia joystick driver: buttons, positions,
// directions against the centre read at set-up, four-state buttons and ramps
// that grow with FrameTime.
#pragma once

#include "platform/winmm/mmsystem.h"

struct JoystickCentreRecord {
  int x;
  int y;
};

struct JoystickStateRecord {
  float axisRampX;      // -100..100
  float axisRampY;      // -100..100
  float axisRate;       // axis ramp units per second
  float buttonRamp[4];  // 0..100, buttons 1 to 4
  float buttonRate;     // button ramp units per second
  int buttonState[4];   // four-state values of buttons 1 to 4
};

constexpr int kJoystickCount = 2;

// The one record every driver call fills.
extern JOYINFOEX JoystickInfo;
extern JoystickCentreRecord JoystickCentre[kJoystickCount];
extern JoystickStateRecord JoystickState[kJoystickCount];

// Joysticks are 0 and 1; any other number answers as a joystick that is not
// there and changes nothing. Buttons are 1..32 for GetJoystickButton and
// 1..4 elsewhere; a button outside reads 0 and changes nothing. Arrays are
// of buttons 1 to 4.
namespace zuInput {

void InitJoystick();
void CalibrateJoystick();
void ClearJoystickRamps();
void SetJoystickRates(int joystick, float axisRate, float buttonRate);
void GetJoystickCentre(int joystick, int* x, int* y);
int GetJoystickButton(int joystick, int button);
int JoystickButtonState(int joystick, int button);
void GetJoystickButtons(int joystick, int buttons[4]);
void JoystickButtonStates(int joystick, int states[4]);
int JoystickButtonRamp(int joystick, int button);
void JoystickButtonRamps(int joystick, int ramps[4]);
void GetJoystickDirection(int joystick, int* x, int* y);
int GetJoystickKeypad(int joystick);
void GetJoystickPosition(int joystick, int* x, int* y);
void JoystickAxisRamps(int joystick, int* x, int* y);

// One frame of the ramp rules, for a stand-in that ramps as a joystick does:
// a held button's ramp grows at s.buttonRate to 100 and drops to 0 on
// release; an axis ramp runs at rate towards a push (to -100 or 100) and
// back to 0 at rest.
void StepButtonRamp(JoystickStateRecord& s, int index, bool pressed);
void StepAxisRamp(float& ramp, int direction, float rate);

}  // namespace zuInput
