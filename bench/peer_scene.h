// The pictures, positions and debug lines of the peer baseline
// (shared/bench/peer), painted the same way, so that our cases and its rows
// measure the same work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pixels/pixel_ops.h"

namespace bench {

constexpr int W = 800, H = 600;
constexpr int kSprites = 80, kSprite = 40;
constexpr int kSmallW = 200, kSmallH = 150;
constexpr int kLines = 563;

inline std::uint32_t Hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Every channel at least 32, so that no colour maps to the key (0).
inline std::uint32_t Colour(plat::PixelLayout layout, int r, int g, int b) {
  return plat::ColorToPixel(layout, RGB(32 + (r & 0xff) % 224, 32 + (g & 0xff) % 224,
                                        32 + (b & 0xff) % 224));
}

inline void PaintBackground(const plat::PixelBuffer& b) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      std::uint32_t h = Hash32(static_cast<std::uint32_t>(y * W + x));
      plat::WritePixel(b, x, y,
                       Colour(b.layout, x * 255 / (W - 1) + (h & 7), y * 255 / (H - 1),
                              (x ^ y) + (h >> 8 & 15)));
    }
}

// The picture every case starts from.
inline void PaintPrevious(const plat::PixelBuffer& b) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      std::uint32_t h = Hash32(static_cast<std::uint32_t>(y * W + x));
      plat::WritePixel(b, x, y, Colour(b.layout, 200 - y / 3, x / 4, 90 + (h & 31)));
    }
}

// 16x8 blocks, about 30 % of them key (0); returns the key fraction. A
// smaller buffer gets the top-left part of the 800 x 600 picture.
inline double PaintKeyed(const plat::PixelBuffer& b) {
  double keyed = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t h = Hash32(static_cast<std::uint32_t>(y * W + x));
      bool isKey =
          Hash32(static_cast<std::uint32_t>((y / 8) * 1000 + x / 16) * 2654435761u) % 100 < 30;
      plat::WritePixel(b, x, y, isKey ? 0 : Colour(b.layout, x * 7, y * 5, x + y + (h & 15)));
      keyed += isKey;
    }
  return keyed / (static_cast<double>(b.width) * b.height);
}

// A disc: the corners outside radius 19.5 are key; returns the key fraction.
inline double PaintSprite(const plat::PixelBuffer& b) {
  double keyed = 0;
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      double dx = x - 19.5, dy = y - 19.5;
      bool isKey = dx * dx + dy * dy > 19.5 * 19.5;
      plat::WritePixel(b, x, y,
                       isKey ? 0 : Colour(b.layout, 40 + x * 5, 200 - y * 4, 60 + (x ^ y) * 3));
      keyed += isKey;
    }
  return keyed / (kSprite * kSprite);
}

inline void PaintSmall(const plat::PixelBuffer& b) {
  for (int y = 0; y < kSmallH; ++y)
    for (int x = 0; x < kSmallW; ++x)
      plat::WritePixel(b, x, y, Colour(b.layout, ((x / 10 + y / 10) & 1) ? 220 : 20 + x, y, x + y));
}

inline POINT SpritePosition(int k) {
  return {20 + (k % 10) * 76 + (k * 7) % 13, 10 + (k / 10) * 72 + (k * 5) % 11};
}

struct DebugLine {
  std::string text;
  int x, y;
};

// The game's kind of debug lines: short labels and values at x = 10, y = 10 to 210.
inline std::vector<DebugLine> MakeDebugLines() {
  static const struct {
    const char* label;
    std::uint32_t mod;
  } labels[] = {{"x", 800}, {"y", 600}, {"fl", 2},  {"s_fl", 4}, {"cnt", 256},  {"vx", 16},
                {"vy", 16}, {"no", 100}, {"st", 10}, {"hp", 1000}, {"tm", 1000}, {"sc", 100}};
  std::vector<DebugLine> lines;
  for (int k = 0; k < kLines; ++k) {
    const auto& l = labels[k % 12];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s= %d", l.label,
                  static_cast<int>(Hash32(static_cast<std::uint32_t>(k) * 7919u + 13u) % l.mod));
    lines.push_back({buffer, 10, 10 + 200 * k / (kLines - 1)});
  }
  return lines;
}

}  // namespace bench
