/*
 * Walks, checks and writes sound packs. ReadHeader takes in one member's header and notes its
 * offsets; FindMember and SurveyPack start at byte 0 and jump from header to header by
 * Member::End. A member can be reached only through those before it, so both walks stop at the
 * first broken one. FormatBlock and FieldsOf interpret bytes already read, and WriteMember puts
 * out the fields in the order ReadHeader expects.
 */
#include "sound/sound_pack_format.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/stream_offsets.h"

namespace sound_pack {

namespace {

// Lowest byte first, whatever the machine's own order. The top byte is widened before its shift,
// since 0x80 << 24 does not fit an int.
bool ReadDword(std::FILE* f, std::uint32_t& out) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  out = static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// Goes from the highest byte down: the bytes 44 AC give 0xAC44, which is 44100.
unsigned Le(const std::uint8_t* p, int bytes) {
  unsigned v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutDword(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Only Header::Read fills every field; after another result, formatSize and formatOffset still
// belong to the member read before.
Header ReadHeader(std::FILE* f, Member& out) {
  out.offset = plat::StreamPosition(f);
  if (!ReadDword(f, out.dataSize)) return Header::End;
  if (!plat::ReadStoredName(f, out.name, kLongestStoredName)) return Header::BrokenName;
  if (out.name.empty()) return Header::Nameless;
  if (!ReadDword(f, out.formatSize)) return Header::ShortFormatSize;
  out.formatOffset = plat::StreamPosition(f);
  return Header::Read;
}

Found FindMember(std::FILE* f, std::string_view key, Member& out) {
  std::uint64_t size = plat::StreamSize(f);
  if (fseeko(f, 0, SEEK_SET) != 0) return Found::NotFound;
  while (ReadHeader(f, out) == Header::Read) {
    // Compared with the size because a seek past the end succeeds. For a member at offset 0 with
    // dataSize 1000, name BELL.WAV and formatSize 18, the format block is at 4 + 9 + 4 = 17 and
    // End() is 17 + 18 + 1000 = 1035.
    bool complete = out.End() <= size;
    if (out.name == key) return complete ? Found::Member : Found::Truncated;
    if (!complete || fseeko(f, static_cast<off_t>(out.End()), SEEK_SET) != 0) break;
  }
  return Found::NotFound;
}

Survey SurveyPack(std::FILE* f, const std::function<bool(const Member&)>& visit) {
  Survey survey;
  const std::uint64_t size = plat::StreamSize(f);
  if (fseeko(f, 0, SEEK_SET) != 0) return survey;
  Member m;
  for (;;) {
    Header h = ReadHeader(f, m);
    if (h == Header::End) {
      // Nothing left is the regular end; one to three bytes left over are a cut dataSize.
      if (m.offset < size) survey.damage = Damage::ShortHeader;
    } else if (h == Header::BrokenName) {
      survey.damage = Damage::BrokenName;
    } else if (h == Header::Nameless) {
      survey.damage = Damage::Nameless;
    } else if (h == Header::ShortFormatSize) {
      survey.damage = Damage::ShortFormatSize;
    } else if (m.End() > size) {
      survey.damage = Damage::ShortData;
    } else {
      ++survey.members;
      if (!visit(m)) break;
      if (fseeko(f, static_cast<off_t>(m.End()), SEEK_SET) != 0) survey.damage = Damage::ShortData;
      else continue;
    }
    if (survey.damage != Damage::None) survey.damageOffset = m.offset;
    break;
  }
  return survey;
}

std::vector<std::uint8_t> FormatBlock(const std::uint8_t* bytes, std::uint32_t formatSize) {
  if (formatSize < kFormatHead) return {};
  // The size check above puts bytes 16 and 17 in range. A formatSize of 18 with a count of 32
  // gives 50 bytes, the last 32 of them zero.
  std::size_t extra = Le(bytes + 16, 2);
  std::vector<std::uint8_t> block(std::max<std::size_t>(formatSize, kFormatHead + extra), 0);
  std::memcpy(block.data(), bytes, formatSize);
  return block;
}

FormatFields FieldsOf(const std::uint8_t* block, std::size_t size) {
  std::uint8_t head[16] = {};
  // LoadStream may pass an empty vector's null pointer with size 0, which memcpy must not get.
  if (size) std::memcpy(head, block, std::min<std::size_t>(size, sizeof head));
  FormatFields out;
  out.tag = static_cast<std::uint16_t>(Le(head, 2));
  out.channels = static_cast<std::uint16_t>(Le(head + 2, 2));
  out.rate = Le(head + 4, 4);
  out.bytesPerSecond = Le(head + 8, 4);
  out.blockAlign = static_cast<std::uint16_t>(Le(head + 12, 2));
  out.bits = static_cast<std::uint16_t>(Le(head + 14, 2));
  return out;
}

bool WriteMember(std::FILE* f, std::string_view name, const std::uint8_t* format, std::uint32_t formatSize,
                 const std::uint8_t* samples, std::uint32_t dataSize) {
  unsigned char size[4];
  PutDword(size, dataSize);
  // The chain stops at the first failed write; what was written before it is not taken back.
  bool ok = std::fwrite(size, 1, 4, f) == 4 && std::fwrite(name.data(), 1, name.size(), f) == name.size() &&
            std::fputc(0, f) == 0;
  PutDword(size, formatSize);
  // A member of a file that could not be read has no blocks at all.
  return ok && std::fwrite(size, 1, 4, f) == 4 &&
         (formatSize == 0 || std::fwrite(format, 1, formatSize, f) == formatSize) &&
         (dataSize == 0 || std::fwrite(samples, 1, dataSize, f) == dataSize);
}

}  // namespace sound_pack
