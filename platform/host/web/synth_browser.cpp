// The General MIDI synthesiser in the browser: FluidSynth compiled for it
// (js-synthesizer), loaded beside the page with the SoundFont when the first
// MIDI file opens, without holding up the program. The sequencer's calls go
// to it through the page; it renders on the program's thread, into the same
// device output as every other sound.
#include "platform/winmm/synth.h"

#include <fluidsynth.h>

#include <string>

#include "platform/host/web/web_page.h"
#include "platform/settings.h"

namespace plat {

namespace {

constexpr int kReady = 2;
constexpr int kFailed = 3;

// The one synthesiser lives in the page; this stands for it.
fluid_synth_t* const kPageSynth = reinterpret_cast<fluid_synth_t*>(1);

}  // namespace

void PrepareSynth() {
  const std::string& soundFont = CurrentSettings().soundFont;
  if (soundFont.empty()) return;
  zu_web_synth_prepare(soundFont.c_str(), kSynthRate);
}

bool SynthReady() {
  int state = zu_web_synth_state();
  return state == kReady || state == kFailed || CurrentSettings().soundFont.empty();
}

// Nothing can wait on this thread for the page to load it: the sequencer
// asks only once SynthReady says so.
fluid_synth_t* Synth() {
  PrepareSynth();
  return zu_web_synth_state() == kReady ? kPageSynth : nullptr;
}

void HoldSynthLoad(bool) {}

}  // namespace plat

extern "C" {

int fluid_synth_noteon(fluid_synth_t*, int chan, int key, int vel) {
  zu_web_synth_send(0x90 | chan, key, vel);
  return 0;
}
int fluid_synth_noteoff(fluid_synth_t*, int chan, int key) {
  zu_web_synth_send(0x80 | chan, key, 0);
  return 0;
}
int fluid_synth_key_pressure(fluid_synth_t*, int chan, int key, int val) {
  zu_web_synth_send(0xA0 | chan, key, val);
  return 0;
}
int fluid_synth_cc(fluid_synth_t*, int chan, int num, int val) {
  zu_web_synth_send(0xB0 | chan, num, val);
  return 0;
}
int fluid_synth_program_change(fluid_synth_t*, int chan, int program) {
  zu_web_synth_send(0xC0 | chan, program, 0);
  return 0;
}
int fluid_synth_channel_pressure(fluid_synth_t*, int chan, int val) {
  zu_web_synth_send(0xD0 | chan, val, 0);
  return 0;
}
int fluid_synth_pitch_bend(fluid_synth_t*, int chan, int val) {
  zu_web_synth_send(0xE0 | chan, val & 0x7F, val >> 7 & 0x7F);
  return 0;
}
int fluid_synth_sysex(fluid_synth_t*, const char* data, int len, char*, int*, int*, int) {
  zu_web_synth_sysex(data, len);
  return 0;
}
int fluid_synth_all_notes_off(fluid_synth_t*, int) {
  zu_web_synth_reset(0);
  return 0;
}
int fluid_synth_all_sounds_off(fluid_synth_t*, int) {
  zu_web_synth_reset(1);
  return 0;
}
int fluid_synth_system_reset(fluid_synth_t*) {
  zu_web_synth_reset(2);
  return 0;
}
void fluid_synth_set_sample_rate(fluid_synth_t*, float rate) { zu_web_synth_rate(static_cast<int>(rate)); }
int fluid_synth_get_active_voice_count(fluid_synth_t*) { return zu_web_synth_voices(); }
int fluid_synth_write_float(fluid_synth_t*, int len, void* lout, int loff, int, void* rout, int roff,
                            int) {
  zu_web_synth_render(static_cast<float*>(lout) + loff, static_cast<float*>(rout) + roff, len);
  return 0;
}

}
