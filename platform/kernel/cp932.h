// Code page 932 (Shift-JIS as Windows has it) at the edge to the host.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts code page 932 text to UTF-8. Bytes that do not form a character
// become U+FFFD.
std::string Cp932ToUtf8(std::string_view text);

// Converts UTF-8 to code page 932. Characters the code page lacks become
// '?', as the ANSI calls of Windows give them.
std::string Utf8ToCp932(std::string_view text);

// Decodes one character of code page 932 text at text[i] into a Unicode code
// point and advances i past it (one or two bytes).
char32_t NextCp932Char(std::string_view text, std::size_t& i);

// Upper-cases ASCII letters, stepping over double-byte characters (whose
// trail bytes can be letters).
std::string UpperCp932(std::string_view text);

// Position of the last backslash that is a character of its own (not the
// trail byte of a double-byte character), or npos.
std::size_t LastBackslash(std::string_view text);

}  // namespace plat
