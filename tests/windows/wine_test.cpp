// The Windows build (build-windows/, scripts/build-windows.sh) under Wine,
// in an X server of the test's own at 16 bits and an English locale (C.UTF-8,
// which Wine takes for English with code page 1252): the
// game, the showcase page by page beside the Linux build, the build's own
// forms, the probes of docs/windows.md, and the gains of volume and pan.
// Skipped where there is no Windows build or no Wine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/bmp_decode.h"
#include "support/process.h"
#include "tests/windows/gain_steps.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kWindows = ZU_WINDOWS_BUILD;
// The UTF-8 bytes of a u8 literal.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
const std::string kCaption = U8(u8"もくもくばこ（まだ切替が出来てねぇよバカヤロウ）");

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A Wine path for a host path (Wine's drive Z: is the root).
std::string WinePath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

class Wine : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kWindows + "/zushow/zushow.exe"))
      GTEST_SKIP() << "no Windows build in " << kWindows << " (scripts/build-windows.sh)";
    if (std::system("command -v wine >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Wine (scripts/bootstrap.sh installs it)";
    if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session";
    char pattern[] = "/tmp/zu-wine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    Sound("pcm.!default { type null }\n");
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // Wine's sound device: an ALSA configuration in the test's home.
  void Sound(const std::string& pcm) { WriteFile(root + "/.asoundrc", pcm + "ctl.!default { type null }\n"); }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "LANG=", 5) && std::strncmp(*e, "LC_", 3) && std::strncmp(*e, "HOME=", 5) &&
          std::strncmp(*e, "DISPLAY=", 8))
        env.push_back(*e);
    for (const std::string& e : {"WINEPREFIX=" + kWindows + "/wine", std::string("WINEDEBUG=-all"),
                                 std::string("WINEDLLOVERRIDES=mscoree,mshtml="), "DISPLAY=" + x.name,
                                 "HOME=" + root, std::string("LANG=C.UTF-8"), std::string("LC_ALL=C.UTF-8")})
      env.push_back(e);
    return env;
  }

  // Runs a Windows program to its end; its exit code (-1 when it had to be
  // stopped), with its stdout in `out`.
  int Run(std::vector<std::string> args, std::string* out = nullptr, int limitMs = 60000) {
    args.insert(args.begin(), "wine");
    pid_t pid = SpawnLogged(args, Environment(), root + "/stdout.txt", root + "/stderr.txt");
    if (pid <= 0) return -1;
    int code = WaitFor(pid, limitMs);
    if (out) {
      // Text mode on Windows ends lines with CR LF.
      *out = ReadFile(root + "/stdout.txt");
      std::erase(*out, '\r');
    }
    return code;
  }

  XServer x{1024, 768, false, 16};
  std::string root;
};

TEST_F(Wine, TheGameShowsItsPictureUnderItsCaptionAndEndsOnEscapeWithZero) {
  plat::DecodedBitmap back;
  std::string file = ReadFile(kWindows + "/mokumokubako/bmp/back.bmp");
  ASSERT_TRUE(plat::DecodeBmp(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), back));
  const std::string log = root + "/game.txt";
  pid_t game = SpawnLogged({"wine", kWindows + "/mokumokubako/mokumokubako.exe"}, Environment(), "", log);
  ASSERT_GT(game, 0);
  // The caption comes through the wide calls: Japanese in an English locale.
  Window w = x.Find(kCaption, 60000);
  ASSERT_NE(w, 0u) << "no window captioned as the game; stderr:\n" << ReadFile(log);
  int width = 0, height = 0;
  ASSERT_TRUE(x.Size(w, width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  // Where no block comes, the background of bmp\back.bmp at 16 bits.
  for (auto [px, py] : {std::pair{700, 580}, std::pair{60, 400}, std::pair{780, 20}}) {
    std::uint32_t expected = back.pixels[static_cast<std::size_t>(py) * back.width + px];
    EXPECT_TRUE(x.WaitForPixel(w, px, py, expected, 8, 10000))
        << "at (" << px << ", " << py << ") the window shows " << std::hex << x.Pixel(w, px, py)
        << ", the picture " << expected;
  }
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 30000), 0);
  // No box of ours (each is echoed to stderr) and no crash of Wine's.
  std::string errors = ReadFile(log);
  EXPECT_EQ(errors.find(U8(u8"エラー発生")), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Unhandled exception"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("wine: "), std::string::npos) << errors;
}

