// Reading a MIDI file from a Windows path for the check.
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/winmm/midi_file.h"
#include "platform/winmm/mmsystem.h"

// Reads the whole file into memory in 64 KiB pieces and hands it to ReadMidiFile, turning open,
// read and memory failures into MCI error codes. A null or empty path counts as not found.
std::uint32_t LoadMidiFile(const char* windowsPath, MidiFile& file) {
  file = MidiFile{};
  if (!windowsPath || !*windowsPath) return MCIERR_FILE_NOT_FOUND;
  std::FILE* f = OpenStream(windowsPath, "rb");
  if (!f) return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? MCIERR_FILE_NOT_FOUND
                                                                               : MCIERR_FILE_READ;
  std::uint32_t result = 0;
  try {
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    // fread gives 0 at the end and on an error alike, so only ferror tells a complete file from a
    // cut one.
    result = std::ferror(f) ? MCIERR_FILE_READ : ReadMidiFile(data.data(), data.size(), file);
  } catch (const std::bad_alloc&) {
    file = MidiFile{};
    result = MCIERR_OUT_OF_MEMORY;
  }
  std::fclose(f);
  return result;
}
