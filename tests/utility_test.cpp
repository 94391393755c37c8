// The shell's small services: number files, date and time, free disk space
// and memory, the version number, the display mode and the colour-depth
// check, with the kernel calls under them.
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "draw/zuDraw.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system_info.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

// The limits of int take part because the minus sign and the full ten digits must survive the trip
// through text.
TEST(NumberFile, KeepsOneIntegerWrittenWithoutALineEnd) {
  Program p;
  for (int n : {0, 1, -1, 123456, -98765, INT_MAX, INT_MIN}) {
    zuSystem::WriteNumber("score.dat", n);
    EXPECT_EQ(zuSystem::ReadNumber("score.dat"), n);
    // The raw bytes are compared, so a line end or padding would show. Each number goes to the
    // same file and must replace the last one: appending 1 after 0 would leave "01".
    EXPECT_EQ(p.ReadFile("A/G/score.dat"), std::to_string(n));
  }
}

// Leading blanks, tabs and line ends are skipped, then one sign may come directly before the
// digits, and reading stops at the first other character. Without digits the result is 0, as for
// "- 5", where a space parts sign and digit. A number outside int becomes the nearest limit:
// 2147483648 reads as 2147483647.
TEST(NumberFile, ReadsTheFirstIntegerOrZero) {
  Program p;
  struct Case {
    const char* content;
    int number;
  };
  const Case cases[] = {
      {"42", 42},           {"  \r\n\t-17 and more", -17}, {"+7", 7},
      {"12\r\n34", 12},     {"007", 7},                    {"", 0},
      {"abc", 0},           {"-", 0},                      {"- 5", 0},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) {
    p.WriteFile("A/G/n.dat", c.content);
    EXPECT_EQ(zuSystem::ReadNumber("n.dat"), c.number) << '"' << c.content << '"';
  }
  // A missing file gives the same 0 as a stored zero, so a caller cannot tell the two apart from
  // the result.
  EXPECT_EQ(zuSystem::ReadNumber("missing.dat"), 0);
  // The name is looked up as every other file name is.
  p.WriteFile("A/G/Upper.DAT", "5");
  // The file was made as Upper.DAT, so the lookup must ignore case even where the host's file
  // system does not.
  EXPECT_EQ(zuSystem::ReadNumber("upper.dat"), 5);
}

TEST(NumberFile, LivesInTheRedirectedFolder) {
  Program p;
  std::filesystem::create_directories(p.root + "/R/G");
  // The setting names R alone, yet the number is expected in R/G: the program's own folder name is
  // carried over below the redirected one. That folder is made beforehand.
  zuSystem::CopyText(RedirectFolder, sizeof RedirectFolder, plat::WindowsPath(p.root + "/R").c_str());
  zuSystem::WriteNumber("hi.dat", 99);
  EXPECT_EQ(p.ReadFile("R/G/hi.dat"), "99");
  // Without this check, a write to both places would pass.
  EXPECT_FALSE(std::filesystem::exists(p.root + "/A/G/hi.dat"));
  EXPECT_EQ(zuSystem::ReadNumber("hi.dat"), 99);
}

// Neither function reports the failure. The write returns nothing and the read gives 0, so callers
// see an unusable name as a number of zero.
TEST(NumberFile, AFileThatCannotBeMadeOrNamedIsSkipped) {
  Program p;
  zuSystem::WriteNumber("no\\such\\folder.dat", 3);
  EXPECT_EQ(zuSystem::ReadNumber("no\\such\\folder.dat"), 0);
  // A name that does not fit the path buffer with the folder reaches no file.
  std::string exeFolder = zuSystem::GetExeFolder(1);
  // Folder and name together come to 255 characters, and tooLong makes it 256. With a folder of 20
  // characters, name has 235 and tooLong 236.
  std::string name(255 - exeFolder.size(), 'n');
  std::string tooLong = name + "x";
  // The file really exists and holds 8, so a read that got through would give 8 instead of 0, and
  // a write that got through would leave 4.
  p.WriteFile("A/G/" + tooLong, "8");
  EXPECT_EQ(zuSystem::ReadNumber(tooLong.c_str()), 0);
  zuSystem::WriteNumber(tooLong.c_str(), 4);
  EXPECT_EQ(p.ReadFile("A/G/" + tooLong), "8");
  EXPECT_FALSE(std::filesystem::exists(p.exeFolder + "/" + name));  // nor the name cut to fit
  // One byte shorter is the longest that fits.
  zuSystem::WriteNumber(name.c_str(), 6);
  EXPECT_EQ(p.ReadFile("A/G/" + name), "6");
}

