// Figures of a whole program in a window, as a person starts and uses it: it
// runs in a virtual X server of its own (Xvfb, black root, openbox) on the
// SDL2 host with SDL's dummy audio.
//
//   zu_process_probe startup <exe> <caption> [runs] [cpu]
//     Milliseconds from the launch (just before the program is spawned) to
//     its window being mapped and to the window showing a picture (read
//     back from the X server: a twentieth of its pixels not black), each
//     run a fresh process, pinned to `cpu` when given; then the medians.
//   zu_process_probe memory <exe> <caption> [seconds] [cpu] [pages]
//     The resident memory over that time (60 s by default) while arrow keys
//     and pointer moves arrive ten times a second (with `pages`, PageDown
//     every three seconds, which visits every page of the showcase): the
//     peak (VmHWM), what is resident at the end, and where it lies.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

// Last: Xlib's macros clash with other names.
#include "support/x11_server.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Whether a twentieth of the window's pixels are not black (every second
// pixel of every second row looked at).
bool ShowsPicture(const XServer& x, Window w) {
  XImage* image = XGetImage(x.display, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  long lit = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int i = 0; i < kWidth; i += 2) lit += (XGetPixel(image, i, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit * 20 >= (kWidth / 2) * (kHeight / 2);
}

// An X server of our own with a window manager, the desktop a person has.
bool Ready(XServer& x) {
  if (!x.display || x.StartWindowManager() != XServer::Wm::Ready) {
    std::fprintf(stderr, "no X server with a window manager (Xvfb, openbox)\n");
    return false;
  }
  return true;
}

// Spawns the program pinned to cpu (when not negative): the child inherits
// the affinity this process has while it spawns.
pid_t Launch(const std::string& exe, const XServer& server, const std::string& home, int cpu) {
  std::filesystem::create_directories(home + "/xdg");
  std::filesystem::permissions(home + "/xdg", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"DISPLAY=" + server.name, "HOME=" + home,
                                  "XDG_RUNTIME_DIR=" + home + "/xdg", "SDL_AUDIODRIVER=dummy"};
  // The user's language, which decides how much of X's input-method tables SDL reads.
  for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  cpu_set_t before, pinned;
  sched_getaffinity(0, sizeof before, &before);
  if (cpu >= 0) {
    CPU_ZERO(&pinned);
    CPU_SET(cpu, &pinned);
    sched_setaffinity(0, sizeof pinned, &pinned);
  }
  pid_t pid = Spawn({exe}, env, true);
  sched_setaffinity(0, sizeof before, &before);
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  if (WaitFor(pid, 3000) < 0) std::fprintf(stderr, "the program had to be killed\n");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Steady microseconds, for the launch figures.
double NowUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

int Startup(const std::string& exe, const std::string& caption, int runs, int cpu,
            const std::string& home) {
  XServer server(1024, 768, true);
  if (!Ready(server)) return 1;
  std::vector<double> mapped, shown;
  for (int run = 0; run < runs; ++run) {
    const double start = NowUs();
    pid_t pid = Launch(exe, server, home, cpu);
    if (pid <= 0) return 1;
    Window w = 0;
    double mappedAt = 0, shownAt = 0;
    while (NowUs() - start < 20e6) {
      if (!w && (w = server.Find(caption, 0))) mappedAt = NowUs();
      if (w && ShowsPicture(server, w)) {
        shownAt = NowUs();
        break;
      }
      usleep(500);
    }
    Stop(pid);
    if (!shownAt) {
      std::fprintf(stderr, "run %d: no picture within 20 s\n", run + 1);
      return 1;
    }
    mapped.push_back((mappedAt - start) / 1e3);
    shown.push_back((shownAt - start) / 1e3);
    std::printf("run %d: window %.1f ms, picture %.1f ms\n", run + 1, mapped.back(), shown.back());
  }
  std::printf("median of %d: window %.1f ms, first picture %.1f ms\n", runs, Median(mapped),
              Median(shown));
  return 0;
}

long StatusKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  return -1;
}

// Resident kilobytes by kind of mapping.
std::map<std::string, long> Breakdown(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> kinds;
  std::string line, kind;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "Rss:") {
      long kb = 0;
      words >> kb;
      kinds[kind] += kb;
    } else if (first.find('-') != std::string::npos && first.back() != ':') {
      std::string perms, offset, device, inode, path;
      words >> perms >> offset >> device >> inode;
      std::getline(words >> std::ws, path);
      if (path.empty() || path == "[heap]") kind = "heap and anonymous";
      else if (path.find("/fonts/") != std::string::npos) kind = "font files";
      else if (path.find(".so") != std::string::npos) kind = "libraries";
      else if (path.find("SYSV") != std::string::npos) kind = "shared memory (the window's picture)";
      else if (path.find("fontconfig") != std::string::npos) kind = "fontconfig caches";
      else if (path.find("/locale/") != std::string::npos) kind = "locale data";
      else if (path[0] == '[') kind = "stack and kernel";
      else kind = "other files (" + std::filesystem::path(path).filename().string() + " ...)";
    }
  }
  return kinds;
}

int Memory(const std::string& exe, const std::string& caption, int seconds, int cpu, bool pages,
           const std::string& home) {
  XServer server(1024, 768, true);
  if (!Ready(server)) return 1;
  pid_t pid = Launch(exe, server, home, cpu);
  if (pid <= 0) return 1;
  const Window w = server.Find(caption);
  if (!w) {
    std::fprintf(stderr, "no window\n");
    Stop(pid);
    return 1;
  }
  const KeySym keys[] = {XK_Left, XK_Right, XK_Down, XK_Up};
  long peak = 0;
  for (int tick = 0; tick < seconds * 10; ++tick) {
    server.MovePointer(w, 100 + (tick * 37) % 600, 100 + (tick * 23) % 400);
    server.HoldKey(w, pages && tick % 30 == 29 ? XK_Next : keys[tick % 4], 50);
    SleepMs(50);
    peak = std::max(peak, StatusKb(pid, "VmHWM:"));
    if (tick % 100 == 99)
      std::printf("%3d s: resident %ld kB, peak %ld kB\n", (tick + 1) / 10, StatusKb(pid, "VmRSS:"),
                  peak);
  }
  std::printf("peak resident (VmHWM) %.1f MB, resident at the end %.1f MB\n", peak / 1024.0,
              StatusKb(pid, "VmRSS:") / 1024.0);
  for (const auto& [kind, kb] : Breakdown(pid)) std::printf("  %7.1f MB  %s\n", kb / 1024.0, kind.c_str());
  Stop(pid);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s startup <exe> <caption> [runs] [cpu]\n"
                 "       %s memory <exe> <caption> [seconds] [cpu] [pages]\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string mode = argv[1], exe = std::filesystem::absolute(argv[2]).string();
  char home[] = "/tmp/zu-probe-XXXXXX";
  if (!mkdtemp(home)) return 1;
  // The program finds its data beside itself; the folders of a fresh user.
  std::filesystem::current_path(std::filesystem::path(exe).parent_path());
  int result = 2;
  if (mode == "startup")
    result = Startup(exe, argv[3], argc > 4 ? std::atoi(argv[4]) : 5, argc > 5 ? std::atoi(argv[5]) : -1,
                     home);
  else if (mode == "memory")
    result = Memory(exe, argv[3], argc > 4 ? std::atoi(argv[4]) : 60, argc > 5 ? std::atoi(argv[5]) : -1,
                    argc > 6 && std::string(argv[6]) == "pages", home);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
