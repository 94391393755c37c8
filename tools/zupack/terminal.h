// Text for the user's terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zupack {

// Exit codes.
constexpr int kOk = 0;
constexpr int kBadUsage = 1;
constexpr int kBadInput = 2;

// Takes the terminal's encoding from the locale; call once at the start.
void UseTerminalEncoding();
// Writes UTF-8 text in the terminal's encoding.
void Write(std::FILE* to, std::string_view utf8);
// "zupack: " and the text on standard error, its control characters
// escaped; returns kBadInput.
int Fail(std::string_view utf8);
// A message of the framework (code page 932) as UTF-8.
std::string FromSystem(std::string_view cp932);
// UTF-8 text with its control characters written out (ESC as \x1b, NEL as
// \u0085), so that a name from a file or a folder cannot command the terminal.
std::string Escaped(std::string_view utf8);
// A name from a pack or a folder (code page 932), escaped, as UTF-8.
std::string Shown(std::string_view cp932);
// How many characters a terminal shows of UTF-8 text (for padding a column:
// a size may hold a multiplication sign).
std::size_t ShownLength(std::string_view utf8);

}  // namespace zupack
