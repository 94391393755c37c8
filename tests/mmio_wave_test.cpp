// Reading WAVE files through the multimedia file functions: files made by
// other programs, and broken ones cut and patched from them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dsound/dsound.h"
#include "sound/zuSound.h"
#include "support/program.h"
#include "support/wave_file.h"

namespace {

// Feeds WAVE files to zuSound::ReadWave and checks what it hands back, then works the mmio
// functions directly on one small file. Input comes either from a corpus on disk or from bytes put
// together in the test and written to a scratch file; both go through one helper that copies the
// result into strings and frees the blocks. The corpus test also offers each successful result to
// DirectSound, since a file can be read correctly and still have a format that no sound buffer
// accepts.
const std::string kCorpus = std::string(ZU_TEST_DATA) + "/wav-hound/";

// Binary mode keeps the bytes as they are on disk, so offsets found in the string are file
// offsets. A file that can't be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Holds copies of what was read, so it stays valid after the blocks are freed. On failure both
// strings stay empty, which is why failing cases expect lengths of 0.
struct Read {
  int result = 1;
  std::string format;
  std::string samples;
};

Read ReadWaveAt(const std::string& path) {
  WAVEFORMATEX* format = nullptr;
  BYTE* samples = nullptr;
  // Starting from 99 shows that a failed read sets both lengths to 0 itself, and does not merely
  // leave them alone.
  DWORD formatLength = 99, sampleLength = 99;
  Read r;
  r.result = zuSound::ReadWave(path.c_str(), &format, &formatLength, &samples, &sampleLength);
  if (r.result == 0) {
    r.format.assign(reinterpret_cast<char*>(format), formatLength);
    r.samples.assign(reinterpret_cast<char*>(samples), sampleLength);
    // After a success the caller owns both blocks and must free each with GlobalFree; after a
    // failure both pointers are null and there is nothing to free.
    GlobalFree(format);
    GlobalFree(samples);
  } else {
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(formatLength, 0u);
    EXPECT_EQ(sampleLength, 0u);
  }
  return r;
}

class WaveFiles : public ::testing::Test {
 protected:
  // Each call overwrites the same t.wav, so a test can try many variants in turn; the earlier
  // results are copies and don't depend on the file.
  Read ReadBytes(const std::string& bytes) {
    p.WriteFile("t.wav", bytes);
    return ReadWaveAt(p.root + "/t.wav");
  }
  // Whether the sound device takes the format and samples.
  bool Plays(const Read& r) {
    IDirectSound* device = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = static_cast<DWORD>(r.samples.size());
    // The description wants a pointer it could write through, so it gets a local copy that lives
    // until the buffer has been created.
    std::string format = r.format;
    desc.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(format.data());
    IDirectSoundBuffer* buffer = nullptr;
    bool ok = device->CreateSoundBuffer(&desc, &buffer, nullptr) == DS_OK;
    if (buffer) buffer->Release();
    device->Release();
    return ok;
  }
  Program p;
};

TEST_F(WaveFiles, FilesMadeByOtherProgramsReadAndPlayOrFailCleanly) {
  // A formatLength of 18 is the 16 fixed bytes plus the two-byte extra count, even where the
  // file's chunk has only the 16; 40 is those 18 plus 22 extra bytes. In rows with result 1, plays
  // is not looked at.
  struct Case { const char* file; int result; std::size_t formatLength, sampleLength; bool plays; };
  const Case cases[] = {
      {"pcmwaveformat-16bit-44100Hz-mono.wav", 0, 18, 8, true},
      {"pcmwaveformat-16bit-44100Hz-mono-extra.wav", 0, 18, 8, true},  // a LIST chunk before "data"
      {"pcmwaveformat-8bit-44100Hz-mono.wav", 0, 18, 4, true},
      {"pcmwaveformat-24bit-4byte-48kHz-stereo.wav", 0, 18, 16, true},
      {"waveformatex-16bit-44100Hz-mono.wav", 0, 18, 8, true},
      {"waveformatex-16bit-44100Hz-mono-extra.wav", 0, 18, 8, true},
      {"waveformatex-16bit-44100Hz-stereo.wav", 0, 18, 16, true},
      {"waveformatex-8bit-11025Hz-mono.wav", 0, 18, 4, true},  // RIFF size past the end, junk extra count
      {"waveformatex-ieeefloat-44100Hz-mono.wav", 0, 18, 16, true},
      {"waveformatextensible-24bit-192kHz-mono.wav", 0, 40, 12, false},  // above 100 000 Hz
      {"waveformatextensible-24bit-4byte-48kHz-stereo.wav", 0, 40, 16, true},
      {"waveformatextensible-32bit-48kHz-stereo.wav", 0, 40, 16, true},
      {"waveformatextensible-ieeefloat-44100Hz-mono.wav", 0, 40, 16, true},
      {"pop.wav", 0, 40, 200, true},
      {"nonstandard-01.wav", 0, 18, 6, true},  // "fmt " after JUNK and bext, 40 bytes of PCM
      {"nonstandard-02.wav", 0, 40, 16, true},
      {"fuzz/crash-24728523ef4be15c838293b676f6853e73723bf4.wav", 1, 0, 0, false},
      {"fuzz/crash-b8447179832529c48f9c6bf17feab6337bbc78ea.wav", 1, 0, 0, false},
      {"fuzz/crash-cbd757427cea12bd8a21f86cd8cf74d98ce56bee.wav", 1, 0, 0, false},
      {"fuzz/crash-e5471f5b58397287b509db7d026e95f1724454f5.wav", 0, 40, 16, false},  // zero block align
      {"fuzz/crash-e879de4eb4d206c59e21f0e01def16457af80fdc.wav", 1, 0, 0, false},
      {"fuzz/oom-48ae4cd061ff8578ad3f23dc87624bd365cf5216.wav", 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    Read r = ReadWaveAt(kCorpus + c.file);
    EXPECT_EQ(r.result, c.result) << c.file;
    EXPECT_EQ(r.format.size(), c.formatLength) << c.file;
    EXPECT_EQ(r.samples.size(), c.sampleLength) << c.file;
    if (r.result == 0) {
      EXPECT_EQ(Plays(r), c.plays) << c.file;
      // The format block is the chunk's 16 bytes and the extra count.
      std::string file = Slurp(kCorpus + c.file);
      // The chunk's contents begin 8 bytes after its name: four for the name, four for the size.
      // The same step is used for "data" below.
      std::size_t fmt = file.find("fmt ");
      EXPECT_EQ(r.format.substr(0, 16), file.substr(fmt + 8, 16)) << c.file;
      EXPECT_EQ(r.samples, file.substr(file.find("data") + 8, c.sampleLength)) << c.file;
    }
  }
  WORD extra;
  // The extra count sits at offset 16, right after the fixed part; 22 here accounts for pop.wav's
  // 40 bytes. The temporary Read lives to the end of this statement, so the copy is made in time.
  std::memcpy(&extra, ReadWaveAt(kCorpus + "pop.wav").format.data() + 16, 2);
  EXPECT_EQ(extra, 22);
  EXPECT_EQ(ReadWaveAt(kCorpus + "no-such-file.wav").result, 1);
}

TEST_F(WaveFiles, TruncatedFilesFailAtEveryLengthShortOfTheirSamples) {
  std::string file = Slurp(kCorpus + "waveformatex-16bit-44100Hz-mono.wav");
  // Every prefix is tried, from the empty file to one byte short, so the cut falls in turn inside
  // the RIFF header, the format, the chunk headers and the samples.
  for (std::size_t n = 0; n < file.size(); ++n) EXPECT_EQ(ReadBytes(file.substr(0, n)).result, 1) << n;
  EXPECT_EQ(ReadBytes(file).result, 0);
  // What follows the samples is not needed.
  std::string trailing = Slurp(kCorpus + "waveformatextensible-ieeefloat-44100Hz-mono.wav");
  // 8 bytes of chunk header and 16 of samples: the cut comes directly after the last sample byte.
  std::size_t end = trailing.find("data") + 8 + 16;
  EXPECT_EQ(ReadBytes(trailing.substr(0, end)).result, 0);
}

TEST_F(WaveFiles, PatchedSizesAreCheckedAgainstTheChunkAndTheFile) {
  const std::string fmt16 = wave::Format(1, 1, 44100, 16);
  const std::string samples = wave::Samples16({1, 2, 3, 4});
  // Declares any size for "data" while 8 bytes really follow, four samples of two bytes each. The
  // contents begin at 12 + 24 + 8 = 44 and the file ends at 52.
  auto withData = [&](std::uint32_t dataSize) {
    return wave::Riff(wave::Chunk("fmt ", fmt16) + "data" + wave::Le(dataSize, 4) + samples);
  };
  EXPECT_EQ(ReadBytes(withData(8)).result, 0);
  EXPECT_EQ(ReadBytes(withData(9)).result, 1);           // one byte past the end
  // In 32 bits 44 + 0xFFFFFFF0 wraps round to 28, which would seem to lie inside the file, so the
  // bounds check must not rest on such a sum.
  EXPECT_EQ(ReadBytes(withData(0xFFFFFFF0u)).result, 1);  // nothing is allocated for it
  // 14 bytes are two short of the fixed part that each format needs.
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", fmt16.substr(0, 14)) + wave::Chunk("data", samples))).result, 1);
  // A float format whose extra count runs past its chunk.
  std::string floatFmt = wave::Format(3, 1, 44100, 32);
  // Unlike PCM, a float format must bring its own extra count: 16 + 2 bytes with a count of 0 is
  // complete, a count of 2 with nothing behind it is not, and neither is a chunk without the
  // count.
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", floatFmt + wave::Le(0, 2)) + wave::Chunk("data", samples))).result, 0);
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", floatFmt + wave::Le(2, 2)) + wave::Chunk("data", samples))).result, 1);
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", floatFmt) + wave::Chunk("data", samples))).result, 1);
  Read extra = ReadBytes(wave::Riff(wave::Chunk("fmt ", floatFmt + wave::Le(2, 2) + "xy") + wave::Chunk("data", samples)));
  ASSERT_EQ(extra.result, 0);
  // 16 fixed bytes, 2 for the count and the 2 it announces, which are kept as they stand.
  EXPECT_EQ(extra.format.size(), 20u);
  EXPECT_EQ(extra.format.substr(18), "xy");
  // A "fmt " chunk claiming more than the file holds, and no "data" after it.
  EXPECT_EQ(ReadBytes(wave::Riff("fmt " + wave::Le(0x7FFFFFF0, 4) + fmt16 + wave::Chunk("data", samples))).result, 1);
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", fmt16))).result, 1);
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", fmt16) + wave::Chunk("data", samples), "AVI ")).result, 1);
  // Only the first four bytes differ from the file that was read successfully above.
  EXPECT_EQ(ReadBytes("RIFX" + withData(8).substr(4)).result, 1);
  // A "data" chunk after the end of the RIFF chunk is not part of the file.
  EXPECT_EQ(ReadBytes(wave::Riff(wave::Chunk("fmt ", fmt16)) + wave::Chunk("data", samples)).result, 1);
}

TEST_F(WaveFiles, ChunksComeInAnyOrderAndOddOnesHaveTheirPadByte) {
  const std::string fmt8 = wave::Format(1, 1, 8000, 8);
  // "data" comes before "fmt ", so the reader can't rely on having seen the format first. Both
  // "abc" and "q" have odd lengths and are followed by a pad byte that their sizes don't count.
  Read r = ReadBytes(wave::Riff(wave::Chunk("data", "abc") + wave::Chunk("JUNK", "q") + wave::Chunk("fmt ", fmt8)));
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.samples, "abc");
  EXPECT_EQ(r.format.substr(0, 16), fmt8);
  // A chunk of one byte without its pad byte throws the walk off: "data" is not found.
  std::string unpadded = wave::Riff("JUNK" + wave::Le(1, 4) + "q" + wave::Chunk("fmt ", fmt8) + wave::Chunk("data", "abcd"));
  // "JUNK" has its one byte at offset 20, so the walk goes on at 22 while "fmt " stands at 21. The
  // name is then read one byte late, and the size taken from there is 0x01000000, far past the
  // end.
  EXPECT_EQ(ReadBytes(unpadded).result, 1);
  // A chunk header that ends exactly where the file does is still a chunk.
  Read empty = ReadBytes(wave::Riff(wave::Chunk("fmt ", fmt8) + wave::Chunk("data", "")));
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.samples, "");
}