// The executable alone, without its pictures: a box for each, in Japanese
// under an English Windows, its text echoed to stderr; Enter goes on.
TEST_F(Wine, AMissingPictureShowsTheErrorBoxInJapaneseAndEnterGoesOn) {
  const std::string exe = root + "/mokumokubako.exe", log = root + "/game.txt";
  fs::copy_file(kWindows + "/mokumokubako/mokumokubako.exe", exe);
  pid_t game = SpawnLogged({"wine", exe}, Environment(), "", log);
  ASSERT_GT(game, 0);
  for (int box = 0; box < 2; ++box) {
    Window w = x.Find(U8(u8"エラー発生"), 60000);
    ASSERT_NE(w, 0u) << "no error box " << box << "; stderr:\n" << ReadFile(log);
    x.Watch(w);
    x.Key(w, XK_Return);
    ASSERT_TRUE(x.WaitGone(w, 20000)) << "Enter did not close error box " << box;
  }
  Window w = x.Find(kCaption, 20000);
  ASSERT_NE(w, 0u);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 30000), 0);
  const std::string errors = ReadFile(log);
  EXPECT_NE(errors.find(U8(u8"mokumokubako: エラー発生: zuDraw::LoadObject : ")), std::string::npos) << errors;
  EXPECT_NE(errors.find("mokumokubako: the file that could not be read: " + WinePath(root) + "\\bmp\\block.bmp"),
            std::string::npos)
      << errors;
}

TEST_F(Wine, TheShowcaseVisitsEveryPageAndDrawsItAsTheLinuxBuildDoes) {
  const std::string report = root + "/compare/report.txt";
  pid_t run = Spawn({"python3", ZU_SOURCE_DIR "/scripts/compare-windows.py", "--linux", ZU_LINUX_BUILD, "--windows",
                     kWindows, "--out", root + "/compare"},
                    Environment(), true);
  ASSERT_GT(run, 0);
  EXPECT_EQ(WaitFor(run, 240000), 0) << ReadFile(report);
  EXPECT_NE(ReadFile(report).find("25 passed, 0 failed"), std::string::npos) << ReadFile(report);
}

TEST_F(Wine, TheBuildsOwnFormsHold) {
  std::string out;
  EXPECT_EQ(Run({kWindows + "/checks/wide_check.exe", WinePath(root)}, &out), 0) << out;
  EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
}

