// The few FluidSynth calls the MIDI sequencer makes, for the web build,
// where the synthesiser is FluidSynth compiled for the browser
// (js-synthesizer) and synth_browser.cpp passes each call to it.
#pragma once

typedef struct _fluid_synth_t fluid_synth_t;

extern "C" {

int fluid_synth_noteon(fluid_synth_t* synth, int chan, int key, int vel);
int fluid_synth_noteoff(fluid_synth_t* synth, int chan, int key);
int fluid_synth_key_pressure(fluid_synth_t* synth, int chan, int key, int val);
int fluid_synth_cc(fluid_synth_t* synth, int chan, int num, int val);
int fluid_synth_program_change(fluid_synth_t* synth, int chan, int program);
int fluid_synth_channel_pressure(fluid_synth_t* synth, int chan, int val);
int fluid_synth_pitch_bend(fluid_synth_t* synth, int chan, int val);
int fluid_synth_sysex(fluid_synth_t* synth, const char* data, int len, char* response,
                      int* response_len, int* handled, int dryrun);
int fluid_synth_all_notes_off(fluid_synth_t* synth, int chan);
int fluid_synth_all_sounds_off(fluid_synth_t* synth, int chan);
int fluid_synth_system_reset(fluid_synth_t* synth);
void fluid_synth_set_sample_rate(fluid_synth_t* synth, float sample_rate);
int fluid_synth_get_active_voice_count(fluid_synth_t* synth);
int fluid_synth_write_float(fluid_synth_t* synth, int len, void* lout, int loff, int lincr,
                            void* rout, int roff, int rincr);

}
