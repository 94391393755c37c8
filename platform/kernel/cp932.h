// Code page 932 (Shift-JIS as Windows has it) at the edge to the host.
// Every text that crosses that edge goes through these converters.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Bytes that can follow a lead byte: 0x40-0x7E and 0x80-0xFC. A lead byte
// before any other byte is a character of its own, and that byte is kept.
constexpr bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// What a decoder gives for bytes that do not form a character.
inline constexpr char32_t kBadChar = 0xFFFD;

// Converts code page 932 text to UTF-8. Bytes that do not form a character
// become U+FFFD, one for each such byte.
std::string Cp932ToUtf8(std::string_view text);

// Converts UTF-8 to code page 932. Characters the code page lacks become
// '?', as the ANSI calls of Windows give them, and so does each broken UTF-8
// sequence; the byte that broke a sequence starts the next character.
std::string Utf8ToCp932(std::string_view text);

// Decodes one character of code page 932 text at text[i] into a Unicode code
// point and advances i past it (one or two bytes); kBadChar where the bytes
// are no character.
char32_t NextCp932Char(std::string_view text, std::size_t& i);

// Decodes one UTF-8 character at text[i] and advances i past it. A broken
// sequence gives kBadChar and advances past its longest valid beginning (at
// least one byte), so that the byte breaking it is read again.
char32_t NextUtf8Char(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Appends the code page 932 bytes of a code point and says whether it has
// any. Some characters have bytes that read back as another one (U+301C
// gives 0x8160, which reads as U+FF5E): callers that need the same
// character back compare with NextCp932Char.
bool AppendCp932(std::string& out, char32_t c);

// Upper-cases ASCII letters, stepping over double-byte characters (whose
// trail bytes can be letters).
std::string UpperCp932(std::string_view text);

// Position of the last backslash that is a character of its own (not the
// trail byte of a double-byte character), or npos.
std::size_t LastBackslash(std::string_view text);

}  // namespace plat
