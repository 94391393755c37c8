// Mixing: 70 sounds x 10 copies of 16-bit stereo at 44.1 kHz, each voice
// with its own volume and pan and a third of them at a changed frequency,
// into a 44.1 kHz stereo output. Rows give output frames per second of CPU;
// 44100 of them are real time. Peers in the same run: SDL_mixer mixing the
// same chunks with the same volumes and panning (under SDL's disk driver
// with no delay, timed on its audio thread's CPU clock), and a plain loop of
// SDL_MixAudioFormat per voice (volume only: it has no pan or rate).
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/dsound/dsound.h"
#include "platform/host/host.h"
#include "sound/zuSound.h"
#ifdef ZU_HAVE_SDL2_MIXER
#include <SDL_mixer.h>
#endif

namespace {

constexpr int kSounds = 70;
constexpr int kCopies = 10;
constexpr int kVoices = kSounds * kCopies;
constexpr int kRate = 44100;
constexpr int kSoundFrames = kRate;  // one second each
constexpr int kBlock = 1024;         // output frames per mixing call

// Only the audio part of a host: the mixer renders on demand.
class BenchHost final : public host::Host {
 public:
  // Whether the output is open here: otherwise Render mixes nothing.
  bool Open() const { return fill_ != nullptr; }
  void Render(int frames) {
    out_.resize(static_cast<std::size_t>(frames) * 4);
    if (fill_) fill_(context_, out_.data(), frames);
  }
  std::uint32_t Milliseconds() override { return 0; }
  bool OpenWindow(const host::WindowSpec&) override { return false; }
  void CloseWindow() override {}
  void SetWindowVisible(bool) override {}
  void SetWindowTopmost(bool) override {}
  void MinimizeWindow() override {}
  void RaiseWindow() override {}
  void SetWindowIcon(const std::uint32_t*, int, int) override {}
  bool EnterFullscreen(int, int, int) override { return false; }
  void LeaveFullscreen() override {}
  void ShowPicture(const std::uint32_t*, int, int, int) override {}
  void WaitVerticalBlank() override {}
  bool PollEvent(host::Event&) override { return false; }
  void WaitEvent() override {}
  void SetCursorVisible(bool) override {}
  bool CursorPosition(int&, int&) override { return false; }
  void WarpCursor(int, int) override {}
  void ConfineCursor(const host::Rect*) override {}
  void EnableTextInput(bool) override {}
  host::Answer ShowMessageBox(const std::string&, const std::string&, host::Buttons, host::Icon) override {
    return host::Answer::Ok;
  }
  void Beep() override {}
  host::DisplayInfo Display() override { return {}; }
  bool ReadJoystick(int, host::JoystickReading&) override { return false; }
  void RescanJoysticks() override {}
  bool OpenAudio(const host::AudioFormat&, host::AudioFill fill, void* context) override {
    fill_ = fill;
    context_ = context;
    return true;
  }
  void CloseAudio() override { fill_ = nullptr; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void WaitAudio(std::uint32_t) override {}

 private:
  host::AudioFill fill_ = nullptr;
  void* context_ = nullptr;
  std::vector<std::uint8_t> out_;
};

// The same voices for every mixer: a sound, a volume and pan in hundredths
// of a decibel, a frequency, and where in its sound it starts.
struct VoiceSpec {
  int sound;
  LONG volume, pan;
  DWORD frequency;
  int start;
};

const std::vector<std::vector<std::int16_t>>& Sounds() {
  static std::vector<std::vector<std::int16_t>> sounds = [] {
    std::vector<std::vector<std::int16_t>> s(kSounds);
    for (int i = 0; i < kSounds; ++i) {
      s[i].resize(static_cast<std::size_t>(kSoundFrames) * 2);
      double hz = 110.0 + 37.0 * i;
      for (int f = 0; f < kSoundFrames; ++f) {
        auto v = static_cast<std::int16_t>(std::lround(std::sin(6.283185307179586 * hz * f / kRate) * 6000));
        s[i][2 * f] = v;
        s[i][2 * f + 1] = static_cast<std::int16_t>(-v / 2);
      }
    }
    return s;
  }();
  return sounds;
}

const std::vector<VoiceSpec>& Voices() {
  static std::vector<VoiceSpec> voices = [] {
    std::vector<VoiceSpec> v;
    for (int i = 0; i < kVoices; ++i) {
      DWORD frequency = i % 3 == 0 ? static_cast<DWORD>(kRate * (0.8 + 0.02 * (i % 20))) : kRate;
      v.push_back({i / kCopies, static_cast<LONG>(-100 * (i % 30)), static_cast<LONG>(500 * ((i * 37) % 21 - 10)),
                   frequency, (i * 977) % kSoundFrames});
    }
    return v;
  }();
  return voices;
}

double GainOf(LONG hundredths) { return std::pow(10.0, hundredths / 2000.0); }
double LeftGain(const VoiceSpec& v) { return GainOf(v.volume) * (v.pan > 0 ? GainOf(-v.pan) : 1.0); }
double RightGain(const VoiceSpec& v) { return GainOf(v.volume) * (v.pan < 0 ? GainOf(v.pan) : 1.0); }

// Our mixer: every voice its own buffer, as the sound module's copies are.
void BM_MixerVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  // A display another benchmark brought up holds the sound output on its own
  // host: let it go, so that the output opens on this one.
  const bool held = SoundDevice != nullptr;
  if (held) zuSound::ReleaseDevice();
  BenchHost bench;
  host::Host* previous = host::HasCurrent() ? &host::Current() : nullptr;
  host::SetCurrent(&bench);
  IDirectSound* device = nullptr;
  if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) {
    state.SkipWithError("no sound device");
    host::SetCurrent(previous);
    if (held) zuSound::CreateDevice();
    return;
  }
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
  std::vector<IDirectSoundBuffer*> buffers;
  for (int i = 0; i < voices; ++i) {
    const VoiceSpec& v = Voices()[static_cast<std::size_t>(i)];
    DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                      kSoundFrames * 4, 0, &format, {}};
    IDirectSoundBuffer* b = nullptr;
    device->CreateSoundBuffer(&desc, &b, nullptr);
    LPVOID p1, p2;
    DWORD n1, n2;
    b->Lock(0, kSoundFrames * 4, &p1, &n1, &p2, &n2, 0);
    std::memcpy(p1, Sounds()[static_cast<std::size_t>(v.sound)].data(), n1);
    b->Unlock(p1, n1, p2, n2);
    b->SetVolume(v.volume);
    b->SetPan(v.pan);
    b->SetFrequency(v.frequency);
    b->SetCurrentPosition(static_cast<DWORD>(v.start) * 4);
    b->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(b);
  }
  if (!bench.Open()) state.SkipWithError("the sound output did not open on the benchmark's host");
  for (auto _ : state) bench.Render(kBlock);
  state.SetItemsProcessed(state.iterations() * kBlock);
  for (IDirectSoundBuffer* b : buffers) b->Release();
  device->Release();
  host::SetCurrent(previous);
  if (held) zuSound::CreateDevice();
}
BENCHMARK(BM_MixerVoices)->Arg(70)->Arg(175)->Arg(350)->Arg(700);

