// Reporting a data file that could not be read.
#pragma once

namespace zuSystem {

// zuSystem::ReportError for a load that could not read what it needed; where
// the boxes also go to stderr, a line after the box's names the file (a
// Windows path as the loader built it; none when empty) and the pack member
// looked for in it, if any.
int ReportFileError(const char* operation, const char* message, const char* path, const char* member = "");

}  // namespace zuSystem
