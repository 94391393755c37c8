// Local time, free disk space, the memory status and the version.
#include "platform/kernel/system_info.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/files.h"

namespace plat {

PlantedSystemInfo& PlantedSystem() {
  static PlantedSystemInfo planted;
  return planted;
}

namespace {

DWORD Saturated(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

// MemAvailable counts the caches the kernel gives back on demand, as
// Windows counts its standby pages; 0 when the kernel does not say.
unsigned long long AvailableMemory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[128];
  unsigned long long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb * 1024;
}

// The program's own address space in use.
unsigned long long VirtualInUse() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long pages = 0;
  if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
  std::fclose(f);
  return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

}  // namespace

DiskClusters ClustersOf(unsigned long long blockSize, unsigned long long freeBlocks,
                        unsigned long long totalBlocks) {
  DiskClusters d{};
  if (blockSize >= 512 && blockSize % 512 == 0) {
    d.bytesPerSector = 512;
    d.sectorsPerCluster = Saturated(blockSize / 512);
  } else {
    d.bytesPerSector = Saturated(blockSize);
    d.sectorsPerCluster = 1;
  }
  d.freeClusters = Saturated(freeBlocks);
  d.totalClusters = Saturated(totalBlocks);
  return d;
}

}  // namespace plat

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  if (const auto& planted = plat::PlantedSystem().localTime) {
    *time = *planted;
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  // A leap second reads as the last second of its minute.
  time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters) {
  // Drive letters and folders as every other path of the program; none is
  // the current folder's volume.
  std::string path = rootPath ? plat::HostPath(rootPath) : std::string(".");
  struct stat st;
  struct statvfs vfs;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || statvfs(path.c_str(), &vfs) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  plat::DiskClusters d = plat::PlantedSystem().disk.value_or(
      plat::ClustersOf(vfs.f_frsize, vfs.f_bavail, vfs.f_blocks));
  if (sectorsPerCluster) *sectorsPerCluster = d.sectorsPerCluster;
  if (bytesPerSector) *bytesPerSector = d.bytesPerSector;
  if (freeClusters) *freeClusters = d.freeClusters;
  if (totalClusters) *totalClusters = d.totalClusters;
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  if (const auto& planted = plat::PlantedSystem().memory) {
    *status = *planted;
    status->dwLength = sizeof *status;
    return;
  }
  struct sysinfo si{};
  sysinfo(&si);
  unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
  unsigned long long total = si.totalram * unit;
  unsigned long long avail = plat::AvailableMemory();
  if (avail == 0 || avail > total) avail = si.freeram * unit;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
  status->dwTotalPhys = total;
  status->dwAvailPhys = avail;
  status->dwTotalPageFile = total + si.totalswap * unit;
  status->dwAvailPageFile = avail + si.freeswap * unit;
  // The user address space as on Windows: 128 TiB for a 64-bit program, 2 GiB
  // for a 32-bit one (the web build).
  constexpr unsigned long long kUserSpace = sizeof(void*) == 8 ? 0x7FFFFFFE0000ull : 0x7FFE0000ull;
  unsigned long long used = plat::VirtualInUse();
  status->dwTotalVirtual = kUserSpace;
  status->dwAvailVirtual = used < kUserSpace ? kUserSpace - used : 0;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (const auto& planted = plat::PlantedSystem().version) {
    *info = *planted;
    info->dwOSVersionInfoSize = sizeof *info;
    return TRUE;
  }
  // An NT 5.1 system: the generation whose services this platform offers
  // (DirectDraw surfaces, DirectSound buffers, MCI, the multimedia joystick)
  // and nothing later.
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
