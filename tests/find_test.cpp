// File search, file deletion and the code-page-aware upper case of the
// kernel services.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "support/program.h"

namespace {

struct Found {
  std::string name;
  DWORD attributes;
  DWORD size;
};

// Every entry a search reports, in its order.
std::vector<Found> SearchAll(const std::string& pattern) {
  std::vector<Found> out;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return out;
  do out.push_back({data.cFileName, data.dwFileAttributes, data.nFileSizeLow});
  while (FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return out;
}

std::vector<std::string> Names(const std::vector<Found>& found) {
  std::vector<std::string> out;
  for (const Found& f : found) out.push_back(f.name);
  return out;
}

class FileSearch : public ::testing::Test {
 protected:
  // The folder as the framework names it.
  std::string Folder(const std::string& relative) { return plat::WindowsPath(p.root + "/" + relative); }
  Program p;
};

TEST_F(FileSearch, AnyCaseMatchesAndNamesComeInHostByteOrderAndOpenAgain) {
  for (std::string name : {"b.bmp", "A.BMP", "c.Bmp", "d.txt", "x.bmpx"})
    p.WriteFile("pics/" + name, name);
  p.WriteFile(U8(u8"pics/絵.bmp"), "絵.bmp");
  p.WriteFile(U8(u8"pics/ソ.bmp"), "ソ.bmp");  // its trail byte is a backslash
  std::filesystem::create_directories(p.root + "/pics/e.bmp");

  // The folder is named in another case than it has on the host.
  std::vector<Found> found = SearchAll(Folder("PICS") + "\\*.BMP");
  std::vector<std::string> expected = {"A.BMP", "b.bmp", "c.Bmp", "e.bmp", "ソ.bmp", "絵.bmp"};
  EXPECT_EQ(Names(found), expected);  // ソ is E3 82 BD in UTF-8, 絵 E7 B5 B5
  ASSERT_EQ(found.size(), 6u);
  EXPECT_EQ(found[0].attributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(found[0].size, 5u);
  EXPECT_EQ(found[3].attributes, FILE_ATTRIBUTE_DIRECTORY);
  for (const Found& f : found) {
    if (f.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::FILE* in = OpenStream((Folder("PICS") + "\\" + f.name).c_str(), "rb");
    ASSERT_NE(in, nullptr) << f.name;
    char text[16] = {};
    std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    EXPECT_EQ(text, f.name);
  }
}

TEST_F(FileSearch, QuestionMarkIsOneCharacterOfEitherWidth) {
  for (std::string name : {"a.bmp", "ab.bmp", ".bmp"}) p.WriteFile("q/" + name, "x");
  p.WriteFile(U8(u8"q/絵.bmp"), "x");
  EXPECT_EQ(Names(SearchAll(Folder("q") + "\\?.bmp")), (std::vector<std::string>{"a.bmp", "絵.bmp"}));
  EXPECT_EQ(Names(SearchAll(Folder("q") + "\\*b*.bmp")), (std::vector<std::string>{"ab.bmp"}));
  EXPECT_EQ(Names(SearchAll(Folder("q") + "\\*")).size(), 4u);
  // Without a folder the search is in the current one (the test's root).
  p.WriteFile("here.TXT", "x");
  EXPECT_EQ(Names(SearchAll("*.txt")), (std::vector<std::string>{"here.TXT"}));
}

// Whatever the path mapping can carry: a name the code page lacks is either
// reported under a name that opens that same file, or not reported at all.
TEST_F(FileSearch, EveryReportedNameOpensTheFileItCameFrom) {
  p.WriteFile(U8(u8"u/é.bmp"), "accent");
  p.WriteFile(U8(u8"u/?.bmp"), "question");
  p.WriteFile("u/plain.bmp", "plain");
  std::vector<Found> found = SearchAll(Folder("u") + "\\*.bmp");
  bool plain = false;
  for (const Found& f : found) {
    std::FILE* in = OpenStream((Folder("u") + "\\" + f.name).c_str(), "rb");
    ASSERT_NE(in, nullptr) << f.name;
    char text[16] = {};
    std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    std::string expected = f.name == "plain.bmp" ? "plain" : f.name == "?.bmp" ? "question" : "accent";
    EXPECT_EQ(text, expected) << f.name;
    plain |= f.name == "plain.bmp";
  }
  EXPECT_TRUE(plain);
  EXPECT_GE(found.size(), 2u);
}

TEST_F(FileSearch, NothingFoundAndBadHandlesSayWhy) {
  p.WriteFile("n/a.txt", "x");
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((Folder("n") + "\\*.BMP").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((Folder("none") + "\\*.BMP").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  HANDLE h = FindFirstFileA((Folder("n") + "\\*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileA(h, &data));
}

TEST_F(FileSearch, DeleteFileRemovesFilesOnlyAndSaysWhenThereIsNone) {
  p.WriteFile("del/Old.PAK", "x");
  std::filesystem::create_directories(p.root + "/del/sub");
  EXPECT_TRUE(DeleteFileA((Folder("del") + "\\old.pak").c_str()));
  EXPECT_FALSE(std::filesystem::exists(p.root + "/del/Old.PAK"));
  EXPECT_FALSE(DeleteFileA((Folder("del") + "\\old.pak").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA((Folder("del") + "\\sub").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(p.root + "/del/sub"));
  EXPECT_FALSE(DeleteFileA(""));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CharUpperBuff, UpperCasesAsciiLettersAndNeverATrailByte) {
  // ッ is 0x83 0x62: its trail byte is a 'b'. Half-width katakana have no case.
  char text[] = "aッbｱz\\q";
  EXPECT_EQ(CharUpperBuffA(text, 7), 7u);
  EXPECT_STREQ(text, "AッBｱZ\\q");  // only the first seven bytes
}

}  // namespace
