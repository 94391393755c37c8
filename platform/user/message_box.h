// What a message box also tells the terminal. Internal to the platform layer.
#pragma once

#include <string>

namespace plat {

// The last file a load could not read (empty: the last load found its picture).
// The next message box names it on stderr, since its own text does not.
void NoteUnreadableFile(const std::string& hostPath);

}  // namespace plat
