// The sound module on the test host: loading, the table's limits and its
// failure texts, what the mixer makes of the playback settings, copies and
// echoes, the mixing format and the reload pass, and a machine without a
// sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/program.h"
#include "support/wave_file.h"
#include "system/zuSystem.h"

namespace {

// Drives the sound module through its public calls on a simulated host, then checks two things:
// the fields of SoundObjectTable and the samples the mixer really rendered. A test usually writes
// a tone, loads it for a table number, plays or changes it by that number, and calls Listen, which
// moves the host's clock and hands back what was rendered meanwhile. Copies are chosen by index,
// with -1 for all copies or the next in turn and -2 for an echo start or the next copy, depending
// on the call. The display has to be open first, because opening it also makes the sound device.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDisplay(), 1); }

  // A sine of 441 Hz at half of full scale, one second long by default.
  void WriteTone(const std::string& name, int rate = 22050, int frames = 22050, int channels = 1) {
    // Files go under A/G, where the loader looks for names such as se\tone.wav. At 22050 Hz the
    // 441 Hz tone has exactly 50 samples a period, so its peak can be worked out exactly.
    p.WriteFile("A/G/" + name, wave::Pcm16(channels, rate, wave::Sine(frames, channels, 441, rate, 0.5)));
  }
  // Writes the file again at each call, so a test that removed it gets it back. Returns the table
  // number, or -1 when the load is refused.
  int LoadTone(int count, const std::string& name = "se\\tone.wav") {
    WriteTone("se/tone.wav");
    return zuSound::LoadObject(name.c_str(), count);
  }
  // Lets the clock run and returns the samples it rendered.
  std::vector<std::int16_t> Listen(std::uint32_t ms) {
    // The sample count is taken before the clock moves, so only newly rendered samples are
    // returned. They are interleaved: at the default 44100 Hz stereo, 100 ms gives 4410 frames or
    // 8820 values.
    std::size_t from = p.host.AudioSamples().size();
    p.host.AdvanceClock(ms);
    return {p.host.AudioSamples().begin() + static_cast<std::ptrdiff_t>(from), p.host.AudioSamples().end()};
  }
  // Gives the table's own pointer without adding a reference, so callers must not release it. It
  // is null for a copy without a buffer, and Status and Frequency may then not be called.
  static IDirectSoundBuffer* Buffer(int sound, int copy) { return SoundObjectTable[sound].copy[copy].buffer; }
  static DWORD Status(int sound, int copy) {
    DWORD s = 0;
    Buffer(sound, copy)->GetStatus(&s);
    return s;
  }
  static DWORD Frequency(int sound, int copy) {
    DWORD f = 0;
    Buffer(sound, copy)->GetFrequency(&f);
    return f;
  }

  Program p;
};

