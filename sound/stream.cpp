// Streaming a long sound pack member: one buffer of four seconds used as a
// ring, which the main thread refills two seconds at a time from the pack as
// the mixer's play cursor moves on. A refill reaches the ring in one Unlock,
// so the mixer never plays half a chunk.
#include <sys/types.h>

#include <cstring>
#include <vector>

#include "sound/pack_member.h"
#include "system/file_error.h"
#include "system/zuSystem.h"

namespace zuSound {

namespace {

constexpr const char* kLoadStream = "zuSound::LoadStream";
constexpr const char kCannotStream[] = "ストリーミング再生できません";
// Members shorter than this many whole seconds load whole.
constexpr DWORD kShortestStream = 5;

// The chunk last read from a pack.
std::vector<BYTE>& Chunk() {
  static std::vector<BYTE> chunk;
  return chunk;
}

// Reads bytes from where the open pack stands into Chunk(), and the offset
// after them into readPos.
void ReadOpenChunk(std::FILE* f, StreamState& s, DWORD bytes) {
  Chunk().resize(bytes);
  ReadSamples(f, Chunk().data(), bytes);
  s.readPos = static_cast<DWORD>(ftello(f));
}

// Reads bytes at offset `at` of the stream's pack into Chunk(), and the
// offset after them into readPos; false after a reported failure.
bool ReadChunk(const char* operation, StreamState& s, DWORD at, DWORD bytes) {
  std::FILE* f = OpenStream(s.packPath, "rb");
  if (!f) {
    zuSystem::ReportFileError(operation, "パックファイル名が指定されていません", s.packPath);
    return false;
  }
  if (fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0) {
    std::fclose(f);
    zuSystem::ReportFileError(operation, kCannotStream, s.packPath);
    return false;
  }
  ReadOpenChunk(f, s, bytes);
  std::fclose(f);
  return true;
}

// The ring as it stands with the first chunk just written at its start.
void RewindRing(StreamState& s) {
  s.chunkStart = 0;
  s.writePos = s.chunkSize;
  s.bytesRead = s.chunkSize;
  s.wrapMark = kNoWrapMark;
  s.lastPlay = 0;
  s.endCountdown = 0;
}

bool RefillDue(const StreamState& s, DWORD play) {
  if (s.wrapMark == kNoWrapMark) return play >= s.chunkStart || play < s.lastPlay;
  if (s.chunkStart < s.wrapMark) return s.chunkStart <= play && play < s.wrapMark;
  return play >= s.chunkStart;
}

// A full chunk while two or more are left, the last stretch in two nearly
// equal parts.
DWORD ChunkLength(const StreamState& s) {
  DWORD left = s.dataSize - s.bytesRead;
  if (s.chunkSize > left) return left;
  if (left - s.chunkSize < s.chunkSize) return left / 2;
  return s.chunkSize;
}

}  // namespace

int LoadStream(const char* name, int loopOffset) {
  if (!SoundEnabled || !SoundDevice) return -1;
  if (!TakeSlot(kLoadStream, name, "ファイル名が長すぎます")) return -1;
  SoundObject& entry = SoundObjectTable[CurrentSlot];
  StreamState& s = entry.stream;
  zuSystem::CopyText(s.packPath, sizeof s.packPath, SoundPackPath);
  PackMember m;
  std::FILE* f = OpenPackMember(kLoadStream, s.packPath, name, m);
  if (!f) return -1;
  const DWORD dataSize = m.member.dataSize;
  sound_pack::FormatFields format = sound_pack::FieldsOf(m.format.data(), m.format.size());
  // A format without a byte rate has no length in seconds: it loads whole.
  if (format.bytesPerSecond == 0 || dataSize / format.bytesPerSecond < kShortestStream) {
    std::fclose(f);
    return LoadPack(name, 1);
  }
  // Reading must go on inside the samples after their end.
  if (loopOffset < 0 || static_cast<DWORD>(loopOffset) >= dataSize) {
    std::fclose(f);
    return Refuse(kLoadStream, kCannotStream);
  }

  s.ringSize = 4 * format.bytesPerSecond;
  s.chunkSize = s.ringSize / 2;
  s.dataStart = static_cast<DWORD>(m.member.SampleOffset());
  s.loopStart = s.dataStart + static_cast<DWORD>(loopOffset);
  ReadOpenChunk(f, s, s.chunkSize);
  std::fclose(f);
  RewindRing(s);
  // Unsigned 8-bit samples are the only ones whose silence is not zero.
  s.silence = format.channels != 0 && format.blockAlign == format.channels ? 0x80 : 0;
  entry.copies = 1;
  entry.echoStep = -1;
  if (!Reloading) entry.nextCopy = 0;

  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                 DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = s.ringSize;
  desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(m.Format());
  SoundCopy& ring = entry.copy[0];
  if (SoundDevice->CreateSoundBuffer(&desc, &ring.buffer, nullptr) != DS_OK) {
    ring.buffer = nullptr;
    return Refuse(kLoadStream, "サウンドバッファが生成できません");
  }
  WriteBuffer(ring.buffer, 0, s.chunkSize, Chunk().data(), 0);
  SettleCopy(entry, ring);
  return FinishLoad(name, 1, dataSize);
}

int Streaming() {
  if (!SoundEnabled || !SoundDevice) return 0;
  for (int i = 0; i < kSoundObjectCount; ++i) {
    SoundObject& entry = SoundObjectTable[i];
    StreamState& s = entry.stream;
    IDirectSoundBuffer* ring = entry.copy[0].buffer;
    // A stream whose reload failed has no ring to fill.
    if (s.dataSize == 0 || !ring) continue;
    DWORD status = 0;
    ring->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING)) continue;
    DWORD play = 0;
    ring->GetCurrentPosition(&play, nullptr);
    if (!RefillDue(s, play)) continue;
    s.lastPlay = play;
    if (s.endCountdown > 0 && --s.endCountdown == 0) {
      Stop(i, -1);
      continue;
    }
    // The silence behind the last samples is a whole chunk, whatever is
    // left after the loop point, so that nothing older plays before the stop.
    DWORD n = s.endCountdown == 1 ? s.chunkSize : ChunkLength(s);
    if (!ReadChunk("zuSound::Streaming", s, s.readPos, n)) {
      // Said once: the stream stops rather than play what the ring holds
      // and fail again at every refill. A new play reads the pack afresh.
      Stop(i, -1);
      return 0;
    }
    s.bytesRead += n;
    if (s.bytesRead >= s.dataSize) {
      s.readPos = s.loopStart;
      s.bytesRead = s.loopStart - s.dataStart;
      // The read behind the last samples (for the silent chunk) does not
      // count as their end again.
      if (entry.loopPlay == 0 && s.endCountdown == 0) s.endCountdown = 2;
    }
    WriteBuffer(ring, s.writePos, n, s.endCountdown == 1 ? nullptr : Chunk().data(), s.silence);
    s.wrapMark = s.writePos < s.chunkStart ? play : kNoWrapMark;
    s.chunkStart = s.writePos;
    s.writePos += n;
    if (s.writePos >= s.ringSize) s.writePos -= s.ringSize;
  }
  return 1;
}

int ResetStream(int sound) {
  if (!SoundEnabled || !SoundDevice || sound < 0 || sound >= kSoundObjectCount) return 0;
  SoundObject& entry = SoundObjectTable[sound];
  StreamState& s = entry.stream;
  // Not a stream, or one without its ring: nothing to put back.
  if (!entry.loaded || s.dataSize == 0 || !entry.copy[0].buffer) return 0;
  if (!ReadChunk("zuSound::ResetStream", s, s.dataStart, s.chunkSize)) return 0;
  RewindRing(s);
  WriteBuffer(entry.copy[0].buffer, 0, s.chunkSize, Chunk().data(), 0);
  return 1;
}

void ReloadStream(int sound) {
  SoundObject& entry = SoundObjectTable[sound];
  zuSystem::CopyText(SoundPackPath, sizeof SoundPackPath, entry.stream.packPath);
  LoadStream(entry.name, static_cast<int>(entry.stream.loopStart - entry.stream.dataStart));
}

}  // namespace zuSound
