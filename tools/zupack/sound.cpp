/*
 * Connects sound packs to the tool's common kind and builder tables. Survey walks a pack once and
 * turns each member into a listed line, and Extract later returns to a member by its listed offset
 * and reads its header again, so nothing but the offset has to be carried between them. Both move
 * the position of the shared file, so each seeks before it reads a member. Building is left to the
 * framework's converter, with Faults looking through the result for sounds it refused.
 */
#include "tools/zupack/sound.h"

#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "sound/sound_pack_format.h"
#include "sound/zuSound.h"
#include "tools/zupack/terminal.h"

namespace zupack {

namespace {

// None gives an empty text, which callers of the survey take as a walk that reached the end of the
// file.
const char* DamageText(sound_pack::Damage damage) {
  switch (damage) {
    case sound_pack::Damage::ShortHeader: return "the file ends inside a member's sample size";
    case sound_pack::Damage::BrokenName: return "a member's name has no zero byte within 128 bytes";
    case sound_pack::Damage::ShortFormatSize: return "the file ends inside a member's format size";
    case sound_pack::Damage::ShortData: return "a member's format or samples run past the end of the file";
    case sound_pack::Damage::None: break;
  }
  return "";
}

// Both sizes must be zero. A member with a format but no samples is not empty and is extracted
// with a data chunk of length 0.
bool Empty(const sound_pack::Member& m) { return m.dataSize == 0 && m.formatSize == 0; }

// The format block's first 16 bytes; zero fields where it is shorter.
sound_pack::FormatFields Fields(std::FILE* pack, const sound_pack::Member& m) {
  std::uint8_t head[16] = {};
  std::size_t size = m.formatSize < sizeof head ? m.formatSize : sizeof head;
  // A failed seek or read counts as no bytes at all, so a listing goes on instead of stopping.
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
  // The test guards the division. For example, 88200 bytes at 44100 bytes per second show as 2.00
  // s.
  if (f.bytesPerSecond)
    std::snprintf(text, sizeof text, " %u Hz %u ch %u bit %.2f s", f.rate, f.channels, f.bits,
                  static_cast<double>(m.dataSize) / f.bytesPerSecond);
  else
    std::snprintf(text, sizeof text, " %u Hz %u ch %u bit", f.rate, f.channels, f.bits);
  return format + text;
}

PackSurvey Survey(std::FILE* pack) {
  // The walk is finished before SizeText starts seeking in the same file, so the two do not
  // disturb each other.
  sound_pack::Survey s = sound_pack::SurveyPack(pack);
  PackSurvey out;
  for (const sound_pack::Member& m : s.members) {
    out.members.push_back({m.name, SizeText(pack, m), m.offset});
    // Empty members are not odd, because the framework itself writes them. A missing name or a cut
    // format block counts against this kind in KindOf.
    if (m.name.empty() || (m.formatSize < sound_pack::kFormatHead && !Empty(m))) ++out.odd;
  }
  out.damage = DamageText(s.damage);
  out.damageOffset = s.damageOffset;
  return out;
}

// Lowest byte first, as RIFF wants it: 0x0102 becomes 02 01 00 00.
std::string Le(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A RIFF WAVE file of the member's format block and samples: plain PCM with
// the 16-byte "fmt " chunk, any other format with its whole block.
bool Extract(std::FILE* pack, const ListedMember& listed, const std::string& outPath, std::string& error) {
  sound_pack::Member m;
  // ReadHeader leaves the file at the format block, with the samples right behind it, so the reads
  // below need no further seek.
  if (fseeko(pack, static_cast<off_t>(listed.offset), SEEK_SET) != 0 ||
      sound_pack::ReadHeader(pack, m) != sound_pack::Header::Read) {
    error = "cannot read the member";
    return false;
  }
  if (Empty(m)) {
    error = "the member is empty: its WAVE file could not be read";
    return false;
  }
  std::string block(m.formatSize, '\0');
  if (std::fread(block.data(), 1, block.size(), pack) != block.size()) {
    error = "cannot read the member's format";
    return false;
  }
  sound_pack::FormatFields f = sound_pack::FieldsOf(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
  // The whole block has been read by now, so shortening it, say from 18 bytes to 16, does not
  // shift where the samples start.
  if (f.tag == 1 && block.size() >= 16) block.resize(16);
  // Counts "WAVE", two chunk headers, both contents and their padding to even length. A 16-byte
  // format and 1001 sample bytes give 4 + 8 + 16 + 8 + 1001 + 1 = 1038. The sum is 64-bit so that
  // the limit check sees the true size.
  std::uint64_t riffSize = 4 + 8 + block.size() + (block.size() & 1) + 8 + std::uint64_t{m.dataSize} + (m.dataSize & 1);
  if (riffSize > 0xFFFFFFFFu) {
    error = "the sound is too large for a WAVE file";
    return false;
  }
  // Opened only after the checks above, so a refused member leaves an existing file at this path
  // untouched.
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  std::string head = "RIFF" + Le(static_cast<std::uint32_t>(riffSize)) + "WAVEfmt " +
                     Le(static_cast<std::uint32_t>(block.size())) + block + std::string(block.size() & 1, '\0') +
                     "data" + Le(m.dataSize);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  std::vector<char> chunk(1 << 16);
  // A failed write also ends the loop and is reported by the check after closing.
  for (std::uint32_t done = 0; done < m.dataSize && out;) {
    std::size_t n = std::min<std::size_t>(chunk.size(), m.dataSize - done);
    if (std::fread(chunk.data(), 1, n, pack) != n) {
      error = "cannot read the member's samples";
      return false;
    }
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    done += static_cast<std::uint32_t>(n);
  }
  if (m.dataSize & 1) out.put('\0');
  // Closing flushes the last bytes, so a full disk may show only here; the stream must be tested
  // afterwards.
  out.close();
  if (!out) {
    error = "cannot write " + outPath;
    return false;
  }
  return true;
}

// The framework writes an empty member for a file its WAVE reader refuses.
std::vector<std::string> Faults(std::FILE* built, std::size_t from) {
  std::vector<std::string> out;
  sound_pack::Survey s = sound_pack::SurveyPack(built);
  // Members before the given index are passed over, so only those from there on can be reported.
  for (std::size_t i = from; i < s.members.size(); ++i)
    if (Empty(s.members[i])) out.push_back(FromSystem(s.members[i].name) + ": not a WAVE file the framework reads");
  return out;
}

}  // namespace

PackKind SoundKind() { return {"sound", Survey, Extract}; }

PackBuilder SoundBuilder() { return {SoundKind(), ".WAV", "sounds", zuSound::Convert, Faults}; }

}  // namespace zupack
