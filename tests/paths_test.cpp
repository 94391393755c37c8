// Host names as Windows paths and back: every name survives, the odd ones
// (a character the code page lacks or maps to another, a yen sign, a byte
// that is no UTF-8) as user-defined characters; files below them open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

struct Name {
  const char* label;
  std::string host;
  std::string windows;
};
void PrintTo(const Name& n, std::ostream* os) { *os << n.label; }

// Carried bytes are U+E000 + byte; code page 932 has U+E000 at F040, 188
// characters to a lead byte (trails 40-7E, then 80-FC).
const Name kNames[] = {
    {"Plain", "game", "game"},
    {"Japanese", U8(u8"フォルダ"), "\x83\x74\x83\x48\x83\x8B\x83\x5F"},
    // 〜 U+301C is E3 80 9C; its bytes 8160 would read back as U+FF5E.
    {"WaveDash", U8(u8"フォルダ〜波"),
     "\x83\x74\x83\x48\x83\x8B\x83\x5F" "\xF1\x67\xF0\xC1\xF0\xDD" "\x94\x67"},
    // ¥ is C2 A5; its bytes would be 5C, a backslash.
    {"Yen", U8(u8"a¥b"), "a\xF1\x46\xF0\xE6" "b"},
    {"NotUtf8", "x\xFFy", "x\xF1\x84y"},
    // é is C3 A9, which the code page lacks.
    {"Accent", U8(u8"café"), "caf\xF1\x47\xF0\xEA"},
    {"HostBackslash", "a\\b", "a\xF0\x9D" "b"},
    // U+E05C (EE 81 9C) carries a byte: as a name it goes byte by byte.
    {"CarryingCharacter", "\xEE\x81\x9C", "\xF1\x72\xF0\xC2\xF0\xDD"},
    // U+E100 carries nothing and stands for itself.
    {"OtherUserDefined", "\xEE\x84\x80", "\xF1\x85"},
    {"HalfWidthKana", "\xEF\xBD\xB1", "\xB1"},
};

class HostNames : public testing::TestWithParam<Name> {};

TEST_P(HostNames, MapToTheirWindowsBytesAndBackUnchanged) {
  const Name& n = GetParam();
  std::string host = "/no-such-root-" + n.host + "/" + n.host;
  std::string windows = "\\no-such-root-" + n.windows + "\\" + n.windows;
  EXPECT_EQ(plat::WindowsPath(host), windows);
  EXPECT_EQ(plat::HostPath(windows), host);
}

TEST_P(HostNames, AFolderOfThatNameHoldsFilesThatOpen) {
  Program p;
  std::string folder = p.root + "/" + GetParam().host;
  fs::create_directories(folder + "/bmp");
  std::ofstream(folder + "/bmp/back.bmp") << "BM";
  // As the framework builds it: the folder's Windows path, then its name in
  // another case.
  std::string path = plat::WindowsPath(folder) + "\\BMP\\Back.bmp";
  std::FILE* f = OpenStream(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << plat::HostPath(path);
  char head[3] = {};
  EXPECT_EQ(std::fread(head, 1, 2, f), 2u);
  EXPECT_STREQ(head, "BM");
  std::fclose(f);
}

INSTANTIATE_TEST_SUITE_P(Folders, HostNames, testing::ValuesIn(kNames));

TEST(WindowsNames, EveryCharacterReadsBackWithoutBadBytes) {
  for (const Name& n : kNames) {
    std::string w = plat::WindowsPath(n.host);
    for (std::size_t i = 0; i < w.size();) EXPECT_NE(plat::NextCp932Char(w, i), plat::kBadChar) << n.label;
  }
}

TEST(WindowsNames, CaseIsIgnoredAlsoBeyondAsciiAndForBytesThatAreNoUtf8) {
  Program p;
  fs::create_directories(p.root + "/CAF\xC3\x89");
  fs::create_directories(p.root + "/Ab\xFF");
  // "café" (é is C3 A9) finds "CAFÉ" (É is C3 89).
  EXPECT_EQ(plat::HostPath(plat::WindowsPath(p.root) + "\\caf\xF1\x47\xF0\xEA"),
            p.root + "/CAF\xC3\x89");
  EXPECT_EQ(plat::HostPath(plat::WindowsPath(p.root) + "\\aB\xF1\x84"), p.root + "/Ab\xFF");
  // Two bytes that are no UTF-8 are no case of each other: 0xFE is not 0xFF.
  fs::create_directories(p.root + "/x\xFE");
  EXPECT_EQ(plat::HostPath(plat::WindowsPath(p.root) + "\\X\xF1\x84"), p.root + "/X\xFF");
}

TEST(WindowsNames, DriveLettersAndSeparatorsAsBefore) {
  EXPECT_EQ(plat::HostPath("C:\\x\\y"), "/x/y");
  EXPECT_EQ(plat::HostPath("c:"), "/");
  EXPECT_EQ(plat::HostPath("Z:\\a"), "/a");
  EXPECT_EQ(plat::HostPath("z:\\a"), "/a");
  // Only a letter before the colon makes a drive.
  EXPECT_EQ(plat::HostPath("_:x"), "_:x");
  EXPECT_EQ(plat::HostPath("{:x"), "{:x");
  EXPECT_EQ(plat::HostPath("a\\\\b/c\\"), "a/b/c/");
  // ソ's trail byte is no separator.
  EXPECT_EQ(plat::HostPath("\\\x83\x5C"), U8(u8"/ソ"));
  EXPECT_EQ(plat::WindowsPath("/a/b/"), "\\a\\b\\");
}

}  // namespace