// The arguments follow the field order of SYSTEMTIME, in which the day of the week, 0 for Sunday,
// stands before the day of the month. Milliseconds are zero.
SYSTEMTIME Time(int year, int month, int dayOfWeek, int day, int hour, int minute, int second) {
  return SYSTEMTIME{static_cast<WORD>(year),   static_cast<WORD>(month),  static_cast<WORD>(dayOfWeek),
                    static_cast<WORD>(day),    static_cast<WORD>(hour),   static_cast<WORD>(minute),
                    static_cast<WORD>(second), 0};
}

TEST(LocalTime, DateWithTheDayNameAndTime) {
  Program p;
  struct Case {
    SYSTEMTIME t;
    const char* name;  // code page 932 bytes
  };
  const Case cases[] = {
      {Time(2024, 5, 0, 12, 0, 0, 0), "\x93\xFA"},    {Time(2024, 5, 1, 13, 1, 2, 3), "\x8C\x8E"},
      {Time(2024, 5, 2, 14, 9, 8, 7), "\x89\xCE"},    {Time(2024, 5, 3, 15, 10, 20, 30), "\x90\x85"},
      {Time(1999, 12, 4, 30, 23, 59, 59), "\x96\xD8"}, {Time(2000, 1, 5, 7, 12, 0, 1), "\x8B\xE0"},
      {Time(2100, 2, 6, 27, 6, 30, 0), "\x93\x79"},
  };
  // The Wednesday is 2024-05-15.
  for (const Case& c : cases) {
    // The planted time takes the place of the host's clock, so each weekday can be tested on a
    // fixed date.
    plat::PlantedSystem().localTime = c.t;
    int y = 0, m = 0, d = 0;
    // The question marks show which bytes GetDate writes: one double-byte character and its
    // terminator should replace three of them and leave the fourth.
    char name[4] = {'?', '?', '?', '?'};
    zuSystem::GetDate(&y, &m, &d, name);
    EXPECT_EQ(y, c.t.wYear);
    EXPECT_EQ(m, c.t.wMonth);
    EXPECT_EQ(d, c.t.wDay);
    // The length is given as 3 so that the terminator is compared too; a plain C string comparison
    // would run on past the array if it were missing.
    EXPECT_EQ(std::string(name, 3), std::string(c.name, 2) + '\0');
    EXPECT_EQ(name[3], '?');  // three bytes, no more
    int h = -1, mi = -1, s = -1;
    zuSystem::GetTime(&h, &mi, &s);
    EXPECT_EQ(h, c.t.wHour);
    EXPECT_EQ(mi, c.t.wMinute);
    EXPECT_EQ(s, c.t.wSecond);
  }
}