// The differences of Wine's own that docs/windows.md shows, as its probes
// print them: should Wine change, the page there needs its new values.
TEST_F(Wine, TheProbesShowWhatTheDocsSay) {
  std::string out;
  ASSERT_EQ(Run({kWindows + "/checks/stretch_probe.exe"}, &out), 0) << out;
  EXPECT_EQ(out,
            "8 -> 12: 0 0 1 1 2 3 3 4 5 5 6 7\n"
            "8 -> 13: 0 0 1 1 2 3 3 4 4 5 6 6 7\n"
            "8 -> 5: 0 1 3 4 6\n"
            "8 -> 3: 0 2 5\n"
            "8 -> 12 keyed: 0 0 - - 2 3 3 4 5 5 6 7\n");
  ASSERT_EQ(Run({kWindows + "/checks/pen_probe.exe"}, &out), 0) << out;
  EXPECT_NE(out.find("Rectangle(2, 2, 10, 8)\n............\n..########..\n.##########.\n.##########.\n.###....###.\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(Run({kWindows + "/checks/hatch_probe.exe"}, &out), 0) << out;
  EXPECT_NE(out.find("HS_DIAGCROSS  #......# .#....#. ..#..#.. ...##... ...##... ..#..#.. .#....#. #......#"),
            std::string::npos)
      << out;
}

// ---- Sound ----

struct Recording {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved, full scale 1
};

// A WAVE file of 16-bit samples, as ALSA's file plugin writes it.
bool ReadWave(const std::string& bytes, Recording& r) {
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return false;
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  unsigned format = 0, bits = 0;
  // The plugin leaves the data's size open until it closes; read to the end.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    std::size_t size = u32(at + 4);
    if (id == "fmt ") {
      format = u16(at + 8);
      r.channels = static_cast<int>(u16(at + 10));
      r.rate = static_cast<int>(u32(at + 12));
      bits = u16(at + 22);
    } else if (id == "data") {
      if (format != 1 || bits != 16 || r.channels == 0) return false;
      std::size_t end = size == 0 || at + 8 + size > bytes.size() ? bytes.size() : at + 8 + size;
      for (std::size_t p = at + 8; p + 2 <= end; p += 2) r.samples.push_back(static_cast<std::int16_t>(u16(p)) / 32768.0f);
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

// The level of each channel in each tone of the recording, divided by that
// of the first tone: the tones are found where the sound rises above a
// hundredth of full scale, and measured over their middle half.
std::vector<std::pair<double, double>> Gains(const Recording& r) {
  const std::size_t frames = r.samples.size() / static_cast<std::size_t>(r.channels);
  const std::size_t window = static_cast<std::size_t>(r.rate) / 100;  // 10 ms
  std::vector<std::pair<std::size_t, std::size_t>> tones;
  bool in = false;
  std::size_t quiet = 0;
  for (std::size_t w = 0; w + window <= frames; w += window) {
    float peak = 0;
    for (std::size_t f = w; f < w + window; ++f)
      for (int c = 0; c < r.channels; ++c) peak = std::max(peak, std::fabs(r.samples[f * r.channels + c]));
    bool loud = peak > 0.01f;
    if (loud && !in) tones.push_back({w, w + window});
    if (loud) tones.back().second = w + window, quiet = 0;
    // A tone ends after 100 ms of quiet.
    in = loud || (in && ++quiet < 10);
  }
  std::vector<std::pair<double, double>> levels;
  for (auto [begin, end] : tones) {
    std::size_t a = begin + (end - begin) / 4, b = end - (end - begin) / 4;
    double sum[2] = {0, 0};
    for (std::size_t f = a; f < b; ++f)
      for (int c = 0; c < 2; ++c) {
        double v = r.samples[f * r.channels + (r.channels == 2 ? c : 0)];
        sum[c] += v * v;
      }
    levels.push_back({std::sqrt(sum[0] / static_cast<double>(b - a)), std::sqrt(sum[1] / static_cast<double>(b - a))});
  }
  for (std::size_t i = levels.size(); i-- > 0;)
    levels[i] = {levels[i].first / levels[0].first, levels[i].second / levels[0].second};
  return levels;
}

// The tone at each volume and pan of kGainSteps on both builds, measured
// against the first (0 dB, centre) on each.
TEST_F(Wine, TheGainsOfVolumeAndPanAgreeWithTheLinuxBuild) {
  // The Linux build through SDL's disk driver: 16-bit stereo at 22050 Hz,
  // the rate the sound device sets.
  const std::string raw = root + "/linux.raw";
  pid_t player = Spawn({ZU_GAINS_EXE}, DiskAudioEnvironment(root, raw), true);
  ASSERT_GT(player, 0);
  ASSERT_EQ(WaitFor(player, 60000), 0);
  std::string bytes = ReadFile(raw);
  Recording ours{2, 22050, {}};
  for (std::size_t p = 0; p + 2 <= bytes.size(); p += 2) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + p, 2);
    ours.samples.push_back(v / 32768.0f);
  }
  // The Windows build under Wine, through ALSA's file plugin over its null
  // device, converted to 16 bits on the way (the plugin's header would call
  // Wine's float samples integers).
  Sound("pcm.!default { type plug slave { pcm \"record\" format S16_LE } }\n"
        "pcm.record { type file slave.pcm \"null\" file \"" + root + "/wine.wav\" format \"wav\" }\n");
  ASSERT_EQ(Run({kWindows + "/gains/gains.exe"}), 0) << ReadFile(root + "/stderr.txt");
  Recording wine;
  ASSERT_TRUE(ReadWave(ReadFile(root + "/wine.wav"), wine));

  auto a = Gains(ours), b = Gains(wine);
  ASSERT_EQ(a.size(), static_cast<std::size_t>(kGainStepCount));
  ASSERT_EQ(b.size(), static_cast<std::size_t>(kGainStepCount));
  for (int i = 0; i < kGainStepCount; ++i) {
    const GainStep& step = kGainSteps[i];
    SCOPED_TRACE(testing::Message() << "volume " << step.volume << " dB, pan " << step.pan << " dB");
    // The hundredths of a decibel each side is turned down by: the volume,
    // and the pan on the side it leads away from.
    const double down[2] = {100.0 * (step.volume - std::max(step.pan, 0)), 100.0 * (step.volume + std::min(step.pan, 0))};
    const double ours_[2] = {a[i].first, a[i].second}, wine_[2] = {b[i].first, b[i].second};
    for (int side = 0; side < 2; ++side) {
      // Ours is the unit's own gain, 10^(h/2000); Wine's is 2^(h/600), six
      // decibels to a halving, which parts from it by more than 1 % past
      // -20 dB (docs/windows.md).
      const double exact = std::pow(10.0, down[side] / 2000), wines = std::pow(2.0, down[side] / 600);
      std::printf("%4d dB %4d dB %s: ours %.4f  Wine %.4f  10^(h/2000) %.4f  2^(h/600) %.4f\n", step.volume, step.pan,
                  side ? "right" : "left ", ours_[side], wine_[side], exact, wines);
      EXPECT_NEAR(ours_[side], exact, 0.005 * exact);
      EXPECT_NEAR(wine_[side], wines, 0.005 * wines);
      if (down[side] >= -2000) {
        EXPECT_NEAR(wine_[side], ours_[side], 0.01 * ours_[side]);
      }
    }
  }
}

}  // namespace
