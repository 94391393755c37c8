/*
 * Lists the members of a sound pack with a short text on format and length, writes one member out
 * as a WAVE file, and reports members of a built pack that came out empty. Walk and Faults give
 * SurveyPack a callback, while Extract seeks to an offset such as Walk reports and reads that one
 * member. The rest of the tool reaches them through the tables that SoundKind and SoundBuilder
 * return. Nothing is kept between calls except the pack's own file position, which SizeText moves
 * in the middle of a walk.
 */
#include "tools/zupack/sound.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sound/sound_pack_format.h"
#include "sound/zuSound.h"
#include "tools/zupack/files.h"
#include "tools/zupack/terminal.h"

namespace zupack {

namespace {

const char* DamageText(sound_pack::Damage damage) {
  switch (damage) {
    case sound_pack::Damage::ShortHeader: return "the file ends inside a member's sample size";
    case sound_pack::Damage::BrokenName: return "a member's name has no zero byte within 128 bytes";
    case sound_pack::Damage::Nameless: return "a member has no name, which no conversion writes";
    case sound_pack::Damage::ShortFormatSize: return "the file ends inside a member's format size";
    case sound_pack::Damage::ShortData: return "a member's format or samples run past the end of the file";
    case sound_pack::Damage::None: break;
  }
  return "";
}

// Both sizes must be zero: a member with samples but no format block is not empty, and Walk counts
// it as odd.
bool Empty(const sound_pack::Member& m) { return m.dataSize == 0 && m.formatSize == 0; }

// The format block's first 16 bytes; zero fields where it is shorter.
sound_pack::FormatFields Fields(std::FILE* pack, const sound_pack::Member& m) {
  std::uint8_t head[16] = {};
  std::size_t size = m.formatSize < sizeof head ? m.formatSize : sizeof head;
  if (fseeko(pack, static_cast<off_t>(m.formatOffset), SEEK_SET) != 0 || std::fread(head, 1, size, pack) != size)
    size = 0;
  return sound_pack::FieldsOf(head, size);
}

std::string SizeText(std::FILE* pack, const sound_pack::Member& m) {
  if (Empty(m)) return "empty";
  sound_pack::FormatFields f = Fields(pack, m);
  char text[96];
  const char* tag = f.tag == 1 ? "PCM" : f.tag == 3 ? "float" : f.tag == 0xFFFE ? "extensible" : nullptr;
  std::string format = tag ? tag : "tag " + std::to_string(f.tag);
  // The length is left out when the byte rate is zero, which would otherwise be the divisor; 88200
  // bytes at 44100 a second show as 2.00 s.
  if (f.bytesPerSecond)
    std::snprintf(text, sizeof text, " %u Hz %u ch %u bit %.2f s", f.rate, f.channels, f.bits,
                  static_cast<double>(m.dataSize) / f.bytesPerSecond);
  else
    std::snprintf(text, sizeof text, " %u Hz %u ch %u bit", f.rate, f.channels, f.bits);
  return format + text;
}

PackWalk Walk(std::FILE* pack, const MemberVisit& visit) {
  PackWalk out;
  sound_pack::Survey s = sound_pack::SurveyPack(pack, [&](const sound_pack::Member& m) {
    ListedMember listed{m.name, SizeText(pack, m), m.offset, m.formatSize < sound_pack::kFormatHead && !Empty(m)};
    // Counted before visit runs, so the member on which the visitor stops the walk is included.
    out.odd += listed.odd;
    return visit(listed);
  });
  out.members = s.members;
  out.damage = DamageText(s.damage);
  out.damageOffset = s.damageOffset;
  return out;
}

std::string Le(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A RIFF WAVE file of the member's format block and samples: plain PCM with
// the 16-byte "fmt " chunk, any other format with its whole block.
bool Extract(std::FILE* pack, std::uint64_t offset, std::FILE* out, std::string& error) {
  sound_pack::Member m;
  if (fseeko(pack, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      sound_pack::ReadHeader(pack, m) != sound_pack::Header::Read) {
    error = "cannot read the member";
    return false;
  }
  if (Empty(m)) {
    error = "the member is empty: its WAVE file could not be read";
    return false;
  }
  // The whole block is read even when only 16 bytes of it are kept, because the samples are then
  // read from where this read ends.
  std::string block(m.formatSize, '\0');
  if (std::fread(block.data(), 1, block.size(), pack) != block.size()) {
    error = "cannot read the member's format";
    return false;
  }
  sound_pack::FormatFields f = sound_pack::FieldsOf(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
  if (f.tag == 1 && block.size() >= 16) block.resize(16);
  // Counts what follows the size field: "WAVE", two 8-byte chunk heads, both bodies and their pad
  // bytes. A 16-byte format with 1001 sample bytes gives 4 + 8 + 16 + 0 + 8 + 1001 + 1 = 1038. The
  // sum is 64-bit so that it can pass the 32-bit limit and be refused.
  std::uint64_t riffSize = 4 + 8 + block.size() + (block.size() & 1) + 8 + std::uint64_t{m.dataSize} + (m.dataSize & 1);
  if (riffSize > 0xFFFFFFFFu) {
    error = "the sound is too large for a WAVE file";
    return false;
  }
  // Each chunk's size field holds the length without the pad byte.
  std::string head = "RIFF" + Le(static_cast<std::uint32_t>(riffSize)) + "WAVEfmt " +
                     Le(static_cast<std::uint32_t>(block.size())) + block + std::string(block.size() & 1, '\0') +
                     "data" + Le(m.dataSize);
  // The first write to out: a failure above leaves it untouched, one below leaves a partial file.
  if (!WriteAll(out, head, error)) return false;
  std::vector<char> chunk(1 << 16);
  for (std::uint32_t done = 0; done < m.dataSize;) {
    std::size_t n = std::min<std::size_t>(chunk.size(), m.dataSize - done);
    if (std::fread(chunk.data(), 1, n, pack) != n) {
      error = "cannot read the member's samples";
      return false;
    }
    if (!WriteAll(out, std::string_view(chunk.data(), n), error)) return false;
    done += static_cast<std::uint32_t>(n);
  }
  return (m.dataSize & 1) == 0 || WriteAll(out, std::string_view("", 1), error);
}

// The framework writes an empty member for a file its WAVE reader refuses.
std::vector<std::string> Faults(std::FILE* built, std::uint64_t from) {
  std::vector<std::string> out;
  std::uint64_t index = 0;
  sound_pack::SurveyPack(built, [&](const sound_pack::Member& m) {
    // The index advances for every member, also those before `from`, since it is the left side of
    // the test.
    if (index++ >= from && Empty(m)) out.push_back(Shown(m.name) + ": not a WAVE file the framework reads");
    return true;
  });
  return out;
}

}  // namespace

PackKind SoundKind() { return {"sound", Walk, Extract}; }

PackBuilder SoundBuilder() { return {SoundKind(), ".WAV", "sounds", zuSound::Convert, Faults}; }

}  // namespace zupack
