// What a message box also tells the terminal. Internal to the platform layer.
#pragma once

#include <string>

namespace plat {

// From now on each message box's title and text also go to stderr, in UTF-8
// on one line after "program: ", with the file a load could not read when
// there was one. Off until a program asks: a tool has its own way of saying.
void EchoBoxesToStderr(const std::string& program);
bool BoxesEchoed();

// The last file a load could not read (empty: the last load found its picture).
// The next message box names it on stderr, since its own text does not.
void NoteUnreadableFile(const std::string& hostPath);

}  // namespace plat
