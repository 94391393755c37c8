// The minimal game of docs/writing-a-game.md, built as the guide builds it
// and started as a person starts it, in an X session of its own: its picture
// and sprite show, the arrow keys move the sprite, Space plays its sound
// (under SDL's disk audio driver), Escape ends it with 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/program.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSpriteYellow = 0xFADC3C;

// The middle of the yellow pixels on one row of the window; -1 if none.
int SpriteColumn(const XServer& x, Window w, int row) {
  long sum = 0, count = 0;
  for (int i = 0; i < 800; ++i)
    if (XServer::Near(x.Pixel(w, i, row), kSpriteYellow, 10)) {
      sum += i;
      ++count;
    }
  return count ? static_cast<int>(sum / count) : -1;
}

int Peak(const std::string& raw) {
  int peak = 0;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    std::int16_t s;
    std::memcpy(&s, raw.data() + i, 2);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

TEST(HelloInX, TheSpriteMovesWithTheArrowsSpacePlaysTheSoundAndEscapeEnds) {
  XServer x;
  if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
  Program p;
  fs::create_directories(p.root + "/xdg");
  fs::copy_file(ZU_HELLO_EXE, p.exeFolder + "/hello");
  fs::copy(ZU_HELLO_DATA, p.exeFolder, fs::copy_options::recursive);
  std::string audio = p.root + "/audio.raw";
  std::vector<std::string> env = X11Environment(x.name, p.root, audio);
  pid_t pid = Spawn({p.exeFolder + "/hello"}, env, true);
  ASSERT_GT(pid, 0);
  Window w = x.Find(U8(u8"hello（はじめてのゲーム）"));
  ASSERT_NE(w, 0u);

  // The sprite starts in the middle (376..424) on the lawn's squares.
  ASSERT_TRUE(x.WaitForPixel(w, 400, 300, kSpriteYellow, 10, 10000));
  EXPECT_TRUE(XServer::Near(x.Pixel(w, 100, 300), 0x50AA5A, 10) ||
              XServer::Near(x.Pixel(w, 100, 300), 0x3C9646, 10));
  int before = SpriteColumn(x, w, 300);
  // Held for half a second at 300 pixels a second: well to the right.
  x.HoldKey(w, XK_Right, 500);
  SleepMs(200);
  int after = SpriteColumn(x, w, 300);
  EXPECT_GT(after - before, 60);
  EXPECT_LT(after - before, 260);
  EXPECT_EQ(Peak(p.ReadFile("audio.raw")), 0) << "a sound before Space";
  x.HoldKey(w, XK_space, 100);
  SleepMs(500);
  EXPECT_GT(Peak(p.ReadFile("audio.raw")), 3000);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(pid, 20000), 0);
}

}  // namespace