TEST(LocalTime, ComesFromTheHostsClockInItsTimeZone) {
  Program p;
  // The reference is the same clock read before and after (time() reads a
  // coarser clock that can lag a few milliseconds behind it).
  for (int attempt = 0; attempt < 50; ++attempt) {
    // The system time is read between two readings of the clock. If both fall in the same second,
    // so does the one between, and its fields can be compared exactly.
    timespec before{}, after{};
    clock_gettime(CLOCK_REALTIME, &before);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    clock_gettime(CLOCK_REALTIME, &after);
    if (before.tv_sec != after.tv_sec) {  // the second turned over meanwhile
      usleep(10000);
      continue;
    }
    // The conversion uses the first reading, which by now is known to share its second with the
    // tested one.
    std::tm local{};
    localtime_r(&before.tv_sec, &local);
    // A tm may count a leap second as 60, while the seconds of a SYSTEMTIME end at 59.
    EXPECT_EQ(t.wSecond, local.tm_sec > 59 ? 59 : local.tm_sec);
    // A tm counts years from 1900 and months from 0, hence the two corrections.
    EXPECT_EQ(t.wYear, local.tm_year + 1900);
    EXPECT_EQ(t.wMonth, local.tm_mon + 1);
    EXPECT_EQ(t.wDay, local.tm_mday);
    EXPECT_EQ(t.wDayOfWeek, local.tm_wday);
    EXPECT_EQ(t.wHour, local.tm_hour);
    EXPECT_EQ(t.wMinute, local.tm_min);
    EXPECT_LT(t.wMilliseconds, 1000);
    // One steady attempt is enough; the failure below is reached only when all fifty saw the
    // second change.
    return;
  }
  ADD_FAILURE() << "the clock never held still for a second";
}

TEST(DiskFree, MultipliesClustersAndSaturatesWhatDoesNotFit) {
  Program p;
  struct Case {
    plat::DiskClusters d;
    DWORD bytes;
  };
  // The result is sectors per cluster times bytes per sector times free clusters: 8 x 512 x 1000 =
  // 4096000. The total, last in each row, plays no part. 65535 x 65537 is exactly 4294967295, and
  // 8 x 512 x 1048577 is 4 GiB plus 4096. The first row with two full factors passes even 64 bits;
  // the next has no free clusters and must give 0, not the ceiling.
  const Case cases[] = {
      {{8, 512, 1000, 2000}, 4096000u},
      {{1, 65535, 65537, 1}, 0xFFFFFFFFu},          // exactly the most 32 bits hold
      {{1, 1, 0xFFFFFFFEu, 1}, 0xFFFFFFFEu},
      {{64, 512, 131072, 1}, 0xFFFFFFFFu},          // 4 GiB: would wrap to 0
      {{8, 512, 1048577, 1}, 0xFFFFFFFFu},          // would wrap to 4096
      {{0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1}, 0xFFFFFFFFu},
      {{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1}, 0u},
      {{0, 512, 100, 1}, 0u},
  };
  for (const Case& c : cases) {
    plat::PlantedSystem().disk = c.d;
    EXPECT_EQ(zuSystem::GetDiskFree('C'), c.bytes)
        << c.d.sectorsPerCluster << " x " << c.d.bytesPerSector << " x " << c.d.freeClusters;
  }
}

TEST(DiskFree, DriveLettersNameTheRootAsPathsDo) {
  Program p;
  // 2 x 512 x 10 makes the 10240 expected for either letter, in upper or lower case.
  plat::PlantedSystem().disk = plat::DiskClusters{2, 512, 10, 20};
  EXPECT_EQ(zuSystem::GetDiskFree('C'), 10240u);
  EXPECT_EQ(zuSystem::GetDiskFree('d'), 10240u);
  // Not a drive letter: no such root, and nothing read.
  EXPECT_EQ(zuSystem::GetDiskFree('?'), 0u);
  EXPECT_EQ(zuSystem::GetDiskFree(0), 0u);
  // The sevens are there to show that a failed call leaves its outputs alone.
  DWORD spc = 7, bps = 7, free = 7, total = 7;
  // The error is cleared first, so the code checked below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(GetDiskFreeSpaceA("C:\\no such folder\\", &spc, &bps, &free, &total));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(spc, 7u);
  // An empty path fails, whereas a null one, further down, stands for the current folder. A path
  // to a plain file fails as well, since the root must be a folder.
  EXPECT_FALSE(GetDiskFreeSpaceA("", &spc, &bps, &free, &total));
  p.WriteFile("a file", "x");
  EXPECT_FALSE(GetDiskFreeSpaceA(plat::WindowsPath(p.root + "/a file").c_str(), &spc, &bps, &free, &total));
  EXPECT_TRUE(GetDiskFreeSpaceA(plat::WindowsPath(p.root).c_str(), &spc, &bps, &free, &total));
  EXPECT_EQ(total, 20u);
  // Reset so that the next check proves the second call wrote the value, not the first.
  total = 0;
  EXPECT_TRUE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &free, &total));  // the current folder's
  EXPECT_EQ(total, 20u);
}

