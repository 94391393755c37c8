// Joystick buttons, positions, directions, four-state buttons and ramps.
#include "input/zuInput.h"
#include "system/zuSystem.h"

// Turns driver readings of two joysticks into buttons, directions and ramps. A query goes through
// Read, which fills the shared JoystickInfo, and Pressed or Direction then judges that record, so
// a result must be taken before the next Read overwrites it. Directions depend on the centres
// stored by CalibrateJoystick, which InitJoystick calls. Ramps and four-state buttons live in
// JoystickState and advance with each call, so they are meant to be stepped once a frame.
JOYINFOEX JoystickInfo = {};
JoystickCentreRecord JoystickCentre[kJoystickCount] = {};
JoystickStateRecord JoystickState[kJoystickCount] = {};

namespace {

constexpr DWORD kCalibrateFlags = JOY_RETURNALL | JOY_USEDEADZONE;         // 0x8FF
constexpr DWORD kButtonFlags = JOY_RETURNBUTTONS;                          // 0x80
constexpr DWORD kPositionFlags = JOY_RETURNX | JOY_RETURNY | JOY_USEDEADZONE;  // 0x803

bool Known(int joystick) { return joystick >= 0 && joystick < kJoystickCount; }
bool StateButton(int button) { return button >= 1 && button <= 4; }

// False when the joystick gives no answer.
bool Read(int joystick, DWORD flags) {
  // Refusing unknown numbers here also protects the callers, which index JoystickState and
  // JoystickCentre with the same number after a successful read.
  if (!Known(joystick)) return false;
  // joyGetPosEx needs the size and the wanted fields filled in before the call.
  JoystickInfo.dwSize = sizeof JoystickInfo;
  JoystickInfo.dwFlags = flags;
  return joyGetPosEx(static_cast<UINT>(joystick), &JoystickInfo) == JOYERR_NOERROR;
}

// Button 1 is bit 0. The number must be 1 to 32, or the shift count is out of range; callers check
// it or loop over 1 to 4.
bool Pressed(int button) { return (JoystickInfo.dwButtons >> (button - 1)) & 1; }

// -1, 0 or +1 of a position against a centre.
int Direction(int position, int centre) {
  // The dead band reaches half the centre value to either side. With a centre of 32767 half is
  // 16383, so positions up to 16383 give -1 and those from 49150 give 1.
  int half = centre / 2;
  if (position <= half) return -1;
  if (position >= centre + half) return 1;
  return 0;
}

// Reads X and Y and judges them; false on no answer.
bool ReadDirections(int joystick, int* dx, int* dy) {
  if (!Read(joystick, kPositionFlags)) return false;
  *dx = Direction(static_cast<int>(JoystickInfo.dwXpos), JoystickCentre[joystick].x);
  *dy = Direction(static_cast<int>(JoystickInfo.dwYpos), JoystickCentre[joystick].y);
  return true;
}

// The four-state value of a button of the last reading, stored and returned.
int StepButtonState(JoystickStateRecord& s, int index) {
  // The stored value feeds the next step, so two calls in one frame count as two readings.
  int& state = s.buttonState[index];
  state = zuSystem::NextReading(state, Pressed(index + 1));
  return state;
}

}  // namespace

