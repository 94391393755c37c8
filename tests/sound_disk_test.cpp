// End to end on the SDL2 host: a program plays a sound under SDL's disk
// audio driver, and the file it writes holds the sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/host/sdl_host.h"
#include "support/process.h"
#include "support/program.h"
#include "support/wave_file.h"

namespace {

TEST(SoundOnTheSdlHost, TheDiskDriverWritesTheSoundThatPlayed) {
  Program p;
  // 0.3 s of 441 Hz at half of full scale, 100 samples a period.
  p.WriteFile("A/G/SE/Tone.wav", wave::Pcm16(2, 44100, wave::Sine(13230, 2, 441, 44100, 0.5)));
  const std::string out = p.root + "/played.raw";
  std::vector<std::string> env = DiskAudioEnvironment(p.root, out);
  pid_t pid = Spawn({ZU_SOUND_PLAYER, p.exeFolder, "se\\tone.wav"}, env, false);
  ASSERT_NE(pid, 0);
  ASSERT_EQ(WaitFor(pid, 20000), 0);

  std::string raw = p.ReadFile("played.raw");
  std::vector<std::int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  std::size_t first = s.size(), last = 0;
  int peak = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 50) continue;
    first = std::min(first, i / 2);
    last = i / 2;
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  }
  ASSERT_LT(first, s.size());
  EXPECT_NEAR(static_cast<double>(last - first), 13230, 10);
  EXPECT_NEAR(peak, 16383, 2);
  // Both channels carry it.
  EXPECT_EQ(s[2 * (first + 25)], s[2 * (first + 25) + 1]);
}

// Without any audio device the output still consumes samples at the
// device's pace: a sound of 200 ms takes about that long to play out.
TEST(SoundOnTheSdlHost, WithoutADeviceTheSilentOutputKeepsRealTime) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  host::SdlHost sdl;
  ASSERT_TRUE(sdl.Ready());
  host::SetCurrent(&sdl);
  IDirectSound* device = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
  EXPECT_TRUE(sdl.AudioSilent());
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC, 8820, 0, &f, {}};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
  long long start = NowMs();
  buffer->Play(0, 0, 0);
  DWORD status = DSBSTATUS_PLAYING;
  EXPECT_TRUE(WaitUntil([&] { return buffer->GetStatus(&status) == DS_OK && !(status & DSBSTATUS_PLAYING); },
                        10000, 2));
  EXPECT_GE(NowMs() - start, 190);
  buffer->Release();
  device->Release();
  host::SetCurrent(nullptr);
}

}  // namespace
