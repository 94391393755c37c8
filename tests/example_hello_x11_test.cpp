// The minimal game of docs/writing-a-game.md, started as a person starts it,
// in an X session of its own: its picture and sprite show, the arrow keys
// move the sprite, Space plays its sound (under SDL's disk audio driver),
// Escape ends it with 0. Built three ways: in this tree; from a copy of its
// folder against the installed SDK's CMake package; and with one compiler
// command and pkg-config. All three show the same picture: the caption (which
// the host converts from code page 932) and the Japanese debug line.
//
// This program does not link the framework: its own literals are UTF-8, as
// the X server's titles are.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/outside_build.h"
#include "support/process.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCaption[] = "hello（はじめてのゲーム）";
constexpr std::uint32_t kSpriteYellow = 0xFADC3C;
constexpr std::uint32_t kTextWhite = 0xFFFFFF;
// The rows of the debug line, "矢印キーで動かす…", at the bottom.
constexpr int kLineTop = 576, kLineBottom = 596;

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

// Plays hello from where it lies (its data beside it) until its window is
// gone; `debugLine` gets the rows of its debug line as they first show,
// before any key.
void PlayHello(const XServer& x, const std::string& exe, std::vector<std::uint32_t>* debugLine) {
  TempFolder root;
  fs::create_directories(root.path + "/xdg");
  std::string audio = root.path + "/audio.raw";
  pid_t pid = Spawn({exe}, X11Environment(x.name, root.path, audio), true);
  ASSERT_GT(pid, 0);
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u) << "no window titled " << kCaption;
  x.Watch(w);

  // The sprite starts in the middle (376..424) on the lawn's squares.
  ASSERT_TRUE(x.WaitForPixel(w, 400, 300, kSpriteYellow, 10, 10000));
  EXPECT_TRUE(XServer::Near(x.Pixel(w, 100, 300), 0x50AA5A, 10) ||
              XServer::Near(x.Pixel(w, 100, 300), 0x3C9646, 10));
  std::vector<std::uint32_t> picture = x.Picture(w, 800, 600);
  ASSERT_EQ(picture.size(), 800u * 600u);
  debugLine->assign(picture.begin() + kLineTop * 800, picture.begin() + kLineBottom * 800);
  EXPECT_GT(x.Census(w, 0, kLineTop, 800, kLineBottom - kLineTop, {kTextWhite}, 0)[0], 300)
      << "no text in the debug line";

  int before = SpriteColumn(x, w, 300);
  // Held for half a second at 300 pixels a second: well to the right.
  x.HoldKey(w, XK_Right, 500);
  SleepMs(200);
  int after = SpriteColumn(x, w, 300);
  EXPECT_GT(after - before, 60);
  EXPECT_LT(after - before, 260);
  EXPECT_EQ(Peak(ReadAll(audio)), 0) << "a sound before Space";
  x.HoldKey(w, XK_space, 100);
  SleepMs(500);
  EXPECT_GT(Peak(ReadAll(audio)), 3000);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(pid, 20000), 0);
  EXPECT_TRUE(x.WaitGone(w, 10000));
}

// The in-tree build, copied with its data into a folder of its own.
void PlayInTreeHello(const XServer& x, const TempFolder& folder,
                     std::vector<std::uint32_t>* debugLine) {
  fs::create_directories(folder.path + "/tree");
  fs::copy_file(ZU_HELLO_EXE, folder.path + "/tree/hello");
  fs::copy(ZU_HELLO_DATA, folder.path + "/tree", fs::copy_options::recursive);
  PlayHello(x, folder.path + "/tree/hello", debugLine);
}

constexpr char kNoX[] = "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";

// Plays the in-tree build, then `exe`: the two show the same debug line.
void PlaysAsTheTreeBuildDoes(const TempFolder& folder, const std::string& exe) {
  XServer x;
  if (!x.display) GTEST_SKIP() << kNoX;
  std::vector<std::uint32_t> tree, outside;
  ASSERT_NO_FATAL_FAILURE(PlayInTreeHello(x, folder, &tree));
  ASSERT_NO_FATAL_FAILURE(PlayHello(x, exe, &outside));
  EXPECT_TRUE(tree == outside) << "the debug line differs from the in-tree build's";
}

TEST(HelloInX, TheSpriteMovesWithTheArrowsSpacePlaysTheSoundAndEscapeEnds) {
  XServer x;
  if (!x.display) GTEST_SKIP() << kNoX;
  TempFolder folder;
  std::vector<std::uint32_t> line;
  PlayInTreeHello(x, folder, &line);
}

TEST(HelloInX, ACopyOfItsFolderBuiltAgainstTheInstalledPackagePlaysTheSame) {
  TempFolder folder;
  std::string source = folder.path + "/hello", build = folder.path + "/build";
  fs::copy(ZU_SOURCE_DIR "/examples/hello", source, fs::copy_options::recursive);
  ASSERT_TRUE(CMakeBuild(source, build, ZU_SDK_PREFIX)) << Tail(build + ".log");
  EXPECT_NE(ReadAll(build + "/CMakeCache.txt").find("zu_DIR:PATH=" ZU_SDK_PREFIX), std::string::npos)
      << "the package was not taken from the prefix";
  // Run where zu_add_game put it, beside the data it copied.
  PlaysAsTheTreeBuildDoes(folder, build + "/hello");
}

TEST(HelloInX, BuiltByOneCompilerCommandWithPkgConfigItPlaysTheSame) {
  ZU_SKIP_WITHOUT_GCC_FLAGS();
  TempFolder folder;
  std::string game = folder.path + "/game";
  fs::create_directories(game);
  fs::copy(ZU_SOURCE_DIR "/examples/hello/data", game, fs::copy_options::recursive);
  std::string log = folder.path + "/build.log";
  ASSERT_TRUE(Shell(std::string("'") + ZU_CXX + "' '" ZU_SOURCE_DIR "/examples/hello/hello.cpp' -o '" +
                        game + "/hello' " + PkgConfigZu(ZU_SDK_PREFIX),
                    log))
      << Tail(log);
  PlaysAsTheTreeBuildDoes(folder, game + "/hello");
}

}  // namespace
