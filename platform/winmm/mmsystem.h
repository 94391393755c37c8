// Multimedia services: the millisecond timer, the WAVE format block, the
// multimedia file reader (mmio) and the simple sound player.
#pragma once

#include "platform/win_types.h"

// Milliseconds since the system (here: the host) started, wrapping at 2^32.
DWORD timeGetTime();

using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Sample formats.
constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
// 18 bytes, as in a WAVE file's "fmt " chunk followed by the extra count;
// cbSize extra bytes follow it in memory.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// Multimedia files: buffered reading of RIFF files by chunks.
using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<BYTE>(a) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
         (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

ZU_DECLARE_HANDLE(HMMIO);

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr DWORD MMIO_DIRTY = 0x10000000;

constexpr MMRESULT MMIOERR_CANNOTOPEN = 257;
constexpr MMRESULT MMIOERR_CANNOTREAD = 259;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 261;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

// The state of an open file's I/O buffer, for reading through it directly
// (mmioGetInfo, mmioAdvance, mmioSetInfo).
struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  UINT wErrorRet;
  LONG cchBuffer;
  char* pchBuffer;
  char* pchNext;      // next byte to read
  char* pchEndRead;   // one past the last valid byte
  char* pchEndWrite;
  LONG lBufOffset;    // file offset of pchBuffer
  LONG lDiskOffset;   // file offset of pchEndRead
  HMMIO hmmio;
};

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;      // form or list type of "RIFF" and "LIST" chunks
  DWORD dwDataOffset;  // file offset of the chunk's data
  DWORD dwFlags;
};

// Opens a file by its Windows path for reading; null when it cannot.
HMMIO mmioOpenA(LPSTR fileName, MMIOINFO* info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// origin: SEEK_SET, SEEK_CUR or SEEK_END. The new offset, or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current offset (searching for the chunk
// named in *chunk with the FIND flags, inside parent when given) and leaves
// the file at the chunk's data (after the form type of a RIFF or LIST chunk).
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Leaves the chunk: the file moves past its data and pad byte.
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
// Refills the I/O buffer from the file after the bytes already read.
MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);

// The simple sound player.
constexpr UINT SND_SYNC = 0x0000;
// Plays a WAVE file by name. With SND_SYNC it returns when the sound has
// ended; FALSE at once when the file cannot be played or there is no device.
BOOL sndPlaySoundA(LPCSTR soundName, UINT flags);
