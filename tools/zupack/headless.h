// The framework brought up without a display: the test host at 32 bits, a
// window nobody sees and the display device, in a temporary executable folder
// of its own. Ordinary host paths reach the framework through entries of that
// folder that stand for them, so a path of any characters works.
#pragma once

#include <string>
#include <vector>

#include "platform/host/test_host.h"

namespace zupack {

class Headless {
 public:
  Headless();
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  bool Ready() const { return ready_; }
  // Why it is not ready, or why the last Link failed.
  const std::string& Error() const { return error_; }
  // Host path of the executable's folder, which the framework's names are relative to.
  const std::string& Folder() const { return exeFolder_; }
  // Makes `name` in the executable's folder stand for a host file or folder.
  bool Link(const std::string& name, const std::string& hostPath);
  // The messages the framework showed since the last call, as UTF-8.
  std::vector<std::string> TakeMessages();

 private:
  host::TestHost host_;
  std::string root_;
  std::string exeFolder_;
  std::string error_;
  std::size_t seen_ = 0;
  bool ready_ = false;
};

}  // namespace zupack
