// A disk that fills up, for the tests of writers: while a FileRoom lives,
// every write past `bytes` of any file of this process fails (EFBIG, "File
// too large") instead of raising SIGXFSZ.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileRoom {
 public:
  explicit FileRoom(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileRoom() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  FileRoom(const FileRoom&) = delete;
  FileRoom& operator=(const FileRoom&) = delete;

 private:
  rlimit old_{};
  void (*handler_)(int) = nullptr;
};
