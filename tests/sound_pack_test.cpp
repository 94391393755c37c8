// Sound packs: building them from folders of WAVE files, looking members up,
// loading and reloading them, damaged packs, and a pack of the test corpus
// loaded back sample for sample.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "platform/kernel/cp932.h"
#include "sound/sound_pack_format.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/program.h"
#include "support/room.h"
#include "support/sound_pack_bytes.h"
#include "system/zuSystem.h"

namespace {

namespace fs = std::filesystem;
using wave::Le;
using wave::PackMember;
using wave::PcmBlock;

const std::string kCannotLoad = ErrorBox(u8"zuSound::LoadPack", u8"WAVEファイルを読み込めません");
const std::string kNoBuffer = ErrorBox(u8"zuSound::LoadPack", u8"サウンドバッファが生成できません");

// Every byte a sound buffer holds.
std::string BufferBytes(IDirectSoundBuffer* buffer, DWORD size) {
  LPVOID part1, part2;
  DWORD bytes1, bytes2;
  if (!buffer || buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return "";
  std::string out(static_cast<const char*>(part1), bytes1);
  buffer->Unlock(part1, bytes1, part2, bytes2);
  return out;
}

// Samples of a given length that tell members apart.
std::string Samples(std::size_t bytes, char seed) {
  std::string s(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>(seed + 3 * i);
  return s;
}

class SoundPack : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDisplay(), 1); }
  std::string Loaded(int sound, int copy = 0) const {
    const SoundObject& e = SoundObjectTable[sound];
    DWORD size = static_cast<DWORD>(expectedSize_);
    return BufferBytes(e.copy[copy].buffer, size);
  }
  void Expect(std::size_t size) { expectedSize_ = size; }
  Program p;

 private:
  std::size_t expectedSize_ = 0;
};

std::vector<std::string> Progress;

