// Offsets in a standard stream as 64-bit counts, cutting a file back, and
// the stored names, for the readers and writers of pack files (which compile
// on their own, without the rest of the platform).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// The stream's offset; 0 when it has none.
inline std::uint64_t StreamPosition(std::FILE* f) {
  off_t at = ftello(f);
  return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

// The stream's length; its offset is left where it was.
inline std::uint64_t StreamSize(std::FILE* f) {
  off_t here = ftello(f);
  std::uint64_t size = 0;
  if (fseeko(f, 0, SEEK_END) == 0) size = StreamPosition(f);
  fseeko(f, here < 0 ? 0 : here, SEEK_SET);
  return size;
}

// Cuts the file under the stream to `length` bytes; false when it cannot.
inline bool CutStream(std::FILE* f, std::uint64_t length) {
  return ftruncate(fileno(f), static_cast<off_t>(length)) == 0;
}

// Reads a zero-ended name of at most `longest` bytes into `name`; false when
// the stream ends first or the name runs longer.
inline bool ReadStoredName(std::FILE* f, std::string& name, std::size_t longest) {
  name.clear();
  for (;;) {
    int c = std::fgetc(f);
    if (c == EOF) return false;
    if (c == 0) return true;
    if (name.size() == longest) return false;
    name += static_cast<char>(c);
  }
}

}  // namespace plat
