// Sound: sounds played on their mixing copies in turn, an echo that wanders
// between the speakers (each copy's pan and volume shown as meters); a
// looping sound swept in frequency and pan; a long member of a sound pack
// streamed through a ring of four seconds, with its loop point; MIDI music
// that starts again at its end.
#include <cmath>
#include <cstdio>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "sound/zuMidi.h"
#include "sound/zuSound.h"
#include "system/zuSystem.h"

namespace {

int BellPan = 0;  // decibels, -30..30
float BellTimer = 0, DrumTimer = 0;
float SweepSpeed = 1.0f;
float SweepPhase = 0;
float FrequencyTrace[256] = {};
int TraceAt = 0;
int StreamLoops = 1;
int MidiLooping = 1;
int MidiResult = 0;
float MidiTime = 0;

bool Playing(int sound, int copy) {
  IDirectSoundBuffer* b = SoundObjectTable[sound].copy[copy].buffer;
  DWORD status = 0;
  return b && b->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

// One row of meters for each copy of a sound: the pan as a marker on a line
// from left to right, the volume as a bar, and whether it plays.
void Meters(int sound, int x, int y, const char* name) {
  show::Label(x, y, name);
  if (sound < 0) {
    show::Label(x + 120, y, "（読み込めません）");
    return;
  }
  const SoundObject& s = SoundObjectTable[sound];
  for (int i = 0; i < s.copies; ++i) {
    int row = y + 24 + i * 26;
    char text[48];
    std::snprintf(text, sizeof text, "コピー%d", i);
    show::Label(x, row, text);
    // Pan: -10000..10000 hundredths of a decibel.
    zuDraw::FillRect(x + 80, row + 8, x + 280, row + 10,
                     static_cast<int>(show::Pixel16(120, 120, 140)));
    int px = x + 180 + s.copy[i].pan * 3 / 100;
    zuDraw::FillRect(px - 3, row + 2, px + 3, row + 16,
                     static_cast<int>(show::Pixel16(255, 220, 80)));
    // Volume: 0 dB fills the bar, -40 dB leaves it empty.
    int width = 160 + s.copy[i].volume * 4 / 100;
    if (width < 0) width = 0;
    zuDraw::FillRect(x + 300, row + 2, x + 460, row + 16,
                     static_cast<int>(show::Pixel16(40, 40, 60)));
    zuDraw::FillRect(x + 300, row + 2, x + 300 + width, row + 16,
                     static_cast<int>(Playing(sound, i) ? show::Pixel16(90, 230, 120)
                                                        : show::Pixel16(60, 110, 80)));
    std::snprintf(text, sizeof text, "%+d dB", s.copy[i].volume / 100);
    show::Label(x + 470, row, text);
  }
}

// A bar of bytes with a marker at each position.
void ByteBar(int top, DWORD size, const char* name, DWORD mark1, unsigned colour1, DWORD mark2,
             unsigned colour2) {
  show::Label(60, top - 22, name);
  zuDraw::FillRect(60, top, 740, top + 24, static_cast<int>(show::Pixel16(50, 50, 70)));
  if (size == 0) return;
  const DWORD marks[2] = {mark1, mark2};
  const unsigned colours[2] = {colour1, colour2};
  for (int i = 0; i < 2; ++i) {
    int x = 60 + static_cast<int>(680ULL * (marks[i] % (size + 1)) / size);
    zuDraw::FillRect(x - 2, top - 4, x + 2, top + 28, static_cast<int>(colours[i]));
  }
}

void StartStream() {
  zuSound::Stop(MusicStream, 0);
  zuSound::ResetStream(MusicStream);
  if (StreamLoops)
    zuSound::PlayLoop(MusicStream, 0);
  else
    zuSound::Play(MusicStream, 0);
}

}  // namespace

namespace show {

void SoundFrame() {
  ArrowStep(&BellPan, -30, 30);
  BellTimer += FrameTime;
  DrumTimer += FrameTime;
  if (Entered()) BellTimer = DrumTimer = 100;
  // The bell rings every second on the next copy, at the pan the arrows set.
  if (BellSound >= 0 && BellTimer > 1.0f) {
    zuSound::SetPan(BellSound, BellPan, SoundObjectTable[BellSound].nextCopy);
    zuSound::Play(BellSound, -1);
    BellTimer = 0;
  }
  // The drum starts an echo that wanders between the speakers.
  if (DrumSound >= 0 && (Replay() || DrumTimer > 2.5f)) {
    zuSound::Play(DrumSound, -2);
    DrumTimer = 0;
  }
  if (DrumSound >= 0) zuSound::EchoPan(DrumSound, 180, 3, 6, 20);
  DimmedBackground(NightImage);
  Meters(BellSound, 40, 90, "ベル（順番にコピーで鳴らす）");
  Meters(DrumSound, 40, 320, "太鼓（エコー：-6 dBずつ、パンがさまよう）");
  Params("ベルのパン %+d dB（←→で変更、Spaceで太鼓）", BellPan);
  EndFrame();
}

void SweepFrame() {
  ArrowSlide(&SweepSpeed, 0.1f, 4.0f, 1.0f);
  if (HumSound >= 0 && (Entered() || Replay())) zuSound::PlayLoop(HumSound, 0);
  SweepPhase += FrameTime * SweepSpeed;
  // Frequency in 100 Hz steps around the sound's own rate; pan -20..20 dB.
  int steps = static_cast<int>(std::sin(SweepPhase * 2.1) * 110);
  int pan = static_cast<int>(std::sin(SweepPhase * 1.3) * 20);
  if (HumSound >= 0) {
    zuSound::SetFrequency(HumSound, steps, 0);
    zuSound::SetPan(HumSound, pan, 0);
  }
  FrequencyTrace[TraceAt] = static_cast<float>(steps);
  TraceAt = (TraceAt + 1) % 256;
  DimmedBackground(DayImage);
  // The frequency over the last frames, and the pan as a marker.
  for (int i = 0; i < 256; ++i) {
    int y = 300 - static_cast<int>(FrequencyTrace[(TraceAt + i) % 256]);
    zuDraw::FillRect(144 + i * 2, y, 146 + i * 2, y + 3, static_cast<int>(Pixel16(255, 200, 80)));
  }
  zuDraw::FillRect(140, 480, 660, 482, static_cast<int>(Pixel16(160, 160, 180)));
  int px = 400 + pan * 12;
  zuDraw::FillRect(px - 5, 468, px + 5, 494, static_cast<int>(Pixel16(120, 220, 255)));
  Label(140, 160, "周波数");
  Label(140, 450, "左　　　　　　　　　　　　パン　　　　　　　　　　　　右");
  int base = HumSound >= 0 ? SoundObjectTable[HumSound].baseFrequency : 0;
  Params("周波数 %d Hz（元 %d Hz）  パン %+d dB  速さ %.1f（←→で変更）",
         HumSound >= 0 ? static_cast<int>(SoundObjectTable[HumSound].copy[0].frequency) : 0, base,
         pan, SweepSpeed);
  EndFrame();
}

void StreamFrame() {
  bool changed = ArrowStep(&StreamLoops, 0, 1);
  if (MusicStream >= 0 && (Entered() || Replay() || changed)) StartStream();
  // The ring is refilled two seconds at a time while it plays.
  zuSound::Streaming();
  DimmedBackground(NightImage);
  if (MusicStream < 0) {
    Label(60, 120, "music.pak を読み込めません");
  } else {
    const StreamState& st = SoundObjectTable[MusicStream].stream;
    ByteBar(140, st.dataSize, "パックの中の曲：読んだところ（黄）とループの始まり（水色）",
            st.dataSize ? st.bytesRead % st.dataSize : 0, Pixel16(255, 220, 80),
            st.loopStart - st.dataStart, Pixel16(120, 220, 255));
    ByteBar(240, st.ringSize, "4秒のリング：再生位置（緑）と次に書くところ（赤）",
            zuSound::GetPosition(MusicStream), Pixel16(90, 230, 120), st.writePos,
            Pixel16(255, 90, 90));
    char text[96];
    std::snprintf(text, sizeof text, "曲 %lu バイト、2秒ずつ %lu バイトを読む",
                  static_cast<unsigned long>(st.dataSize),
                  static_cast<unsigned long>(st.chunkSize));
    Label(60, 300, text);
  }
  Params("%s（←→で切替、Spaceで最初から）",
         StreamLoops ? "ループ再生：終わるとループの始まりへ" : "一度だけ再生");
  EndFrame();
}

void MidiFrame() {
  bool changed = ArrowStep(&MidiLooping, 0, 1);
  // Looping again needs a new play; ending the loop lets the piece finish.
  if (Entered() || Replay() || (changed && MidiLooping == 1)) {
    MidiResult = static_cast<int>(zuMidi::Play("midi\\chords.mid", MidiLooping));
    MidiTime = 0;
  } else if (changed) {
    zuMidi::CancelLoop();
  }
  MidiTime += FrameTime;
  DimmedBackground(DayImage);
  // A ball bounces on the beat (120 beats a minute) while the piece is open.
  if (MidiOpen == 1) {
    float beat = MidiTime * 2 - static_cast<float>(static_cast<int>(MidiTime * 2));
    int y = 380 - static_cast<int>(std::sin(beat * 3.14159f) * 160);
    zuDraw::BlitKeyed(368, y, SpriteImage, 0, 0, 64, 64);
  }
  char text[96];
  std::snprintf(text, sizeof text, "再生の結果 %d、MidiOpen %d、MidiLoop %d、MidiNotified %d",
                MidiResult, MidiOpen, MidiLoop, MidiNotified);
  Label(60, 120, text);
  std::snprintf(text, sizeof text, "%.1f 秒（曲は4秒：終わるたびに MCI が窓に知らせる）", MidiTime);
  Label(60, 150, text);
  Params("%s（←→で切替、Spaceで最初から）",
         MidiLooping ? "ループ：終わるとまた最初から" : "ループを止めた：終わると閉じる");
  EndFrame();
}

void LeaveSoundPages() {
  zuMidi::Stop();
  const int sounds[] = {BellSound, DrumSound, HumSound, MusicStream};
  for (int sound : sounds)
    if (sound >= 0) zuSound::Stop(sound, -1);
}

}  // namespace show
