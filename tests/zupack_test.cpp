// The pack tool end to end: making packs from folders, listing them,
// extracting members, its paths, messages and exit codes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "platform/gdi/bmp_decode.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/program.h"
#include "support/room.h"
#include "support/sound_pack_bytes.h"

// Runs the built tool as a child process inside a temporary program folder and compares its exit
// code, both output streams and the files it writes with exact expected bytes. The builders write
// small picture and sound folders, and hand-made constants hold the packs those folders must
// become, so a change to one needs the matching change to the other. Two tests use the framework's
// own conversion, run inside the test process, as the reference for larger sets of files. Most
// round trips go from folder to pack, to listing, to extracted members and back to a pack, which
// must equal the first.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Result {
  // Stays -1 for a run that gave no exit code, so it can't be mistaken for the tool's own 0, 1 or
  // 2.
  int code = -1;
  std::string out;
  std::string err;
};

// Runs a program with its output in files; its exit code, or -1.
int RunCaptured(std::vector<std::string> args, const std::string& out, const std::string& err) {
  // The pointers lead into the strings of args, which is taken by value so that they are writable
  // and outlive the call. Nothing may resize args or its strings after this loop.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty standard input means a program that tries to read gets end of file at once instead of
  // blocking the test run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC matters because the same file takes the output of each run: a shorter message would
  // otherwise keep the tail of a longer one before it.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  int code = -1;
  // The first argument must be a path, since posix_spawn, unlike posix_spawnp, does not search
  // PATH. The child gets this process's environment, current folder and umask.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal has no exit status, so a crash is reported as -1 and fails any comparison
    // with an expected code.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return code;
}

// Runs the tool in the test's folder (the current one), as a shell would.
Result Tool(Program& p, std::vector<std::string> args) {
  // Callers pass only what follows the program name; an empty list therefore runs the tool with no
  // command at all.
  args.insert(args.begin(), ZU_ZUPACK_EXE);
  Result r;
  // Both captures are read back before returning, because the next run overwrites them. They lie
  // in the root, outside the folders the tests pack, so they never become input.
  r.code = RunCaptured(args, p.root + "/.out", p.root + "/.err");
  r.out = p.ReadFile(".out");
  r.err = p.ReadFile(".err");
  return r;
}

// Runs the tool as Tool does, with every write past `bytes` of a file
// failing, as on a disk that is full (the limit goes over to the tool).
Result ToolWithRoomFor(Program& p, rlim_t bytes, std::vector<std::string> args) {
  FileRoom room(bytes);
  return Tool(p, std::move(args));
}

// The files under the test's folder that the tool made beside others and left.
std::vector<std::string> LeftBehind(const Program& p) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(p.root))
    if (entry.path().filename().string().find(".zupack-") != std::string::npos) left.push_back(entry.path());
  return left;
}

// A: 1 x 1 white. B: 3 x 2 black, (7, 7, 7), red / (8, 16, 24), (0, 0, 7), white.
void WriteSmallFolder(Program& p, const std::string& folder) {
  // The callback gives each pixel as 0xRRGGBB. The mixed case of b.Bmp below checks that the
  // extension is matched without regard to case and that the pack stores the name in capitals.
  p.WriteFile(folder + "/a.bmp", Bmp24(1, 1, [](int, int) { return 0xFFFFFFu; }));
  const std::uint32_t colours[6] = {0x000000, 0x070707, 0xFF0000, 0x081018, 0x000007, 0xFFFFFF};
  p.WriteFile(folder + "/b.Bmp", Bmp24(3, 2, [&](int x, int y) { return colours[y * 3 + x]; }));
}

// Each member is width and height as 16-bit little-endian numbers, the name with its terminator,
// then 16-bit pixels with five bits a channel. A.BMP takes 4 + 6 + 2 = 12 bytes, so B.BMP starts
// at offset 12 and the pack ends at 34. (8, 16, 24) becomes 1, 2, 3, which is 0x0443, stored as 43
// 04. (7, 7, 7) would round down to 0 but is stored as 1, which keeps it apart from true black.
// The explicit lengths keep the zero bytes, and the split literals stop a hex escape from
// swallowing the A or B after it.
const std::string kSmallPack = std::string("\x01\x00\x01\x00" "A.BMP\0" "\xFF\x7F", 12) +
                               std::string("\x03\x00\x02\x00" "B.BMP\0", 10) +
                               std::string("\x00\x00\x01\x00\x00\x7C" "\x43\x04\x01\x00\xFF\x7F", 12);

