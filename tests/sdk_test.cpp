// The framework as an SDK, from outside this tree: the installed headers,
// zu_add_game's data copy, the tree added to another project with
// FetchContent, and the Debian package. Games built here assert at compile
// time that their literals are code page 932 (two bytes a kanji).
//
// This program does not link the framework: its own literals are UTF-8.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/outside_build.h"

namespace {

namespace fs = std::filesystem;

// A one-file game whose literals must be code page 932 to compile.
constexpr char kGame[] = R"(#include "draw/zuDraw.h"
#include "system/zuSystem.h"
#include "text/zuFont.h"
static_assert(sizeof("日本") == 5, "the game's literals are not code page 932");
const char AppCaption[49] = "外のゲーム";
int GameInit() {
  zuDraw::Screen(800, 600, 1);
  CurrentScene = 1;
  return 1;
}
void GameSceneFrame(int) {
  zuDraw::ClearScreen();
  zuFont::PrintDebug(10, 10, "日本語");
  zuDraw::Present();
}
)";

// Missing parent folders are made first, so a test can name a deep path such as data/se/b.wav at
// once. Text already in the file is replaced, and binary mode writes the bytes as given.
void Write(const std::string& file, const std::string& text) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A project of one game with a data folder, against the installed package.
void WriteGameProject(const std::string& source) {
  // The zupack check stops the configure step, so a package that lacks the tool's target fails
  // before anything compiles. What lies below data lands directly beside the built game:
  // data/bmp/a.bmp becomes bmp/a.bmp in the build folder.
  Write(source + "/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.22)\n"
        "project(game LANGUAGES CXX)\n"
        "find_package(zu 1 CONFIG REQUIRED)\n"
        "if(NOT TARGET zu::zupack)\n"
        "  message(FATAL_ERROR \"no zu::zupack\")\n"
        "endif()\n"
        "zu_add_game(game SOURCES game.cpp DATA data)\n");
  // This source reaches the disk as UTF-8. It compiles only if the package's usage requirements
  // turn its literals into code page 932: two kanji of two bytes and the terminator make 5, where
  // UTF-8 would make 7.
  Write(source + "/game.cpp", kGame);
  Write(source + "/data/bmp/a.bmp", "first");
}

// Every regular file below folder, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), folder).string());
  return files;
}

// The path of a .deb in the package folder, or an empty string when there is none; callers assert
// on that before they use it.
std::string ThePackage() {
  for (const auto& e : fs::directory_iterator(ZU_SDK_PACKAGE_DIR))
    if (e.path().extension() == ".deb") return e.path().string();
  return "";
}

