// Frame timer, wait timers, the blocking delay and the input reset.
#include "platform/winmm/mmsystem.h"
#include "system/zuSystem.h"

DWORD WaitSlots[12] = {};

namespace zuSystem {

void ResetFrameTime() {
  FrameTime = 0;
  LastFrameTick = timeGetTime();
}

void UpdateFrameTime() {
  FrameTime = static_cast<float>(static_cast<DWORD>(timeGetTime() - LastFrameTick)) / 1000.0f;
  LastFrameTick = timeGetTime();
}

// Stores a deadline, not a duration: SetWait(3, 500) at tick 10000 makes CheckWait(3) return 1
// from tick 10500 on, until the slot is set again.
int SetWait(int slot, DWORD milliseconds) {
  if (slot < 1 || slot > 10) return ReportError("zuSystem::SetWait", "ウェイトNoが範囲外です");
  WaitSlots[slot] = timeGetTime() + milliseconds;
  return 1;
}

int InitWait(int slot) {
  if (slot < 1 || slot > 10) return ReportError("zuSystem::InitWait", "ウェイトNoが範囲外です");
  WaitSlots[slot] = kWaitDisarmed;
  return 1;
}

int CheckWait(int slot) {
  // Outside the table there is no deadline to reach.
  if (slot < 0 || slot > 11) return 0;
  return timeGetTime() >= WaitSlots[slot] ? 1 : 0;
}

// Spins on the calling thread, so it handles no message and runs no frame meanwhile; the reset
// keeps the delay out of the next FrameTime.
void Delay(DWORD milliseconds) {
  WaitSlots[11] = timeGetTime() + milliseconds;
  while (timeGetTime() <= WaitSlots[11]) {
  }
  ResetFrameTime();
}

int ResetInput() {
  for (int slot = 1; slot <= 11; ++slot) WaitSlots[slot] = kWaitDisarmed;
  // This also clears HeldKey.
  EndTextEntry();
  SysKeyMode = 0;
  if (FullScreenMode) ClipCursorToScreen();
  return 1;
}

}  // namespace zuSystem