// A: one second of 22050 Hz 16-bit mono. Shot: half a second of 11025 Hz
// 8-bit stereo.
const std::string kSoundA = std::string(44100, '\x11');
// Two channels of one byte make 22050 bytes a second, so 11025 bytes last 0.50 s, the length the
// listing test expects.
const std::string kSoundShot = std::string(11025, '\x22');
void WriteSmallSounds(Program& p, const std::string& folder) {
  p.WriteFile(folder + "/a.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 22050, 16)) + wave::Chunk("data", kSoundA)));
  p.WriteFile(folder + "/Shot.Wav",
              wave::Riff(wave::Chunk("fmt ", wave::Format(1, 2, 11025, 8)) + wave::Chunk("data", kSoundShot)));
}
// SHOT.WAV comes first because members follow the names as they are on disk, where the capital S
// of Shot.Wav (0x53) sorts before the small a of a.wav (0x61), although both are stored in
// capitals.
const std::string kSmallSoundPack = wave::PackMember("SHOT.WAV", wave::PcmBlock(2, 11025, 8), kSoundShot) +
                                    wave::PackMember("A.WAV", wave::PcmBlock(1, 22050, 16), kSoundA);

class Zupack : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's files.
  Program p;
};

TEST_F(Zupack, MakesListsAndExtractsWithJapaneseNames) {
  WriteSmallFolder(p, U8(u8"絵"));
  Result made = Tool(p, {U8(u8"パック.pak"), U8(u8"絵")});
  EXPECT_EQ(made.code, 1);  // the command is missing
  made = Tool(p, {"graphics", U8(u8"パック.pak"), U8(u8"絵")});
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, U8(u8"パック.pak: 2 pictures\n"));
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(p.ReadFile(U8(u8"パック.pak")), kSmallPack);

  Result listed = Tool(p, {"list", U8(u8"パック.pak")});
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out, U8(u8"         0  graphics  1 × 1           A.BMP\n"
                           u8"        12  graphics  3 × 2           B.BMP\n"));

  Result extracted = Tool(p, {"extract", U8(u8"パック.pak"), "b.bmp", U8(u8"出力/b.bmp")});
  EXPECT_EQ(extracted.code, 2);  // no such folder to write into
  fs::create_directories(p.root + U8(u8"/出力"));
  // The pack is named by an absolute path and the output by a relative one, so both forms are
  // tried in one run. The member is found although it is asked for in small letters.
  extracted = Tool(p, {"extract", p.root + U8(u8"/パック.pak"), "b.bmp", U8(u8"出力/b.bmp")});
  ASSERT_EQ(extracted.code, 0) << extracted.err;
  plat::DecodedBitmap bmp;
  ASSERT_TRUE(DecodeBmpFile(p.root + U8(u8"/出力/b.bmp"), bmp));
  ASSERT_EQ(bmp.width, 3);
  ASSERT_EQ(bmp.height, 2);
  // Each 5-bit channel widened by repeating its top bits.
  EXPECT_EQ(bmp.pixels, (std::vector<std::uint32_t>{0x000000, 0x000008, 0xFF0000, 0x081018, 0x000008, 0xFFFFFF}));

  // Made again from what came out, the pack is the same.
  Result back = Tool(p, {"extract", U8(u8"パック.pak"), "A.BMP", U8(u8"出力/A.BMP")});
  ASSERT_EQ(back.code, 0);
  fs::rename(p.root + U8(u8"/出力/b.bmp"), p.root + U8(u8"/出力/B.BMP"));
  ASSERT_EQ(Tool(p, {"graphics", "again.pak", p.root + U8(u8"/出力")}).code, 0);
  // Widening loses nothing on the way back: blue 8 shortens to 1 again, and 255 to 31.
  EXPECT_EQ(p.ReadFile("again.pak"), kSmallPack);
}

