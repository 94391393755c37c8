// The files of a data folder beside the executable, walked the way the pack
// converters store them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace zuSystem {

// The path of a data file beside the executable.
std::string BesideExe(const char* name);

// Calls `each` with "FOLDER\NAME" (upper-cased; "NAME" when folder is empty)
// for every file of the folder beside the executable whose name matches
// `pattern` (as "*.BMP"), in the order the folder lists them.
void ForEachFileBesideExe(const char* folder, const char* pattern,
                          const std::function<void(const char* path)>& each);

// Appends one member to the pack beside the executable: `write` puts its
// bytes and says whether every write went through. A member that cannot be
// written whole is taken off the pack again, so the pack never ends in half
// a member, and the first such failure since ConvertWriteError was cleared
// is kept there. A pack that cannot be opened is skipped (and kept there too).
void AppendToPack(const char* pack, const std::function<bool(std::FILE* f)>& write);

}  // namespace zuSystem
