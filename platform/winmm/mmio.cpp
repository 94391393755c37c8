// The multimedia file reader: a buffered file with RIFF chunk navigation.
// Every chunk size is taken from the file, so every move is checked against
// the file's length and the parent chunk before it is made.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/winmm/mmsystem.h"

namespace {

// Serves RIFF files through handles that are MmioFile pointers underneath. Reads drain one buffer
// and refill it from the file when it runs dry, seeks only move the position, and the chunk calls
// are built from these two. A caller may also read from the buffer directly: mmioGetInfo hands out
// its pointers, mmioAdvance loads the next stretch, and mmioSetInfo must bring the moved pchNext
// back before other calls rely on the position.
constexpr long kBufferBytes = 8192;

// Keeps 0 <= next <= end <= buffer.size(). The reader's position is bufOffset + next; the stream's
// own position is not tracked, so Fill seeks before it reads.
struct MmioFile {
  std::FILE* file = nullptr;
  std::int64_t size = 0;
  std::vector<char> buffer = std::vector<char>(kBufferBytes);
  std::int64_t bufOffset = 0;  // file offset of buffer[0]
  long next = 0;               // next byte to read, in buffer
  long end = 0;                // valid bytes in buffer

  std::int64_t Position() const { return bufOffset + next; }

  // At or past the file's end this succeeds with an empty buffer: the end shows as end == 0, not
  // as false.
  bool Fill(std::int64_t at) {
    bufOffset = at;
    next = end = 0;
    if (at >= size) return true;
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) return false;
    end = static_cast<long>(std::fread(buffer.data(), 1, buffer.size(), file));
    return !std::ferror(file);
  }

  bool SeekTo(std::int64_t at) {
    if (at < 0 || at > size) return false;
    // The upper bound is inclusive, since next == end is a valid state that makes Read refill.
    // With bufOffset 8192 and end 8192, offset 10000 gives next 1808 and 16384 gives next 8192.
    if (at >= bufOffset && at <= bufOffset + end) {
      next = static_cast<long>(at - bufOffset);
    } else {
      bufOffset = at;  // filled when next read
      next = end = 0;
    }
    return true;
  }

  // Returns fewer bytes than asked at the file's end, but -1 when a refill fails, even if some
  // bytes were already copied.
  long Read(char* out, long bytes) {
    long done = 0;
    while (done < bytes) {
      if (next == end) {
        if (bufOffset + end >= size) break;
        if (!Fill(bufOffset + end)) return -1;
        if (end == 0) break;
      }
      long n = std::min(bytes - done, end - next);
      std::memcpy(out + done, buffer.data() + next, static_cast<std::size_t>(n));
      next += n;
      done += n;
    }
    return done;
  }

  bool ReadDword(DWORD& v) {
    unsigned char b[4];
    if (Read(reinterpret_cast<char*>(b), 4) != 4) return false;
    // The file's dwords are little-endian. The top byte is widened first, as shifting 0x80 or more
    // by 24 would not fit an int.
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    return true;
  }
};

MmioFile* Of(HMMIO h) { return reinterpret_cast<MmioFile*>(h); }

}  // namespace

