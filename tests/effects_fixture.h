// A small 16-bit display for the software effects' tests, with objects and
// back-surface areas written and read as grids of pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"

using Grid = std::vector<std::vector<std::uint16_t>>;

// A grid of rows x columns pixels, all v.
inline Grid Filled(int columns, int rows, std::uint16_t v) {
  return Grid(static_cast<std::size_t>(rows),
              std::vector<std::uint16_t>(static_cast<std::size_t>(columns), v));
}

// A 5-6-5 pixel from 5-bit channels, and a grey one.
inline std::uint16_t P(int r, int g, int b) {
  return static_cast<std::uint16_t>((r << 11) | (g << 6) | b);
}
inline std::uint16_t Grey(int v) { return P(v, v, v); }

inline void WriteGrid(IDirectDrawSurface* surface, int x, int y, const Grid& g) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (std::size_t r = 0; r < g.size(); ++r) {
    auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(desc.lpSurface) +
                                                 (y + static_cast<int>(r)) * desc.lPitch);
    for (std::size_t c = 0; c < g[r].size(); ++c) row[x + static_cast<int>(c)] = g[r][c];
  }
  surface->Unlock(nullptr);
}

inline Grid ReadGrid(IDirectDrawSurface* surface, int x, int y, int columns, int rows) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  Grid g = Filled(columns, rows, 0);
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return {};
  for (int r = 0; r < rows; ++r) {
    auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<std::uint8_t*>(desc.lpSurface) +
                                                       (y + r) * desc.lPitch);
    for (int c = 0; c < columns; ++c) g[r][c] = row[x + c];
  }
  surface->Unlock(nullptr);
  return g;
}

class EffectTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  // 5-5-5 instead of 5-6-5.
  virtual bool Rgb555() const { return false; }
  void SetUp() override {
    p.host.DisplaySettings().rgb555 = Rgb555();
    ASSERT_EQ(OpenDisplay(kWidth, kHeight), 1);
    zuDraw::ClearScreen();
  }

  // A new object holding the grid.
  int Object(const Grid& g) {
    int index = zuDraw::CreateObject(static_cast<int>(g[0].size()), static_cast<int>(g.size()), 2);
    WriteGrid(DrawObjectTable[index].surface, 0, 0, g);
    return index;
  }
  void PaintBack(int x, int y, const Grid& g) { WriteGrid(BackSurface, x, y, g); }
  Grid Back(int x, int y, int columns, int rows) {
    return ReadGrid(BackSurface, x, y, columns, rows);
  }
  Grid WholeBack() { return Back(0, 0, kWidth, kHeight); }
  // Neither the object's surface nor the back surface was left locked.
  void ExpectUnlocked(int object) {
    EXPECT_EQ(DrawObjectTable[object].surface->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(BackSurface->Unlock(nullptr), DDERR_NOTLOCKED);
  }

  Program p;
};

// The same tests on both 16-bit layouts: the parameter is true for 5-5-5.
class EffectLayoutTest : public EffectTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Rgb555() const override { return GetParam(); }
};