// Whole seconds would be too coarse, since a rebuild can follow a build within the same second. 2
// s and 5 ns give 2000000005.
long long ModifiedNs(const std::string& file) {
  struct stat st {};
  stat(file.c_str(), &st);
  return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST(Sdk, EveryInstalledHeaderCompilesOnItsOwn) {
  ZU_SKIP_WITHOUT_GCC_FLAGS();
  TempFolder folder;
  std::string include = ZU_SDK_PREFIX "/include/zu", sources;
  std::set<std::string> headers = FilesBelow(include);
  // The loop below tests just what it finds, so a header left out of the install would go
  // unnoticed there. These names must be present whatever else is.
  for (const char* h : {"system/zuSystem.h", "draw/zuDraw.h", "text/zuFont.h", "sound/zuSound.h",
                        "sound/zuMidi.h", "input/zuInput.h"})
    EXPECT_TRUE(headers.count(h)) << h << " is not installed";
  for (const std::string& h : headers) {
    // The length of the list so far serves as the file's name: it starts at 0 and grows with each
    // entry, so no two files share one.
    std::string file = folder.path + "/" + std::to_string(sources.size()) + ".cpp";
    // With a single include in each source, a header that leans on another one being included
    // before it fails to compile.
    Write(file, "#include \"" + h + "\"\n");
    sources += " '" + file + "'";
  }
  std::string log = folder.path + "/log";
  // One compiler run takes all the sources and writes no objects; an error in any of them fails
  // the run, and the log tells which header it was.
  EXPECT_TRUE(Shell(std::string("'") + ZU_CXX + "' -fsyntax-only -Wall -Wextra" + sources + " " +
                        PkgConfigZu(ZU_SDK_PREFIX, "--cflags"),
                    log))
      << Tail(log);
}

TEST(Sdk, AGamesDataIsCopiedAgainOnEveryBuildInWhichItChanged) {
  TempFolder folder;
  std::string source = folder.path + "/game", build = folder.path + "/build";
  WriteGameProject(source);
  ASSERT_TRUE(CMakeBuild(source, build, ZU_SDK_PREFIX)) << Tail(build + ".log");
  EXPECT_EQ(ReadAll(build + "/bmp/a.bmp"), "first");
  // Taken before the first rebuild, as the mark that shows whether a later build linked the game
  // again.
  const long long linked = ModifiedNs(build + "/game");
  std::string rebuild = std::string("'") + ZU_CMAKE + "' --build '" + build + "'";
  std::string log = folder.path + "/rebuild.log";

  // A changed file is copied; the game is not linked again.
  Write(source + "/data/bmp/a.bmp", "second");
  ASSERT_TRUE(Shell(rebuild, log)) << Tail(log);
  EXPECT_EQ(ReadAll(build + "/bmp/a.bmp"), "second");
  EXPECT_EQ(ModifiedNs(build + "/game"), linked);
  // A new file arrives even when it is older than the last copy.
  Write(source + "/data/se/b.wav", "new");
  // An hour older than a.bmp, so a rule that only looked for files newer than its last copy would
  // miss it.
  fs::last_write_time(source + "/data/se/b.wav",
                      fs::last_write_time(source + "/data/bmp/a.bmp") - std::chrono::hours(1));
  ASSERT_TRUE(Shell(rebuild, log)) << Tail(log);
  EXPECT_EQ(ReadAll(build + "/se/b.wav"), "new");
  // Nothing changed: nothing to do.
  ASSERT_TRUE(Shell(rebuild, log)) << Tail(log);
  // Ninja's own words for an empty build. The rebuild before this one has already taken in b.wav,
  // so a copy step that ran every time would show here.
  EXPECT_NE(ReadAll(log).find("no work to do"), std::string::npos) << ReadAll(log);
}

TEST(Sdk, AddedWithFetchContentTheTreeBringsTheLibraryAndNoneOfItsOwnPrograms) {
  TempFolder folder;
  std::string source = folder.path + "/game", build = folder.path + "/build";
  // SOURCE_DIR makes FetchContent use the tree where it lies, without a download.
  Write(source + "/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.22)\n"
        "project(game LANGUAGES CXX)\n"
        "include(FetchContent)\n"
        "FetchContent_Declare(zu SOURCE_DIR " ZU_SOURCE_DIR ")\n"
        "FetchContent_MakeAvailable(zu)\n"
        "zu_add_game(game SOURCES game.cpp)\n");
  Write(source + "/game.cpp", kGame);
  // Ninja knows each object file as a target, so the game's source can be compiled alone. That is
  // enough for its static_assert, which needs no link.
  std::string cmake = std::string("'") + ZU_CMAKE + "'";
  std::string log = build + ".log";
  // Configured, and the game's source compiled with the framework's usage
  // requirements (the whole library is not built here).
  ASSERT_TRUE(Shell(cmake + " -S '" + source + "' -B '" + build + "' -G Ninja -DCMAKE_CXX_COMPILER='" +
                        ZU_CXX + "' && " + cmake + " --build '" + build +
                        "' --target CMakeFiles/game.dir/game.cpp.o",
                    log))
      << Tail(log);
  // The other project's build type is its own.
  EXPECT_NE(ReadAll(build + "/CMakeCache.txt").find("CMAKE_BUILD_TYPE:STRING=\n"), std::string::npos);
  // Lists each target as "name: rule". The colon in the wanted names pins the end of the name, so
  // "libzu.a:" cannot be met by a longer one.
  ASSERT_TRUE(Shell("ninja -C '" + build + "' -t targets all", log)) << Tail(log);
  std::string targets = ReadAll(log);
  for (const char* wanted : {"game:", "zupack:", "libzu.a:", "libzu_main.a:"})
    EXPECT_NE(targets.find(wanted), std::string::npos) << wanted;
  for (const char* unwanted : {"mokumokubako", "zushow", "zu_tests", "zu_bench", "replay_bmp", "docs:"})
    EXPECT_EQ(targets.find(unwanted), std::string::npos) << unwanted;
}

TEST(DebianPackage, NamesItsDependenciesAndHoldsWhatTheInstallHolds) {
  std::string deb = ThePackage();
  ASSERT_FALSE(deb.empty()) << "no package in " ZU_SDK_PACKAGE_DIR;
  TempFolder folder;
  std::string fields = folder.path + "/fields";
  // Asked for several fields, dpkg-deb prints each as "Name: value" on its own line. The searches
  // below include the line's end, so a longer version or name does not pass.
  ASSERT_TRUE(Shell("dpkg-deb --field '" + deb + "' Package Version Architecture Depends", fields));
  std::string text = ReadAll(fields);
  EXPECT_NE(text.find("Package: libzu-dev\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Version: " ZU_VERSION "\n"), std::string::npos) << text;
  std::string arch = folder.path + "/arch";
  ASSERT_TRUE(Shell("dpkg --print-architecture", arch));
  // The tool's output keeps its newline, which closes the match here too.
  EXPECT_NE(text.find("Architecture: " + ReadAll(arch)), std::string::npos) << text;
  // What zu::zu links and what finds FluidSynth; the two default faces.
  for (const char* dependency :
       {"libsdl2-dev", "libfreetype-dev", "libfontconfig-dev", "libfluidsynth-dev", "pkg-config",
        "fonts-ipafont-gothic", "fonts-ipafont-mincho"})
    EXPECT_NE(text.find(dependency), std::string::npos) << dependency << " missing: " << text;

  std::string contents = folder.path + "/contents";
  ASSERT_TRUE(Shell("dpkg-deb --contents '" + deb + "'", contents));
  std::set<std::string> packed;
  std::ifstream in(contents);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '-') continue;  // regular files only
    // The match is 7 characters long, so " ./usr/lib/libzu.a" leaves "lib/libzu.a", the form
    // FilesBelow gives for the install prefix.
    std::string::size_type at = line.find(" ./usr/");
    if (at != std::string::npos) packed.insert(line.substr(at + 7));
  }
  // Equality works both ways: a file missing from the package fails as well as one too many.
  EXPECT_EQ(packed, FilesBelow(ZU_SDK_PREFIX));
  // Two trees that lack the same file would still be equal, so the essential ones are named.
  for (const char* file : {"lib/libzu.a", "lib/libzu_main.a", "lib/cmake/zu/zuConfig.cmake",
                           "lib/pkgconfig/zu.pc", "include/zu/draw/zuDraw.h", "bin/zupack"})
    EXPECT_TRUE(packed.count(file)) << file;
}

