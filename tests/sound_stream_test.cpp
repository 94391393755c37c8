// Streaming pack members on the test host's virtual clock: what comes out
// of the mixer across refills, at the loop point and at the end, starting
// over, pausing, the reload pass, failures, and refills against a mixer
// running on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/faults.h"
#include "platform/user/message_box.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/program.h"
#include "support/sound_pack_bytes.h"
#include "system/zuSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr std::size_t kTenSeconds = 10 * kRate;  // frames of the ramp member

// The index of the first frame whose sample is more than 1 away from the
// expected one (the output scales by 32767 / 32768), or -1.
long FirstMismatch(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& expected) {
  if (left.size() < expected.size()) return static_cast<long>(left.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (std::abs(left[i] - expected[i]) > 1) return static_cast<long>(i);
  return -1;
}

class Stream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenDisplay(), 1);
    // The output at the members' rate: every frame is mixed as it stands.
    ASSERT_EQ(zuSound::SelectFormat(2, 22, 16), 1);
  }

  // MUSIC.PAK: SHORT.WAV (a ramp of `shortFrames` frames), then RAMP.WAV (ten
  // seconds of the ramp), 22050 Hz 16-bit mono.
  void WritePack(std::size_t shortFrames = 1000) {
    p.WriteFile("A/G/music.pak",
                wave::PackMember("SHORT.WAV", wave::PcmBlock(1, kRate, 16), wave::Samples16(wave::Ramp(shortFrames))) +
                    wave::PackMember("RAMP.WAV", wave::PcmBlock(1, kRate, 16), wave::Samples16(wave::Ramp(kTenSeconds))));
    zuSound::SetPack("music.pak");
  }
  int LoadRamp(int loopOffset = 0) {
    WritePack();
    return zuSound::LoadStream("ramp.wav", loopOffset);
  }

  // Runs frames of frameMs for ms in all, calling Streaming before each as a
  // game does, and then `each`; returns the left channel rendered meanwhile.
  template <typename Each>
  std::vector<std::int16_t> Run(int ms, Each each) {
    std::size_t from = p.host.AudioSamples().size();
    for (int t = 0; t < ms; t += frameMs) {
      EXPECT_EQ(zuSound::Streaming(), 1);
      p.host.AdvanceClock(frameMs);
      each();
    }
    return LeftSince(from);
  }
  // The left channel of what was rendered from that sample on.
  std::vector<std::int16_t> LeftSince(std::size_t from) const {
    std::vector<std::int16_t> left;
    for (std::size_t i = from; i < p.host.AudioSamples().size(); i += 2) left.push_back(p.host.AudioSamples()[i]);
    return left;
  }
  std::vector<std::int16_t> Run(int ms) {
    return Run(ms, [] {});
  }
  static bool Playing(int sound) {
    DWORD status = 0;
    SoundObjectTable[sound].copy[0].buffer->GetStatus(&status);
    return status & DSBSTATUS_PLAYING;
  }

  Program p;
  int frameMs = 16;
};