HMMIO mmioOpenA(LPSTR fileName, MMIOINFO* info, DWORD) {
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  std::FILE* f = fileName ? OpenStream(fileName, "rb") : nullptr;
  long size = -1;
  if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // size is still -1 when the open or the seek failed. The upper bound keeps every offset in the
  // file within a LONG.
  if (size < 0 || size > 0x7FFFFFFF) {
    if (f) std::fclose(f);
    if (info) info->wErrorRet = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  auto* m = new MmioFile;
  m->file = f;
  m->size = size;
  return reinterpret_cast<HMMIO>(m);
}

MMRESULT mmioClose(HMMIO h, UINT) {
  MmioFile* m = Of(h);
  if (!m) return MMSYSERR_INVALPARAM;
  std::fclose(m->file);
  delete m;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, char* buffer, LONG bytes) {
  MmioFile* m = Of(h);
  if (!m || !buffer || bytes < 0) return -1;
  return m->Read(buffer, bytes);
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
  MmioFile* m = Of(h);
  if (!m) return -1;
  std::int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? m->Position() : m->size;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
  std::int64_t at = base + offset;
  if (!m->SeekTo(at)) return -1;
  return static_cast<LONG>(at);
}

MMRESULT mmioDescend(HMMIO h, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  MmioFile* m = Of(h);
  if (!m || !chunk) return MMSYSERR_INVALPARAM;
  const FOURCC wantedId = flags & MMIO_FINDRIFF ? FOURCC_RIFF
                          : flags & MMIO_FINDLIST ? FOURCC_LIST
                                                  : chunk->ckid;
  const FOURCC wantedType = chunk->fccType;
  const bool search = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
  std::int64_t limit = m->size;
  // Added in 64 bits, because offset plus size from the file can pass 2^32.
  if (parent) limit = std::min<std::int64_t>(limit, std::int64_t{parent->dwDataOffset} + parent->cksize);
  const std::int64_t start = m->Position();
  for (;;) {
    MMCKINFO found{};
    std::int64_t at = m->Position();
    if (at + 8 > limit || !m->ReadDword(found.ckid) || !m->ReadDword(found.cksize)) break;
    found.dwDataOffset = static_cast<DWORD>(at + 8);
    bool container = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    // A container's size includes its 4-byte form type. dwDataOffset still points at that type, so
    // a RIFF header at 0 gives data offset 8 and leaves the file at 12.
    if (container && (found.cksize < 4 || !m->ReadDword(found.fccType))) break;
    bool match = found.ckid == wantedId &&
                 (!(flags & (MMIO_FINDRIFF | MMIO_FINDLIST)) || found.fccType == wantedType);
    if (!search || match) {
      *chunk = found;
      return MMSYSERR_NOERROR;
    }
    // Chunks start on even offsets: a chunk with data at 20 and size 5 ends at 25, and the next
    // header is at 26. Each pass moves at least 8 bytes on, so the search ends.
    std::int64_t after = std::int64_t{found.dwDataOffset} + found.cksize + (found.cksize & 1);
    if (after > limit || !m->SeekTo(after)) break;
  }
  // A failed search leaves the position where it was, so the caller can try for another chunk.
  m->SeekTo(start);
  return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO h, MMCKINFO* chunk, UINT) {
  MmioFile* m = Of(h);
  if (!m || !chunk) return MMSYSERR_INVALPARAM;
  std::int64_t after = std::int64_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  return m->SeekTo(after) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

MMRESULT mmioGetInfo(HMMIO h, MMIOINFO* info, UINT) {
  MmioFile* m = Of(h);
  if (!m || !info) return MMSYSERR_INVALPARAM;
  *info = MMIOINFO{};
  info->dwFlags = MMIO_READ | MMIO_ALLOCBUF;
  info->cchBuffer = static_cast<LONG>(m->buffer.size());
  // These point into the handle's own buffer: they die with mmioClose, and a refill replaces the
  // bytes under them.
  info->pchBuffer = m->buffer.data();
  info->pchNext = m->buffer.data() + m->next;
  info->pchEndRead = m->buffer.data() + m->end;
  info->pchEndWrite = m->buffer.data() + m->buffer.size();
  info->lBufOffset = static_cast<LONG>(m->bufOffset);
  info->lDiskOffset = static_cast<LONG>(m->bufOffset + m->end);
  info->hmmio = h;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO h, const MMIOINFO* info, UINT) {
  MmioFile* m = Of(h);
  if (!m || !info) return MMSYSERR_INVALPARAM;
  // Only the read position comes back; it must lie in the valid bytes.
  const char* base = m->buffer.data();
  if (info->pchNext < base || info->pchNext > base + m->end) return MMSYSERR_INVALPARAM;
  m->next = static_cast<long>(info->pchNext - base);
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO h, MMIOINFO* info, UINT) {
  MmioFile* m = Of(h);
  if (!m) return MMSYSERR_INVALPARAM;
  // Continues after the valid bytes, not after next, so anything still unread in the buffer is
  // passed over.
  bool ok = m->Fill(m->bufOffset + m->end);
  if (info) mmioGetInfo(h, info, 0);
  return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTREAD;
}
