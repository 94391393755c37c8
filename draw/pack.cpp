// Graphics packs: selecting a pack, loading and reloading its members, and
// building packs from folders of BMP files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/graphics_pack_format.h"
#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "system/file_error.h"
#include "system/folder_files.h"
#include "system/zuSystem.h"

// Empty until SetPackFile fills it. OpenMember opens whatever it holds at each load, so a change
// applies from the next load on.
char PackFilePath[256] = {};
void (*ConvertProgress)(const char* memberPath) = nullptr;
int ConvertWriteError = 0;

namespace {

const char kNoPack[] = "パックファイル名が指定されていません";
const char kCannotLoad[] = "BMPファイルを読み込めません";
const char kCannotUnpack[] = "サーフェース間で展開できません";
constexpr int kBltAttempts = 10;

int LoadKey() { return CornerColorKeyMode ? -1 : static_cast<int>(DefaultColorKey); }

// Opens the selected pack at the first pixel of the member called name (upper
// case); null after a reported failure. A member whose pixels run past the end
// of the file is not loaded at all, so a reload keeps the slot's old picture.
std::FILE* OpenMember(const char* operation, const char* name, char (&key)[32],
                      graphics_pack::Member& member) {
  std::FILE* f = OpenStream(PackFilePath, "rb");
  if (!f) {
    zuSystem::ReportFileError(operation, kNoPack, PackFilePath);
    return nullptr;
  }
  // A name of 30 characters and its zero byte take 31 of key's 32 bytes. A longer one is neither
  // copied nor looked up, and falls through to the failure report.
  std::size_t length = std::strlen(name);
  if (length <= graphics_pack::kLongestLoadableName) {
    std::memcpy(key, name, length + 1);
    // FindMember compares byte for byte, so the key needs the upper case of the stored names.
    CharUpperBuffA(key, static_cast<DWORD>(length));
    // A member without pixels cannot hold a picture.
    if (graphics_pack::FindMember(f, key, member) == graphics_pack::Found::Member &&
        member.width > 0 && member.height > 0)
      return f;
  }
  std::fclose(f);
  // key is filled only when the name fitted; otherwise the report has to use the caller's text.
  const char* sought = length <= graphics_pack::kLongestLoadableName ? key : name;
  zuSystem::ReportFileError(operation, kCannotLoad, PackFilePath, sought);
  return nullptr;
}

// Decodes the member's pixels into a temporary object, closes the file and
// copies the picture into obj. False when it could not (obj is left to the
// caller, temp is released).
bool Unpack(const char* operation, std::FILE* f, const graphics_pack::Member& member, int obj) {
  int w = member.width, h = member.height;
  int temp = zuDraw::CreateObject(w, h, 2);
  if (temp == 0) {
    std::fclose(f);
    return false;
  }
  IDirectDrawSurface* tempSurface = DrawObjectTable[temp].surface;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  bool locked = tempSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == DD_OK;
  int bytes = locked ? static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8 : 0;
  // DecodeRow takes any size other than 2 as a count of bytes to write for each pixel, so only 2,
  // 3 and 4 may reach it.
  if (locked && (bytes < 2 || bytes > 4)) {
    tempSurface->Unlock(nullptr);
    locked = false;
  }
  if (!locked) {
    std::fclose(f);
    zuDraw::ReleaseObject(temp);
    return false;
  }
  graphics_pack::PixelTarget target =
      bytes == 2 ? graphics_pack::PixelTarget{2, PixelFormat.redShift5, PixelFormat.greenShift5,
                                              PixelFormat.blueShift5}
                 : graphics_pack::PixelTarget{bytes, PixelFormat.redShift, PixelFormat.greenShift,
                                              PixelFormat.blueShift};
  std::vector<std::uint8_t> words(static_cast<std::size_t>(w) * 2);
  auto* row = static_cast<std::uint8_t*>(desc.lpSurface);
  // Rows advance by lPitch, which can be larger than the pixels of a row.
  for (int y = 0; y < h; ++y, row += desc.lPitch) {
    std::size_t got = std::fread(words.data(), 1, words.size(), f);
    // After a short read the rest of the row becomes zero words, which decode to black, instead of
    // keeping the previous row's words.
    std::memset(words.data() + got, 0, words.size() - got);
    graphics_pack::DecodeRow(words.data(), static_cast<std::size_t>(w), row, target);
  }
  tempSurface->Unlock(nullptr);
  std::fclose(f);

  RECT destination{0, 0, DrawObjectTable[obj].width, DrawObjectTable[obj].height};
  RECT source{0, 0, w, h};
  bool copied = false;
  // A lost surface is restored and the copy tried again, at most ten times in all. Both surfaces
  // are read from the table on each pass, so a pointer changed during RestoreAll would be picked
  // up.
  for (int attempt = 0; attempt < kBltAttempts && !copied; ++attempt) {
    HRESULT hr = DrawObjectTable[obj].surface->Blt(&destination, DrawObjectTable[temp].surface,
                                                   &source, DDBLT_WAIT, nullptr);
    copied = hr == DD_OK;
    if (hr == DDERR_SURFACELOST) zuDraw::RestoreAll();
  }
  zuDraw::ReleaseObject(temp);
  if (!copied) zuSystem::ReportError(operation, kCannotUnpack);
  return copied;
}

// Runs only after Unpack has copied the picture. The placement given to LoadPack or SwapPack
// reaches only CreateObject: the entry is set to 2 here whatever was asked for.
void FinishPackObject(int obj, const char* key, const graphics_pack::Member& member) {
  DrawObject& entry = DrawObjectTable[obj];
  entry.colorKey = LoadKey();
  zuDraw::ApplyColorKey(entry.surface, entry.colorKey);
  zuSystem::CopyText(entry.name, sizeof entry.name, key);
  entry.packed = 1;
  entry.placement = 2;
  entry.width = member.width;
  entry.height = member.height;
}

}  // namespace

