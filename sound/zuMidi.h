// MIDI music: one file at a time through the MCI sequencer under the alias
// "midi", started again at its end while looping is on.
#pragma once

#include "platform/winmm/mmsystem.h"

extern int MidiOpen;      // 1 while "midi" is open
extern int MidiLoop;      // 1: a piece that ends starts again; 0: it is closed
extern int MidiNotified;  // 1 once the end of a play has been handled

namespace zuMidi {

int Init();
// Plays a file of the executable's folder; the error code of the play
// command, 0 when it plays.
MCIERROR Play(const char* fileName, int loop);
// The end of a play: again from the start, or closed.
void Restart();
void Stop();
void Close();
void CancelLoop();

}  // namespace zuMidi