TEST_F(WaveFiles, LongSamplesAreReadThroughTheBufferAcrossManyAdvances) {
  std::string big;
  // The low byte of i * 7 runs through all 256 values before it repeats. The length is odd, so a
  // pad byte follows that must not turn up in the samples.
  for (int i = 0; i < 100003; ++i) big += static_cast<char>(i * 7);
  Read r = ReadBytes(wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 8000, 8)) + wave::Chunk("data", big)));
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.samples, big);
}

TEST_F(WaveFiles, TheFileFunctionsStayInsideTheFile) {
  p.WriteFile("Sub/Chunks.WAV", wave::Riff(wave::Chunk("LIST", "INFOab") + wave::Chunk("data", "xyz")));
  // The name differs from the written one in case and uses backslashes, and must still find the
  // file.
  HMMIO f = mmioOpenA(const_cast<LPSTR>((p.root + "\\sub\\chunks.wav").c_str()), nullptr, MMIO_READ);
  ASSERT_NE(f, nullptr);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(f, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  // Offset 8 is where the form type begins; descending also steps over its four bytes, which
  // leaves the position at the first chunk.
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 12);
  MMCKINFO list{};
  list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  ASSERT_EQ(mmioDescend(f, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
  // The list's header starts at 12, so its type is at 20 and its contents at 24.
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 24);
  char two[2];
  EXPECT_EQ(mmioRead(f, two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "ab");
  // Goes to the end of the list, 20 + 6 = 26, where the next header must be read from.
  ASSERT_EQ(mmioAscend(f, &list, 0), MMSYSERR_NOERROR);
  MMCKINFO data{};
  ASSERT_EQ(mmioDescend(f, &data, &riff, 0), MMSYSERR_NOERROR);  // the next chunk, whatever it is
  EXPECT_EQ(data.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  EXPECT_EQ(data.cksize, 3u);
  char rest[8];
  EXPECT_EQ(mmioRead(f, rest, 8), 4);  // the data and its pad byte, then the end
  // The contents start at 34 and take 3 bytes; with the pad byte the chunk ends at 38, which is
  // also the end of the file.
  EXPECT_EQ(mmioAscend(f, &data, 0), MMSYSERR_NOERROR);
  MMCKINFO none{};
  none.ckid = mmioFOURCC('f', 'm', 't', ' ');
  EXPECT_EQ(mmioDescend(f, &none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioSeek(f, 1, SEEK_END), -1);
  EXPECT_EQ(mmioSeek(f, -1, SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(f, -3, SEEK_END), 35);  // of 38 bytes
  MMIOINFO info;
  ASSERT_EQ(mmioGetInfo(f, &info, 0), MMSYSERR_NOERROR);
  // The buffer's offset in the file plus the distance of pchNext into it gives the position that
  // the last seek set.
  EXPECT_EQ(info.lBufOffset + (info.pchNext - info.pchBuffer), 35);
  info.pchEndRead += 5;  // a caller's pointer outside the valid bytes is refused
  info.pchNext = info.pchEndRead;
  EXPECT_EQ(mmioSetInfo(f, &info, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(mmioClose(f, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioOpenA(const_cast<LPSTR>((p.root + "\\missing.wav").c_str()), nullptr, MMIO_READ), nullptr);
}

}  // namespace
