/*
 * Lets separate processes find and raise each other's windows through files in a shared folder. A
 * process writes its class and caption to a listing named after its process id and binds a
 * datagram socket beside it. A searcher reads the listings, takes the id of the first match and
 * sends a short message to that id's socket. The owner has to poll for such messages. Socket and
 * file names are kept between calls so that unregistering can remove them.
 */
#include "platform/user/window_registry.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/settings.h"

namespace plat {

namespace {

int listenSocket = -1;
std::string listedFile;
std::string socketFile;

std::string Folder() { return CurrentSettings().runtimeFolder + "/windows"; }

// Captions may hold any byte, even a line break. As hex each name stays on one line of the
// listing; "A" becomes "41".
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool FillAddress(sockaddr_un& addr, const std::string& path) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // A path that exactly fills the field is refused too, since the last byte must stay zero as
  // terminator.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

void RegisterWindow(const std::string& className, const std::string& caption) {
  UnregisterWindow();
  if (!MakeFolders(Folder())) return;
  std::string base = Folder() + "/" + std::to_string(getpid());
  socketFile = base + ".sock";
  // A file left by an earlier process with the same id would make bind fail.
  unlink(socketFile.c_str());
  sockaddr_un addr;
  if (FillAddress(addr, socketFile)) {
    listenSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenSocket >= 0 &&
        bind(listenSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(listenSocket);
      listenSocket = -1;
    }
  }
  // Written after the socket is set up, so a searcher that sees the listing can already send. If
  // the socket failed, the window is still listed but cannot be raised.
  listedFile = base + ".window";
  std::ofstream out(listedFile, std::ios::trunc);
  out << Hex(UpperCp932(className)) << '\n' << Hex(caption) << '\n';
}

void UnregisterWindow() {
  if (listenSocket >= 0) {
    close(listenSocket);
    listenSocket = -1;
    unlink(socketFile.c_str());
  }
  if (!listedFile.empty()) {
    unlink(listedFile.c_str());
    listedFile.clear();
  }
}

int FindRemoteWindow(const std::string& className, const std::string& caption) {
  DIR* dir = opendir(Folder().c_str());
  if (!dir) return 0;
  std::string wantClass = Hex(UpperCp932(className));
  std::string wantCaption = Hex(caption);
  int found = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    const std::string suffix = ".window";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // Reads the leading digits, so "1234.window" gives 1234; a name without a number gives 0 and
    // is skipped.
    int pid = std::atoi(name.c_str());
    if (pid <= 0 || pid == getpid()) continue;
    // A listing left behind by a process that died does not count.
    if (kill(pid, 0) != 0 && errno == ESRCH) continue;
    std::ifstream in(Folder() + "/" + name);
    std::string cls, cap;
    std::getline(in, cls);
    std::getline(in, cap);
    // An empty caption matches any caption, but the class must match.
    if (cls == wantClass && (caption.empty() || cap == wantCaption)) {
      found = pid;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool RaiseRemoteWindow(int pid) {
  sockaddr_un addr;
  if (!FillAddress(addr, Folder() + "/" + std::to_string(pid) + ".sock")) return false;
  int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const char request[] = "raise";
  bool sent = sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&addr),
                     sizeof addr) == static_cast<ssize_t>(sizeof request);
  close(s);
  return sent;
}

bool TakeRaiseRequest() {
  if (listenSocket < 0) return false;
  // The loop empties the socket, so several requests waiting together yield a single true.
  bool raised = false;
  char buffer[16];
  while (recv(listenSocket, buffer, sizeof buffer, 0) > 0) raised = true;
  return raised;
}

}  // namespace plat
