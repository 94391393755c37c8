// Reading a WAVE file into a format block and a sample block through the
// multimedia file functions. Every size comes from the file, so each is
// checked against what the chunk and the file hold before it is used.
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/winmm/mmsystem.h"
#include "sound/zuSound.h"

namespace zuSound {

namespace {

// What ReadWave holds while it works. Until the end each error leaves through Fail(), which frees
// the blocks allocated so far and closes the file. There is no destructor, so on success the
// blocks simply pass to the caller.
struct Blocks {
  HMMIO file = nullptr;
  BYTE* format = nullptr;
  BYTE* samples = nullptr;

  int Fail() {
    if (format) GlobalFree(format);
    if (samples) GlobalFree(samples);
    mmioClose(file, 0);
    return 1;
  }
};

// The bytes from the current offset to the end of the file.
LONG BytesLeft(HMMIO file) {
  // Measures by seeking to the end and back; the old position must be restored, since ReadWave
  // reads the samples from there.
  LONG here = mmioSeek(file, 0, SEEK_CUR);
  LONG end = mmioSeek(file, 0, SEEK_END);
  if (here < 0 || end < 0 || mmioSeek(file, here, SEEK_SET) != here) return -1;
  return end - here;
}

}  // namespace

int ReadWave(const char* path, WAVEFORMATEX** format, DWORD* formatLength, BYTE** samples,
             DWORD* sampleLength) {
  *format = nullptr;
  *formatLength = 0;
  *samples = nullptr;
  *sampleLength = 0;
  Blocks b;
  b.file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!b.file) return 1;

  MMCKINFO riff{};
  // Without a search flag mmioDescend enters whatever chunk comes first, so its id and form type
  // are checked here.
  if (mmioDescend(b.file, &riff, nullptr, 0) != MMSYSERR_NOERROR || riff.ckid != FOURCC_RIFF ||
      riff.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
    return b.Fail();

  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(b.file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || chunk.cksize < 16)
    return b.Fail();
  BYTE head[16];
  if (mmioRead(b.file, reinterpret_cast<char*>(head), 16) != 16) return b.Fail();

  WORD tag;
  std::memcpy(&tag, head, 2);
  WORD extra = 0;
  if (tag != WAVE_FORMAT_PCM) {
    // The extra bytes must fit the chunk behind its first 18: a chunk of 50 bytes allows at most
    // 32.
    if (chunk.cksize < 18 || mmioRead(b.file, reinterpret_cast<char*>(&extra), 2) != 2 ||
        extra > chunk.cksize - 18)
      return b.Fail();
  }

  // PCM keeps extra at 0 and gets 18 bytes, even when its chunk holds only 16.
  const DWORD length = sizeof(WAVEFORMATEX) + extra;
  b.format = static_cast<BYTE*>(GlobalAlloc(GPTR, length));
  if (!b.format) return b.Fail();
  std::memcpy(b.format, head, 16);
  std::memcpy(b.format + 16, &extra, 2);
  if (extra && mmioRead(b.file, reinterpret_cast<char*>(b.format + 18), extra) != extra)
    return b.Fail();
  mmioAscend(b.file, &chunk, 0);

  // Back to the first chunk behind the form type's four bytes, so that a data chunk placed before
  // the format is found too.
  if (mmioSeek(b.file, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET) < 0) return b.Fail();
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(b.file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return b.Fail();
  LONG left = BytesLeft(b.file);
  // Checked before the allocation, so a false size in the file cannot ask for memory the samples
  // would never fill.
  if (left < 0 || data.cksize > static_cast<DWORD>(left)) return b.Fail();

  // An empty data chunk still gets one byte, so that null means only a failed allocation.
  b.samples = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, data.cksize ? data.cksize : 1));
  if (!b.samples) return b.Fail();
  MMIOINFO info;
  mmioGetInfo(b.file, &info, 0);
  for (DWORD done = 0; done < data.cksize;) {
    if (info.pchNext == info.pchEndRead) {
      // An advance that succeeds but brings no bytes means the file has ended; without this test
      // the loop would never finish.
      if (mmioAdvance(b.file, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead)
        return b.Fail();
    }
    DWORD n = static_cast<DWORD>(info.pchEndRead - info.pchNext);
    if (n > data.cksize - done) n = data.cksize - done;
    std::memcpy(b.samples + done, info.pchNext, n);
    info.pchNext += n;
    done += n;
  }
  // Hands the moved read pointer back to the file before it is closed.
  mmioSetInfo(b.file, &info, 0);
  mmioClose(b.file, 0);

  *format = reinterpret_cast<WAVEFORMATEX*>(b.format);
  *formatLength = length;
  *samples = b.samples;
  *sampleLength = data.cksize;
  return 0;
}

}  // namespace zuSound
