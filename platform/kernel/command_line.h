// The program's arguments from the host as the one command line a Windows
// program is given.
#pragma once

#include <string>

namespace plat {

// The arguments after the program's name, in code page 932 (through
// Utf8ToCp932), separated by spaces; an argument that is empty or holds a
// space, a tab or a quote is quoted as the C runtime reads it back into
// arguments.
std::string CommandLineOf(int argc, const char* const* argv);

}  // namespace plat
