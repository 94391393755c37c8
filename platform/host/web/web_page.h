// The calls into the page (zu_host.js). Those ending in _async give the
// browser its turn and come back when what they wait for has happened.
#pragma once

#include <cstdint>

// Where the page writes the font files it fetched.
inline constexpr char kBrowserFontFolder[] = "/fonts";

extern "C" {

void zu_web_init();
void zu_web_expose();
void zu_web_open_window(const char* captionUtf8, int x, int y, int width, int height);
void zu_web_show_window(int visible);
void zu_web_focus();
void zu_web_icon(const std::uint8_t* rgba, int width, int height);
void zu_web_fullscreen(int on);
void zu_web_show_picture(const std::uint8_t* rgba, int width, int height);
void zu_web_wait_frame_async();
void zu_web_sleep_async(int ms);
int zu_web_poll_event(int* out);
void zu_web_wait_event_async();
void zu_web_cursor(int visible);
void zu_web_screen(int* out);
int zu_web_message_box_async(const char* textUtf8, const char* titleUtf8, int buttons, int icon);
void zu_web_beep();

int zu_web_audio_open(int rate, int channels);
void zu_web_audio_close();
int zu_web_audio_wanted(double leadSeconds);
void zu_web_audio_push(const void* samples, int frames, int bits);

int zu_web_gamepad(int joystick, int* out);

int zu_web_storage_async(const char* windowsFolder, const char* programFolder);
void zu_web_load_fonts_async(const char* folder);
void zu_web_ended(int result);
int zu_web_glyph(const char* file, int ppem, int oblique, int codepoint, int* metrics,
                 std::uint8_t* out, int capacity);

void zu_web_synth_prepare(const char* soundFontUrl, int rate);
int zu_web_synth_state();
void zu_web_synth_send(int status, int data1, int data2);
void zu_web_synth_sysex(const char* data, int length);
void zu_web_synth_reset(int what);
void zu_web_synth_rate(int rate);
int zu_web_synth_voices();
void zu_web_synth_render(float* left, float* right, int frames);

}