TEST_F(Sound, TheDisplayStartsTheDeviceAndQuitReleasesIt) {
  EXPECT_EQ(SoundEnabled, 1);
  EXPECT_TRUE(p.host.AudioOpen());
  // Entry 69 is the last of the table and has not been used, so it shows the values a free entry
  // starts with: one copy, no echo (-1), no frequency.
  EXPECT_EQ(SoundObjectTable[69].echoStep, -1);
  EXPECT_EQ(SoundObjectTable[69].copies, 1);
  EXPECT_EQ(SoundObjectTable[69].copy[9].frequency, 0u);
  int s = LoadTone(2);
  zuSound::Play(s, -1);
  zuSystem::Quit();
  EXPECT_EQ(SoundDevice, nullptr);
  // The buffers go with the device while the entry itself stays, which is what lets a later device
  // load the sound again.
  EXPECT_EQ(Buffer(s, 0), nullptr);
  EXPECT_FALSE(p.host.AudioOpen());
  EXPECT_EQ(SoundObjectTable[s].loaded, 1);  // kept for a device made again
  // Nothing reaches the released device, and nothing is reported.
  EXPECT_EQ(LoadTone(1), -1);
  EXPECT_EQ(zuSound::SelectFormat(2, 22, 16), 1);
  zuSound::Play(s, -1);
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST_F(Sound, ADisplayBroughtUpAgainLetsTheOldDeviceGo) {
  int s = LoadTone(1);
  zuSound::PlayLoop(s, -1);
  // Proves the loop is audible before the restart; without this the silence checked at the end
  // would mean nothing.
  ASSERT_GT(wave::Peak(Listen(100), 2, 0, 0, 2205), 8000);
  // A second start of the display makes a new sound device and empties the
  // table; the old device's looping voice must not play on.
  zuDraw::ReleaseScreen();
  ASSERT_EQ(zuDraw::Screen(800, 600, 1), 1);
  EXPECT_EQ(SoundObjectTable[s].loaded, 0);
  EXPECT_EQ(wave::Peak(Listen(100), 2, 0, 0, 2205), 0);
}

// The size of the count is the number of copies, and its sign decides the echo: 3 allows one (step
// 0), -3 forbids it (step -1). Counts of 1 and 0 both give a single copy, which has no other copy
// to echo on.
TEST_F(Sound, TheCountGivesTheCopiesAndTheEcho) {
  struct Case { int count, copies, echoStep; };
  for (Case c : {Case{3, 3, 0}, Case{-3, 3, -1}, Case{1, 1, -1}, Case{10, 10, 0}, Case{0, 1, -1}}) {
    // The case differs from the file on disk, se/tone.wav, so the lookup has to ignore it, while
    // the table keeps the name as it was passed.
    int s = LoadTone(c.count, "SE\\Tone.WAV");
    ASSERT_GE(s, 0) << c.count;
    const SoundObject& e = SoundObjectTable[s];
    EXPECT_EQ(e.copies, c.copies) << c.count;
    EXPECT_EQ(e.echoStep, c.echoStep) << c.count;
    EXPECT_STREQ(e.name, "SE\\Tone.WAV");
    EXPECT_EQ(e.baseFrequency, 22050);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(e.copy[i].buffer != nullptr, i < c.copies) << c.count << " " << i;
    for (int i = 0; i < c.copies; ++i) {
      EXPECT_EQ(e.copy[i].frequency, 22050u);
      // Copies need buffers of their own, or they could not sound over one another with separate
      // settings.
      for (int j = 0; j < i; ++j) EXPECT_NE(e.copy[i].buffer, e.copy[j].buffer);
    }
  }
  // Ten copies is the limit in either sign, so 11 and -11 are both refused with the same text.
  for (int count : {11, -11}) {
    EXPECT_EQ(LoadTone(count), -1);
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"ミックス数が多過ぎます"));
  }
  EXPECT_EQ(ErrorFlag, 1);
}

TEST_F(Sound, TheTableHoldsSeventyAndAReleasedNumberComesBack) {
  // Loads fill the lowest free number first, giving 0 to 69 in order; the next load finds no
  // entry.
  for (int i = 0; i < 70; ++i) ASSERT_EQ(LoadTone(1), i);
  EXPECT_EQ(LoadTone(1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"オブジェクト数が多過ぎます"));
  // Volume and pan are moved off zero first, so that the zeros read after the release show they
  // were cleared.
  zuSound::SetVolume(5, -3, -1);
  zuSound::SetPan(5, 3, -1);
  zuSound::ReleaseObject(5);
  const SoundObject& e = SoundObjectTable[5];
  EXPECT_EQ(e.loaded, 0);
  EXPECT_EQ(e.name[0], 0);
  EXPECT_EQ(e.baseFrequency, 0);
  EXPECT_EQ(e.copy[0].volume, 0);
  EXPECT_EQ(e.copy[0].pan, 0);
  EXPECT_EQ(e.copy[0].frequency, 0u);
  EXPECT_EQ(e.copy[0].buffer, nullptr);
  zuSound::ReleaseObject(5);  // a free entry: nothing
  zuSound::ReleaseObject(70);
  zuSound::ReleaseObject(-1);
  // Entry 5 is the only gap in a full table, so the next load must land there.
  EXPECT_EQ(LoadTone(1), 5);
}

TEST_F(Sound, NamesOfThirtyCharactersLoadAndLongerOnesAreRefusedFirst) {
  std::string thirty = std::string(26, 'a') + ".wav";
  WriteTone(thirty);
  EXPECT_EQ(zuSound::LoadObject(thirty.c_str(), 1), 0);
  // This name has 31 characters and no file behind it. Getting the text about length, not the one
  // about a missing resource, shows that the length is checked before anything is looked up.
  EXPECT_EQ(zuSound::LoadObject(("b" + thirty).c_str(), 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"ファイル名またはリソース名が長すぎます"));
  EXPECT_EQ(SoundObjectTable[1].loaded, 0);
}

