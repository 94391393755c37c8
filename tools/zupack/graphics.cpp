/*
 * Describes graphics packs to the rest of the tool, as a PackKind for reading and a PackBuilder
 * for making them. Walk turns what SurveyPack finds into the general member list and damage text,
 * and passes the visitor's answer back. Extract takes an offset from such a walk and writes that
 * member as a BMP, one row at a time. It seeks for itself, so it does not matter where an earlier
 * walk left the pack.
 */
#include "tools/zupack/graphics.h"

#include <sys/types.h>

#include <cstdio>
#include <vector>

#include "draw/graphics_pack_format.h"
#include "draw/zuDraw.h"
#include "tools/zupack/files.h"

namespace zupack {

namespace {

// The empty text for None is what callers test to learn that a pack is whole.
const char* DamageText(graphics_pack::Damage damage) {
  switch (damage) {
    case graphics_pack::Damage::ShortHeader: return "the file ends inside a member's width and height";
    case graphics_pack::Damage::BrokenName: return "a member's name has no zero byte within 128 bytes";
    case graphics_pack::Damage::Nameless: return "a member has no name, which no conversion writes";
    case graphics_pack::Damage::ShortPixels: return "a member's pixels run past the end of the file";
    case graphics_pack::Damage::None: break;
  }
  return "";
}

PackWalk Walk(std::FILE* pack, const MemberVisit& visit) {
  PackWalk out;
  graphics_pack::Survey s = graphics_pack::SurveyPack(pack, [&](const graphics_pack::Member& m) {
    ListedMember listed{m.name, std::to_string(m.width) + " × " + std::to_string(m.height), m.offset,
                        m.width == 0 || m.height == 0};
    // Members with no width or no height are counted as odd; KindOf weighs that count when it
    // decides between kinds.
    out.odd += listed.odd;
    return visit(listed);
  });
  out.members = s.members;
  out.damage = DamageText(s.damage);
  out.damageOffset = s.damageOffset;
  return out;
}

// Lowest byte first, as BMP stores its numbers: 54 becomes the bytes 54, 0, 0, 0.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A 24-bit BMP, bottom row first, each 5-bit channel widened to 8 bits (so
// converting it again gives back the same words).
bool Extract(std::FILE* pack, std::uint64_t offset, std::FILE* out, std::string& error) {
  graphics_pack::Member m;
  if (fseeko(pack, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      graphics_pack::ReadHeader(pack, m) != graphics_pack::Header::Read) {
    error = "cannot read the member";
    return false;
  }
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, padded to 16. With 3
  // rows the file has 54 + 48 = 102 bytes. The sums are in 64 bits, so the limit below sees the
  // true size.
  std::uint64_t rowBytes = (std::uint64_t{m.width} * 3 + 3) & ~std::uint64_t{3};
  std::uint64_t fileSize = 54 + rowBytes * m.height;
  if (fileSize > 0xFFFFFFFFu) {
    error = "the picture is too large for a BMP file";
    return false;
  }
  std::string header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  Put32(header, 2, static_cast<std::uint32_t>(fileSize));
  Put32(header, 10, 54);
  Put32(header, 14, 40);
  Put32(header, 18, m.width);
  Put32(header, 22, m.height);
  header[26] = 1;
  header[28] = 24;
  Put32(header, 34, static_cast<std::uint32_t>(rowBytes * m.height));
  if (!WriteAll(out, header, error)) return false;
  std::vector<std::uint8_t> words(std::size_t{m.width} * 2);
  // Made once and zero-filled. The loop overwrites only the pixel bytes, so the padding stays zero
  // in every row.
  std::string row(rowBytes, '\0');
  for (int y = m.height - 1; y >= 0; --y) {
    // The pack holds the top row first at 2 bytes a pixel, so each pass seeks backwards: at width
    // 5, row 2 starts 20 bytes into the pixels.
    off_t at = static_cast<off_t>(m.pixelOffset + std::uint64_t{m.width} * 2 * static_cast<unsigned>(y));
    if (fseeko(pack, at, SEEK_SET) != 0 || std::fread(words.data(), 1, words.size(), pack) != words.size()) {
      error = "cannot read the member's pixels";
      return false;
    }
    for (std::size_t x = 0; x < m.width; ++x) {
      // The low byte comes first: 0x34, 0x12 make the word 0x1234.
      std::uint32_t rgb = graphics_pack::RgbOf(static_cast<std::uint16_t>(words[2 * x] | (words[2 * x + 1] << 8)));
      row[3 * x] = static_cast<char>(rgb);
      row[3 * x + 1] = static_cast<char>(rgb >> 8);
      row[3 * x + 2] = static_cast<char>(rgb >> 16);
    }
    if (!WriteAll(out, row, error)) return false;
  }
  return true;
}

}  // namespace

PackKind GraphicsKind() { return {"graphics", Walk, Extract}; }

PackBuilder GraphicsBuilder() { return {GraphicsKind(), ".BMP", "pictures", zuDraw::Convert, nullptr}; }

}  // namespace zupack
