// Input and the system: the joystick's raw axes, directions, keypad digit,
// button states and ramps (the arrow keys and Z X C V stand in when no
// joystick answered at start-up); the date, time, disk, memory, version and
// a number file.
#include <cstdio>

#include "draw/zuDraw.h"
#include "input/zuInput.h"
#include "showcase/show.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"

namespace {

constexpr float kAxisRate = 100, kButtonRate = 50;

// The keyboard stand-ins' readings and ramps, read and grown by the
// joystick's own rules.
int StandInButtons[4] = {};
// Shares kAxisRate and kButtonRate with the SetJoystickRates call in JoystickFrame, so keyboard
// ramps grow at the same rates as a real stick's. It outlives the frame because each ramp step
// builds on the value left by the last one.
JoystickStateRecord StandIn = {0, 0, kAxisRate, {}, kButtonRate, {}};

// Set when UtilityFrame is entered and kept here, so later frames can show the count without
// reading the number file again.
int Visits = 0;

// Gives a level, not an event: true for as long as the key is held. As a bool it can be subtracted
// from another to make a direction.
bool Down(int key) { return (GetKeyState(key) & 0x80) != 0; }

// Draws a 200-pixel track and fills it from the place of zero to the place of value, so negative
// values grow leftwards. With lo -100 and hi 100, zero lies at x + 100, and a value of -50 fills x
// + 50 to x + 100. hi must differ from lo, as both divisions use the difference, and a value
// outside lo..hi is not clamped and would draw past the track.
void Bar(int x, int y, int value, int lo, int hi, unsigned colour) {
  zuDraw::FillRect(x, y, x + 200, y + 14, static_cast<int>(show::Pixel16(40, 40, 60)));
  int zero = x + (0 - lo) * 200 / (hi - lo);
  int at = x + (value - lo) * 200 / (hi - lo);
  zuDraw::FillRect(zero < at ? zero : at, y, zero < at ? at : zero, y + 14,
                   static_cast<int>(colour));
}

// The format may use at most two %d fields; a format with one simply ignores b. Text beyond 95
// bytes is cut off by snprintf.
void Text(int x, int y, const char* format, int a, int b) {
  char line[96];
  std::snprintf(line, sizeof line, format, a, b);
  show::Label(x, y, line);
}

}  // namespace