TEST_F(Sound, WithoutAReadableFileTheWaveAndRcdataResourcesAreTried) {
  p.WriteFile("A/G/res/tone.dat", "not a WAVE file");
  for (const char* name : {"res\\tone.wav", "res\\tone.dat"}) {
    int s = zuSound::LoadObject(name, 1);
    ASSERT_GE(s, 0) << name;
    // 11025 Hz tells the resource apart from the test's own tone files, which are written at 22050
    // Hz by default.
    EXPECT_EQ(SoundObjectTable[s].baseFrequency, 11025);
    zuSound::Play(s, 0);
    auto out = Listen(50);
    EXPECT_NEAR(wave::Peak(out, 2, 0, 0, out.size() / 2), 16383, 60) << name;
    zuSound::Stop(s, -1);
  }
  for (const char* name : {"res\\short.wav", "nothing.wav"}) {
    EXPECT_EQ(zuSound::LoadObject(name, 1), -1) << name;
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"WAVEリソースが見つかりません"));
  }
  // The two good loads took entries 0 and 1, so the failed ones would have shown up in 2.
  EXPECT_EQ(SoundObjectTable[2].loaded, 0);
}

TEST_F(Sound, AFailedCopyReportsAndLeavesTheEntryFree) {
  plat::FailCall(plat::FaultCall::CreateSoundBuffer, 3);
  // One failed buffer undoes the whole load of four copies: the entry is free again, its copy
  // count is back to 1 and no buffer pointer is left.
  EXPECT_EQ(LoadTone(4), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"サウンドバッファが生成できません"));
  const SoundObject& e = SoundObjectTable[0];
  EXPECT_EQ(e.loaded, 0);
  EXPECT_EQ(e.copies, 1);
  for (const SoundCopy& c : e.copy) EXPECT_EQ(c.buffer, nullptr);
  // A format the device does not play fails the same way.
  p.WriteFile("A/G/adpcm.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(2, 1, 22050, 4, 256) + wave::Le(0, 2)) +
                                         wave::Chunk("data", std::string(256, 'x'))));
  // The RIFF structure is readable here, so the load gets as far as making the buffer, and the
  // text is that of a failed buffer, not of a missing resource.
  EXPECT_EQ(zuSound::LoadObject("adpcm.wav", 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"サウンドバッファが生成できません"));
}

TEST_F(Sound, VolumePanAndFrequencyComeOutOfTheMixer) {
  int s = LoadTone(1);
  zuSound::PlayLoop(s, -1);
  auto full = Listen(100);
  // The sine's largest sample is 0.5 x 32767 x sin(2 pi x 12 / 50) = 16351.
  const int fullPeak = wave::Peak(full, 2, 0, 1000, 4000);
  EXPECT_NEAR(fullPeak, 16351, 2);
  EXPECT_NEAR(wave::Peak(full, 2, 1, 1000, 4000), 16351, 2);
  // Volumes are given in whole decibels, and the expected factor is 10^(-6/20) = 0.501. The peak
  // is taken over frames 1000 to 4000 of about 4410, thirty periods at 44100 Hz, away from the
  // moment of the change.
  zuSound::SetVolume(s, -6, -1);
  auto half = Listen(100);
  EXPECT_NEAR(wave::Peak(half, 2, 0, 1000, 4000), fullPeak * 0.501, 20);  // -6 dB: about half
  zuSound::SetVolume(s, 0, -1);
  zuSound::SetPan(s, 6, -1);  // to the right: the left side loses 6 dB
  auto right = Listen(100);
  EXPECT_NEAR(wave::Peak(right, 2, 0, 1000, 4000), fullPeak * 0.501, 20);
  EXPECT_NEAR(wave::Peak(right, 2, 1, 1000, 4000), fullPeak, 10);
  // Full left silences the right side completely, unlike the 6 dB step before, which only made the
  // left quieter.
  zuSound::PanLeft(s, -1);
  auto left = Listen(100);
  EXPECT_EQ(wave::Peak(left, 2, 1, 1000, 4000), 0);
  // The loop has to end here: it would go on sounding through the next part, where the last
  // non-zero frame is taken as the end of the other sound.
  zuSound::Stop(s, -1);

  // Doubling the rate halves the length: one second of samples in half a second.
  WriteTone("short.wav", 20000, 20000);
  int t = zuSound::LoadObject("short.wav", 1);
  // Measures how long a sound lasts by its last non-zero frame on the left. Listening for 1500 ms
  // leaves room for the longest case, 1000 ms, to end.
  auto soundingMs = [&](int steps) {
    zuSound::SetFrequency(t, steps, -1);
    zuSound::Play(t, -1);
    auto out = Listen(1500);
    std::size_t last = 0;
    for (std::size_t f = 0; f < out.size() / 2; ++f)
      if (out[2 * f] != 0) last = f;
    return static_cast<int>(last * 1000 / 44100);
  };
  EXPECT_NEAR(soundingMs(0), 1000, 2);
  EXPECT_NEAR(soundingMs(200), 500, 2);  // 20000 + 200 x 100 Hz
  EXPECT_EQ(Frequency(t, 0), 40000u);
}

