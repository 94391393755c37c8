/// \file
/// MIDI music (`zuMidi`): one Standard MIDI File at a time through the MCI
/// sequencer under the alias "midi", started again at its end while looping
/// is on. It plays through the General MIDI SoundFont where one is installed
/// (silently, keeping its time, where none is) and works without a sound
/// device. No MIDI error is ever shown.
#pragma once

#include "platform/winmm/mmsystem.h"

extern int MidiOpen;      ///< 1 while "midi" is open
extern int MidiLoop;      ///< 1: a piece that ends starts again; 0: it is closed
extern int MidiNotified;  ///< 1 once the end of a play has been handled

/// MIDI music.
namespace zuMidi {

/// Nothing open, looping on; `zuDraw::Screen` calls it. Returns 1.
int Init();
/// Plays the MIDI file `fileName` of the executable's folder from its start,
/// stopping and closing a piece that plays; `loop` 1 starts it again at
/// every end, 0 closes it then. Returns the play command's MCI error code, 0
/// when it plays (a file that cannot be opened gives a non-zero code).
MCIERROR Play(const char* fileName, int loop);
/// The end of a play: again from the start while looping, else closed. The
/// window procedure calls it.
void Restart();
/// Stops and closes the piece, if one is open. Call it before the program
/// ends to stop the music (`zuSystem::Quit` leaves MIDI alone).
void Stop();
/// Sends stop and close whatever is open; `MidiOpen` stays as it is.
void Close();
/// Lets the piece that plays finish its pass, then close.
void CancelLoop();

}  // namespace zuMidi