TEST_F(Zupack, WritesTheBytesTheFrameworksOwnConversionWrites) {
  fs::create_directories(p.exeFolder + "/suite");
  // The pictures are copied under the program's folder because the framework's conversion below is
  // given the plain folder name.
  for (const auto& entry : fs::directory_iterator(std::string(ZU_TEST_DATA) + "/bmpsuite/g"))
    fs::copy_file(entry.path(), p.exeFolder + "/suite/" + entry.path().filename().string());
  p.host.DisplaySettings().desktopBits = 32;
  ASSERT_EQ(OpenDisplay(), 1);
  ASSERT_EQ(zuDraw::Convert("suite.pak", "suite", 1), 1);
  std::string framework = p.ReadFile("A/G/suite.pak");
  // Guards the comparisons that follow: two empty or nearly empty packs would also be equal.
  ASSERT_GT(framework.size(), 100000u);

  // A path with characters code page 932 lacks, relative and absolute.
  fs::rename(p.exeFolder + "/suite", p.root + U8(u8"/dossier-é"));
  const std::string pack = U8(u8"paquet-é.pak");
  Result r = Tool(p, {"graphics", p.root + "/" + pack, U8(u8"dossier-é")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(p.ReadFile(pack), framework);

  // Every member comes out as a BMP that converts back to the same bytes.
  Result listed = Tool(p, {"list", pack});
  ASSERT_EQ(listed.code, 0);
  fs::create_directories(p.root + "/out");
  int members = 0;
  // Walks the listing line by line. The name is what stands between the last space and the
  // newline, so this relies on names without spaces and on a newline ending each line, the last
  // one included.
  for (std::size_t at = 0; at < listed.out.size();) {
    std::size_t end = listed.out.find('\n', at);
    std::string name = listed.out.substr(listed.out.rfind(' ', end) + 1, end - listed.out.rfind(' ', end) - 1);
    ASSERT_EQ(Tool(p, {"extract", pack, name, "out/" + name}).code, 0) << name;
    ++members;
    at = end + 1;
  }
  // A listing that came out empty would skip the loop and prove nothing.
  EXPECT_GT(members, 20);
  ASSERT_EQ(Tool(p, {"graphics", "again.pak", "out"}).code, 0);
  EXPECT_EQ(p.ReadFile("again.pak"), framework);
}

TEST_F(Zupack, AppendAddsAfterTheMembersAPackHolds) {
  WriteSmallFolder(p, "art");
  ASSERT_EQ(Tool(p, {"graphics", "p.pak", "art"}).code, 0);
  Result r = Tool(p, {"graphics", "--append", "p.pak", "art"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "p.pak: 2 pictures appended\n");
  EXPECT_EQ(p.ReadFile("p.pak"), kSmallPack + kSmallPack);
  // Without --append the doubled pack is replaced, not added to.
  ASSERT_EQ(Tool(p, {"graphics", "p.pak", "art"}).code, 0);
  EXPECT_EQ(p.ReadFile("p.pak"), kSmallPack);
  // A new pack gets the permissions any new file gets.
  mode_t mask = umask(022);
  ASSERT_EQ(Tool(p, {"graphics", "p.pak", "art"}).code, 0);
  umask(mask);
  EXPECT_EQ(fs::status(p.root + "/p.pak").permissions(), static_cast<fs::perms>(0644));
  // Appending to a file that does not exist yet makes it.
  ASSERT_EQ(Tool(p, {"graphics", "new.pak", "art", "--append"}).code, 0);
  EXPECT_EQ(p.ReadFile("new.pak"), kSmallPack);
}

struct Refusal {
  // Also becomes the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string err;  // the start of what the tool says
};
// GoogleTest finds this by argument type and prints the case's name in its reports instead of the
// raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

// Zupack brings the fixture and its program folder, WithParamInterface brings GetParam.
class ZupackRefuses : public Zupack, public ::testing::WithParamInterface<Refusal> {};

// Each case runs with art/ (two pictures), broken/ (one of them not a
// picture), empty/, good.pak (the two pictures) and cut.pak (cut inside its
// second member); no pack may change.
TEST_P(ZupackRefuses, WithItsExitCodeAndAMessage) {
  const Refusal& c = GetParam();
  WriteSmallFolder(p, "art");
  WriteSmallFolder(p, "broken");
  p.WriteFile("broken/c.bmp", "BM but nothing more");
  fs::create_directories(p.root + "/empty");
  p.WriteFile("good.pak", kSmallPack);
  p.WriteFile("cut.pak", kSmallPack.substr(0, kSmallPack.size() - 1));
  p.WriteFile("tail.pak", kSmallPack + "\x01");
  WriteSmallSounds(p, "noise");
  p.WriteFile("noise/c.wav", "RIFF but nothing more");
  p.WriteFile("tune.pak", kSmallSoundPack);
  p.WriteFile("tunecut.pak", kSmallSoundPack.substr(0, kSmallSoundPack.size() - 1));
  p.WriteFile("tunename.pak", kSmallSoundPack.substr(0, 11060 + 4 + 3));
  p.WriteFile("tunesize.pak", kSmallSoundPack.substr(0, 11060 + 4 + 6 + 2));
  p.WriteFile("hollow.pak", std::string("\0\0\0\0" "C.WAV\0" "\0\0\0\0", 14));
  Result r = Tool(p, c.args);
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
  EXPECT_EQ(p.ReadFile("good.pak"), kSmallPack);
  EXPECT_EQ(p.ReadFile("cut.pak"), kSmallPack.substr(0, kSmallPack.size() - 1));
  EXPECT_EQ(p.ReadFile("tune.pak"), kSmallSoundPack);
  EXPECT_FALSE(fs::exists(p.root + "/new.pak"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZupackRefuses,
    ::testing::Values(
        Refusal{"NoCommand", {}, 1, "zupack: no command\nzupack --help tells how to use it.\n"},
        Refusal{"UnknownCommand", {"sounds", "p.pak"}, 1, "zupack: unknown command sounds\n"},
        Refusal{"MissingOperand", {"graphics", "new.pak"}, 1, "zupack: graphics takes PACK and FOLDER\n"},
        Refusal{"ExtraOperand", {"list", "good.pak", "more"}, 1, "zupack: list takes PACK\n"},
        Refusal{"UnknownOption", {"list", "--all", "good.pak"}, 1, "zupack: unknown option --all\n"},
        Refusal{"AppendOnList", {"list", "--append", "good.pak"}, 1, "zupack: unknown option --append\n"},
        Refusal{"NoSuchFolder", {"graphics", "new.pak", "nowhere"}, 2, "zupack: nowhere: no such folder\n"},
        Refusal{"NoPictures", {"graphics", "new.pak", "empty"}, 2, "zupack: empty: no BMP files\n"},
        Refusal{"BrokenPicture", {"graphics", "good.pak", "broken"}, 2,
                U8(u8"zupack: zuDraw::LoadObject : BMPファイルを読み込めません\n"
                   u8"zupack: good.pak left as it was\n")},
        Refusal{"AppendToDamaged", {"graphics", "cut.pak", "art", "--append"}, 2,
                "zupack: cut.pak: not a graphics pack to append to (a member's pixels run past"},
        Refusal{"ListMissing", {"list", "none.pak"}, 2, "zupack: none.pak: No such file or directory\n"},
        Refusal{"ListDamaged", {"list", "cut.pak"}, 2,
                "zupack: cut.pak: damaged at offset 12: a member's pixels run past the end of the file\n"},
        Refusal{"ListHeaderCut", {"list", "tail.pak"}, 2,
                "zupack: tail.pak: damaged at offset 34: the file ends inside a member's width and height\n"},
        Refusal{"ExtractUnknown", {"extract", "good.pak", "c.bmp", "c.bmp"}, 2,
                "zupack: good.pak: no member called c.bmp\n"},
        Refusal{"ExtractWithFolder", {"extract", "good.pak", "art\\a.bmp", "a.bmp"}, 2,
                "zupack: good.pak: no member called art\\a.bmp\n"},
        Refusal{"SoundMissingOperand", {"sound", "new.pak"}, 1, "zupack: sound takes PACK and FOLDER\n"},
        Refusal{"NoSounds", {"sound", "new.pak", "art"}, 2, "zupack: art: no WAV files\n"},
        Refusal{"BrokenSound", {"sound", "tune.pak", "noise"}, 2,
                "zupack: C.WAV: not a WAVE file the framework reads\nzupack: tune.pak left as it was\n"},
        Refusal{"AppendSoundsToPictures", {"sound", "--append", "good.pak", "noise"}, 2,
                "zupack: good.pak: not a sound pack to append to (a member's format or samples run past"},
        Refusal{"ListSoundNameCut", {"list", "tunename.pak"}, 2,
                "zupack: tunename.pak: damaged at offset 11060: a member's name has no zero byte within 128 "
                "bytes\n"},
        Refusal{"ListSoundFormatSizeCut", {"list", "tunesize.pak"}, 2,
                "zupack: tunesize.pak: damaged at offset 11060: the file ends inside a member's format size\n"},
        Refusal{"ListSoundsCut", {"list", "tunecut.pak"}, 2,
                "zupack: tunecut.pak: damaged at offset 11060: a member's format or samples run past the end of the "
                "file\n"},
        Refusal{"ExtractEmptySound", {"extract", "hollow.pak", "c.wav", "new.pak"}, 2,
                "zupack: cannot extract c.wav to new.pak: the member is empty: its WAVE file could not be read; "
                "new.pak not made\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Zupack, ListingADamagedPackShowsTheMembersBeforeTheDamage) {
  p.WriteFile("cut.pak", kSmallPack.substr(0, kSmallPack.size() - 1));
  Result r = Tool(p, {"list", "cut.pak"});
  EXPECT_EQ(r.code, 2);
  // The intact first member still goes to standard output although the run ends with code 2.
  EXPECT_EQ(r.out, U8(u8"         0  graphics  1 × 1           A.BMP\n"));
}

TEST_F(Zupack, HelpGoesToStandardOutput) {
  // Help wins over the missing PACK operand, which would otherwise give exit code 1.
  Result r = Tool(p, {"list", "--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.substr(0, 40), "usage: zupack graphics PACK FOLDER [--ap");
  EXPECT_NE(r.out.find("Exit codes: 0 done, 1 bad usage, 2 bad input"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// A file whose name code page 932 lacks goes into the pack under a name that
// loads again, or the tool says it cannot and leaves the pack alone.
TEST_F(Zupack, NamesThePackCannotHoldAreNeverDroppedSilently) {
  WriteSmallFolder(p, "art");
  p.WriteFile(U8(u8"art/café.bmp"), Bmp24(1, 1, [](int, int) { return 0x123456u; }));
  Result r = Tool(p, {"graphics", "p.pak", "art"});
  // Either outcome is accepted, since whether the name can be stored is left to the tool. What
  // must not happen is success with only two pictures, or a failure that leaves a pack behind.
  if (r.code == 0) {
    EXPECT_EQ(r.out, "p.pak: 3 pictures\n");
  } else {
    EXPECT_EQ(r.code, 2);
    const std::string said = U8(u8"zupack: art/café.bmp: a pack cannot hold this name\nzupack: p.pak left as it was\n");
    EXPECT_EQ(r.err, said);
    EXPECT_FALSE(fs::exists(p.root + "/p.pak"));
  }
}

TEST_F(Zupack, ShowsItsProgressOnATerminal) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1) to give the tool a terminal";
  WriteSmallFolder(p, "art");
  // script(1) runs the tool with a terminal as its output and copies what it showed.
  std::string command = std::string(ZU_ZUPACK_EXE) + " graphics p.pak art";
  // With -e script(1) returns the tool's own exit code, -q drops its banners, and the typescript
  // goes to /dev/null because its standard output already carries the screen. The command string
  // is read by a shell.
  ASSERT_EQ(RunCaptured({"/usr/bin/script", "-qec", command, "/dev/null"}, p.root + "/.tty", p.root + "/.err"), 0);
  std::string screen = p.ReadFile(".tty");
  // Searched for rather than compared whole, because terminal output also carries carriage returns
  // and whatever redraws the progress line.
  EXPECT_NE(screen.find("[1/2] A.BMP"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[2/2] B.BMP"), std::string::npos) << screen;
  EXPECT_NE(screen.find("p.pak: 2 pictures"), std::string::npos) << screen;
  EXPECT_EQ(p.ReadFile("p.pak"), kSmallPack);
}

TEST_F(Zupack, MakesListsAndExtractsSounds) {
  WriteSmallSounds(p, U8(u8"音"));
  Result made = Tool(p, {"sound", U8(u8"効果音.pak"), U8(u8"音")});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, U8(u8"効果音.pak: 2 sounds\n"));
  EXPECT_EQ(p.ReadFile(U8(u8"効果音.pak")), kSmallSoundPack);
  Result listed = Tool(p, {"list", U8(u8"効果音.pak")});
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out, "         0  sound     PCM 11025 Hz 2 ch 8 bit 0.50 s   SHOT.WAV\n"
                        "     11060  sound     PCM 22050 Hz 1 ch 16 bit 1.00 s  A.WAV\n");

  fs::create_directories(p.root + "/out");
  ASSERT_EQ(Tool(p, {"extract", U8(u8"効果音.pak"), "shot.wav", "out/SHOT.WAV"}).code, 0);
  ASSERT_EQ(Tool(p, {"extract", U8(u8"効果音.pak"), "A.WAV", "out/A.WAV"}).code, 0);
  // Plain PCM comes out with the 16-byte format chunk other programs expect.
  EXPECT_EQ(p.ReadFile("out/A.WAV"),
            wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 22050, 16)) + wave::Chunk("data", kSoundA)));
  Result again = Tool(p, {"sound", "--append", U8(u8"効果音.pak"), "out"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, U8(u8"効果音.pak: 2 sounds appended\n"));
  // The appended pair is in the other order: the extracted files are both named in capitals, so
  // A.WAV now sorts before SHOT.WAV.
  EXPECT_EQ(p.ReadFile(U8(u8"効果音.pak")),
            kSmallSoundPack + wave::PackMember("A.WAV", wave::PcmBlock(1, 22050, 16), kSoundA) +
                wave::PackMember("SHOT.WAV", wave::PcmBlock(2, 11025, 8), kSoundShot));
}

// Every WAVE of the corpus that the framework reads: the tool writes the
// framework's bytes, and its members extracted and packed again give them back.
TEST_F(Zupack, SoundPacksAreTheFrameworksBytesAndSurviveExtracting) {
  ASSERT_EQ(OpenDisplay(), 1);
  fs::create_directories(p.exeFolder + "/corpus");
  int taken = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ZU_TEST_DATA) + "/wav-hound")) {
    WAVEFORMATEX* format = nullptr;
    BYTE* samples = nullptr;
    DWORD formatLength = 0, sampleLength = 0;
    // The extension is tested first, so ReadWave sees only .wav files. It returns 0 on success,
    // and then both buffers belong to the caller.
    if (entry.path().extension() != ".wav" ||
        zuSound::ReadWave(entry.path().c_str(), &format, &formatLength, &samples, &sampleLength) != 0)
      continue;
    // Only the verdict was wanted; the tool and the framework each read the file again from the
    // copy.
    GlobalFree(format);
    GlobalFree(samples);
    fs::copy_file(entry.path(), p.exeFolder + "/corpus/" + entry.path().filename().string());
    ++taken;
  }
  // Keeps the test from passing on an empty or almost empty corpus.
  ASSERT_GT(taken, 10);
  ASSERT_EQ(zuSound::Convert("corpus.pak", "corpus", 1), 1);
  std::string framework = p.ReadFile("A/G/corpus.pak");
  Result r = Tool(p, {"sound", "sounds.pak", p.exeFolder + "/corpus"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "sounds.pak: " + std::to_string(taken) + " sounds\n");
  EXPECT_EQ(p.ReadFile("sounds.pak"), framework);

  Result listed = Tool(p, {"list", "sounds.pak"});
  ASSERT_EQ(listed.code, 0);
  fs::create_directories(p.root + "/out");
  int members = 0;
  for (std::size_t at = 0; at < listed.out.size();) {
    std::size_t end = listed.out.find('\n', at);
    // The offset fills ten columns and two spaces follow, so the kind starts at column 12. Each
    // member must be recognised as a sound from its bytes alone.
    EXPECT_EQ(listed.out.substr(at + 12, 6), "sound ");
    std::string name = listed.out.substr(listed.out.rfind(' ', end) + 1, end - listed.out.rfind(' ', end) - 1);
    ASSERT_EQ(Tool(p, {"extract", "sounds.pak", name, "out/" + name}).code, 0) << name;
    ++members;
    at = end + 1;
  }
  // Together with the byte comparison below, this shows that no member was lost or listed twice.
  EXPECT_EQ(members, taken);
  ASSERT_EQ(Tool(p, {"sound", "again.pak", "out"}).code, 0);
  EXPECT_EQ(p.ReadFile("again.pak"), framework);
}

// Every write of the new pack is checked, so a disk that fills up (here a
// limit on the size of files) leaves the old pack whole and nothing beside it.
TEST_F(Zupack, ABuildThatRunsOutOfRoomLeavesThePackAsItWas) {
  WriteSmallFolder(p, "art");
  p.WriteFile("art/big.bmp", Bmp24(100, 100, [](int x, int y) { return static_cast<std::uint32_t>(x * y); }));
  WriteSmallSounds(p, "noise");
  struct Case {
    std::vector<std::string> args;
    std::string pack;
    bool existed;
  };
  const Case cases[] = {{{"graphics", "keep.pak", "art"}, "keep.pak", true},
                        {{"graphics", "--append", "keep.pak", "art"}, "keep.pak", true},
                        {{"graphics", "new.pak", "art"}, "new.pak", false},
                        {{"sound", "tune.pak", "noise"}, "tune.pak", true},
                        // The copy of the pack to append to runs out of room first.
                        {{"sound", "--append", "tune.pak", "noise"}, "tune.pak", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    p.WriteFile("keep.pak", kSmallPack);
    p.WriteFile("tune.pak", kSmallSoundPack);
    Result r = ToolWithRoomFor(p, 8192, c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zupack: cannot write the new pack beside " + c.pack + ": File too large\nzupack: " + c.pack +
                         (c.existed ? " left as it was\n" : " not made\n"));
    EXPECT_EQ(p.ReadFile("keep.pak"), kSmallPack);
    EXPECT_EQ(p.ReadFile("tune.pak"), kSmallSoundPack);
    EXPECT_FALSE(fs::exists(p.root + "/new.pak"));
    EXPECT_EQ(LeftBehind(p), std::vector<std::string>{});
  }
  // With room enough the same builds go through.
  EXPECT_EQ(ToolWithRoomFor(p, 1 << 20, {"graphics", "keep.pak", "art"}).code, 0);
  EXPECT_EQ(ToolWithRoomFor(p, 1 << 20, {"sound", "--append", "tune.pak", "noise"}).code, 0);
}

// The new pack takes the old one's place: its permissions, and the file a
// link names rather than the link.
TEST_F(Zupack, ARebuiltPackKeepsItsPermissionsAndItsLinks) {
  WriteSmallFolder(p, "art");
  p.WriteFile("real/keep.pak", "old");
  fs::permissions(p.root + "/real/keep.pak", static_cast<fs::perms>(0640));
  fs::create_symlink("real/keep.pak", p.root + "/keep.pak");
  Result r = Tool(p, {"graphics", "keep.pak", "art"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(p.root + "/keep.pak"));
  EXPECT_EQ(p.ReadFile("real/keep.pak"), kSmallPack);
  EXPECT_EQ(fs::status(p.root + "/real/keep.pak").permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(LeftBehind(p), std::vector<std::string>{});
  // Something other than a file in the pack's place is left alone.
  fs::create_directories(p.root + "/folder.pak");
  EXPECT_EQ(Tool(p, {"graphics", "folder.pak", "art"}).err, "zupack: folder.pak: is a folder\n");
  EXPECT_TRUE(fs::is_directory(p.root + "/folder.pak"));
}

// OUT is written beside itself and renamed into place; it is never the pack,
// never a FIFO or a folder, and never left half written.
TEST_F(Zupack, ExtractNeverTouchesThePackOrLeavesHalfAFile) {
  p.WriteFile("good.pak", kSmallPack);
  fs::create_hard_link(p.root + "/good.pak", p.root + "/alias.pak");
  fs::create_symlink("good.pak", p.root + "/link.pak");
  for (const char* out : {"good.pak", "alias.pak", "link.pak"}) {
    Result r = Tool(p, {"extract", "good.pak", "b.bmp", out});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("zupack: ") + out + ": is the pack itself\n");
  }
  ASSERT_EQ(mkfifo((p.root + "/pipe.bmp").c_str(), 0600), 0);
  // Held open for reading, the FIFO would take what a writer sends.
  int reader = open((p.root + "/pipe.bmp").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Result r = Tool(p, {"extract", "good.pak", "b.bmp", "pipe.bmp"});
  EXPECT_EQ(r.err, "zupack: pipe.bmp: not a regular file\n");
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), -1);
  close(reader);
  fs::create_directories(p.root + "/d");
  EXPECT_EQ(Tool(p, {"extract", "good.pak", "b.bmp", "d"}).err, "zupack: d: is a folder\n");

  // The BMP of a 100 x 100 picture is 30 054 bytes: with room for 8192,
  // neither OUT is harmed.
  p.WriteFile("art/big.bmp", Bmp24(100, 100, [](int x, int y) { return static_cast<std::uint32_t>(x * y); }));
  ASSERT_EQ(Tool(p, {"graphics", "big.pak", "art"}).code, 0);
  const std::string big = p.ReadFile("big.pak");
  p.WriteFile("old.bmp", "old");
  r = ToolWithRoomFor(p, 8192, {"extract", "big.pak", "big.bmp", "old.bmp"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "zupack: cannot extract big.bmp to old.bmp: File too large; old.bmp left as it was\n");
  EXPECT_EQ(p.ReadFile("old.bmp"), "old");
  r = ToolWithRoomFor(p, 8192, {"extract", "big.pak", "big.bmp", "new.bmp"});
  EXPECT_EQ(r.err, "zupack: cannot extract big.bmp to new.bmp: File too large; new.bmp not made\n");
  EXPECT_FALSE(fs::exists(p.root + "/new.bmp"));
  EXPECT_EQ(p.ReadFile("good.pak"), kSmallPack);
  EXPECT_EQ(p.ReadFile("big.pak"), big);
  EXPECT_EQ(LeftBehind(p), std::vector<std::string>{});
  // And with room the old file is replaced.
  EXPECT_EQ(ToolWithRoomFor(p, 1 << 20, {"extract", "big.pak", "big.bmp", "old.bmp"}).code, 0);
  EXPECT_EQ(p.ReadFile("old.bmp").size(), 30054u);
}

// No conversion writes a member without a name, and a file of zero bytes
// reads as nothing else: the walk stops at one, and a file where neither
// kind reads a whole member is no pack at all.
TEST_F(Zupack, ZeroBytesAndOtherFilesAreNoPacks) {
  p.WriteFile("zeros.pak", std::string(1 << 20, '\0'));
  p.WriteFile("picture.bmp", Bmp24(3, 2, [](int, int) { return 0x808080u; }));
  for (const char* file : {"zeros.pak", "picture.bmp"}) {
    for (const auto& args : {std::vector<std::string>{"list", file}, {"extract", file, "a.bmp", "a.bmp"}}) {
      Result r = Tool(p, args);
      EXPECT_EQ(r.code, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, std::string("zupack: ") + file + ": not a graphics or sound pack: no member of either kind reads whole\n");
    }
  }
  p.WriteFile("gap.pak", kSmallPack.substr(0, 12) + std::string(5, '\0') + kSmallPack.substr(12));
  Result r = Tool(p, {"list", "gap.pak"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, U8(u8"         0  graphics  1 × 1           A.BMP\n"));
  EXPECT_EQ(r.err, "zupack: gap.pak: damaged at offset 12: a member has no name, which no conversion writes\n");
  EXPECT_EQ(Tool(p, {"extract", "gap.pak", "b.bmp", "b.bmp"}).code, 2);
}

TEST_F(Zupack, NamesReachTheTerminalWithTheirControlCharactersEscaped) {
  p.WriteFile("odd.pak", std::string("\x01\x00\x01\x00", 4) + "\x1b]0;owned\x07\x1b[2J" + "X.BMP" + '\0' + "\xFF\x7F");
  Result r = Tool(p, {"list", "odd.pak"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, U8(u8"         0  graphics  1 × 1           \\x1b]0;owned\\x07\\x1b[2JX.BMP\n"));
  // What a name typed at the shell holds is escaped too: DEL, a C1 control,
  // a byte that is no UTF-8.
  r = Tool(p, {"extract", "odd.pak", "\x1b[2J\x7f\xc2\x9b\xff", "x.bmp"});
  EXPECT_EQ(r.err, "zupack: odd.pak: no member called \\x1b[2J\\x7f\\u009b\\xff\n");
}

TEST_F(Zupack, MessagesNameTheCause) {
  WriteSmallFolder(p, "art");
  fs::create_symlink("nowhere.bmp", p.root + "/art/dead.bmp");
  fs::create_directories(p.root + "/art/sub.bmp");
  Result r = Tool(p, {"graphics", "p.pak", "art"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("zupack: art/dead.bmp: a link to nothing\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("zupack: art/sub.bmp: a folder, not a file\n"), std::string::npos) << r.err;
  const std::string last = "zupack: p.pak not made\n";
  EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
  if (geteuid() != 0) {
    WriteSmallSounds(p, "noise");
    fs::permissions(p.root + "/noise/a.wav", fs::perms::none);
    EXPECT_EQ(Tool(p, {"sound", "p.pak", "noise"}).err,
              "zupack: noise/a.wav: Permission denied\nzupack: p.pak not made\n");
  }
  EXPECT_EQ(Tool(p, {"graphics", "p.pak", "art/a.bmp"}).err, "zupack: art/a.bmp: not a folder\n");
  // The framework's own folder in a temporary folder that cannot be made.
  WriteSmallFolder(p, "fine");
  setenv("TMPDIR", "/nonexistent", 1);
  r = Tool(p, {"graphics", "p.pak", "fine"});
  unsetenv("TMPDIR");
  EXPECT_EQ(r.err, "zupack: cannot make a folder in /nonexistent: No such file or directory\nzupack: p.pak not made\n");
  // A usage error is one line and where to read more.
  EXPECT_EQ(Tool(p, {"list"}).err, "zupack: list takes PACK\nzupack --help tells how to use it.\n");
}

}  // namespace
