// Making the synthesiser and loading its SoundFont, off the main thread.
#include "platform/winmm/synth.h"

#include <fluidsynth.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include "platform/settings.h"

namespace plat {

namespace {

fluid_synth_t* Make(const std::string& soundFont) {
  // The program has no console to speak to; a font that does not load is
  // answered by silence.
  for (int level = FLUID_ERR; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, nullptr, nullptr);
  if (soundFont.empty()) return nullptr;
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", kSynthRate);
  // Every call comes under the output's lock: the synthesiser's own is not needed.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  // Kept with its settings for the program's life.
  if (synth && fluid_synth_sfload(synth, soundFont.c_str(), 1) != FLUID_FAILED) return synth;
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return nullptr;
}

struct Loader {
  std::once_flag started;
  std::shared_future<fluid_synth_t*> synth;
  std::mutex holdLock;
  std::condition_variable released;
  bool held = false;
};

Loader& L() {
  // Never destroyed: the audio thread may render until the process ends.
  static Loader* loader = new Loader;
  return *loader;
}

fluid_synth_t* Load(std::string soundFont) {
  Loader& l = L();
  {
    std::unique_lock<std::mutex> hold(l.holdLock);
    l.released.wait(hold, [&l] { return !l.held; });
  }
  return Make(soundFont);
}

}  // namespace

void PrepareSynth() {
  Loader& l = L();
  std::call_once(l.started, [&l] {
    auto made = std::make_shared<std::promise<fluid_synth_t*>>();
    l.synth = made->get_future().share();
    // Nobody waits for it at the end: the program may end while it loads.
    std::thread([made, soundFont = CurrentSettings().soundFont] { made->set_value(Load(soundFont)); }).detach();
  });
}

bool SynthReady() {
  const Loader& l = L();
  return l.synth.valid() && l.synth.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

fluid_synth_t* Synth() {
  PrepareSynth();
  return L().synth.get();
}

void HoldSynthLoad(bool hold) {
  Loader& l = L();
  {
    std::lock_guard<std::mutex> guard(l.holdLock);
    l.held = hold;
  }
  l.released.notify_all();
}

}  // namespace plat
