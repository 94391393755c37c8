// A program on the framework, built for Linux and for Windows alike, that
// plays a tone once for each volume and pan of kSteps, 0.5 s on and 0.3 s
// off, then ends. The Wine tests record what each build plays and compare
// the gains of the steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"
#include "tests/windows/gain_steps.h"

const char AppCaption[49] = "gains";

namespace {

int Tone = -1;
int Step = -1;
DWORD StepStart = 0;

void Put(std::FILE* f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

// 0.5 s of 441 Hz at 22050 Hz, 16-bit mono, at half of full scale.
bool WriteTone(const char* path) {
  std::FILE* f = OpenStream(path, "wb");
  if (!f) return false;
  const int rate = 22050, count = rate / 2;
  std::fputs("RIFF", f);
  Put(f, 36 + count * 2, 4);
  std::fputs("WAVEfmt ", f);
  Put(f, 16, 4);
  Put(f, 1, 2);
  Put(f, 1, 2);
  Put(f, rate, 4);
  Put(f, rate * 2, 4);
  Put(f, 2, 2);
  Put(f, 16, 2);
  std::fputs("data", f);
  Put(f, count * 2, 4);
  for (int i = 0; i < count; ++i)
    Put(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(16384 * std::sin(2 * 3.14159265358979 * 441 * i / rate))), 2);
  return std::fclose(f) == 0;
}

}  // namespace

int GameInit() {
  zuDraw::Screen(800, 600, 1);
  char path[300];
  std::snprintf(path, sizeof path, "%stone.wav", zuSystem::GetExeFolder(0));
  if (WriteTone(path)) Tone = zuSound::LoadObject("tone.wav", 1);
  if (Tone < 0) {
    std::fprintf(stderr, "gains: no tone to play\n");
    zuSystem::Quit();
  }
  CurrentScene = 1;
  StepStart = timeGetTime();
  return 1;
}

void GameSceneFrame(int) {
  if (Tone < 0) return;
  DWORD now = timeGetTime();
  if (Step >= 0 && now - StepStart < 800) return;
  if (++Step == kGainStepCount) {
    zuSystem::Quit();
    return;
  }
  StepStart = now;
  zuSound::SetVolume(Tone, kGainSteps[Step].volume, 0);
  zuSound::SetPan(Tone, kGainSteps[Step].pan, 0);
  zuSound::Play(Tone, 0);
}
