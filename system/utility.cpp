// Number files, the local date and time, free disk space and memory, the
// version as one number, the display mode and the colour-depth check.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "system/zuSystem.h"

namespace {

const char kDayNames[7][3] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const kColourCounts[4] = {"16", "256", "65536", "1670万"};

// The number file's path in the (redirected) executable's folder; false
// when it does not fit the 256-byte path buffer, which no file can then be.
bool NumberFilePath(const char* fileName, char (&path)[256]) {
  int n = std::snprintf(path, sizeof path, "%s%s", zuSystem::GetExeFolder(1), fileName ? fileName : "");
  return n >= 0 && static_cast<std::size_t>(n) < sizeof path;
}

// The first decimal integer of the stream as "%d" reads it; one that does
// not fit an int stops at its limit. False when there is none.
bool ReadInteger(std::FILE* f, int& out) {
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && std::isspace(c));
  bool negative = c == '-';
  if (c == '-' || c == '+') c = std::fgetc(f);
  if (c == EOF || !std::isdigit(c)) return false;
  long long value = 0;
  for (; c != EOF && std::isdigit(c); c = std::fgetc(f)) {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  out = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
  return true;
}

}  // namespace

namespace zuSystem {

void WriteNumber(const char* fileName, int number) {
  char path[256];
  if (!NumberFilePath(fileName, path)) return;
  std::FILE* f = OpenStream(path, "wt");
  if (!f) return;
  std::fprintf(f, "%d", number);
  std::fclose(f);
}

int ReadNumber(const char* fileName) {
  char path[256];
  if (!NumberFilePath(fileName, path)) return 0;
  std::FILE* f = OpenStream(path, "rt");
  if (!f) return 0;
  int number = 0;
  if (!ReadInteger(f, number)) number = 0;
  std::fclose(f);
  return number;
}

void GetDate(int* year, int* month, int* day, char* dayName) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  *year = t.wYear;
  *month = t.wMonth;
  *day = t.wDay;
  std::memcpy(dayName, kDayNames[t.wDayOfWeek % 7], sizeof kDayNames[0]);
}

void GetTime(int* hour, int* minute, int* second) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  *hour = t.wHour;
  *minute = t.wMinute;
  *second = t.wSecond;
}

DWORD GetDiskFree(char drive) {
  const char root[4] = {drive, ':', '\\', 0};
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return 0;
  // More than 32 bits hold reads as the most they hold.
  unsigned long long cluster = static_cast<unsigned long long>(sectorsPerCluster) * bytesPerSector;
  if (cluster == 0 || freeClusters == 0) return 0;
  if (cluster > 0xFFFFFFFFull / freeClusters) return 0xFFFFFFFFu;
  return static_cast<DWORD>(cluster * freeClusters);
}

SIZE_T GetFreeMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys;
}

int GetOSVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return -1;
  int major = static_cast<int>(info.dwMajorVersion);
  int minor = static_cast<int>(info.dwMinorVersion);
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      return 310;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major == 4) return minor == 0 ? 950 : 980;
      return major * 100 + minor;
    case VER_PLATFORM_WIN32_NT:
      if (major == 5) return 2000;
      return major * 1000 + minor * 10;
    default:
      return -1;
  }
}

int IsWindowed() { return FullScreenMode == 0 ? 1 : 0; }

int CheckColorDepth(const char* settingsFile) {
  const char* name = settingsFile ? settingsFile : "";
  int level = DisplayBits == 8 ? 1 : DisplayBits == 16 ? 2 : (DisplayBits == 24 || DisplayBits == 32) ? 3 : 0;
  if (level == 0) return 1;
  if (FullScreenMode == 1) return 1;
  if (GetDisplayDepth() >= DisplayBits) return 1;

  ShowMessage("　ウィンドウ状態で実行しようとしていますが、"
              "画面が%s色以下に設定されています。\n"
              "正しく動作させるには、%s色以上に設定するか、"
              "フルスクリーンで実行させて下さい。",
              kColourCounts[level - 1], kColourCounts[level]);
  bool star = std::strcmp(name, "*") == 0;
  int yes = 0;
  if (star) {
    yes = AskYesNo("フルスクリーンに切り換えますか？");
  } else if (name[0] != 0) {
    yes = AskYesNo("フルスクリーンに設定し直しますか？");
  }
  if (!yes) {
    Quit();
    return 0;
  }
  if (!star) WriteNumber(name, 1);
  FullScreenMode = 1;
  return 1;
}

}  // namespace zuSystem