TEST_F(Sound, LoopingGoesOnAndAOneShotStops) {
  WriteTone("blip.wav", 22050, 2205);  // 100 ms
  int s = zuSound::LoadObject("blip.wav", 1);
  zuSound::PlayLoop(s, 0);
  Listen(350);
  EXPECT_EQ(Status(s, 0) & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
  // Positions are in bytes, two for each 16-bit mono frame. Half of the 2205 frames is about 1102
  // frames, or 2204 bytes.
  EXPECT_NEAR(zuSound::GetPosition(s), 2 * 1102, 4);  // 350 ms is 3.5 loops
  // Playing the looping copy again as a one-shot must take the loop off. The 150 ms outlast the
  // 100 ms sound, so it has stopped and its cursor is back at 0.
  zuSound::Play(s, 0);
  Listen(150);
  EXPECT_EQ(Status(s, 0), 0u);
  EXPECT_EQ(zuSound::GetPosition(s), 0u);
}

TEST_F(Sound, PauseResumesWhereItStoppedAndKeepsLooping) {
  int s = LoadTone(2);
  zuSound::PlayLoop(s, 0);
  Listen(100);
  zuSound::Pause(s, 0);
  // The saved cursor is in bytes: 100 ms at 22050 Hz is 2205 frames, or 4410 bytes.
  DWORD at = SoundObjectTable[s].copy[0].pausePosition;
  EXPECT_NEAR(at, 2 * 2205, 4);
  EXPECT_EQ(zuSound::GetPosition(s), at);
  auto quiet = Listen(100);
  EXPECT_EQ(wave::Peak(quiet, 2, 0, 0, quiet.size() / 2), 0);
  // A second Pause resumes the copy, and has to remember that it was looping.
  zuSound::Pause(s, 0);
  EXPECT_EQ(Status(s, 0), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Listen(10);
  EXPECT_NEAR(zuSound::GetPosition(s), at + 2 * 220, 4);
  // With all copies, the idle one starts from its own saved cursor (0).
  zuSound::Pause(s, -1);
  // Pause on all copies toggles each by its own state, so the playing copy 0 stops while copy 1
  // starts.
  EXPECT_EQ(Status(s, 0), 0u);
  EXPECT_EQ(Status(s, 1) & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
}

TEST_F(Sound, PlaysRotateThroughTheCopies) {
  int s = LoadTone(3);
  // Four plays on three copies use 0, 1, 2 and then 0 again, which leaves copy 1 as the next.
  for (int i = 0; i < 4; ++i) {
    zuSound::Play(s, -1);
    Listen(10);
  }
  EXPECT_EQ(SoundObjectTable[s].nextCopy, 1);
  // Copy 0 was started again last: it is the one nearest its start.
  EXPECT_LT(zuSound::GetPosition(s), 2u * 500);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Status(s, c) & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING) << c;
  zuSound::Stop(s, 1);
  EXPECT_EQ(Status(s, 1), 0u);
  zuSound::Stop(s, -1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Status(s, c), 0u) << c;
}

TEST_F(Sound, SettingsAreClampedStoredAndHandedToTheCopies) {
  int s = LoadTone(4);
  const SoundObject& e = SoundObjectTable[s];
  // Settings are stored in hundredths of a decibel, so -20 becomes -2000.
  zuSound::SetVolume(s, -20, -1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(e.copy[c].volume, -2000);
  zuSound::SetVolume(s, -3, 0);
  // -3 + 5 would be +2 dB, and volume stops at 0: a sound can be made quieter than its file but
  // not louder.
  zuSound::AddVolume(s, 5, 0);
  EXPECT_EQ(e.copy[0].volume, 0);
  // -20 - 200 dB is held at the lower end, -10000.
  zuSound::AddVolume(s, -200, 1);
  EXPECT_EQ(e.copy[1].volume, -10000);
  zuSound::ResetVolume(s, -1);
  EXPECT_EQ(e.copy[3].volume, 0);
  zuSound::SetPan(s, -150, 1);
  EXPECT_EQ(e.copy[1].pan, -10000);
  zuSound::PanRight(s, 2);
  EXPECT_EQ(e.copy[2].pan, 10000);
  zuSound::AddPan(s, -30, 2);
  EXPECT_EQ(e.copy[2].pan, 7000);
  zuSound::ResetPan(s, -1);
  EXPECT_EQ(e.copy[2].pan, 0);
  // A step is 100 Hz: 22050 + 10 x 100 = 23050.
  zuSound::AddFrequency(s, 10, -1);
  EXPECT_EQ(e.copy[3].frequency, 23050u);
  EXPECT_EQ(Frequency(s, 3), 23050u);
  // 22050 - 25000 falls below zero, and the frequency field is unsigned, so the result has to be
  // clamped to 100 rather than wrap round.
  zuSound::SetFrequency(s, -250, -1);
  EXPECT_EQ(e.copy[0].frequency, 100u);
  // SetFrequency counts from the file's own rate, not from the current one: 22050 + 90000 is
  // clamped to 100000, whereas counting from the present 100 would give 90100.
  zuSound::SetFrequency(s, 900, -1);
  EXPECT_EQ(e.copy[0].frequency, 100000u);
  EXPECT_EQ(Frequency(s, 0), 100000u);
  zuSound::ResetFrequency(s, -1);
  EXPECT_EQ(Frequency(s, 2), 22050u);
  // -2 names the copy the next play in turn will use.
  zuSound::Play(s, -1);
  zuSound::SetVolume(s, -7, -2);
  EXPECT_EQ(e.copy[1].volume, -700);
  EXPECT_EQ(e.copy[0].volume, 0);
  EXPECT_EQ(e.copy[2].volume, 0);
}

TEST_F(Sound, NumbersAndCopiesOutOfRangeAndFreeEntriesAreRefused) {
  int s = LoadTone(3);
  // Copies 3, 5 and 9 exist in the entry's array of ten but were not loaded, and 10 lies past the
  // array. The limit that counts is the number of loaded copies.
  zuSound::SetVolume(s, -5, 3);
  zuSound::SetVolume(s, -5, 10);
  zuSound::Play(s, 3);
  zuSound::PlayLoop(s, 9);
  zuSound::Pause(s, 3);
  zuSound::Stop(s, 5);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(SoundObjectTable[s].copy[c].volume, 0);
    EXPECT_EQ(Status(s, c), 0u);
  }
  // Below the table, just past its end, far past it, and a valid number whose entry is free.
  for (int sound : {-1, 70, 1000, 1}) {
    zuSound::Play(sound, -1);
    zuSound::SetVolume(sound, -5, -1);
    zuSound::AddFrequency(sound, 3, 0);
    zuSound::Pause(sound, -1);
    zuSound::Echo(sound, 1, 1, 1);
    EXPECT_EQ(zuSound::GetPosition(sound), 0u);
  }
  EXPECT_EQ(SoundObjectTable[1].copy[0].volume, 0);
  EXPECT_EQ(SoundObjectTable[1].loaded, 0);
}

TEST_F(Sound, AnEchoRepeatsOnTheNextCopiesQuieterEachTime) {
  int s = LoadTone(4);
  zuSound::SetVolume(s, -10, -1);
  zuSound::SetPan(s, 5, -1);
  zuSound::Play(s, -2);
  const SoundObject& e = SoundObjectTable[s];
  EXPECT_EQ(e.echoStep, 1);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(e.copy[c].pan, 0);  // the start resets every copy
    EXPECT_EQ(e.copy[c].volume, 0);
  }
  std::vector<int> startedAt;
  // Echo measures its delay by adding up FrameTime, in seconds, at each call. It is set to match
  // the 16 ms the clock moves per frame, so both times agree.
  FrameTime = 0.016f;
  std::uint32_t ms = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Listen(16);
    ms += 16;
    zuSound::Echo(s, 200, 3, 6);
    // Looks only at copies not yet seen playing, starting with the lowest, so each start is
    // recorded once and in order.
    for (int c = static_cast<int>(startedAt.size()) + 1; c < 4; ++c)
      if (Status(s, c) & DSBSTATUS_PLAYING) startedAt.push_back(static_cast<int>(ms));
  }
  // Thirteen frames of 16 ms are the first to reach 200 ms, at 208. The wait then starts again
  // from zero: carrying over the extra 8 ms would put the second repeat at 400, not 416.
  EXPECT_EQ(startedAt, (std::vector<int>{208, 416, 624}));
  EXPECT_EQ(e.copy[1].volume, -600);
  EXPECT_EQ(e.copy[2].volume, -1200);
  EXPECT_EQ(e.copy[3].volume, -1800);
  EXPECT_EQ(e.echoStep, 0);
  EXPECT_EQ(e.nextCopy, 0);
  zuSound::Stop(s, -1);
  // Twenty calls add up to 320 ms, more than the delay of 200, so an echo still running would have
  // started a copy.
  for (int frame = 0; frame < 20; ++frame) zuSound::Echo(s, 200, 3, 6);
  EXPECT_EQ(Status(s, 0), 0u);

  // A stop ends a running echo; a sound of one copy never starts one.
  zuSound::Play(s, -2);
  zuSound::Stop(s, -1);
  EXPECT_EQ(e.echoStep, 0);
  for (int frame = 0; frame < 20; ++frame) zuSound::Echo(s, 200, 3, 6);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Status(s, c), 0u);
  int single = LoadTone(1);
  zuSound::Play(single, -2);
  EXPECT_EQ(SoundObjectTable[single].echoStep, -1);
  EXPECT_EQ(Status(single, 0) & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
}