TEST_F(SoundPack, ConvertWritesEachWaveAsUpperCaseNameFormatAndSamples) {
  const std::string a = Samples(8, 1), shot = Samples(6, 50);
  p.WriteFile("A/G/se/a.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 11025, 16)) + wave::Chunk("data", a)));
  p.WriteFile("A/G/se/Shot.Wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 2, 22050, 8)) + wave::Chunk("data", shot)));
  p.WriteFile("A/G/se/notes.txt", "not a sound");
  ConvertProgress = [](const char* path) { Progress.push_back(path); };
  EXPECT_EQ(zuSound::Convert("SE.PAK", "se", 1), 1);
  ConvertProgress = nullptr;
  // In the search's order (host bytes: "Shot.Wav" before "a.wav").
  const std::string members = PackMember("SHOT.WAV", PcmBlock(2, 22050, 8), shot) +
                              PackMember("A.WAV", PcmBlock(1, 11025, 16), a);
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), members);
  EXPECT_EQ(Progress, (std::vector<std::string>{"SE\\SHOT.WAV", "SE\\A.WAV"}));

  // Without the fresh flag the members are appended; with it the pack starts anew.
  EXPECT_EQ(zuSound::Convert("SE.PAK", "se", 0), 1);
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), members + members);
  EXPECT_EQ(zuSound::Convert("SE.PAK", "se", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), members);

  zuSound::SetPack("SE.PAK");
  int s = zuSound::LoadPack("shot.wav", 2);
  ASSERT_EQ(s, 0);
  const SoundObject& e = SoundObjectTable[s];
  EXPECT_EQ(e.copies, 2);
  EXPECT_EQ(e.echoStep, 0);
  EXPECT_EQ(e.fromPack, 1);
  EXPECT_EQ(e.baseFrequency, 22050);
  EXPECT_STREQ(e.name, "shot.wav");  // as the caller wrote it
  Expect(6);
  EXPECT_EQ(Loaded(s, 0), shot);
  EXPECT_EQ(Loaded(s, 1), shot);
  EXPECT_NE(e.copy[0].buffer, e.copy[1].buffer);
  EXPECT_EQ(ErrorFlag, 0);

  // An empty folder name is the executable's own folder; a folder without
  // WAVE files leaves no pack after a fresh start.
  p.WriteFile("A/G/top.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 8000, 8)) + wave::Chunk("data", "wxyz")));
  EXPECT_EQ(zuSound::Convert("TOP.PAK", "", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/TOP.PAK"), PackMember("TOP.WAV", PcmBlock(1, 8000, 8), "wxyz"));
  fs::create_directories(p.exeFolder + "/empty");
  EXPECT_EQ(zuSound::Convert("TOP.PAK", "empty", 1), 1);
  EXPECT_FALSE(fs::exists(p.exeFolder + "/TOP.PAK"));
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST_F(SoundPack, AnUnreadableWaveBecomesAnEmptyMemberThatTheWalkPassesOver) {
  p.WriteFile("A/G/se/1.wav", "RIFF but nothing more");
  p.WriteFile("A/G/se/2.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 11025, 16)) + wave::Chunk("data", "abcd")));
  EXPECT_EQ(zuSound::Convert("SE.PAK", "se", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK"),
            std::string("\0\0\0\0" "1.WAV\0" "\0\0\0\0", 14) + PackMember("2.WAV", PcmBlock(1, 11025, 16), "abcd"));
  EXPECT_TRUE(p.host.Boxes().empty());
  zuSound::SetPack("SE.PAK");
  Expect(4);
  EXPECT_EQ(Loaded(zuSound::LoadPack("2.wav", 1)), "abcd");
  EXPECT_EQ(zuSound::LoadPack("1.wav", 1), -1);
  EXPECT_EQ(p.LastBox(), kNoBuffer);
  EXPECT_EQ(SoundObjectTable[1].loaded, 0);

  // A name no reader could get past is not written at all.
  std::string longName = std::string(124, 'n') + ".WAV";
  zuSound::AppendPack("SE.PAK", ("SE\\" + longName).c_str());
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK").size(), 14u + 4 + 6 + 4 + 18 + 4);
  zuSound::AppendPack("SE.PAK", longName.substr(1).c_str());  // 127 bytes
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK").size(), 14u + 36 + 4 + 128 + 4);
  // Nor is a member without a name, which would end every walk.
  zuSound::AppendPack("SE.PAK", "SE\\");
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK").size(), 14u + 36 + 4 + 128 + 4);
}

// A write that fails (a full disk) leaves the pack as it was before the
// member, and the conversion says why in ConvertWriteError.
TEST_F(SoundPack, AMemberThatCannotBeWrittenWholeIsTakenOffAgain) {
  const std::string big = Samples(20000, 3);
  p.WriteFile("A/G/big.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 11025, 16)) + wave::Chunk("data", big)));
  p.WriteFile("A/G/small.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 11025, 16)) + wave::Chunk("data", "ab")));
  const std::string small = PackMember("SMALL.WAV", PcmBlock(1, 11025, 16), "ab");
  p.WriteFile("A/G/SE.PAK", small);
  ConvertWriteError = 0;
  {
    FileRoom room(4096);
    zuSound::AppendPack("SE.PAK", "BIG.WAV");
    EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), small);
    EXPECT_EQ(ConvertWriteError, EFBIG);
    // What still fits is written; the first failure is the one kept.
    zuSound::AppendPack("SE.PAK", "SMALL.WAV");
    EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), small + small);
    zuSound::AppendPack("NEW\\SE.PAK", "SMALL.WAV");
    EXPECT_EQ(ConvertWriteError, EFBIG);
  }
  ConvertWriteError = 0;
  zuSound::AppendPack("NEW\\SE.PAK", "SMALL.WAV");  // no such folder
  EXPECT_EQ(ConvertWriteError, ENOENT);
  ConvertWriteError = 0;
  zuSound::AppendPack("SE.PAK", "BIG.WAV");
  EXPECT_EQ(p.ReadFile("A/G/SE.PAK"), small + small + PackMember("BIG.WAV", PcmBlock(1, 11025, 16), big));
  EXPECT_EQ(ConvertWriteError, 0);
  EXPECT_TRUE(p.host.Boxes().empty());
}

TEST_F(SoundPack, MembersAreFoundByTheirUpperCaseNameAndTheFirstOfTwoWins) {
  // Full-width letters are double-byte characters: upper case leaves them alone.
  const std::string fullWidth = U8(u8"ＡＢ.WAV");
  p.WriteFile("A/G/p.pak", PackMember("SAME.WAV", PcmBlock(1, 11025, 8), "first") +
                               PackMember("SAME.WAV", PcmBlock(1, 11025, 8), "other") +
                               PackMember(plat::Utf8ToCp932(fullWidth), PcmBlock(1, 11025, 8), "wide!") +
                               PackMember("DEEP.WAV", PcmBlock(1, 11025, 8), "deep!"));
  zuSound::SetPack("p.pak");
  Expect(5);
  struct Case {
    std::string request;
    std::string samples;  // empty: not found
  };
  for (const Case& c : {Case{"same.wav", "first"}, Case{"SaMe.WaV", "first"}, Case{fullWidth, "wide!"},
                        Case{U8(u8"ａｂ.wav"), ""}, Case{"deep.wav", "deep!"}, Case{"se\\deep.wav", ""},
                        Case{"same.wav ", ""}, Case{"same", ""}}) {
    SCOPED_TRACE(c.request);
    int s = zuSound::LoadPack(plat::Utf8ToCp932(c.request).c_str(), 1);
    if (c.samples.empty()) {
      EXPECT_EQ(s, -1);
      EXPECT_EQ(p.LastBox(), kCannotLoad);
    } else {
      ASSERT_GE(s, 0);
      EXPECT_EQ(Loaded(s), c.samples);
      zuSound::ReleaseObject(s);
    }
  }
}

TEST_F(SoundPack, LoadPackRefusesWithTheTextsOfItsOwn) {
  p.WriteFile("A/G/p.pak", PackMember("A.WAV", PcmBlock(1, 11025, 8), "abcd"));
  EXPECT_EQ(zuSound::LoadPack("a.wav", 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"パックファイル名が指定されていません"));
  zuSound::SetPack("nothing.pak");
  EXPECT_EQ(zuSound::LoadPack("a.wav", 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"パックファイル名が指定されていません"));
  zuSound::SetPack("p.pak");
  for (int count : {11, -11}) {
    EXPECT_EQ(zuSound::LoadPack("a.wav", count), -1);
    EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"ミックス数が多過ぎます"));
  }
  EXPECT_EQ(zuSound::LoadPack((std::string(27, 'a') + ".wav").c_str(), 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"ファイル名が長すぎます"));
  EXPECT_EQ(SoundObjectTable[0].loaded, 0);
  int s = zuSound::LoadPack("a.wav", -3);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(SoundObjectTable[s].copies, 3);
  EXPECT_EQ(SoundObjectTable[s].echoStep, -1);
  plat::FailCall(plat::FaultCall::CreateSoundBuffer, 2);
  EXPECT_EQ(zuSound::LoadPack("a.wav", 2), -1);
  EXPECT_EQ(p.LastBox(), kNoBuffer);
  EXPECT_EQ(SoundObjectTable[1].loaded, 0);
  for (int i = 1; i < 70; ++i) ASSERT_EQ(zuSound::LoadPack("a.wav", 1), i);
  EXPECT_EQ(zuSound::LoadPack("a.wav", 1), -1);
  EXPECT_EQ(p.LastBox(), ErrorBox(u8"zuSound::LoadPack", u8"オブジェクト数が多過ぎます"));
}

TEST_F(SoundPack, TheReloadPassTakesThePackSelectedAtThatMomentAndKeepsTheNumber) {
  p.WriteFile("A/G/one.pak", PackMember("A.WAV", PcmBlock(1, 11025, 8), "one!"));
  p.WriteFile("A/G/two.pak", PackMember("B.WAV", PcmBlock(1, 11025, 8), "....") +
                                 PackMember("A.WAV", PcmBlock(1, 11025, 8), "two!"));
  zuSound::SetPack("one.pak");
  ASSERT_EQ(zuSound::LoadObject("missing.wav", 1), -1);
  int s = zuSound::LoadPack("a.wav", -2);  // no echo until the pass loads two copies
  ASSERT_EQ(s, 0);
  zuSound::SetVolume(s, -15, 1);
  zuSound::SetPan(s, 8, 1);
  zuSound::PlayLoop(s, -1);
  zuSound::SetPack("two.pak");
  ASSERT_EQ(zuSound::SelectFormat(1, 44, 16), 1);
  const SoundObject& e = SoundObjectTable[s];
  Expect(4);
  EXPECT_EQ(Loaded(s, 0), "two!");
  EXPECT_EQ(Loaded(s, 1), "two!");
  EXPECT_EQ(e.copy[1].volume, -1500);
  EXPECT_EQ(e.copy[1].pan, 800);
  EXPECT_EQ(e.echoStep, 0);
  EXPECT_STREQ(e.name, "a.wav");
  DWORD status = 1;
  e.copy[0].buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  // A pack without the member leaves the entry loaded without buffers: the
  // playback operations pass over it, and a later pass brings it back.
  zuSound::SetPack("nothing.pak");
  ASSERT_EQ(zuSound::SelectFormat(1, 44, 16), 1);
  EXPECT_EQ(e.loaded, 1);
  EXPECT_EQ(e.copy[0].buffer, nullptr);
  zuSound::Play(s, -1);
  zuSound::SetVolume(s, -3, -1);
  zuSound::Pause(s, -1);
  zuSound::SetPack("one.pak");
  ASSERT_EQ(zuSound::SelectFormat(1, 44, 16), 1);
  EXPECT_EQ(Loaded(s, 1), "one!");
  EXPECT_EQ(e.copy[1].volume, -300);
}

// A good pack of two members, cut and patched. Loading the second member
// fails (or loads what is there, where noted) and sound 0, loaded from the
// first member before, stays as it was.
struct Damage {
  const char* name;
  std::string (*make)(const std::string& first, const std::string& second);
  const char* second;   // the name to load
  std::string message;  // empty: it loads
};
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class DamagedSoundPack : public SoundPack, public ::testing::WithParamInterface<Damage> {};

const std::string kFirst = PackMember("A.WAV", PcmBlock(1, 11025, 8), "aaaa");
const std::string kSecond = PackMember("B.WAV", PcmBlock(1, 11025, 16), "bbbbbb");

std::string Patch(std::string s, std::size_t at, std::uint32_t value, int bytes = 4) {
  return s.replace(at, bytes, Le(value, bytes));
}

TEST_P(DamagedSoundPack, FailsClearlyAndKeepsWhatWasLoaded) {
  const Damage& d = GetParam();
  p.WriteFile("A/G/good.pak", kFirst + kSecond);
  zuSound::SetPack("good.pak");
  ASSERT_EQ(zuSound::LoadPack("a.wav", 1), 0);
  p.WriteFile("A/G/bad.pak", d.make(kFirst, kSecond));
  zuSound::SetPack("bad.pak");
  int s = zuSound::LoadPack(d.second, 1);
  if (d.message.empty()) {
    EXPECT_EQ(s, 1);
    EXPECT_TRUE(p.host.Boxes().empty()) << p.LastBox();
  } else {
    EXPECT_EQ(s, -1);
    EXPECT_EQ(p.LastBox(), d.message);
    EXPECT_EQ(SoundObjectTable[1].loaded, 0);
    EXPECT_EQ(SoundObjectTable[1].copy[0].buffer, nullptr);
  }
  Expect(4);
  EXPECT_EQ(Loaded(0), "aaaa");
  EXPECT_STREQ(SoundObjectTable[0].name, "a.wav");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSoundPack,
    ::testing::Values(
        Damage{"Intact", [](const std::string& a, const std::string& b) { return a + b; }, "b.wav", ""},
        Damage{"SamplesCut", [](const std::string& a, const std::string& b) { return a + b.substr(0, b.size() - 1); },
               "b.wav", kCannotLoad},
        Damage{"FormatCut", [](const std::string& a, const std::string& b) { return a + b.substr(0, 4 + 6 + 4 + 10); },
               "b.wav", kCannotLoad},
        Damage{"FormatSizeCut", [](const std::string& a, const std::string& b) { return a + b.substr(0, 12); },
               "b.wav", kCannotLoad},
        Damage{"NameWithoutItsZeroByte", [](const std::string& a, const std::string& b) { return a + b.substr(0, 9); },
               "b.wav", kCannotLoad},
        // No conversion writes a member without a name; zero bytes read as nothing else.
        Damage{"NamelessMemberBefore",
               [](const std::string& a, const std::string& b) { return a + PackMember("", "", "") + b; }, "b.wav",
               kCannotLoad},
        Damage{"SizeCut", [](const std::string& a, const std::string&) { return a + "\x06\x00"; }, "b.wav", kCannotLoad},
        Damage{"GigabytesOfSamples", [](const std::string& a, const std::string& b) { return a + Patch(b, 0, 0xFFFFFFF0u); },
               "b.wav", kCannotLoad},
        // 0xFFFFFFF0 + 0x20: a sum that wraps in 32 bits must not lead the walk back.
        Damage{"SizesThatWrapTogether",
               [](const std::string& a, const std::string& b) {
                 return Patch(Patch(a, 0, 0xFFFFFFF0u), 10, 0x20u) + b;
               },
               "b.wav", kCannotLoad},
        Damage{"FormatSizePastTheFile", [](const std::string& a, const std::string& b) { return a + Patch(b, 10, 0x7FFFFFFFu); },
               "b.wav", kCannotLoad},
        // Too short to be a format: it cannot be played (its samples shift into the block's place).
        Damage{"FormatSizeBelowEighteen", [](const std::string& a, const std::string& b) { return a + Patch(b, 10, 16u); },
               "b.wav", kNoBuffer},
        // An extensible format whose extra bytes are missing: zero bytes stand in, and it is no format.
        Damage{"ExtraBytesMissing",
               [](const std::string& a, const std::string& b) { return a + Patch(Patch(b, 14, 0xFFFEu, 2), 30, 22u, 2); },
               "b.wav", kNoBuffer},
        // Plain PCM has no extra bytes, whatever the count says: it loads.
        Damage{"PcmWithAnExtraCount", [](const std::string& a, const std::string& b) { return a + Patch(b, 30, 0xFFFFu, 2); },
               "b.wav", ""},
        Damage{"AFormatTheMixerCannotPlay",
               [](const std::string& a, const std::string& b) { return a + Patch(b, 14, 2u, 2); }, "b.wav", kNoBuffer},
        // Names are at most 127 bytes: a longer one ends the walk.
        Damage{"NameOfMoreThan127Bytes",
               [](const std::string& a, const std::string& b) {
                 return PackMember(std::string(128, 'L'), PcmBlock(1, 11025, 8), "x") + a + b;
               },
               "b.wav", kCannotLoad},
        Damage{"NameOf127Bytes",
               [](const std::string& a, const std::string& b) {
                 return PackMember(std::string(127, 'L'), PcmBlock(1, 11025, 8), "x") + a + b;
               },
               "b.wav", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The block the sound device gets never ends before the extra bytes its own
// count names: zero bytes stand in for those the member lacks.
TEST(SoundPackFormat, AFormatBlockReachesAsFarAsItsExtraCountSays) {
  auto block = [](int tag, int extra, const std::string& tail) {
    std::string b = wave::Format(tag, 2, 48000, 32) + Le(static_cast<std::uint32_t>(extra), 2) + tail;
    return sound_pack::FormatBlock(reinterpret_cast<const std::uint8_t*>(b.data()), static_cast<std::uint32_t>(b.size()));
  };
  std::vector<std::uint8_t> cut = block(0xFFFE, 22, "abc");
  ASSERT_EQ(cut.size(), 40u);
  EXPECT_EQ(std::string(cut.begin() + 18, cut.begin() + 21), "abc");
  EXPECT_EQ(std::string(cut.begin() + 21, cut.end()), std::string(19, '\0'));
  EXPECT_EQ(block(1, 0, "").size(), 18u);
  EXPECT_EQ(block(1, 0, "more").size(), 22u);  // longer than its count: kept whole
  EXPECT_EQ(block(3, 0xFFFF, "").size(), 18u + 0xFFFF);
  const std::string sixteen = wave::Format(1, 1, 8000, 8);
  EXPECT_TRUE(sound_pack::FormatBlock(reinterpret_cast<const std::uint8_t*>(sixteen.data()), 16).empty());
  sound_pack::FormatFields f = sound_pack::FieldsOf(cut.data(), cut.size());
  EXPECT_EQ(f.tag, 0xFFFE);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.rate, 48000u);
  EXPECT_EQ(f.bytesPerSecond, 384000u);
  EXPECT_EQ(f.blockAlign, 8);
  EXPECT_EQ(f.bits, 32);
}

// Every WAVE of the test corpus goes into one pack (under a short name a
// sound can have) and loads back with the samples and format block the WAVE
// reader gives for its file.
TEST_F(SoundPack, APackOfTheCorpusLoadsBackSampleForSample) {
  fs::create_directories(p.exeFolder + "/corpus");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(std::string(ZU_TEST_DATA) + "/wav-hound")) {
    if (entry.path().extension() != ".wav") continue;
    std::string name = "W" + std::to_string(10 + names.size()) + ".WAV";
    fs::copy_file(entry.path(), p.exeFolder + "/corpus/" + name);
    names.push_back(name);
  }
  ASSERT_GT(names.size(), 10u);
  ASSERT_EQ(zuSound::Convert("corpus.pak", "corpus", 1), 1);
  const std::string pack = p.ReadFile("A/G/corpus.pak");
  zuSound::SetPack("corpus.pak");
  int played = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    WAVEFORMATEX* format = nullptr;
    BYTE* samples = nullptr;
    DWORD formatLength = 0, sampleLength = 0;
    zuSound::ReadWave((p.exeFolder + "/corpus/" + name).c_str(), &format, &formatLength, &samples, &sampleLength);
    std::string expected(reinterpret_cast<const char*>(samples), sampleLength);
    std::string block(reinterpret_cast<const char*>(format), formatLength);
    if (format) GlobalFree(format);
    if (samples) GlobalFree(samples);
    EXPECT_NE(pack.find(Le(sampleLength, 4) + name + '\0' + Le(formatLength, 4) + block + expected), std::string::npos);

    std::size_t boxes = p.host.Boxes().size();
    int s = zuSound::LoadPack(name.c_str(), 1);
    if (s < 0) {
      // Files the reader refuses, and formats the mixer does not play.
      EXPECT_EQ(p.LastBox(), kNoBuffer);
      continue;
    }
    EXPECT_EQ(p.host.Boxes().size(), boxes);
    Expect(sampleLength);
    EXPECT_EQ(Loaded(s), expected);
    ++played;
    zuSound::ReleaseObject(s);
  }
  EXPECT_GT(played, 8);
}

}  // namespace
