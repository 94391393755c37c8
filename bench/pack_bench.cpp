// Loading a picture from a graphics pack against loading it from its BMP
// file, on the test host's 16-bit display, for pictures up to the screen's
// size; and streaming sound pack members: a frame's call outside a refill,
// and the refill of two seconds itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "draw/graphics_pack_format.h"
#include "bench_display.h"
#include "draw/zuDraw.h"
#include "platform/settings.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/sound_pack_bytes.h"
#include "system/zuSystem.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{100, 75}, {200, 150}, {400, 300}, {800, 600}};

std::uint32_t Colour(int x, int y) {
  return static_cast<std::uint32_t>(((x * 255 / 800) << 16) | ((y * 255 / 600) << 8) | ((x + y) & 0xFF));
}

std::string Name(const Size& s) {
  return "p" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".bmp";
}

// A folder of the pictures as BMP files and as one pack, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    static char root[] = "/tmp/zu-pack-bench-XXXXXX";
    if (!mkdtemp(root)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    std::FILE* pack = std::fopen((std::string(root) + "/pics.pak").c_str(), "wb");
    for (const Size& s : kSizes) {
      std::string bmp = Bmp24(s.width, s.height, Colour);
      std::FILE* f = std::fopen((std::string(root) + "/" + Name(s)).c_str(), "wb");
      std::fwrite(bmp.data(), 1, bmp.size(), f);
      std::fclose(f);
      std::string member = Name(s);
      for (char& c : member) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      graphics_pack::WriteHeader(pack, static_cast<std::uint16_t>(s.width), static_cast<std::uint16_t>(s.height),
                                 member);
      for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
          std::uint32_t c = Colour(x, y);
          std::uint16_t word = graphics_pack::WordOf(((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16));
          std::fputc(word & 0xFF, pack);
          std::fputc(word >> 8, pack);
        }
      }
    }
    std::fclose(pack);
    return std::string(root);
  }();
  return folder;
}

// The 16-bit display with the executable's folder at the pictures.
bool Open16(benchmark::State& state) {
  bench::Host();
  plat::CurrentSettings().moduleFile = Folder() + "/bench";
  if (!bench::OpenAt(16)) {
    state.SkipWithError("the display did not open");
    return false;
  }
  zuDraw::SetPackFile("pics.pak");
  return true;
}

template <typename Load>
void Loading(benchmark::State& state, Load load) {
  std::string saved = plat::CurrentSettings().moduleFile;
  if (!Open16(state)) return;
  const Size& s = kSizes[state.range(0)];
  std::string name = Name(s);
  for (auto _ : state) {
    int index = load(name.c_str());
    if (index == 0) {
      state.SkipWithError("the picture did not load");
      break;
    }
    zuDraw::ReleaseObject(index);
  }
  state.SetItemsProcessed(state.iterations() * s.width * s.height);
  state.SetLabel(std::to_string(s.width) + "x" + std::to_string(s.height));
  plat::CurrentSettings().moduleFile = saved;
}

void PackLoadPack(benchmark::State& state) {
  Loading(state, [](const char* name) { return zuDraw::LoadPack(name, 2); });
}
void PackLoadObjectBmp(benchmark::State& state) {
  Loading(state, [](const char* name) { return zuDraw::LoadObject(name, 2); });
}

BENCHMARK(PackLoadPack)->Name("pack.load_pack")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(PackLoadObjectBmp)->Name("pack.load_object_bmp")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Streams of twelve seconds, one member per format: 8-bit mono at 11025 Hz,
// 16-bit mono at 22050 Hz, 16-bit stereo at 44100 Hz, 32-bit float stereo at
// 48000 Hz (bytes per second: 11025, 44100, 176400, 384000).
struct StreamFormat {
  int tag, channels, rate, bits;
};
const StreamFormat kStreamFormats[] = {{1, 1, 11025, 8}, {1, 1, 22050, 16}, {1, 2, 44100, 16}, {3, 2, 48000, 32}};

std::string StreamName(int i) { return "S" + std::to_string(i) + ".WAV"; }