// A plain loop of SDL_MixAudioFormat, one call per voice at its volume.
void BM_SdlMixAudioFormatVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  std::vector<int> positions, volumes;
  for (int i = 0; i < voices; ++i) {
    positions.push_back(Voices()[static_cast<std::size_t>(i)].start);
    volumes.push_back(static_cast<int>(std::lround(SDL_MIX_MAXVOLUME * GainOf(Voices()[static_cast<std::size_t>(i)].volume))));
  }
  std::vector<std::int16_t> out(kBlock * 2);
  for (auto _ : state) {
    std::memset(out.data(), 0, out.size() * 2);
    for (int i = 0; i < voices; ++i) {
      const auto& s = Sounds()[static_cast<std::size_t>(Voices()[static_cast<std::size_t>(i)].sound)];
      int& at = positions[static_cast<std::size_t>(i)];
      int done = 0;
      while (done < kBlock) {
        int n = std::min(kBlock - done, kSoundFrames - at);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data() + 2 * done),
                           reinterpret_cast<const Uint8*>(s.data() + 2 * at), AUDIO_S16SYS,
                           static_cast<Uint32>(n * 4), volumes[static_cast<std::size_t>(i)]);
        done += n;
        at = (at + n) % kSoundFrames;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SdlMixAudioFormatVoices)->Arg(70)->Arg(175)->Arg(350)->Arg(700);

