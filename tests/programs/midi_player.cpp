// A small program on the SDL2 host: plays one MIDI file through zuMidi to
// its end. midi_player <folder> <name relative to it>
// Exit codes: 0 played, 1 no display, 2 not played, 3 the output was the
// silent one.
#include <string>

#include "platform/host/sdl_host.h"
#include "platform/settings.h"
#include "platform/winmm/synth.h"
#include "sound/zuMidi.h"
#include "system/zuSystem.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  plat::UseDefaultSettings(std::string(argv[1]) + "/midi_player");
  plat::PrepareSynth();
  host::SdlHost sdl;
  if (!sdl.Ready()) return 1;
  host::SetCurrent(&sdl);
  zuMidi::Init();
  int result = 2;
  if (zuMidi::Play(argv[2], 0) == 0) {
    result = sdl.AudioSilent() ? 3 : 0;
    char mode[32] = "playing";
    while (mciSendStringA("status midi mode", mode, sizeof mode, nullptr) == 0 && std::string(mode) == "playing")
      sdl.WaitAudio(5);
    sdl.WaitAudio(300);  // the notes ring on, and the device holds the last samples
    zuMidi::Stop();
  }
  host::SetCurrent(nullptr);
  return result;
}
