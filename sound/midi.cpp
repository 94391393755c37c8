// MIDI music through MCI command strings. No result but the play's is
// looked at, and no MIDI error is ever shown.
#include <cstdio>

#include "sound/zuMidi.h"
#include "system/zuSystem.h"

int MidiOpen = 0;
int MidiLoop = 1;
int MidiNotified = 0;

namespace zuMidi {

int Init() {
  MidiOpen = 0;
  MidiNotified = 0;
  MidiLoop = 1;
  return 1;
}

MCIERROR Play(const char* fileName, int loop) {
  // At most 255 characters; a longer one is cut and fails to open.
  char open[256];
  std::snprintf(open, sizeof open, "open \"%s%s\" type sequencer alias midi", zuSystem::GetExeFolder(0),
                fileName);
  if (MidiOpen == 1) Stop();
  mciSendStringA(open, nullptr, 0, nullptr);
  mciSendStringA("seek midi to start", nullptr, 0, nullptr);
  MCIERROR result = mciSendStringA("play midi notify", nullptr, 0, MainWindow);
  MidiOpen = 1;
  MidiNotified = 0;
  MidiLoop = loop;
  return result;
}

void Restart() {
  if (MidiLoop == 1) {
    mciSendStringA("seek midi to start", nullptr, 0, nullptr);
    mciSendStringA("play midi notify", nullptr, 0, MainWindow);
  } else {
    Stop();
  }
  MidiNotified = 1;
}

void Stop() {
  if (MidiOpen == 1) {
    Close();
    MidiOpen = 0;
  }
}

void Close() {
  mciSendStringA("stop midi", nullptr, 0, nullptr);
  mciSendStringA("close midi", nullptr, 0, nullptr);
}

void CancelLoop() { MidiLoop = 0; }

}  // namespace zuMidi
