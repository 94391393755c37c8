// Sound packs: selecting a pack, loading and reloading its members, and
// building packs from folders of WAVE files.
#include <cstring>
#include <string>

#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "sound/pack_member.h"
#include "system/file_error.h"
#include "system/folder_files.h"
#include "system/zuSystem.h"

// Empty until SetPack fills it; ReloadStream also sets it, to the pack its stream came from.
char SoundPackPath[256] = {};

namespace zuSound {

namespace {

constexpr const char* kLoadPack = "zuSound::LoadPack";
constexpr const char kCannotRead[] = "WAVEファイルを読み込めません";

}  // namespace

std::FILE* OpenPackMember(const char* operation, const char* path, const char* name, PackMember& out) {
  std::FILE* f = path[0] ? OpenStream(path, "rb") : nullptr;
  if (!f) {
    zuSystem::ReportFileError(operation, "パックファイル名が指定されていません", path);
    return nullptr;
  }
  // FindMember compares byte for byte and pack names are in upper case, so the caller's spelling
  // is raised first.
  std::string key = name;
  CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
  if (sound_pack::FindMember(f, key, out.member) == sound_pack::Found::Member) {
    std::vector<std::uint8_t> raw(out.member.formatSize);
    // A member without a format block skips the read and leaves out.format empty; a short read
    // falls through to the close and report below. On success the caller owns the stream and must
    // close it.
    if (raw.empty() || std::fread(raw.data(), 1, raw.size(), f) == raw.size()) {
      out.format = sound_pack::FormatBlock(raw.data(), out.member.formatSize);
      return f;
    }
  }
  std::fclose(f);
  zuSystem::ReportFileError(operation, kCannotRead, path, key.c_str());
  return nullptr;
}

bool ReadSamples(std::FILE* f, BYTE* to, DWORD bytes) {
  // The data() of an empty vector may be null, which must not reach fread or memset.
  if (bytes == 0) return true;
  std::size_t got = std::fread(to, 1, bytes, f);
  std::memset(to + got, 0, bytes - got);
  return got == bytes;
}

// Only the path is kept: a pack that cannot be opened is reported by the next load.
void SetPack(const char* name) {
  zuSystem::CopyText(SoundPackPath, sizeof SoundPackPath, zuSystem::BesideExe(name).c_str());
}

int LoadPack(const char* name, int count) {
  if (!SoundEnabled || !SoundDevice) return -1;
  if (count > kSoundCopyCount || count < -kSoundCopyCount)
    return Refuse(kLoadPack, "ミックス数が多過ぎます");
  // LoadStream comes here for short members after a TakeSlot of its own; this second call finds
  // the same entry, as nothing has marked it loaded.
  if (!TakeSlot(kLoadPack, name, "ファイル名が長すぎます")) return -1;
  PackMember m;
  std::FILE* f = OpenPackMember(kLoadPack, SoundPackPath, name, m);
  if (!f) return -1;
  std::vector<BYTE> samples(m.member.dataSize);
  bool whole = ReadSamples(f, samples.data(), m.member.dataSize);
  std::fclose(f);
  // The file was cut since the member was found.
  if (!whole) {
    zuSystem::ReportFileError(kLoadPack, kCannotRead, SoundPackPath, m.member.name.c_str());
    return -1;
  }
  if (!MakeCopies(kLoadPack, count, m.Format(), samples.data(), m.member.dataSize)) return -1;
  return FinishLoad(name, 1, 0);
}

// Needs Reloading set and CurrentSlot equal to sound: TakeSlot then keeps the slot, and SettleCopy
// restores volume, frequency and pan.
void ReloadPackSound(int sound) {
  SoundObject& entry = SoundObjectTable[sound];
  LoadPack(entry.name, entry.copies);
}

int Convert(const char* pack, const char* folder, int fresh) {
  // With fresh at 0 the members go behind those already in the pack.
  if (fresh != 0) DeleteFileA(zuSystem::BesideExe(pack).c_str());
  zuSystem::ForEachFileBesideExe(folder, "*.WAV", [&](const char* path) {
    if (ConvertProgress) ConvertProgress(path);
    AppendPack(pack, path);
  });
  return 1;
}

void AppendPack(const char* pack, const char* path) {
  std::size_t cut = plat::LastBackslash(path);
  // A path without a backslash is itself the name; otherwise WAVES\BELL.WAV gives BELL.WAV.
  const char* name = cut == std::string_view::npos ? path : path + cut + 1;
  // No reader gets past a member without a name or with a longer one than it
  // holds: every member after it would be lost.
  std::size_t length = std::strlen(name);
  if (length == 0 || length > sound_pack::kLongestStoredName) return;
  WAVEFORMATEX* format = nullptr;
  BYTE* samples = nullptr;
  DWORD formatLength = 0, sampleLength = 0;
  ReadWave(zuSystem::BesideExe(path).c_str(), &format, &formatLength, &samples, &sampleLength);
  zuSystem::AppendToPack(pack, [&](std::FILE* f) {
    return sound_pack::WriteMember(f, name, reinterpret_cast<const std::uint8_t*>(format), formatLength,
                                   samples, sampleLength);
  });
  // Freed only after AppendToPack, whose callback reads both blocks.
  if (format) GlobalFree(format);
  if (samples) GlobalFree(samples);
}

}  // namespace zuSound
