// The graphics pack file: members of width, height, upper-case name and
// 15-bit pixel words, stored one after another with no header and no
// directory. Byte-level reading and writing over standard streams only, so
// that untrusted files meet nothing but this code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace graphics_pack {

// Readers hold a name in 128 bytes with its zero byte; only names of up to
// 30 characters fit an object's name and can be loaded.
constexpr std::size_t kLongestStoredName = 127;
constexpr std::size_t kLongestLoadableName = 30;

struct Member {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::string name;               // without its zero byte
  std::uint64_t offset = 0;       // of the width
  std::uint64_t pixelOffset = 0;  // of the first pixel word
  std::uint64_t PixelBytes() const { return std::uint64_t{width} * height * 2; }
};

enum class Header { Read, End, BrokenName, Nameless };
// Reads the width, height and name at the stream's position and leaves it at
// the first pixel word. End: no whole width and height are left. BrokenName:
// the file ends inside the name, or the name is longer than 127 bytes.
// Nameless: the name is empty, which no converter writes (a file of zero
// bytes reads as nothing but such members).
Header ReadHeader(std::FILE* f, Member& out);

enum class Found { Member, NotFound, Truncated };
// Walks from the start of the stream to the first member named key (byte for
// byte), and leaves the stream at its first pixel word. Truncated: that
// member's pixel words run past the end of the file. The walk stops at the
// first member that is not whole.
Found FindMember(std::FILE* f, std::string_view key, Member& out);

enum class Damage { None, ShortHeader, BrokenName, Nameless, ShortPixels };
// How a walk over the whole file went: the whole members seen, and where and
// how it stopped before the end (damageOffset is the broken member's first
// byte).
struct Survey {
  std::uint64_t members = 0;
  Damage damage = Damage::None;
  std::uint64_t damageOffset = 0;
};
// Hands every whole member to visit in file order, keeping none of them, so
// that a pack of any length costs the same memory. visit may move the
// stream; it returns false to end the walk there.
Survey SurveyPack(std::FILE* f, const std::function<bool(const Member&)>& visit);

// The stored word of a GDI colour (0x00BBGGRR): 0 only for black, 1 for any
// other colour whose 5-bit channels are all 0.
std::uint16_t WordOf(std::uint32_t colorref);
// A word's colour widened back to 8 bits a channel, as 0x00RRGGBB.
std::uint32_t RgbOf(std::uint16_t word);

// Writes width, height and the name with its zero byte; false on a write error.
bool WriteHeader(std::FILE* f, std::uint16_t width, std::uint16_t height, std::string_view name);

// Where decoded pixels go. Two-byte pixels take each 5-bit channel at its
// shift as it is; three- and four-byte pixels take it widened to 8 bits.
struct PixelTarget {
  int bytesPerPixel;
  int redShift, greenShift, blueShift;
};
// Decodes count little-endian words into count pixels of a surface row.
void DecodeRow(const std::uint8_t* words, std::size_t count, std::uint8_t* row,
               const PixelTarget& target);

}  // namespace graphics_pack
