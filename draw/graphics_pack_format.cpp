/*
 * Reads, walks and writes graphics packs over a C stream and turns their pixel words into surface
 * pixels. FindMember and SurveyPack both rewind, let ReadHeader parse one member at a time, and
 * reach the next by seeking over PixelBytes from pixelOffset. They compare that end with the
 * stream's size first, because a seek past the end of a file can succeed.
 */
#include "draw/graphics_pack_format.h"

#include <sys/types.h>

#include <cstring>

#include "platform/kernel/stream_offsets.h"

namespace graphics_pack {

namespace {

bool ReadWord(std::FILE* f, std::uint16_t& out) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool SeekTo(std::FILE* f, std::uint64_t offset) {
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Repeats the top three bits below the five, so that the range keeps its ends: 0 gives 0, 16 gives
// 132 and 31 gives 255, where a bare shift would stop at 248.
std::uint32_t Widen(unsigned five) { return (five << 3) | (five >> 2); }

}  // namespace

Header ReadHeader(std::FILE* f, Member& out) {
  out.offset = plat::StreamPosition(f);
  // A file that ends inside these four bytes also comes back as End. The offset is already set by
  // then, so SurveyPack can tell one to three stray bytes from a proper finish.
  if (!ReadWord(f, out.width) || !ReadWord(f, out.height)) return Header::End;
  if (!plat::ReadStoredName(f, out.name, kLongestStoredName)) return Header::BrokenName;
  if (out.name.empty()) return Header::Nameless;
  out.pixelOffset = plat::StreamPosition(f);
  return Header::Read;
}

Found FindMember(std::FILE* f, std::string_view key, Member& out) {
  std::uint64_t size = plat::StreamSize(f);
  if (fseeko(f, 0, SEEK_SET) != 0) return Found::NotFound;
  while (ReadHeader(f, out) == Header::Read) {
    bool complete = out.pixelOffset + out.PixelBytes() <= size;
    if (out.name == key) return complete ? Found::Member : Found::Truncated;
    if (!complete || !SeekTo(f, out.pixelOffset + out.PixelBytes())) break;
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
      if (m.offset < size) survey.damage = Damage::ShortHeader;
    } else if (h == Header::BrokenName) {
      survey.damage = Damage::BrokenName;
    } else if (h == Header::Nameless) {
      survey.damage = Damage::Nameless;
    } else if (m.pixelOffset + m.PixelBytes() > size) {
      survey.damage = Damage::ShortPixels;
    } else {
      ++survey.members;
      // A stop asked for by visit leaves damage at None, with this member already counted.
      if (!visit(m)) break;
      // Seeks from the recorded offset, since visit may have read some of the pixels or none.
      if (!SeekTo(f, m.pixelOffset + m.PixelBytes())) survey.damage = Damage::ShortPixels;
      else continue;
    }
    if (survey.damage != Damage::None) survey.damageOffset = m.offset;
    break;
  }
  return survey;
}

std::uint16_t WordOf(std::uint32_t colorref) {
  unsigned r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  if (r == 0 && g == 0 && b == 0) return 0;
  r >>= 3;
  g >>= 3;
  b >>= 3;
  // A near-black such as 7, 7, 7 loses all its bits above and would become word 0, which is kept
  // for black.
  if (r == 0 && g == 0 && b == 0) b = 1;
  return static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
}

std::uint32_t RgbOf(std::uint16_t word) {
  return (Widen((word >> 10) & 31) << 16) | (Widen((word >> 5) & 31) << 8) | Widen(word & 31);
}

bool WriteHeader(std::FILE* f, std::uint16_t width, std::uint16_t height, std::string_view name) {
  unsigned char size[4] = {static_cast<unsigned char>(width), static_cast<unsigned char>(width >> 8),
                           static_cast<unsigned char>(height),
                           static_cast<unsigned char>(height >> 8)};
  // A failed step ends the chain, so part of the header may already be written when this returns
  // false.
  return std::fwrite(size, 1, 4, f) == 4 && std::fwrite(name.data(), 1, name.size(), f) == name.size() &&
         std::fputc(0, f) == 0;
}

namespace {

// One row of two-byte pixels, four at a time in a 64-bit word: `lanes`
// maps each 16-bit lane alone (bit 15 of a word is never carried over).
template <typename Lanes>
void DecodeRow16(const std::uint8_t* words, std::size_t count, std::uint8_t* row, Lanes lanes) {
  std::size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    std::uint64_t q;
    std::memcpy(&q, words + 2 * x, 8);  // both little-endian, as the hosts are
    q = lanes(q);
    std::memcpy(row + 2 * x, &q, 8);
  }
  // Up to three pixels are left over: a count of 6 takes one pass above and two here.
  for (; x < count; ++x) {
    std::uint16_t v;
    std::memcpy(&v, words + 2 * x, 2);
    auto p = static_cast<std::uint16_t>(lanes(v));
    std::memcpy(row + 2 * x, &p, 2);
  }
}

}  // namespace

void DecodeRow(const std::uint8_t* words, std::size_t count, std::uint8_t* row,
               const PixelTarget& t) {
  if (t.bytesPerPixel == 2) {
    // Red and green move up one bit together and blue stays, which leaves bit 5 at zero: 0x7FFF
    // becomes 0xFFDF. Masking before the shift keeps bit 15 out of the neighbouring lane.
    if (t.redShift == 11 && t.greenShift == 6 && t.blueShift == 0) {
      DecodeRow16(words, count, row, [](std::uint64_t q) {
        return ((q & 0x7FE07FE07FE07FE0ull) << 1) | (q & 0x001F001F001F001Full);
      });
      return;
    }
    if (t.redShift == 10 && t.greenShift == 5 && t.blueShift == 0) {
      DecodeRow16(words, count, row, [](std::uint64_t q) { return q & 0x7FFF7FFF7FFF7FFFull; });
      return;
    }
    for (std::size_t x = 0; x < count; ++x) {
      unsigned v = words[2 * x] | (words[2 * x + 1] << 8);
      auto pixel = static_cast<std::uint16_t>((((v >> 10) & 31) << t.redShift) |
                                              (((v >> 5) & 31) << t.greenShift) |
                                              ((v & 31) << t.blueShift));
      std::memcpy(row + 2 * x, &pixel, 2);
    }
    return;
  }
  auto bytes = static_cast<std::size_t>(t.bytesPerPixel);
  for (std::size_t x = 0; x < count; ++x) {
    unsigned v = words[2 * x] | (words[2 * x + 1] << 8);
    std::uint32_t pixel = (Widen((v >> 10) & 31) << t.redShift) |
                          (Widen((v >> 5) & 31) << t.greenShift) | (Widen(v & 31) << t.blueShift);
    // Goes byte by byte, lowest first, so that a three-byte pixel does not touch the one after it.
    for (std::size_t i = 0; i < bytes; ++i) row[bytes * x + i] = static_cast<std::uint8_t>(pixel >> (8 * i));
  }
}

}  // namespace graphics_pack