// Nothing is planted here, so the numbers come from the host and are checked against statvfs on
// the same folder.
TEST(DiskFree, ReadsTheHostsVolume) {
  Program p;
  struct statvfs vfs {};
  ASSERT_EQ(statvfs(p.root.c_str(), &vfs), 0);
  DWORD spc = 0, bps = 0, free = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(plat::WindowsPath(p.root).c_str(), &spc, &bps, &free, &total));
  // The product is widened before multiplying so that it cannot wrap in 32 bits.
  EXPECT_EQ(static_cast<unsigned long long>(spc) * bps, vfs.f_frsize);
  unsigned long long blocks = vfs.f_blocks > 0xFFFFFFFFull ? 0xFFFFFFFFull : vfs.f_blocks;
  EXPECT_EQ(total, blocks);
  // Other processes can change the free space between the two readings, so it is only held against
  // its upper bound.
  EXPECT_LE(free, total);

  struct Case {
    unsigned long long block, freeBlocks, totalBlocks;
    plat::DiskClusters d;
  };
  // A block that is a multiple of 512 is split into sectors of 512 bytes: 4096 becomes 8 and 1 MiB
  // becomes 2048. A block of 1000 does not divide evenly and stays one sector of 1000 bytes.
  // Counts beyond 32 bits, such as 2 to the 33rd, stop at 0xFFFFFFFF.
  const Case cases[] = {
      {4096, 10, 20, {8, 512, 10, 20}},
      {512, 1, 1, {1, 512, 1, 1}},
      {1000, 3, 4, {1, 1000, 3, 4}},
      {1ull << 20, 1ull << 33, 1ull << 40, {2048, 512, 0xFFFFFFFFu, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    plat::DiskClusters d = plat::ClustersOf(c.block, c.freeBlocks, c.totalBlocks);
    EXPECT_EQ(d.sectorsPerCluster, c.d.sectorsPerCluster) << c.block;
    EXPECT_EQ(d.bytesPerSector, c.d.bytesPerSector) << c.block;
    EXPECT_EQ(d.freeClusters, c.d.freeClusters) << c.block;
    EXPECT_EQ(d.totalClusters, c.d.totalClusters) << c.block;
  }
}

TEST(FreeMemory, IsTheAvailablePhysicalMemory) {
  Program p;
  MEMORYSTATUS planted{};
  planted.dwAvailPhys = 123456789;
  plat::PlantedSystem().memory = planted;
  EXPECT_EQ(zuSystem::GetFreeMemory(), 123456789u);

  // With the planted record gone, the same calls answer from the host again.
  plat::PlantedSystem().memory.reset();
  struct sysinfo si {};
  ASSERT_EQ(sysinfo(&si), 0);
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  // sysinfo counts memory in units of mem_unit bytes, so the count has to be scaled before
  // comparing.
  EXPECT_EQ(status.dwTotalPhys, static_cast<SIZE_T>(si.totalram) * si.mem_unit);
  EXPECT_GT(status.dwAvailPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GT(zuSystem::GetFreeMemory(), 0u);
}

TEST(OSVersion, OneNumberForEachPlatform) {
  Program p;
  struct Case {
    DWORD platform, major, minor;
    int number;
  };
  // On the Windows 9x platform 4.0 gives 950, any other 4.x here 980, and other majors give major
  // x 100 + minor, so 5.2 is 502. On NT major 5 gives 2000 whatever the minor, and the rest give
  // major x 1000 + minor x 10, so 3.51 is 3510 and 6.1 is 6010. An unknown platform gives -1.
  const Case cases[] = {
      {VER_PLATFORM_WIN32s, 3, 11, 310},       {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 980}, {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 980},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 3, 980},  {VER_PLATFORM_WIN32_WINDOWS, 5, 2, 502},
      {VER_PLATFORM_WIN32_WINDOWS, 3, 95, 395}, {VER_PLATFORM_WIN32_NT, 4, 0, 4000},
      {VER_PLATFORM_WIN32_NT, 3, 51, 3510},     {VER_PLATFORM_WIN32_NT, 5, 0, 2000},
      {VER_PLATFORM_WIN32_NT, 5, 1, 2000},      {VER_PLATFORM_WIN32_NT, 5, 2, 2000},
      {VER_PLATFORM_WIN32_NT, 6, 1, 6010},      {VER_PLATFORM_WIN32_NT, 10, 0, 10000},
      {3, 5, 0, -1},                            {99, 4, 0, -1},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOA v{};
    v.dwPlatformId = c.platform;
    v.dwMajorVersion = c.major;
    v.dwMinorVersion = c.minor;
    plat::PlantedSystem().version = v;
    EXPECT_EQ(zuSystem::GetOSVersion(), c.number) << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(OSVersion, ThePlatformIsNT51) {
  Program p;
  OSVERSIONINFOA v{};
  // The caller must fill in the size before the call, because it is checked.
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwBuildNumber, 2600u);
  EXPECT_STREQ(v.szCSDVersion, "");
  // NT 5.1 falls under the rule for major 5 and so counts as 2000.
  EXPECT_EQ(zuSystem::GetOSVersion(), 2000);
  // A size other than that of the structure is refused with an error instead of being filled in
  // part.
  v.dwOSVersionInfoSize = 156;
  EXPECT_FALSE(GetVersionExA(&v));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(DisplayMode, IsWindowedWhileNotFullScreen) {
  Program p;
  FullScreenMode = 0;
  EXPECT_EQ(zuSystem::IsWindowed(), 1);
  FullScreenMode = 1;
  EXPECT_EQ(zuSystem::IsWindowed(), 0);
}

const std::string kWarning16 = U8(
    u8"　ウィンドウ状態で実行しようとしていますが、画面が256色以下に設定されています。\n"
    u8"正しく動作させるには、65536色以上に設定するか、フルスクリーンで実行させて下さい。\r\n");
// Every box text ends with a line end.
const std::string kAskSwitch = U8(u8"フルスクリーンに切り換えますか？\r\n");
// Asked when the argument names a settings file; the argument "*" brings kAskSwitch instead.
const std::string kAskSet = U8(u8"フルスクリーンに設定し直しますか？\r\n");
const std::string kMessageTitle = U8(u8"メッセージ");

// One run of the check with its outcome. The expected result also serves as the expected
// FullScreenMode, and a result of 0 goes with a shutdown.
struct DepthCase {
  const char* argument;
  host::Answer answer;
  const std::string* question;  // null: no question
  int result;
  const char* written;  // the settings file afterwards, or null for none
};

TEST(CheckColorDepth, OnA256ColourDesktopWarnsAsksAndSwitchesOrQuits) {
  // Yes switches to full screen and returns 1, and with a file name it also stores "1" in that
  // file. No shuts down and writes nothing. An empty or null argument gets the warning alone and
  // then shuts down, so the Yes planned for it is left unused.
  const DepthCase cases[] = {
      {"*", host::Answer::Yes, &kAskSwitch, 1, nullptr},
      {"*", host::Answer::No, &kAskSwitch, 0, nullptr},
      {"full.dat", host::Answer::Yes, &kAskSet, 1, "1"},
      {"full.dat", host::Answer::No, &kAskSet, 0, nullptr},
      {"", host::Answer::Yes, nullptr, 0, nullptr},
      {nullptr, host::Answer::Yes, nullptr, 0, nullptr},
  };
  // Expectations that fail in the child process would not reach this one, so the child gathers its
  // checks into one flag, prints the details to stderr and reports through its exit code.
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.argument ? c.argument : "(null)");
    // Each case in a process of its own, as every test runs.
    EXPECT_EXIT(
        {
          Program p;
          p.host.DisplaySettings().desktopBits = 8;
          CreateProgramWindow();
          DisplayBits = 16;
          p.host.AnswerBoxes({host::Answer::Ok, c.answer});
          int result = zuSystem::CheckColorDepth(c.argument);
          auto& boxes = p.host.Boxes();
          bool ok = result == c.result && boxes.size() == (c.question ? 2u : 1u) &&
                    boxes[0].text == kWarning16 && boxes[0].title == kMessageTitle &&
                    (!c.question || (boxes[1].text == *c.question && boxes[1].buttons == host::Buttons::YesNo));
          ok = ok && FullScreenMode == c.result && ShutdownDone == (c.result ? 0 : 1);
          std::string file = p.ReadFile("A/G/full.dat");
          auto files = std::distance(std::filesystem::directory_iterator(p.exeFolder),
                                     std::filesystem::directory_iterator());
          ok = ok && files == (c.written ? 1 : 0) && (!c.written || file == c.written);
          if (!ok)
            std::fprintf(stderr, "result %d, %zu boxes, full screen %d, shut down %d, file \"%s\"\n",
                         result, boxes.size(), FullScreenMode, ShutdownDone, file.c_str());
          std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(CheckColorDepth, ReturnsOneSilentlyWhenTheDesktopWillDo) {
  struct Case {
    int desktop, displayBits, fullScreen;
  };
  // The check passes when the desktop is at least as deep as DisplayBits, or when the program is
  // already full screen. A depth of 15 passes on an 8-bit desktop too, although it is the greater
  // number.
  const Case cases[] = {
      {16, 16, 0}, {32, 16, 0}, {24, 24, 0}, {32, 32, 0}, {8, 8, 0},
      {8, 16, 1},  {8, 32, 1},  {8, 15, 0},  {8, 0, 0},   {16, 12, 0},
  };
  Program p;
  CreateProgramWindow();
  for (const Case& c : cases) {
    p.host.DisplaySettings().desktopBits = c.desktop;
    DisplayBits = c.displayBits;
    FullScreenMode = c.fullScreen;
    EXPECT_EQ(zuSystem::CheckColorDepth("full.dat"), 1) << c.desktop << " " << c.displayBits;
    EXPECT_EQ(FullScreenMode, c.fullScreen);
  }
  // Checked once after the loop, since boxes from any of the cases would still be in the list.
  EXPECT_TRUE(p.host.Boxes().empty());
  EXPECT_EQ(ShutdownDone, 0);
}

TEST(CheckColorDepth, NamesTheColourCountsOfTheLevel) {
  Program p;
  p.host.DisplaySettings().desktopBits = 16;
  CreateProgramWindow();
  // 24 bits on a 16-bit desktop is the next level up: the warning now names 65536 colours as too
  // few and 16.7 million as needed, where the 8-bit case names 256 and 65536.
  DisplayBits = 24;
  // The answers are used in order: Ok closes the warning, Yes accepts the switch to full screen.
  p.host.AnswerBoxes({host::Answer::Ok, host::Answer::Yes});
  EXPECT_EQ(zuSystem::CheckColorDepth("*"), 1);
  // This has to stop the test on failure, because the next line indexes the list.
  ASSERT_EQ(p.host.Boxes().size(), 2u);
  EXPECT_EQ(p.host.Boxes()[0].text,
            U8(u8"　ウィンドウ状態で実行しようとしていますが、画面が65536色以下に設定されています。\n"
               u8"正しく動作させるには、1670万色以上に設定するか、フルスクリーンで実行させて下さい。\r\n"));
}

}  // namespace
