// fuzz-sources: sound/wave_read.cpp platform/winmm/mmio.cpp platform/kernel/files.cpp platform/kernel/cp932.cpp platform/kernel/cp932_table.cpp platform/kernel/memory.cpp platform/kernel/mutex.cpp platform/settings.cpp platform/dsound/sample_format.cpp
// fuzz-seeds: tests/data/wav-hound tests/data/wav-hound/fuzz
// A WAVE file through the multimedia file reader into a format block and a
// sample block, and the block through the sound device's format check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dsound/sample_format.h"
#include "sound/zuSound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/zu-wave-fuzz-" + std::to_string(getpid()) + ".wav";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  WAVEFORMATEX* format = nullptr;
  BYTE* samples = nullptr;
  DWORD formatLength = 0, sampleLength = 0;
  if (zuSound::ReadWave(path.c_str(), &format, &formatLength, &samples, &sampleLength) == 0) {
    if (formatLength < sizeof(WAVEFORMATEX) || sizeof(WAVEFORMATEX) + format->cbSize != formatLength) std::abort();
    plat::SampleFormat layout;
    if (plat::ParseSampleFormat(*format, layout) && layout.blockAlign <= 0) std::abort();
    GlobalFree(format);
    GlobalFree(samples);
  }
  return 0;
}
