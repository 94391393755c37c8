// Code page 932 from a table of our own, generated from glibc's iconv
// (scripts/make_cp932_table.py): for C libraries whose iconv lacks the code
// page, such as the web build's.
#pragma once

#include <cstdint>

namespace plat {

// The character a byte 0x80-0xFF or a pair lead << 8 | trail reads as, or 0
// where it reads as none (a lead byte alone, a byte that cannot trail).
char32_t Cp932TableDecode(unsigned code);

// The bytes of a character from U+0080 up: one byte below 0x100, else
// lead << 8 | trail; 0 where the code page has none.
std::uint16_t Cp932TableEncode(char32_t c);

}  // namespace plat
