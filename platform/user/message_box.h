// What a message box also tells the terminal.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// From now on each message box's title and text also go to stderr, in UTF-8
// on one line after "program: ", with the file a load could not read when
// there was one. Off until a program asks: a tool has its own way of saying.
void EchoBoxesToStderr(const std::string& program);
bool BoxesEchoed();

// The last file a load could not read, by its Windows path, and the pack
// member it looked for in it, if any (code page 932); an empty path: the
// last load found what it looked for. The next message box names it on
// stderr, since its own text does not. The platform's own loaders
// (LoadImageA) and the framework's reporter of unreadable files note it.
void NoteUnreadableFile(std::string_view windowsPath, std::string_view member = {});

}  // namespace plat
