// A small program on the SDL2 host: plays one WAVE file through the sound
// module to its end. sound_player <folder> <name relative to it>
// Exit codes: 0 played, 1 no display, 2 no device or not loaded, 3 the
// output was the silent one.
#include <cstdio>
#include <string>

#include "platform/host/sdl_host.h"
#include "platform/settings.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  plat::UseDefaultSettings(std::string(argv[1]) + "/sound_player");
  host::SdlHost sdl;
  if (!sdl.Ready()) return 1;
  host::SetCurrent(&sdl);
  int result = 2;
  if (zuSound::CreateDevice()) {
    zuSound::EmptyTable();
    int sound = zuSound::LoadObject(argv[2], 1);
    if (sound >= 0) {
      zuSound::Play(sound, -1);
      result = sdl.AudioSilent() ? 3 : 0;
      DWORD status = DSBSTATUS_PLAYING;
      while (SoundObjectTable[sound].copy[0].buffer->GetStatus(&status) == DS_OK &&
             (status & DSBSTATUS_PLAYING))
        sdl.WaitAudio(5);
      sdl.WaitAudio(100);  // the device still holds the last samples
    }
    zuSound::ReleaseDevice();
  }
  host::SetCurrent(nullptr);
  return result;
}