namespace zuInput {

// At a rate of 50 and a FrameTime of 0.02 a held button gains 1 a call and reaches 100 after two
// seconds.
void StepButtonRamp(JoystickStateRecord& s, int index, bool pressed) {
  float& ramp = s.buttonRamp[index];
  if (pressed) {
    ramp += FrameTime * s.buttonRate;
    if (ramp >= 100) ramp = 100;
  } else {
    ramp = 0;
  }
}

void StepAxisRamp(float& ramp, int direction, float rate) {
  if (direction != 0) {
    // A reversed push works back through zero instead of jumping: from 50 with direction -1, rate
    // 200 and FrameTime 0.1 the ramp goes to 30.
    ramp += direction * rate * FrameTime;
    if (ramp >= 100) ramp = 100;
    if (ramp <= -100) ramp = -100;
    return;
  }
  if (ramp > 0) {
    ramp -= FrameTime * rate;
    // Stopping at 0 keeps a large step from crossing to the other side: 5 less 20 becomes 0, and
    // the negative branch below then has nothing to do.
    if (ramp < 0) ramp = 0;
  }
  if (ramp < 0) {
    ramp += FrameTime * rate;
    if (ramp > 0) ramp = 0;
  }
}

void InitJoystick() {
  // The driver is told to reload its configuration before the centres are read from it.
  joyConfigChanged(0);
  CalibrateJoystick();
  // This also sets both rates to 0, so SetJoystickRates has to be called afterwards or the ramps
  // do not grow.
  for (JoystickStateRecord& s : JoystickState) s = JoystickStateRecord{};
}

// The position at this moment becomes the centre, so the sticks must be at rest.
void CalibrateJoystick() {
  for (int j = 0; j < kJoystickCount; ++j) {
    if (Read(j, kCalibrateFlags)) {
      JoystickCentre[j].x = static_cast<int>(JoystickInfo.dwXpos);
      JoystickCentre[j].y = static_cast<int>(JoystickInfo.dwYpos);
    } else {
      JoystickCentre[j] = {0, 0};
    }
  }
}

// Rates and four-state button values are kept.
void ClearJoystickRamps() {
  for (JoystickStateRecord& s : JoystickState) {
    s.axisRampX = 0;
    s.axisRampY = 0;
    for (float& ramp : s.buttonRamp) ramp = 0;
  }
}

void SetJoystickRates(int joystick, float axisRate, float buttonRate) {
  if (!Known(joystick)) return;
  JoystickState[joystick].axisRate = axisRate;
  JoystickState[joystick].buttonRate = buttonRate;
}

void GetJoystickCentre(int joystick, int* x, int* y) {
  *x = Known(joystick) ? JoystickCentre[joystick].x : 0;
  *y = Known(joystick) ? JoystickCentre[joystick].y : 0;
}

int GetJoystickButton(int joystick, int button) {
  if (button < 1 || button > 32 || !Read(joystick, kButtonFlags)) return 0;
  return Pressed(button) ? 1 : 0;
}

int JoystickButtonState(int joystick, int button) {
  // With no answer the stored state is left alone, so the next good reading continues from it.
  if (!StateButton(button) || !Read(joystick, kButtonFlags)) return 0;
  return StepButtonState(JoystickState[joystick], button - 1);
}

void GetJoystickButtons(int joystick, int buttons[4]) {
  bool answered = Read(joystick, kButtonFlags);
  for (int b = 1; b <= 4; ++b) buttons[b - 1] = answered && Pressed(b) ? 1 : 0;
}

void JoystickButtonStates(int joystick, int states[4]) {
  bool answered = Read(joystick, kButtonFlags);
  for (int i = 0; i < 4; ++i) states[i] = answered ? StepButtonState(JoystickState[joystick], i) : 0;
}

int JoystickButtonRamp(int joystick, int button) {
  if (!Known(joystick) || !StateButton(button)) return 0;
  JoystickStateRecord& s = JoystickState[joystick];
  // A joystick that gives no answer reads as released here, which drops the stored ramp to 0.
  StepButtonRamp(s, button - 1, GetJoystickButton(joystick, button) == 1);
  return static_cast<int>(s.buttonRamp[button - 1]);
}

void JoystickButtonRamps(int joystick, int ramps[4]) {
  // One driver call serves all four buttons, so they belong to the same moment. With no answer the
  // ramps read 0 but the stored ones are kept.
  bool answered = Read(joystick, kButtonFlags);
  for (int i = 0; i < 4; ++i) {
    ramps[i] = 0;
    if (!answered) continue;
    JoystickStateRecord& s = JoystickState[joystick];
    StepButtonRamp(s, i, Pressed(i + 1));
    ramps[i] = static_cast<int>(s.buttonRamp[i]);
  }
}

void GetJoystickDirection(int joystick, int* x, int* y) {
  if (!ReadDirections(joystick, x, y)) *x = *y = 0;
}

int GetJoystickKeypad(int joystick) {
  // Rows by X direction (left, none, right), columns by Y (up, none, down).
  static const int kKeypad[3][3] = {{7, 4, 1}, {8, 5, 2}, {9, 6, 3}};
  int dx, dy;
  if (!ReadDirections(joystick, &dx, &dy)) return 5;
  // Directions of -1 to 1 are shifted to indexes 0 to 2: left and up gives [0][0], which is 7, and
  // right alone gives [2][1], which is 6.
  return kKeypad[dx + 1][dy + 1];
}

void GetJoystickPosition(int joystick, int* x, int* y) {
  if (!Read(joystick, kPositionFlags)) {
    *x = *y = 0;
    return;
  }
  *x = static_cast<int>(JoystickInfo.dwXpos);
  *y = static_cast<int>(JoystickInfo.dwYpos);
}

void JoystickAxisRamps(int joystick, int* x, int* y) {
  int dx, dy;
  // With no answer the outputs are 0 while the stored ramps stay as they are.
  if (!ReadDirections(joystick, &dx, &dy)) {
    *x = *y = 0;
    return;
  }
  JoystickStateRecord& s = JoystickState[joystick];
  StepAxisRamp(s.axisRampX, dx, s.axisRate);
  StepAxisRamp(s.axisRampY, dy, s.axisRate);
  *x = static_cast<int>(s.axisRampX);
  *y = static_cast<int>(s.axisRampY);
}

}  // namespace zuInput
