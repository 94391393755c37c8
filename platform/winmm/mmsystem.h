// Multimedia services: the millisecond timer, the WAVE format block, the
// multimedia file reader (mmio), the simple sound player and the joysticks.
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

// Joysticks: the first two the host lists, numbers 0 and 1.
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;        // no such joystick number
constexpr MMRESULT JOYERR_UNPLUGGED = 167;    // nothing plugged in at that number

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

constexpr DWORD JOY_RETURNX = 0x1;
constexpr DWORD JOY_RETURNY = 0x2;
constexpr DWORD JOY_RETURNZ = 0x4;
constexpr DWORD JOY_RETURNR = 0x8;
constexpr DWORD JOY_RETURNU = 0x10;
constexpr DWORD JOY_RETURNV = 0x20;
constexpr DWORD JOY_RETURNPOV = 0x40;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
constexpr DWORD JOY_USEDEADZONE = 0x800;
constexpr DWORD JOY_RETURNALL = JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR |
                                JOY_RETURNU | JOY_RETURNV | JOY_RETURNPOV | JOY_RETURNBUTTONS;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

// Axes read 0..65535 with the centre at 32767; buttons 1 to 32 are bits 0
// to 31. Only what the flags ask for is written.
MMRESULT joyGetPosEx(UINT joystick, JOYINFOEX* info);
// Has the driver take up the joysticks as they are plugged in now (flags 0).
MMRESULT joyConfigChanged(DWORD flags);

// Error codes of MCI command strings.
constexpr DWORD MCIERR_BASE = 256;
constexpr DWORD MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;     // 259
constexpr DWORD MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;     // 261
constexpr DWORD MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;      // 263: not open, or no such device
constexpr DWORD MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;            // 264
constexpr DWORD MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;              // 265
constexpr DWORD MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;  // 267
constexpr DWORD MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 12;          // 268: the answer does not fit
constexpr DWORD MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13; // 269
constexpr DWORD MCIERR_BAD_INTEGER = MCIERR_BASE + 14;             // 270
constexpr DWORD MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;       // 273
constexpr DWORD MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;          // 275
constexpr DWORD MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;          // 279
constexpr DWORD MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;     // 281
constexpr DWORD MCIERR_OUTOFRANGE = MCIERR_BASE + 26;              // 282
constexpr DWORD MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;    // 284
constexpr DWORD MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;         // 289
constexpr DWORD MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;     // 292
constexpr DWORD MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;        // 294
constexpr DWORD MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;         // 295
constexpr DWORD MCIERR_INVALID_FILE = MCIERR_BASE + 40;            // 296: not a file the device plays
constexpr DWORD MCIERR_FILE_READ = MCIERR_BASE + 92;               // 348
constexpr DWORD MCIERR_SEQ_PORT_INUSE = MCIERR_BASE + 81;          // 337: another device is playing
constexpr DWORD MCIERR_SEQ_NOMIDIPRESENT = MCIERR_BASE + 87;       // 343: no output to play through

// MCI command strings, sent to the devices this program opened. The answer
// (a status, the new device's number for open) goes into the return buffer;
// with notify, MM_MCINOTIFY goes to the callback window when the command
// has done its work: at once, or for play at the play's end.
using MCIERROR = DWORD;
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

// MM_MCINOTIFY: wParam one of the flags, lParam the device's number.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;
constexpr DWORD MCI_ALL_DEVICE_ID = 0xFFFF;
