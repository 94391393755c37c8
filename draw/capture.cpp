// Screen capture of the back surface into a 24-bit BMP file.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw/zuDraw.h"
#include "platform/kernel/kernel.h"
#include "system/zuSystem.h"

namespace {

void Put16(std::FILE* f, unsigned v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

void Put32(std::FILE* f, unsigned v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

}  // namespace

namespace zuDraw {

int SaveScreenBmp(const char* fileName, int width, int height) {
  if (!BackSurface) return 0;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (BackSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  // Past the surface there is no memory, and an empty rectangle is a file of
  // headers alone; every size below comes from the rectangle as cut.
  width = std::clamp(width, 0, static_cast<int>(desc.dwWidth));
  height = std::clamp(height, 0, static_cast<int>(desc.dwHeight));
  unsigned rowBytes = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
  unsigned imageSize = rowBytes * static_cast<unsigned>(height);

  char path[512];
  std::snprintf(path, sizeof path, "%s%s", zuSystem::GetExeFolder(0), fileName);
  int depth = zuSystem::GetDisplayDepth();
  // The pixels are read at the depth the display reports; a surface of
  // another depth would be read past its rows.
  bool readable = (depth == 16 || depth == 32) &&
                  static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) == depth;
  std::FILE* f = (std::strlen(path) <= 255 && readable) ? OpenStream(path, "wb") : nullptr;
  if (f) {
    Put16(f, 0x4D42);
    Put32(f, 58 + imageSize);
    Put16(f, 0);
    Put16(f, 0);
    Put32(f, 58);
    Put32(f, 40);
    Put32(f, static_cast<unsigned>(width));
    Put32(f, static_cast<unsigned>(height));
    Put16(f, 1);
    Put16(f, 24);
    Put32(f, 0);
    Put32(f, imageSize);
    Put32(f, 2834);
    Put32(f, 2834);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    auto* base = static_cast<const std::uint8_t*>(desc.lpSurface);
    for (int y = height - 1; y >= 0; --y) {
      const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
      for (int x = 0; x < width; ++x) {
        if (depth == 16) {
          std::uint16_t p;
          std::memcpy(&p, row + x * 2, 2);
          const std::uint8_t* c = ChannelSplitTable[p];
          std::fputc(c[2] * 8, f);
          std::fputc(c[1] * 8, f);
          std::fputc(c[0] * 8, f);
        } else {
          std::uint32_t p;
          std::memcpy(&p, row + x * 4, 4);
          std::fputc(static_cast<int>((p >> PixelFormat.blueShift) & 0xFF), f);
          std::fputc(static_cast<int>((p >> PixelFormat.greenShift) & 0xFF), f);
          std::fputc(static_cast<int>((p >> PixelFormat.redShift) & 0xFF), f);
        }
      }
      for (unsigned pad = static_cast<unsigned>(width) * 3; pad < rowBytes; ++pad) std::fputc(0, f);
    }
    std::fclose(f);
  }
  BackSurface->Unlock(nullptr);
  return 1;
}

}  // namespace zuDraw
