// The sound pack file: members of sample size, upper-case name, format block
// and samples, stored one after another with no header and no directory.
// Byte-level reading and writing over standard streams only, so that
// untrusted files meet nothing but this code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sound_pack {

// Readers hold a name in 128 bytes with its zero byte; only names of up to
// 30 characters fit a sound's name and can be loaded.
constexpr std::size_t kLongestStoredName = 127;
constexpr std::size_t kLongestLoadableName = 30;
// A format block without extra bytes: the 16 bytes of a "fmt " chunk and the
// count of extra bytes.
constexpr std::uint32_t kFormatHead = 18;

struct Member {
  std::uint32_t dataSize = 0;
  std::string name;  // without its zero byte
  std::uint32_t formatSize = 0;
  std::uint64_t offset = 0;        // of dataSize
  std::uint64_t formatOffset = 0;  // of the format block
  std::uint64_t SampleOffset() const { return formatOffset + formatSize; }
  std::uint64_t End() const { return SampleOffset() + dataSize; }
};

enum class Header { Read, End, BrokenName, Nameless, ShortFormatSize };
// Reads dataSize, the name and formatSize at the stream's position and leaves
// it at the format block. End: no whole dataSize is left. BrokenName: the
// file ends inside the name, or the name is longer than 127 bytes.
// Nameless: the name is empty, which no converter writes (a file of zero
// bytes reads as nothing but such members).
Header ReadHeader(std::FILE* f, Member& out);

enum class Found { Member, NotFound, Truncated };
// Walks from the start of the stream to the first member named key (byte for
// byte) and leaves the stream at its format block. Truncated: that member's
// format block or samples run past the end of the file. The walk stops at
// the first member that is not whole.
Found FindMember(std::FILE* f, std::string_view key, Member& out);

enum class Damage { None, ShortHeader, BrokenName, Nameless, ShortFormatSize, ShortData };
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

// The format block as the sound device gets it: the member's formatSize
// bytes, followed by zero bytes up to the length its own count of extra bytes
// gives, so that nothing reading the block as a format passes its end. Empty
// when formatSize is below 18: such a block is no format.
std::vector<std::uint8_t> FormatBlock(const std::uint8_t* bytes, std::uint32_t formatSize);

// The fields of a format block's first 16 bytes (zero where the block is shorter).
struct FormatFields {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};
FormatFields FieldsOf(const std::uint8_t* block, std::size_t size);

// Writes one member; false on a write error.
bool WriteMember(std::FILE* f, std::string_view name, const std::uint8_t* format, std::uint32_t formatSize,
                 const std::uint8_t* samples, std::uint32_t dataSize);

}  // namespace sound_pack
