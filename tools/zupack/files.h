// The files the tool reads and writes. Nothing it writes touches the file it
// replaces until the new one is whole: that is written beside it under a
// name of its own, read back, and renamed over the old one in one step.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace zupack {

// Opens a regular file for reading, without waiting on a FIFO or a device;
// null with a reason (UTF-8, naming the path) otherwise.
std::FILE* OpenInput(const std::string& path, std::string& error);

// Writes every byte; false with the reason when not all went out.
bool WriteAll(std::FILE* to, std::string_view bytes, std::string& error);

// Copies the rest of `from` into `to`; false with the reason of a failed
// read or write.
bool CopyStream(std::FILE* from, std::FILE* to, std::string& error);

// A file that takes the place of `path` (or of the file a link there names).
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();  // the new file goes again unless Commit put it in place
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Makes the new file beside the one it replaces. False with a reason when
  // `path` is something other than a regular file (a folder, a FIFO) or the
  // new file cannot be made.
  bool Begin(const std::string& path, std::string& error);
  // Whether there is a file to replace, and what it is.
  bool Replaces() const { return exists_; }
  const struct stat& Old() const { return old_; }
  // The new file, open for writing; CloseFile closes it (false with the
  // reason when what was written did not all reach the file).
  std::FILE* File() const { return file_; }
  bool CloseFile(std::string& error);
  const std::string& NewPath() const { return temp_; }
  // Puts the new file in place with the old file's permissions (a new
  // file's: what the umask leaves of 0666), once it is on the disk.
  bool Commit(std::string& error);

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  struct stat old_ {};
  bool exists_ = false;
  bool committed_ = false;
};

}  // namespace zupack
