// The files of a data folder beside the executable, walked the way the pack
// converters store them.
#pragma once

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

}  // namespace zuSystem
