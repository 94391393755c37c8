// The real executable installed in folders with names a user can have: it
// finds its pictures below each of them.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  const char* label;
  std::string name;
  bool withPictures;
};
void PrintTo(const Folder& f, std::ostream* os) { *os << f.label; }

class InstalledIn : public testing::TestWithParam<Folder> {};

// Without a display a box cannot be shown: its title and text go to
// standard error.
TEST_P(InstalledIn, TheGameFindsItsPictures) {
  const Folder& f = GetParam();
  Program p;
  fs::create_directories(p.root + "/xdg");
  std::string folder = p.root + "/" + f.name;
  fs::create_directories(folder);
  fs::copy_file(ZU_GAME_EXE, folder + "/mokumokubako");
  if (f.withPictures) fs::copy(std::string(ZU_GAME_DATA) + "/bmp", folder + "/bmp");
  std::string errors = p.root + "/stderr.txt";
  std::string wrapper = p.root + "/start.sh";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << folder << "/mokumokubako' 2>'" << errors << "'\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  pid_t game = StartGame(p.root, {"SDL_VIDEODRIVER=offscreen"}, wrapper);
  ASSERT_GT(game, 0);
  // Its window is listed once the pictures are loaded and the loop runs.
  ASSERT_TRUE(WaitForFile(p.root + "/xdg/zu/windows/" + std::to_string(game) + ".window", 20000));
  kill(game, SIGTERM);
  EXPECT_EQ(WaitFor(game, 20000), 0);
  std::stringstream said;
  said << std::ifstream(errors).rdbuf();
  bool reported = said.str().find(U8(u8"エラー発生")) != std::string::npos;
  EXPECT_EQ(reported, !f.withPictures) << said.str();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstalledIn,
    testing::Values(Folder{"WaveDash", U8(u8"フォルダ〜波"), true}, Folder{"Yen", U8(u8"a¥b"), true},
                    Folder{"NotUtf8", "bad\xFF\xFE" "name", true}, Folder{"Accent", U8(u8"café"), true},
                    // The same check sees a missing picture.
                    Folder{"AccentWithoutPictures", U8(u8"café"), false}));

}  // namespace
