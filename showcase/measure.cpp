// Measures every page of the showcase: the real program on the test host,
// which never waits for a vertical blank, with its clock moved 16 ms a frame
// so that the pages animate as at 60 fps. Each page runs a warm-up, then the
// measured frames; the wall time between two frames is one frame's cost
// (the page, the text, the sound mixing of 16 ms and the present).
//   zushow_measure [frames per page] [repetitions]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/host/test_host.h"
#include "platform/settings.h"
#include "showcase/show.h"
#include "system/zuSystem.h"

namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "zushow_measure";
}

// Microseconds of a steady clock. (<chrono> does not build with the
// program's code page 932 literals.)
double NowUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  const int measured = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int warmUp = 20;
  const int perPage = warmUp + measured;
  plat::UseDefaultSettings(ExecutablePath());
  host::TestHost host;

  std::vector<std::vector<double>> frames(kPageCount + 1);
  double last = NowUs();
  const int turns = perPage * kPageCount * repetitions;
  host.SetScript(
      [&](int turn) {
        double now = NowUs();
        int within = turn % perPage;
        int page = turn / perPage % kPageCount + 1;
        if (turn == 0) zuDraw::SetWaitVBlank(0);
        if (within > warmUp) frames[page].push_back(now - last);
        if (turn == turns) host.TapKey(VK_ESCAPE);
        // The page key is held for a frame, as a person's press is: the
        // overlay page takes its keys from what is held.
        if (within == perPage - 1) host.PressKey(VK_NEXT);
        if (within == 0) host.ReleaseKey(VK_NEXT);
        host.AdvanceClock(16);
        last = NowUs();
      },
      turns + 10);
  char commandLine[] = "";
  int result = WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, commandLine, SW_SHOWNORMAL);

  std::printf("page                        median_us  p95_us  max_us  frames\n");
  int worst = 0;
  double worstMedian = 0;
  for (int page = 1; page <= kPageCount; ++page) {
    std::vector<double>& f = frames[page];  // sorted in place: read only here
    if (f.empty()) continue;
    std::sort(f.begin(), f.end());
    double median = f[f.size() / 2];
    std::printf("%2d %-25s %9.0f  %6.0f  %6.0f  %6zu\n", page, kPageNames[page - 1], median,
                f[f.size() * 95 / 100], f.back(), f.size());
    if (median > worstMedian) {
      worstMedian = median;
      worst = page;
    }
  }
  std::printf("worst page %d (%s): median %.0f us a frame (%.0f fps)\n", worst,
              worst ? kPageNames[worst - 1] : "-", worstMedian,
              worstMedian > 0 ? 1e6 / worstMedian : 0.0);
  return result;
}