bool OpenStreams(benchmark::State& state) {
  static const bool written = [] {
    std::FILE* f = std::fopen((Folder() + "/music.pak").c_str(), "wb");
    for (int i = 0; i < 4; ++i) {
      const StreamFormat& m = kStreamFormats[i];
      std::uint32_t bytes = 12 * static_cast<std::uint32_t>(m.rate * m.channels * m.bits / 8);
      std::string samples(bytes, '\0');
      for (std::uint32_t b = 0; b < bytes; ++b) samples[b] = static_cast<char>(b * 7 & 0x3F);
      // The 18-byte format block: the 16 bytes and an extra count of 0.
      std::string format = wave::Format(m.tag, m.channels, m.rate, m.bits) + wave::Le(0, 2);
      std::string member = wave::PackMember(StreamName(i), format, samples);
      std::fwrite(member.data(), 1, member.size(), f);
    }
    std::fclose(f);
    return true;
  }();
  if (!written || !Open16(state)) return false;
  zuSound::SetPack("music.pak");
  return true;
}

void ReleaseStreams() {
  for (int i = 0; i < kSoundObjectCount; ++i) zuSound::ReleaseObject(i);
}

// One frame's call with N streams playing and none of them due: two cursor
// readings per stream.
void StreamingOutsideARefill(benchmark::State& state) {
  std::string saved = plat::CurrentSettings().moduleFile;
  if (!OpenStreams(state)) return;
  const int streams = static_cast<int>(state.range(0));
  for (int i = 0; i < streams; ++i) {
    int s = zuSound::LoadStream(StreamName(2).c_str(), 0);
    if (s < 0) {
      state.SkipWithError("the stream did not load");
      break;
    }
    zuSound::PlayLoop(s, -1);
  }
  zuSound::Streaming();  // the first refill of each: from now on none is due
  for (auto _ : state) benchmark::DoNotOptimize(zuSound::Streaming());
  state.SetLabel(std::to_string(streams) + " streams");
  ReleaseStreams();
  plat::CurrentSettings().moduleFile = saved;
}

// The refill that two seconds of playing make due: open, seek, read two
// seconds, close, and the chunk into the ring under one lock. Before each
// call (not timed) the stream is put back two seconds in, with the cursor in
// the chunk written last, so that every call refills a whole chunk.
void StreamingRefill(benchmark::State& state) {
  std::string saved = plat::CurrentSettings().moduleFile;
  if (!OpenStreams(state)) return;
  const int format = static_cast<int>(state.range(0));
  int s = zuSound::LoadStream(StreamName(format).c_str(), 0);
  if (s < 0) {
    state.SkipWithError("the stream did not load");
    return;
  }
  zuSound::PlayLoop(s, -1);
  StreamState& st = SoundObjectTable[s].stream;
  std::int64_t refills = 0;
  for (auto _ : state) {
    state.PauseTiming();
    st.chunkStart = 0;
    st.wrapMark = kNoWrapMark;
    st.bytesRead = st.chunkSize;
    st.readPos = st.dataStart + st.chunkSize;
    DWORD before = st.bytesRead;
    state.ResumeTiming();
    zuSound::Streaming();
    refills += st.bytesRead == before + st.chunkSize;
  }
  if (refills != state.iterations()) state.SkipWithError("a call refilled no whole chunk");
  state.SetBytesProcessed(state.iterations() * st.chunkSize);
  const StreamFormat& m = kStreamFormats[format];
  state.SetLabel(std::to_string(m.rate) + " Hz " + std::to_string(m.channels) + " ch " + std::to_string(m.bits) +
                 " bit, " + std::to_string(st.chunkSize) + " bytes");
  ReleaseStreams();
  plat::CurrentSettings().moduleFile = saved;
}

BENCHMARK(StreamingOutsideARefill)->Name("stream.streaming_idle")->RangeMultiplier(4)->Range(1, 64)
    ->Unit(benchmark::kNanosecond);
BENCHMARK(StreamingRefill)->Name("stream.refill")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