#ifdef ZU_HAVE_SDL2_MIXER
// SDL_mixer runs on SDL's audio thread; its post-mix hook clocks that
// thread's CPU time and counts the frames it mixed.
struct MixClock {
  std::atomic<long long> cpuNs{0};
  std::atomic<long long> frames{0};
  long long last = 0;
};
MixClock mixClock;

long long ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void PostMix(void*, Uint8*, int bytes) {
  long long now = ThreadCpuNs();
  if (mixClock.last != 0) {
    mixClock.cpuNs += now - mixClock.last;
    mixClock.frames += bytes / 4;
  }
  mixClock.last = now;
}

// Chunks of the changed-frequency voices are resampled beforehand: SDL_mixer
// has no rate control.
std::vector<std::int16_t> Resampled(const std::vector<std::int16_t>& s, double ratio) {
  auto frames = static_cast<std::size_t>(kSoundFrames / ratio);
  std::vector<std::int16_t> out(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    double at = f * ratio;
    auto i = static_cast<std::size_t>(at);
    std::size_t j = (i + 1) % kSoundFrames;
    double t = at - i;
    for (int c = 0; c < 2; ++c)
      out[2 * f + c] = static_cast<std::int16_t>(s[2 * i + c] + (s[2 * j + c] - s[2 * i + c]) * t);
  }
  return out;
}

void BM_SdlMixerVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBlock) != 0) {
    state.SkipWithError("SDL_mixer cannot open the disk driver");
    return;
  }
  Mix_AllocateChannels(voices);
  std::vector<std::vector<std::int16_t>> data;
  std::vector<Mix_Chunk*> chunks;
  data.reserve(static_cast<std::size_t>(voices));
  for (int i = 0; i < voices; ++i) {
    const VoiceSpec& v = Voices()[static_cast<std::size_t>(i)];
    const auto& s = Sounds()[static_cast<std::size_t>(v.sound)];
    data.push_back(v.frequency == kRate ? s : Resampled(s, static_cast<double>(v.frequency) / kRate));
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(data.back().data()),
                                     static_cast<Uint32>(data.back().size() * 2));
    chunks.push_back(c);
    Mix_Volume(i, MIX_MAX_VOLUME);
    Mix_SetPanning(i, static_cast<Uint8>(std::lround(255 * LeftGain(v))), static_cast<Uint8>(std::lround(255 * RightGain(v))));
    Mix_PlayChannel(i, c, -1);
  }
  mixClock.last = 0;
  Mix_SetPostMix(PostMix, nullptr);
  while (mixClock.frames < kBlock * 4) std::this_thread::yield();  // warmed up
  for (auto _ : state) {
    long long cpu0 = mixClock.cpuNs, frames0 = mixClock.frames;
    while (mixClock.frames < frames0 + kBlock) std::this_thread::yield();
    long long frames = mixClock.frames - frames0;
    state.SetIterationTime(static_cast<double>(mixClock.cpuNs - cpu0) * 1e-9 * kBlock / static_cast<double>(frames));
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_SdlMixerVoices)->Arg(70)->Arg(175)->Arg(350)->Arg(700)->UseManualTime();
#endif

}  // namespace