TEST_F(Sound, AWanderingEchoPanTurnsAtThirtyDecibels) {
  int s = LoadTone(4);
  zuSound::PlayLoop(s, -2);
  const SoundObject& e = SoundObjectTable[s];
  // The pan may set out to either side, so the expected values below are multiplied by the
  // direction found here.
  const int direction = e.echoPanDirection;
  ASSERT_TRUE(direction == 1 || direction == -1);
  EXPECT_EQ(e.echoLoop, 1);
  FrameTime = 0.016f;
  std::vector<int> pans;
  for (int frame = 0; frame < 60; ++frame) {
    int before = e.echoStep;
    zuSound::EchoPan(s, 200, 3, 6, 10);
    // A changed step marks the frame in which a repeat started. By then nextCopy has moved on, and
    // adding 3 modulo 4 steps back to the copy that was just started.
    if (e.echoStep != before) pans.push_back(e.copy[(e.nextCopy + 3) % 4].pan);
  }
  // Each repetition moves the pan by 0.016 x 100 x 10 = 16 dB: 16, 32 turned back to 30, then 14.
  EXPECT_EQ(pans, (std::vector<int>{1600 * direction, 3000 * direction, 1400 * direction}));
  EXPECT_EQ(e.echoPanDirection, -direction);
  // The repeats of a looping sound loop as well, as echoLoop recorded at the start.
  for (int c = 1; c < 4; ++c) EXPECT_EQ(Status(s, c), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << c;
}

TEST_F(Sound, SelectFormatSetsTheMixingFormatAndTheSettingsComeBack) {
  int s = LoadTone(-3);
  // Different copies get different settings, so a reload that mixed them up would be noticed.
  zuSound::SetVolume(s, -15, 2);
  zuSound::SetPan(s, 8, 2);
  zuSound::AddFrequency(s, 5, 1);
  zuSound::Play(s, -1);
  IDirectSoundBuffer* before = Buffer(s, 2);
  // The arguments are channels, rate and bits. The short 22 stands for 22050 Hz, while a full rate
  // such as 48000 is taken as it is.
  EXPECT_EQ(zuSound::SelectFormat(2, 22, 16), 1);
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 22050);
  EXPECT_EQ(p.host.AudioOutputFormat().channels, 2);
  EXPECT_EQ(p.host.AudioOutputFormat().bits, 16);
  const SoundObject& e = SoundObjectTable[s];
  EXPECT_EQ(e.echoStep, 0);  // reloaded with its positive count: it can echo now
  EXPECT_EQ(e.nextCopy, 1);
  // The reload makes new buffers, so the copy that was playing is silent afterwards, although its
  // settings and the turn order are kept.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Status(s, c), 0u) << c;
  EXPECT_EQ(Frequency(s, 1), 22550u);
  EXPECT_EQ(e.copy[2].volume, -1500);
  EXPECT_EQ(e.copy[2].pan, 800);
  (void)before;
  zuSound::Play(s, 2);
  // At the new rate 100 ms is only 2205 frames, which is why the peaks are read no further than
  // frame 2000.
  auto out = Listen(100);
  // Left: -15 dB and the pan's -8 dB; right: -15 dB.
  EXPECT_NEAR(wave::Peak(out, 2, 0, 200, 2000), 16383 * std::pow(10.0, -2300 / 2000.0), 15);
  EXPECT_NEAR(wave::Peak(out, 2, 1, 200, 2000), 16383 * std::pow(10.0, -1500 / 2000.0), 15);

  EXPECT_EQ(zuSound::SelectFormat(1, 48000, 8), 1);
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 48000);
  EXPECT_EQ(p.host.AudioOutputFormat().channels, 1);
  EXPECT_EQ(p.host.AudioOutputFormat().bits, 8);
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(Sound, ARefusedFormatIsReportedAndTheSoundsComeBackAtTheOldOne) {
  int s = LoadTone(2);
  // Each format has one value that is refused: 12 bits, three channels, 200000 Hz.
  for (auto f : {std::vector<int>{2, 44, 12}, {3, 22, 16}, {2, 200000, 16}}) {
    EXPECT_EQ(zuSound::SelectFormat(f[0], f[1], f[2]), 0);
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::SelectFormat", u8"再生フォーマットを変更できません"));
  }
  // No other format was ever accepted, so the old one is the default of 44100 Hz.
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 44100);
  ASSERT_NE(Buffer(s, 1), nullptr);
  zuSound::Play(s, 1);
  EXPECT_GT(wave::Peak(Listen(50), 2, 0, 0, 2000), 16000);
}

