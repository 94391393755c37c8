// A program on the SDL2 host that starts as the block game does (display,
// sound, MIDI state, fonts, joysticks, its two pictures), draws one frame and
// prints the milliseconds from its entry to the end of that frame and the
// kilobytes it then holds in memory.
// startup_probe <folder> <mode> [SoundFont]: 0 no MIDI; 1 a piece played in the first
// frame (its SoundFont loads from its open on, beside the program); 2 as 1,
// with the SoundFont loading from the program's entry on; 3 as 1, the frame
// waiting for the SoundFont as a play that loaded it itself would. The
// folder holds bmp\ and bgm\piece.mid; the SoundFont is the usual one
// unless named.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/zuDraw.h"
#include "platform/host/sdl_host.h"
#include "platform/settings.h"
#include "platform/winmm/synth.h"
#include "sound/zuMidi.h"
#include "system/zuSystem.h"

namespace {

int Mode = 0;
double StartMs = 0;
int BackImage = 0;

long ResidentKb() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

const char AppCaption[49] = "startup probe";

int GameInit() {
  zuDraw::Screen(800, 600, 1);
  zuDraw::LoadObject("bmp\\block.bmp", 2);
  BackImage = zuDraw::LoadObject("bmp\\back.bmp", 2);
  CurrentScene = 1;
  PreviousScene = 0;
  return 1;
}

void GameSceneFrame(int) {
  if (Mode >= 1) zuMidi::Play("bgm\\piece.mid", 1);
  if (Mode == 3) plat::Synth();
  zuDraw::ClearScreen();
  zuDraw::BlitKeyed(0, 0, BackImage, 0, 0, 800, 600);
  zuDraw::Present();
  std::printf("%.3f %ld\n", NowMs() - StartMs, ResidentKb());
  std::fflush(stdout);
  zuMidi::Stop();
  zuSystem::Quit();
}

int main(int argc, char** argv) {
  StartMs = NowMs();
  if (argc != 3 && argc != 4) return 2;
  Mode = std::atoi(argv[2]);
  plat::UseDefaultSettings(std::string(argv[1]) + "/startup_probe");
  if (argc == 4) plat::CurrentSettings().soundFont = argv[3];
  if (Mode == 2) plat::PrepareSynth();
  host::SdlHost sdl;
  if (!sdl.Ready()) return 1;
  host::SetCurrent(&sdl);
  int result = WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, argv[2], SW_SHOWNORMAL);
  host::SetCurrent(nullptr);
  return result;
}