namespace zuDraw {

// Joins folder and name with no separator between them and does not open the file, so a missing
// pack first shows up in OpenMember.
void SetPackFile(const char* name) {
  char joined[512];
  std::snprintf(joined, sizeof joined, "%s%s", zuSystem::GetExeFolder(0), name);
  zuSystem::CopyText(PackFilePath, sizeof PackFilePath, joined);
}

// The stream passes from OpenMember, which leaves it at the first pixel word, to Unpack, which
// closes it on every path. A failure before Unpack is called has to close it here.
int LoadPack(const char* name, int placement) {
  const char operation[] = "zuDraw::LoadPack";
  char key[32];
  graphics_pack::Member member;
  std::FILE* f = OpenMember(operation, name, key, member);
  if (!f) return 0;
  int obj = CreateObject(member.width, member.height, placement);
  if (obj == 0) {
    std::fclose(f);
    return 0;
  }
  if (!Unpack(operation, f, member, obj)) {
    ReleaseObject(obj);
    return 0;
  }
  FinishPackObject(obj, key, member);
  return obj;
}

int SwapPack(const char* name, int index, int placement) {
  const char operation[] = "zuDraw::SwapPack";
  if (index < kFirstUserObject || index >= kDrawObjectCount) return 0;
  char key[32];
  graphics_pack::Member member;
  // The member is found before the old object is released, so a missing one leaves the slot as it
  // was. A failure after the release returns 0 with the old picture gone.
  std::FILE* f = OpenMember(operation, name, key, member);
  if (!f) return 0;
  ReleaseObject(index);
  // Made as CreateObject makes it, then moved into the slot it replaces.
  int made = CreateObject(member.width, member.height, placement);
  if (made == 0) {
    std::fclose(f);
    return 0;
  }
  if (made != index) {
    // The whole entry moves, surface pointer included. The slot it came from must then give up
    // that pointer, or two entries would hold one surface and both could release it.
    DrawObjectTable[index] = DrawObjectTable[made];
    DrawObjectTable[made].surface = nullptr;
    DrawObjectTable[made].name[0] = 0;
  }
  if (!Unpack(operation, f, member, index)) {
    ReleaseObject(index);
    return 0;
  }
  FinishPackObject(index, key, member);
  return index;
}

int Convert(const char* packName, const char* folder, int deleteFirst) {
  if (zuSystem::GetDisplayDepth() <= 16)
    return zuSystem::ReportError("zuDraw::Convert", "画面をフルカラーにして下さい");
  // Without the deletion, new members join the old ones, and FindMember stops at the first of a
  // name, so an older picture of the same name would still be the one loaded.
  if (deleteFirst != 0) DeleteFileA(zuSystem::BesideExe(packName).c_str());
  zuSystem::ForEachFileBesideExe(folder, "*.BMP", [&](const char* memberPath) {
    if (ConvertProgress) ConvertProgress(memberPath);
    AppendPackMember(packName, memberPath);
  });
  return 1;
}

void AppendPackMember(const char* packName, const char* memberPath) {
  int index = LoadObject(memberPath, 1);
  if (index == 0) return;
  // BMP\TITLE.BMP gives TITLE.BMP. In CP932 the second byte of a character can have the value of a
  // backslash, so a plain byte search could cut inside a name.
  std::size_t cut = plat::LastBackslash(memberPath);
  const char* name = cut == std::string_view::npos ? memberPath : memberPath + cut + 1;
  const DrawObject& entry = DrawObjectTable[index];
  HDC dc;
  // Without its pixels the member would be a white picture, and without a
  // name it would end every reader's walk: write nothing.
  if (name[0] == 0 || entry.surface->GetDC(&dc) != DD_OK) {
    ReleaseObject(index);
    return;
  }
  zuSystem::AppendToPack(packName, [&](std::FILE* f) {
    if (!graphics_pack::WriteHeader(f, entry.width, entry.height, name)) return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(entry.width) * 2);
    for (int y = 0; y < entry.height; ++y) {
      for (int x = 0; x < entry.width; ++x) {
        // GetPixel returns red in the low byte, which is the order WordOf takes.
        std::uint16_t word = graphics_pack::WordOf(::GetPixel(dc, x, y));
        // Low byte first, as DecodeRow reads it: 0x7C1F is stored as 1F 7C.
        row[2 * x] = static_cast<std::uint8_t>(word);
        row[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
      }
      if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) return false;
    }
    return true;
  });
  // The callback above reads its pixels through this DC, so it is given back only after the
  // append, and before the object that owns the surface goes.
  entry.surface->ReleaseDC(dc);
  ReleaseObject(index);
}

}  // namespace zuDraw
