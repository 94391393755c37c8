// The showcase, zushow, in an X session of its own: every page is visited
// with the page keys, read back from the window and compared with the page
// before and with a blank screen; under SDL's disk audio driver the sound
// and MIDI pages are heard and the others are not; the number keys reach a page
// group; F12 saves a capture; Escape ends it with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "showcase/show.h"
#include "support/process.h"
#include "support/program.h"

// Last: Xlib's macros (None, Bool, Status) would clash with our headers.
#include "support/x11_server.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = U8(u8"zushow（フレームワーク見本帳）");
constexpr int kWidth = 800, kHeight = 600;

// The share of pixels of a band of rows that differ by more than a small
// tolerance (a 16-bit display loses the low bits of each channel).
double Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int top,
                 int bottom) {
  int differ = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      if (!XServer::Near(a[i], b[i], 24)) ++differ;
    }
  return static_cast<double>(differ) / ((bottom - top) * kWidth);
}

// The share of the picture that is not its most common colour.
double Busy(const std::vector<std::uint32_t>& p) {
  std::vector<std::uint32_t> sorted = p;
  std::sort(sorted.begin(), sorted.end());
  std::size_t longest = 0, run = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    run = (i > 0 && sorted[i] == sorted[i - 1]) ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return 1.0 - static_cast<double>(longest) / static_cast<double>(sorted.size());
}

// The loudest 16-bit sample of the audio written between two offsets, past
// the device's latency at the start.
int Peak(const std::string& raw, std::size_t from, std::size_t to) {
  to = std::min(to, raw.size()) & ~std::size_t{1};
  int peak = 0;
  for (std::size_t i = from & ~std::size_t{1}; i + 1 < to; i += 2) {
    std::int16_t s;
    std::memcpy(&s, raw.data() + i, 2);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

std::size_t FileSize(const std::string& file) {
  std::error_code e;
  auto n = fs::file_size(file, e);
  return e ? 0 : static_cast<std::size_t>(n);
}

class ShowInX : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display)
      GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
    fs::create_directories(p.root + "/xdg");
    // The program with its data, in a folder of the test's own: the page
    // that counts its visits writes beside it.
    fs::copy_file(ZU_SHOW_EXE, p.exeFolder + "/zushow");
    fs::copy(ZU_SHOW_DATA, p.exeFolder, fs::copy_options::recursive);
    audio = p.root + "/audio.raw";
    std::vector<std::string> env = X11Environment(x.name, p.root, audio);
    pid = Spawn({p.exeFolder + "/zushow"}, env, true);
    ASSERT_GT(pid, 0);
    w = x.Find(kCaption);
    ASSERT_NE(w, 0u) << "no window captioned as the showcase";
  }

  // A page key held as long as a person holds it, then time for the page to
  // draw a few frames of its own.
  // Notes how far the audio file had grown when the key went down and up.
  std::vector<std::uint32_t> Press(KeySym key) {
    keyDownAudio = FileSize(audio);
    x.HoldKey(w, key, 120);
    keyUpAudio = FileSize(audio);
    SleepMs(700);
    return x.Picture(w, kWidth, kHeight);
  }

  XServer x;
  Program p;
  std::string audio;
  pid_t pid = 0;
  Window w = 0;
  std::size_t keyDownAudio = 0, keyUpAudio = 0;
};

TEST_F(ShowInX, EveryPageShowsAPictureOfItsOwnAndOnlyTheSoundPagesAreHeard) {
  SleepMs(700);
  std::vector<std::vector<std::uint32_t>> pages = {x.Picture(w, kWidth, kHeight)};
  // The audio written while each page was shown: from its key's release to
  // the next page's key.
  std::vector<std::size_t> audioFrom = {FileSize(audio)}, audioTo;
  for (int page = 2; page <= kPageCount; ++page) {
    pages.push_back(Press(XK_Next));
    // The synthesiser's SoundFont loads with the first piece: time to hear it.
    if (page == kPageMidi) SleepMs(1500);
    audioTo.push_back(keyDownAudio);
    audioFrom.push_back(keyUpAudio);
  }
  audioTo.push_back(FileSize(audio));
  for (int page = 1; page <= kPageCount; ++page) {
    const auto& picture = pages[page - 1];
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kWidth * kHeight));
    EXPECT_GT(Busy(picture), 0.2) << "page " << page << " is blank";
    if (page > 1) {
      // The whole picture, and the title band (held still by every page but
      // those a transition or the overlay covers), differ from the page before.
      EXPECT_GT(Differing(picture, pages[page - 2], 0, kHeight), 0.05) << "page " << page;
      EXPECT_GT(Differing(picture, pages[page - 2], 16, 46), 0.01) << "title of page " << page;
    }
  }
  std::string raw = p.ReadFile("audio.raw");
  auto heard = [&](int page) {
    std::size_t from = audioFrom[page - 1], to = audioTo[page - 1];
    return Peak(raw, from + (to - from) / 4, to);
  };
  EXPECT_GT(heard(kPageSound), 3000);
  EXPECT_GT(heard(kPageSweep), 3000);
  EXPECT_GT(heard(kPageStream), 3000);
  EXPECT_GT(heard(kPageMidi), 1000);
  EXPECT_LT(heard(kPageJoystick), 100) << "the sounds go on after their page";
  EXPECT_LT(heard(kPageBlits), 100);

  // The number keys go to the first page of a group, PageDown from the last
  // page wraps to the first and PageUp from the first to the last. Each
  // title band is the one seen on the way; the first page's alternates
  // between two pictures, so it is known by the page before it.
  auto title = [&](const std::vector<std::uint32_t>& shown, int page) {
    return Differing(shown, pages[page - 1], 16, 46);
  };
  EXPECT_LT(title(Press(XK_9), kPageCount), 0.002) << "9";
  EXPECT_GT(title(Press(XK_Next), kPageCount), 0.01) << "PageDown from the last page";
  EXPECT_LT(title(Press(XK_Prior), kPageCount), 0.002) << "PageUp from the first page";
  Press(XK_1);
  EXPECT_LT(title(Press(XK_Prior), kPageCount), 0.002) << "1";
  EXPECT_LT(title(Press(XK_2), kPageBlits), 0.002) << "2";

  // F12 saves the picture shown beside the executable, as a 24-bit BMP of
  // the whole screen: headers of 58 bytes and 800 x 600 pixels.
  x.HoldKey(w, XK_F12, 120);
  std::string capture = p.exeFolder + "/capture001.bmp";
  ASSERT_TRUE(WaitForFile(capture, 5000));
  SleepMs(200);
  EXPECT_EQ(FileSize(capture), 58u + 800u * 3 * 600);

  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(pid, 20000), 0);
}

}  // namespace