TEST(DebianPackage, AGameBuildsAgainstItsFilesWithTheCMakePackageAndWithPkgConfig) {
  std::string deb = ThePackage();
  ASSERT_FALSE(deb.empty()) << "no package in " ZU_SDK_PACKAGE_DIR;
  TempFolder folder;
  std::string root = folder.path + "/root", log = folder.path + "/log";
  // Unpacks the files without installing them, so neither root rights nor a change to the system
  // is needed. The package's usr folder then serves as the prefix.
  ASSERT_TRUE(Shell("dpkg-deb -x '" + deb + "' '" + root + "'", log)) << Tail(log);
  std::string usr = root + "/usr";

  std::string source = folder.path + "/game", build = folder.path + "/build";
  WriteGameProject(source);
  ASSERT_TRUE(CMakeBuild(source, build, usr)) << Tail(build + ".log");
  // find_package caches where it found zu. This shows that it took the unpacked copy and not one
  // installed on the system.
  EXPECT_NE(ReadAll(build + "/CMakeCache.txt").find("zu_DIR:PATH=" + usr), std::string::npos);
  EXPECT_TRUE(fs::exists(build + "/game"));

  ZU_SKIP_WITHOUT_GCC_FLAGS();
  // Compiles and links in one command, so the flags must bring the libraries as well as the
  // headers. They follow the source because a linker takes from a static library only what is
  // already wanted. The game has no main of its own; it must come from there.
  ASSERT_TRUE(Shell(std::string("'") + ZU_CXX + "' '" + source + "/game.cpp' -o '" + folder.path +
                        "/game-pc' " + PkgConfigZu(usr),
                    log))
      << Tail(log);
  EXPECT_TRUE(fs::exists(folder.path + "/game-pc"));
}

}  // namespace