TEST_F(Sound, AnEntryWhoseReloadFailedStaysLoadedAndIsPassedOver) {
  int s = LoadTone(2);
  std::filesystem::remove(p.exeFolder + "/se/tone.wav");
  // Restoring makes a new device and loads every loaded entry again from its name, so the removed
  // file now makes that load fail.
  zuSound::RestoreDevice();
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadObject", u8"WAVEリソースが見つかりません"));
  const SoundObject& e = SoundObjectTable[s];
  EXPECT_EQ(e.loaded, 1);
  EXPECT_EQ(Buffer(s, 0), nullptr);
  zuSound::Play(s, -2);
  zuSound::PlayLoop(s, 1);
  zuSound::Pause(s, -1);
  zuSound::SetVolume(s, -6, -1);
  zuSound::Stop(s, -1);
  EXPECT_EQ(zuSound::GetPosition(s), 0u);
  // The volume is stored even though there is no buffer to hand it to. The reload below applies
  // it, which is why the tone then comes out at half its peak.
  EXPECT_EQ(e.copy[1].volume, -600);
  // Back once the file is.
  WriteTone("se/tone.wav");
  zuSound::RestoreDevice();
  ASSERT_NE(Buffer(s, 1), nullptr);
  zuSound::Play(s, 1);
  EXPECT_NEAR(wave::Peak(Listen(50), 2, 0, 500, 2000), 16383 * 0.501, 20);
  // No device of before is left behind holding the output.
  zuSound::ReleaseDevice();
  EXPECT_FALSE(p.host.AudioOpen());
}