TEST_F(Stream, LoadingFillsTheFirstHalfOfAFourSecondRing) {
  int s = LoadRamp();
  ASSERT_EQ(s, 0);
  const SoundObject& e = SoundObjectTable[s];
  const StreamState& st = e.stream;
  EXPECT_EQ(e.loaded, 1);
  EXPECT_EQ(e.fromPack, 1);
  EXPECT_EQ(e.copies, 1);
  EXPECT_EQ(e.echoStep, -1);
  EXPECT_STREQ(e.name, "ramp.wav");
  EXPECT_EQ(e.baseFrequency, kRate);
  EXPECT_EQ(st.dataSize, 441000u);
  EXPECT_EQ(st.ringSize, 176400u);
  EXPECT_EQ(st.chunkSize, 88200u);
  // SHORT.WAV takes 4 + 10 + 4 + 18 + 2000 bytes; RAMP.WAV's samples follow its 35 header bytes.
  EXPECT_EQ(st.dataStart, 2036u + 35u);
  EXPECT_EQ(st.loopStart, st.dataStart);
  EXPECT_EQ(st.readPos, st.dataStart + 88200u);
  EXPECT_EQ(st.bytesRead, 88200u);
  EXPECT_EQ(st.writePos, 88200u);
  EXPECT_EQ(st.chunkStart, 0u);
  EXPECT_EQ(st.wrapMark, kNoWrapMark);
  EXPECT_EQ(st.endCountdown, 0);
  EXPECT_EQ(std::string(st.packPath), std::string(zuSystem::GetExeFolder(0)) + "music.pak");
  EXPECT_FALSE(Playing(s));

  // The ring holds the first two seconds and silence after them.
  LPVOID part1, part2;
  DWORD bytes1, bytes2;
  ASSERT_EQ(e.copy[0].buffer->Lock(0, 176400, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
  ASSERT_EQ(bytes1, 176400u);
  std::string ring(static_cast<const char*>(part1), bytes1);
  e.copy[0].buffer->Unlock(part1, bytes1, part2, bytes2);
  EXPECT_EQ(ring.substr(0, 88200), wave::Samples16(wave::Ramp(44100)));
  EXPECT_EQ(ring.substr(88200), std::string(88200, '\0'));
}

TEST_F(Stream, ARampComesOutInOrderAcrossRefillsAndStopsAfterItsLastSample) {
  int s = LoadRamp();
  zuSound::Play(s, -1);
  std::vector<DWORD> reads;  // each refill's length, from bytesRead
  DWORD before = SoundObjectTable[s].stream.bytesRead;
  double stoppedAt = 0;
  int elapsed = 0;
  std::vector<std::int16_t> left = Run(11000, [&] {
    elapsed += frameMs;
    const StreamState& st = SoundObjectTable[s].stream;
    if (st.bytesRead != before) {
      reads.push_back(st.bytesRead > before ? st.bytesRead - before : 441000 - before);
      before = st.bytesRead;
    }
    if (stoppedAt == 0 && !Playing(s)) stoppedAt = elapsed;
  });
  EXPECT_EQ(FirstMismatch(left, wave::Ramp(kTenSeconds)), -1);
  // The samples' reads, then the one from the loop point behind the silent chunk.
  EXPECT_EQ(reads, (std::vector<DWORD>{88200, 88200, 88200, 44100, 44100, 88200}));
  // The silent chunk plays until the poll that finds the cursor in it.
  EXPECT_GE(stoppedAt, 10000);
  EXPECT_LE(stoppedAt, 10000 + 2 * frameMs);
  for (std::size_t i = kTenSeconds; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  EXPECT_EQ(SoundObjectTable[s].stream.endCountdown, 0);

  // Played again, it starts over from its first sample, its second half
  // filled at the first call (no poll falls on the half's start here).
  frameMs = 17;
  zuSound::Play(s, -1);
  EXPECT_EQ(FirstMismatch(Run(5000), wave::Ramp(5 * kRate)), -1);
}

TEST_F(Stream, ALoopingPlayJoinsTheLoopPointWithoutAGap) {
  struct Case {
    int loopOffset;  // bytes
    std::size_t loopFrame;
  };
  for (Case c : {Case{0, 0}, Case{88200, 44100}, Case{308700, 154350}}) {
    SCOPED_TRACE(c.loopOffset);
    int s = LoadRamp(c.loopOffset);
    ASSERT_GE(s, 0);
    zuSound::PlayLoop(s, -1);
    std::vector<std::int16_t> left = Run(25000);
    std::vector<std::int16_t> expected = wave::Ramp(kTenSeconds);
    while (expected.size() < left.size() - kRate)
      for (std::size_t f = c.loopFrame; f < kTenSeconds; ++f) expected.push_back(wave::RampAt(f));
    expected.resize(left.size() - kRate);
    EXPECT_EQ(FirstMismatch(left, expected), -1);
    EXPECT_TRUE(Playing(s));
    zuSound::ReleaseObject(s);
  }
}

TEST_F(Stream, ANonLoopingPlayEndsWhateverTheLoopPoint) {
  // A loop point one frame before the end: the read behind the last samples
  // reaches the end again, which must not start the countdown anew.
  frameMs = 17;  // no poll falls on the end: some silence plays before the stop
  for (int loopOffset : {441000 - 2, 441000 - 88200 - 2}) {
    SCOPED_TRACE(loopOffset);
    int s = LoadRamp(loopOffset);
    zuSound::Play(s, -1);
    std::vector<std::int16_t> left = Run(11000);
    EXPECT_EQ(FirstMismatch(left, wave::Ramp(kTenSeconds)), -1);
    for (std::size_t i = kTenSeconds; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    EXPECT_FALSE(Playing(s));
    zuSound::ReleaseObject(s);
  }
}

// Later than the game should call: the cursor has wrapped past the ring's
// end and stands below where it was at the last refill.
TEST_F(Stream, ACursorThatWrappedSinceTheLastRefillMakesOneDue) {
  int s = LoadRamp();
  zuSound::PlayLoop(s, -1);
  p.host.AdvanceClock(500);
  ASSERT_EQ(zuSound::Streaming(), 1);  // the second half: the cursor at 0.5 s
  ASSERT_EQ(SoundObjectTable[s].stream.chunkStart, 88200u);
  p.host.AdvanceClock(3800);  // to 0.3 s of the next round
  DWORD before = SoundObjectTable[s].stream.bytesRead;
  ASSERT_EQ(zuSound::Streaming(), 1);
  EXPECT_EQ(SoundObjectTable[s].stream.bytesRead, before + 88200);
  EXPECT_NEAR(SoundObjectTable[s].stream.lastPlay, 2 * 6615, 2);
}

TEST_F(Stream, EightBitSamplesEndInTheirOwnSilence) {
  std::string samples(6 * kRate, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(0xC0);
  p.WriteFile("A/G/eight.pak", wave::PackMember("EIGHT.WAV", wave::PcmBlock(1, kRate, 8), samples));
  zuSound::SetPack("eight.pak");
  frameMs = 17;  // no poll falls on the end: some silence plays before the stop
  int s = zuSound::LoadStream("eight.wav", 0);
  ASSERT_GE(s, 0);
  EXPECT_EQ(SoundObjectTable[s].stream.chunkSize, 2u * kRate);
  zuSound::Play(s, -1);
  std::vector<std::int16_t> left = Run(7000);
  ASSERT_GT(left.size(), 6u * kRate);
  // 0xC0 is half of full scale up; silence after it is 0, not full scale down.
  for (std::size_t i = 0; i < 6u * kRate; ++i) ASSERT_NEAR(left[i], 16384, 1) << i;
  for (std::size_t i = 6u * kRate; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  EXPECT_FALSE(Playing(s));
}

TEST_F(Stream, ResetStreamStartsOverAndAPausedStreamIsPassedOver) {
  int s = LoadRamp();
  zuSound::PlayLoop(s, -1);
  EXPECT_EQ(FirstMismatch(Run(3000), wave::Ramp(3 * kRate)), -1);
  // Started again mid-play: from the first sample.
  zuSound::PlayLoop(s, -1);
  std::vector<std::int16_t> left = Run(4992);
  EXPECT_EQ(FirstMismatch(left, wave::Ramp(left.size())), -1);

  // Paused for five seconds of refills, it goes on where it stopped.
  zuSound::Pause(s, -1);
  StreamState held = SoundObjectTable[s].stream;
  std::vector<std::int16_t> silent = Run(5000);
  for (std::int16_t v : silent) ASSERT_EQ(v, 0);
  EXPECT_EQ(SoundObjectTable[s].stream.bytesRead, held.bytesRead);
  EXPECT_EQ(SoundObjectTable[s].stream.lastPlay, held.lastPlay);
  zuSound::Pause(s, -1);
  std::vector<std::int16_t> rest = Run(3000);
  std::vector<std::int16_t> expected;
  for (std::size_t f = left.size(); f < left.size() + rest.size(); ++f) expected.push_back(wave::RampAt(f));
  EXPECT_EQ(FirstMismatch(rest, expected), -1);

  // Called by itself on a stopped stream, it puts the first chunk back.
  zuSound::Stop(s, -1);
  EXPECT_EQ(zuSound::ResetStream(s), 1);
  EXPECT_EQ(SoundObjectTable[s].stream.bytesRead, 88200u);
  EXPECT_EQ(SoundObjectTable[s].stream.writePos, 88200u);
  EXPECT_EQ(SoundObjectTable[s].stream.wrapMark, kNoWrapMark);
  // Not a stream, a free entry, a number out of range: nothing, and no message.
  int shortOne = zuSound::LoadStream("short.wav", 0);
  EXPECT_EQ(zuSound::ResetStream(shortOne), 0);
  EXPECT_EQ(zuSound::ResetStream(69), 0);
  EXPECT_EQ(zuSound::ResetStream(70), 0);
  EXPECT_EQ(zuSound::ResetStream(-1), 0);
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST_F(Stream, MembersUnderFiveWholeSecondsLoadAsPackSounds) {
  // 4.9 seconds and exactly 5.
  for (std::size_t frames : {std::size_t{108045}, std::size_t{110250}}) {
    SCOPED_TRACE(frames);
    WritePack(frames);
    int s = zuSound::LoadStream("short.wav", 0);
    ASSERT_GE(s, 0);
    const SoundObject& e = SoundObjectTable[s];
    bool streamed = frames == 110250;
    EXPECT_EQ(e.stream.dataSize, streamed ? frames * 2 : 0u);
    EXPECT_EQ(e.copies, 1);
    EXPECT_EQ(e.fromPack, 1);
    EXPECT_STREQ(e.name, "short.wav");
    zuSound::Play(s, -1);
    std::vector<std::int16_t> left = Run(6000);
    EXPECT_EQ(FirstMismatch(left, wave::Ramp(frames)), -1);
    EXPECT_FALSE(Playing(s));
    zuSound::ReleaseObject(s);
  }
  // A format that names no byte rate has no length in seconds: it loads whole.
  p.WriteFile("A/G/norate.pak",
              wave::PackMember("N.WAV", wave::Format(1, 1, kRate, 16).replace(8, 4, wave::Le(0, 4)) + wave::Le(0, 2),
                               wave::Samples16(wave::Ramp(kTenSeconds))));
  zuSound::SetPack("norate.pak");
  int whole = zuSound::LoadStream("n.wav", 0);
  ASSERT_GE(whole, 0);
  EXPECT_EQ(SoundObjectTable[whole].stream.dataSize, 0u);
  EXPECT_EQ(SoundObjectTable[whole].copies, 1);
  zuSound::ReleaseObject(whole);
  // Nothing to stream: one pass, and nothing touched.
  EXPECT_EQ(zuSound::Streaming(), 1);
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST_F(Stream, LoadFailuresReportAndLeaveTheEntryFree) {
  EXPECT_EQ(zuSound::LoadStream("ramp.wav", 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"パックファイル名が指定されていません"));
  WritePack();
  EXPECT_EQ(zuSound::LoadStream("se\\ramp.wav", 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"WAVEファイルを読み込めません"));
  EXPECT_EQ(zuSound::LoadStream((std::string(27, 'r') + ".wav").c_str(), 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"ファイル名が長すぎます"));
  // A loop point outside the samples.
  for (int offset : {-2, 441000, 0x7FFFFFFF}) {
    EXPECT_EQ(zuSound::LoadStream("ramp.wav", offset), -1) << offset;
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"ストリーミング再生できません"));
  }
  // An empty member (of a file that could not be read) has no length: it
  // goes to the pack loader, which cannot make its buffer.
  p.WriteFile("A/G/hollow.pak", std::string("\0\0\0\0" "E.WAV\0" "\0\0\0\0", 14));
  zuSound::SetPack("hollow.pak");
  EXPECT_EQ(zuSound::LoadStream("e.wav", 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"サウンドバッファが生成できません"));
  zuSound::SetPack("music.pak");
  plat::FailCall(plat::FaultCall::CreateSoundBuffer, 1);
  EXPECT_EQ(zuSound::LoadStream("ramp.wav", 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"サウンドバッファが生成できません"));
  EXPECT_EQ(SoundObjectTable[0].loaded, 0);
  EXPECT_EQ(SoundObjectTable[0].stream.dataSize, 0u);
  EXPECT_EQ(SoundObjectTable[0].copy[0].buffer, nullptr);
  EXPECT_EQ(zuSound::LoadStream("ramp.wav", 0), 0);

  for (int i = 1; i < 70; ++i) ASSERT_EQ(zuSound::LoadStream("short.wav", 0), i);
  EXPECT_EQ(zuSound::LoadStream("ramp.wav", 0), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadStream", u8"オブジェクト数が多過ぎます"));
}

// A pack deleted or replaced by a folder while its stream plays: the refill
// reports once and stops that stream, and a new play reads the pack afresh.
TEST_F(Stream, ARefillThatCannotReadThePackReportsOnceAndStopsTheStream) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "replaced by a folder" : "deleted");
    int s = LoadRamp();
    zuSound::PlayLoop(s, -1);
    Run(3984);
    fs::rename(p.exeFolder + "/music.pak", p.exeFolder + "/away.pak");
    if (folder) fs::create_directory(p.exeFolder + "/music.pak");
    std::size_t boxes = p.host.Boxes().size();
    p.host.AdvanceClock(frameMs);  // the cursor wraps into the chunk written last
    plat::EchoBoxesToStderr("zushow");
    testing::internal::CaptureStderr();
    EXPECT_EQ(zuSound::Streaming(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              U8(u8"zushow: エラー発生: zuSound::Streaming : パックファイル名が指定されていません\n") +
                  "zushow: the file that could not be read: " + p.exeFolder + "/music.pak\n");
    plat::EchoBoxesToStderr("");
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::Streaming", u8"パックファイル名が指定されていません"));
    EXPECT_FALSE(Playing(s));
    Run(12000);
    EXPECT_EQ(p.host.Boxes().size(), boxes + 1);

    fs::remove(p.exeFolder + "/music.pak");
    fs::rename(p.exeFolder + "/away.pak", p.exeFolder + "/music.pak");
    std::size_t from = p.host.AudioSamples().size();
    zuSound::PlayLoop(s, -1);
    Run(5000);
    std::vector<std::int16_t> left = LeftSince(from);
    EXPECT_GT(left.size(), 100000u);
    EXPECT_EQ(FirstMismatch(left, wave::Ramp(left.size())), -1);
    EXPECT_EQ(p.host.Boxes().size(), boxes + 1);
    zuSound::ReleaseObject(s);
  }
}

TEST_F(Stream, TheReloadPassReadsTheStreamsOwnPackAndKeepsItsSettings) {
  int s = LoadRamp(88200);
  zuSound::SetVolume(s, -6, -1);
  zuSound::PlayLoop(s, -1);
  Run(3000);
  p.WriteFile("A/G/other.pak", "");
  zuSound::SetPack("other.pak");
  ASSERT_EQ(zuSound::SelectFormat(2, 22, 16), 1);
  const SoundObject& e = SoundObjectTable[s];
  EXPECT_EQ(std::string(SoundPackPath), std::string(zuSystem::GetExeFolder(0)) + "music.pak");
  EXPECT_EQ(e.stream.dataSize, 441000u);
  EXPECT_EQ(e.stream.loopStart - e.stream.dataStart, 88200u);
  EXPECT_EQ(e.stream.bytesRead, 88200u);
  EXPECT_EQ(e.copy[0].volume, -600);
  EXPECT_FALSE(Playing(s));
  zuSound::SetVolume(s, 0, -1);
  zuSound::PlayLoop(s, -1);
  EXPECT_EQ(FirstMismatch(Run(3000), wave::Ramp(3 * kRate)), -1);

  // A stream whose pack is gone at the reload stays without a ring; the
  // playback operations and Streaming pass over it.
  fs::remove(p.exeFolder + "/music.pak");
  ASSERT_EQ(zuSound::SelectFormat(2, 22, 16), 1);
  EXPECT_EQ(e.loaded, 1);
  EXPECT_EQ(e.copy[0].buffer, nullptr);
  zuSound::PlayLoop(s, -1);
  EXPECT_EQ(zuSound::Streaming(), 1);
  EXPECT_EQ(zuSound::ResetStream(s), 0);
}

// The mixer renders on a thread of its own, as the real host's audio
// callback does, while the main thread refills the ring.
TEST_F(Stream, RefillsAgainstAMixerOnAnotherThreadKeepTheSamplesInOrder) {
  int s = LoadRamp();
  zuSound::PlayLoop(s, -1);
  std::size_t from = p.host.AudioSamples().size();
  std::atomic<bool> done{false};
  std::thread mixer([&] {
    for (int rendered = 0; rendered < 15 * kRate; rendered += 256) {
      p.host.RenderAudio(256);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
  });
  while (!done) ASSERT_EQ(zuSound::Streaming(), 1);
  mixer.join();
  std::vector<std::int16_t> left = LeftSince(from);
  std::vector<std::int16_t> expected;
  for (std::size_t f = 0; f < left.size(); ++f) expected.push_back(wave::RampAt(f % kTenSeconds));
  EXPECT_EQ(FirstMismatch(left, expected), -1);
}

}  // namespace
