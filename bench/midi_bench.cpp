// MIDI: the sequencer rendering corpus files through FluidSynth and TimGM6mb
// into a 44.1 kHz stereo output (the rate of music rendered per second of
// one core's time, "x_realtime"), from a sparse scale to the densest file;
// loading the SoundFont, the chosen one and the larger Fluid R3 set beside
// it; and the start-up of a program built like the block game to the end of
// its first frame, without MIDI and with it (each a process of its own on
// the SDL2 host, offscreen, SDL's dummy audio driver).
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_display.h"
#include "platform/kernel/files.h"
#include "platform/settings.h"
#include "platform/winmm/mmsystem.h"
#include "platform/winmm/synth.h"

namespace {

// Sparse to dense: one voice at a time; chords on many channels; a
// catalogue of every GS sound; pitch bends on a held chord, 130 events a second.
const char* const kPieces[] = {"test-c-major-scale.mid", "test-multichannel-chords-3.mid",
                               "test-all-gs-sounds.mid", "test-rpn-00-00-pitch-bend-range.mid"};

std::string Corpus(const char* name) { return std::string(ZU_TEST_DATA) + "/midi-jazz-soft/" + name; }

std::string Status(const char* item) {
  char answer[32] = "";
  mciSendStringA((std::string("status bench ") + item).c_str(), answer, sizeof answer, nullptr);
  return answer;
}

void BM_MidiRender(benchmark::State& state) {
  host::TestHost& h = bench::Host();
  host::SetCurrent(&h);
  const char* piece = kPieces[state.range(0)];
  mciSendStringA("close bench", nullptr, 0, nullptr);
  std::string open = "open \"" + plat::WindowsPath(Corpus(piece)) + "\" alias bench";
  if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0) std::abort();
  // Without a synthesiser or a playing piece the loop would time silence.
  if (!plat::Synth()) {
    state.SkipWithError("the synthesiser did not load");
    mciSendStringA("close bench", nullptr, 0, nullptr);
    return;
  }
  if (mciSendStringA("play bench", nullptr, 0, nullptr) != 0) {
    state.SkipWithError("play bench failed");
    mciSendStringA("close bench", nullptr, 0, nullptr);
    return;
  }
  constexpr int kFrames = 4410;  // 100 ms a call
  for (auto _ : state) {
    h.RenderAudio(kFrames);
    h.ClearAudio();
    if (Status("mode") != "playing") mciSendStringA("play bench from 0", nullptr, 0, nullptr);
  }
  mciSendStringA("close bench", nullptr, 0, nullptr);
  state.SetLabel(piece);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MidiRender)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A synthesiser made and the SoundFont loaded into it, as the sequencer does.
void BM_SoundFontLoad(benchmark::State& state) {
  const char* font = state.range(0) == 0 ? "/usr/share/sounds/sf2/TimGM6mb.sf2" : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  if (!std::filesystem::exists(font)) {
    state.SkipWithError("not installed");
    return;
  }
  for (int level = FLUID_ERR; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  for (auto _ : state) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) std::abort();
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
  state.SetLabel(std::filesystem::path(font).filename().string());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(font)) / 1e6;
}
BENCHMARK(BM_SoundFontLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The folder the probe starts in: the game's pictures and a piece.
const std::string& ProbeFolder() {
  static const std::string folder = [] {
    static char root[] = "/tmp/zu-startup-XXXXXX";
    if (!mkdtemp(root)) std::abort();
    std::filesystem::copy(std::string(ZU_GAME_DATA) + "/bmp", std::string(root) + "/bmp");
    std::filesystem::create_directories(std::string(root) + "/bgm");
    std::filesystem::copy_file(Corpus("test-c-major-scale.mid"), std::string(root) + "/bgm/piece.mid");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    return std::string(root);
  }();
  return folder;
}

// Each case runs the probe in its mode; the last is the third with the
// larger SoundFont. Memory is what the program holds at the end of its
// first frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
  static const char* const kCases[] = {"no MIDI", "a piece in the first frame",
                                       "a piece in the first frame, SoundFont loading from the entry",
                                       "a piece in the first frame, waiting for the SoundFont",
                                       "a piece in the first frame, waiting for Fluid R3"};
  const char* const kLarger = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const int c = static_cast<int>(state.range(0));
  if (c == 4 && !std::filesystem::exists(kLarger)) {
    state.SkipWithError("not installed");
    return;
  }
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME=" + ProbeFolder() +
                              " XDG_RUNTIME_DIR=" + ProbeFolder() + " " + ZU_STARTUP_PROBE + " " + ProbeFolder() +
                              " " + std::to_string(c == 4 ? 3 : c) + (c == 4 ? std::string(" ") + kLarger : "") +
                              " 2>/dev/null";
  long residentKb = 0;
  for (auto _ : state) {
    std::FILE* probe = popen(command.c_str(), "r");
    double ms = -1;
    if (!probe || std::fscanf(probe, "%lf %ld", &ms, &residentKb) != 2 || pclose(probe) != 0 || ms < 0) {
      state.SkipWithError("the probe did not start");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
  state.SetLabel(kCases[c]);
  state.counters["resident_MB"] = static_cast<double>(residentKb) / 1024.0;
}
BENCHMARK(BM_StartupToFirstFrame)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