TEST_F(Sound, PlayWaveSyncPlaysTheFileToItsEndAndBringsTheSoundsBack) {
  int s = LoadTone(1);
  zuSound::SetVolume(s, -6, 0);
  p.WriteFile("ding.wav", wave::Pcm16(1, 11025, wave::Sine(5512, 1, 441, 11025, 0.25)));  // 0.5 s
  // Empties the record so that frame 0 is where the synchronous sound begins.
  p.host.ClearAudio();
  std::uint32_t start = p.host.Clock();
  zuSound::PlayWaveSync("ding.wav");
  // The call moves the host's clock itself while it waits. It may take a little longer than the
  // half second of sound, but not 100 ms longer.
  EXPECT_GE(p.host.Clock() - start, 500u);
  EXPECT_LT(p.host.Clock() - start, 600u);
  const auto& out = p.host.AudioSamples();
  EXPECT_NEAR(wave::Peak(out, 2, 0, 0, 22000), 8176, 2);  // 0.25 x 32767 x sin(2 pi x 6 / 25)
  // Half a second is about 22050 frames; from 22100 on there must be silence, so the sound was
  // neither repeated nor stretched.
  EXPECT_EQ(wave::Peak(out, 2, 0, 22100, out.size() / 2), 0);
  ASSERT_NE(Buffer(s, 0), nullptr);
  // The device was let go for the playback, so this volume can only have come back through the
  // reload.
  EXPECT_EQ(SoundObjectTable[s].copy[0].volume, -600);
  EXPECT_TRUE(p.host.AudioOpen());
  EXPECT_TRUE(p.host.Boxes().empty());
  // A format block with extra bytes (WAVE_FORMAT_EXTENSIBLE) plays too.
  std::filesystem::copy_file(std::string(ZU_TEST_DATA) + "/wav-hound/pop.wav", p.root + "/pop.wav");
  p.host.ClearAudio();
  zuSound::PlayWaveSync("pop.wav");
  EXPECT_GT(wave::Peak(p.host.AudioSamples(), 2, 0, 0, 200), 1000);
  // A missing file returns at once.
  start = p.host.Clock();
  zuSound::PlayWaveSync("missing.wav");
  EXPECT_EQ(p.host.Clock(), start);
}

