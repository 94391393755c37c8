// Small objects and back-surface pixels for the tests of the software
// effects, which work on 16-bit pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "draw/zuDraw.h"
#include "support/display.h"
#include "support/program.h"

// A 16-bit pixel from native channel values, in the layout the test asked the
// host for (worked out here, not read from the display).
struct Layout16 {
  const char* name;
  bool rgb555;
  std::uint16_t operator()(unsigned r, unsigned g, unsigned b) const {
    return static_cast<std::uint16_t>(rgb555 ? (r << 10) | (g << 5) | b : (r << 11) | (g << 5) | b);
  }
};
inline void PrintTo(const Layout16& l, std::ostream* out) { *out << l.name; }
inline const Layout16 k565{"rgb565", false};
inline const Layout16 k555{"rgb555", true};

// An object of w x h pixels written row by row from pixels.
inline int MakeObject(int w, int h, const std::vector<std::uint16_t>& pixels) {
  int index = zuDraw::CreateObject(w, h, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      SetSurfacePixel(DrawObjectTable[index].surface, x, y,
                      pixels[static_cast<std::size_t>(y * w + x)]);
  return index;
}

inline std::uint16_t Back(int x, int y) { return static_cast<std::uint16_t>(BackPixel(x, y)); }
inline void SetBack(int x, int y, std::uint16_t v) { SetSurfacePixel(BackSurface, x, y, v); }

// The display in the layout of the parameter, and a one-pixel object to draw
// over single destination pixels.
class OnePixelEffects : public ::testing::TestWithParam<Layout16> {
 protected:
  void SetUp() override {
    p.host.DisplaySettings().rgb555 = GetParam().rgb555;
    ASSERT_EQ(OpenDisplay(), 1);
    zuDraw::ClearScreen();
    pixel = MakeObject(1, 1, {0});
  }

  // The destination pixel after drawing the one-pixel object over it.
  std::uint16_t Over(std::uint16_t source, std::uint16_t destination,
                     const std::function<int(int x, int y, int object)>& draw) {
    SetSurfacePixel(DrawObjectTable[pixel].surface, 0, 0, source);
    SetSurfacePixel(BackSurface, 3, 3, destination);
    EXPECT_EQ(draw(3, 3, pixel), 1);
    return static_cast<std::uint16_t>(BackPixel(3, 3));
  }

  Program p;
  int pixel = 0;
};

// The back surface's pixels in a rectangle, row by row.
inline std::vector<std::uint16_t> BackRect(int left, int top, int right, int bottom) {
  int width = 0;
  std::vector<std::uint32_t> all = SurfacePixels(BackSurface, &width);
  std::vector<std::uint16_t> out;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      out.push_back(static_cast<std::uint16_t>(all[static_cast<std::size_t>(y * width + x)]));
  return out;
}