namespace show {

// Both branches fill the same set of variables, from the joystick or from the keys, so the drawing
// below never needs to know the source. Only the caption looks at standIn again.
void JoystickFrame() {
  if (Entered()) zuInput::SetJoystickRates(0, kAxisRate, kButtonRate);
  int cx = 0, cy = 0;
  zuInput::GetJoystickCentre(0, &cx, &cy);
  // A centre of exactly (0, 0) is the sign that no joystick answered. The choice is made afresh
  // each frame.
  bool standIn = cx == 0 && cy == 0;
  int x = 0, y = 0, dx = 0, dy = 0, rx = 0, ry = 0, keypad = 5;
  int states[4] = {}, ramps[4] = {};
  if (!standIn) {
    zuInput::GetJoystickPosition(0, &x, &y);
    zuInput::GetJoystickDirection(0, &dx, &dy);
    keypad = zuInput::GetJoystickKeypad(0);
    zuInput::JoystickButtonStates(0, states);
    zuInput::JoystickButtonRamps(0, ramps);
    zuInput::JoystickAxisRamps(0, &rx, &ry);
  } else {
    // Opposite keys held together cancel out: 1 - 1 gives 0. The result is -1, 0 or 1, with right
    // and down positive.
    dx = Down(VK_RIGHT) - Down(VK_LEFT);
    dy = Down(VK_DOWN) - Down(VK_UP);
    // Maps the direction onto the raw axis scale: -1 gives 0, 0 gives 32767 and 1 gives 65534.
    x = 32767 + dx * 32767;
    y = 32767 + dy * 32767;
    // Numbers the directions like a numeric keypad, where up is the row 7 8 9. Up and right (dx 1,
    // dy -1) gives 2 * 3 + 1 + 2 = 9, no key gives 3 + 0 + 2 = 5, and down and left gives 0 - 1 +
    // 2 = 1.
    keypad = (1 - dy) * 3 + dx + 2;
    static const int kKeys[4] = {'Z', 'X', 'C', 'V'};
    for (int i = 0; i < 4; ++i) {
      // GetKey works from the previous reading, so it is handed the lasting array; the local
      // states array starts at zero each frame and only receives a copy.
      zuSystem::GetKey(kKeys[i], &StandInButtons[i]);
      states[i] = StandInButtons[i];
      // The raw key, as the joystick ramps on the raw button: the reading
      // above is held at 0 while transitions, the overlay or text entry hold
      // the keys.
      zuInput::StepButtonRamp(StandIn, i, Down(kKeys[i]));
      ramps[i] = static_cast<int>(StandIn.buttonRamp[i]);
    }
    zuInput::StepAxisRamp(StandIn.axisRampX, dx, StandIn.axisRate);
    zuInput::StepAxisRamp(StandIn.axisRampY, dy, StandIn.axisRate);
    rx = static_cast<int>(StandIn.axisRampX);
    ry = static_cast<int>(StandIn.axisRampY);
  }
  DimmedBackground(DayImage);
  // The stick's position in its square, the keypad with its digit lit.
  zuDraw::FillRectangle(60, 110, 260, 310, RGB(30, 30, 50), RGB(200, 200, 220), 1);
  // Scales 0..65535 to 0..199, which keeps the marker's centre inside the 200-pixel square: 0
  // lands on 60, 32767 on 159 and 65535 on 259.
  int sx = 60 + static_cast<int>(x * 199LL / 65535), sy = 110 + static_cast<int>(y * 199LL / 65535);
  zuDraw::FillRectangle(sx - 8, sy - 8, sx + 8, sy + 8, RGB(255, 210, 80), RGB(255, 255, 255), 1);
  Text(60, 320, "生の位置 X %d  Y %d", x, y);
  Text(60, 344, "方向 X %+d  Y %+d", dx, dy);
  for (int digit = 1; digit <= 9; ++digit) {
    // Rows are counted from the bottom, as on a keypad: digit 7 gets column 0, row 2 - 2 = 0 at
    // the top, and digit 1 gets row 2.
    int col = (digit - 1) % 3, row = 2 - (digit - 1) / 3;
    int left = 320 + col * 54, top = 110 + row * 54;
    zuDraw::FillRectangle(left, top, left + 50, top + 50,
                          digit == keypad ? RGB(255, 170, 60) : RGB(50, 50, 80), RGB(200, 200, 220),
                          1);
    char text[4] = {static_cast<char>('0' + digit), 0};
    Label(left + 20, top + 16, text);
  }
  Text(320, 280, "テンキー %d", keypad, 0);
  // Buttons 1 to 4: their four-state readings and their ramps.
  static const char* const kStates[] = {"離れている", "押された", "離された", "押している"};
  for (int i = 0; i < 4; ++i) {
    int top = 390 + i * 40;
    char text[64];
    // The mask keeps the index within the four state names whatever the reading holds.
    std::snprintf(text, sizeof text, "ボタン%d：%s", i + 1, kStates[states[i] & 3]);
    Label(60, top, text);
    Bar(300, top, ramps[i], 0, 100, Pixel16(90, 230, 120));
  }
  Label(520, 110, "軸の傾き（ランプ）");
  Bar(520, 140, rx, -100, 100, Pixel16(120, 200, 255));
  Bar(520, 170, ry, -100, 100, Pixel16(120, 200, 255));
  Text(520, 196, "X %+d  Y %+d", rx, ry);
  // The caption text is only stored here; EndFrame draws it, so this has to come first.
  Params("%s  中心 (%d, %d)",
         standIn ? "ジョイスティックなし：矢印キーと Z X C V で代用" : "ジョイスティック 1", cx,
         cy);
  EndFrame();
}

void UtilityFrame() {
  // Entered holds on the page's first frame, so a visit is counted and written once, not once per
  // frame.
  if (Entered()) {
    Visits = zuSystem::ReadNumber("zushow.num") + 1;
    zuSystem::WriteNumber("zushow.num", Visits);
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char dayName[3] = "";
  zuSystem::GetDate(&year, &month, &day, dayName);
  zuSystem::GetTime(&hour, &minute, &second);
  DimmedBackground(NightImage);
  char lines[8][128];
  std::snprintf(lines[0], sizeof lines[0], "%d年%d月%d日（%s）", year, month, day, dayName);
  std::snprintf(lines[1], sizeof lines[1], "%02d時%02d分%02d秒", hour, minute, second);
  // The division comes before the cast, so only the count of megabytes has to fit in an unsigned
  // long.
  std::snprintf(lines[2], sizeof lines[2], "C ドライブの空き：%lu MB",
                static_cast<unsigned long>(zuSystem::GetDiskFree('C') / (1024 * 1024)));
  std::snprintf(lines[3], sizeof lines[3], "空きメモリ：%lu MB",
                static_cast<unsigned long>(zuSystem::GetFreeMemory() / (1024 * 1024)));
  std::snprintf(lines[4], sizeof lines[4], "版：%d", zuSystem::GetOSVersion());
  std::snprintf(lines[5], sizeof lines[5], "ウィンドウ表示：%s  色の深さ：%d ビット",
                zuSystem::IsWindowed() ? "はい" : "いいえ", zuSystem::GetDisplayDepth());
  std::snprintf(lines[6], sizeof lines[6], "このページを開いた回数（数値ファイル zushow.num）：%d",
                Visits);
  std::snprintf(lines[7], sizeof lines[7], "F12 で画面を capture001.bmp などに保存します");
  zuFont::BeginText(1, 26, 0, 0, 0, 0);
  zuFont::SetTextColors(RGB(255, 255, 255), 0, 1);
  // The loop bound must match the number of lines filled above, since an unfilled row would hold
  // indeterminate bytes. The last line starts at 110 + 7 * 54 = 488, inside the dimmed panel that
  // ends at 570.
  for (int i = 0; i < 8; ++i) zuFont::PutText(60, 110 + i * 54, lines[i]);
  zuFont::EndText();
  Params("GetDate・GetTime・GetDiskFree・GetFreeMemory・GetOSVersion・WriteNumber");
  EndFrame();
}

}  // namespace show