// The format SelectFormat chose is the device's: PlayWaveSync lets the device
// go, the simple player plays at the output's own format, and the device
// RestoreDevice makes mixes at that format too, until it is chosen again.
TEST_F(Sound, AFormatChosenLastsAsLongAsTheDeviceThatChoseIt) {
  int s = LoadTone(1);
  ASSERT_EQ(zuSound::SelectFormat(1, 8, 8), 1);
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 8000);
  p.WriteFile("ding.wav", wave::Pcm16(1, 11025, wave::Sine(5512, 1, 441, 11025, 0.25)));  // 0.5 s
  p.host.ClearAudio();
  zuSound::PlayWaveSync("ding.wav");
  // A copy of the format, taken before the next SelectFormat changes it.
  const host::AudioFormat after = p.host.AudioOutputFormat();
  EXPECT_EQ(after.rate, 44100);
  EXPECT_EQ(after.channels, 2);
  EXPECT_EQ(after.bits, 16);
  // Half a second and the player's tail, in stereo at 44100 Hz.
  EXPECT_GE(p.host.AudioSamples().size(), 2u * 22050);
  EXPECT_NEAR(wave::Peak(p.host.AudioSamples(), 2, 0, 0, 22000), 8176, 2);
  ASSERT_NE(Buffer(s, 0), nullptr);

  ASSERT_EQ(zuSound::SelectFormat(1, 22, 16), 1);
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 22050);
  zuSound::RestoreDevice();
  // The 22050 Hz chosen just before belonged to the released device; the new one starts at the
  // default again.
  EXPECT_EQ(p.host.AudioOutputFormat().rate, 44100);
  EXPECT_EQ(p.host.AudioOutputFormat().channels, 2);
  ASSERT_NE(Buffer(s, 0), nullptr);
  zuSound::Play(s, 0);
  EXPECT_GT(wave::Peak(Listen(50), 2, 0, 0, 2000), 16000);
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST(SoundWithoutDevice, EveryOperationReturnsAtOnceWithoutABox) {
  Program p;
  // Has to come before the display opens, since that is when the device is made. The test does
  // without the fixture for this reason: its SetUp would already have opened one.
  plat::FailAlways(plat::FaultCall::DirectSoundCreate);
  ASSERT_EQ(OpenDisplay(), 1);
  EXPECT_EQ(SoundEnabled, 0);
  EXPECT_FALSE(p.host.AudioOpen());
  p.WriteFile("A/G/tone.wav", wave::Pcm16(1, 22050, wave::Sine(100, 1, 441, 22050, 0.5)));
  p.WriteFile("ding.wav", wave::Pcm16(1, 22050, wave::Sine(22050, 1, 441, 22050, 0.5)));
  // Twenty copies are over the limit, yet no box appears: a missing device is noticed before the
  // count is checked.
  EXPECT_EQ(zuSound::LoadObject("tone.wav", 20), -1);
  EXPECT_EQ(zuSound::LoadObject("tone.wav", 1), -1);
  // Nine channels at nine bits would be refused by a device; without one the call reports success
  // and does nothing.
  EXPECT_EQ(zuSound::SelectFormat(9, 9, 9), 1);
  std::uint32_t start = p.host.Clock();
  zuSound::PlayWaveSync("ding.wav");
  EXPECT_EQ(sndPlaySoundA("ding.wav", SND_SYNC), FALSE);
  // The file lasts a second, so an unmoved clock shows that neither call waited for it.
  EXPECT_EQ(p.host.Clock(), start);
  zuSound::RestoreDevice();
  zuSound::Play(0, -2);
  zuSound::Stop(0, -1);
  zuSound::Pause(0, -1);
  zuSound::SetVolume(0, -6, -1);
  zuSound::Echo(0, 1, 1, 1);
  EXPECT_EQ(zuSound::GetPosition(0), 0u);
  zuSound::ReleaseObject(0);
  zuSound::ReleaseDevice();
  EXPECT_EQ(SoundObjectTable[0].loaded, 0);
  EXPECT_TRUE(p.host.Boxes().empty());
  EXPECT_EQ(ErrorFlag, 0);
}

}  // namespace
