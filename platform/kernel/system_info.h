// Answers a test plants for the system queries of the kernel: the local
// time, the disk's clusters, the memory status and the version. A real run
// plants nothing and reads the host.
#pragma once

#include <optional>

#include "platform/kernel/kernel.h"

namespace plat {

struct DiskClusters {
  DWORD sectorsPerCluster;
  DWORD bytesPerSector;
  DWORD freeClusters;
  DWORD totalClusters;
};

struct PlantedSystemInfo {
  std::optional<SYSTEMTIME> localTime;
  std::optional<DiskClusters> disk;  // for every folder that exists
  std::optional<MEMORYSTATUS> memory;
  std::optional<OSVERSIONINFOA> version;
};

PlantedSystemInfo& PlantedSystem();

// What the host's volume gives in clusters of the driver's size: sectors of
// 512 bytes where the block size allows, counts saturated at 32 bits.
DiskClusters ClustersOf(unsigned long long blockSize, unsigned long long freeBlocks,
                        unsigned long long totalBlocks);

}  // namespace plat
