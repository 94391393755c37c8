// The showcase's pages in process on the test host, 16 ms a frame: every
// panel of the effect and filter pages moves, the arrows and Space reach the
// pages' parameters and actions, and leaving the presentation pages leaves
// no overlay and no shut wipe behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/zuDraw.h"
#include "showcase/show.h"
#include "sound/zuMidi.h"
#include "sound/zuSound.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

namespace fs = std::filesystem;

struct Rect {
  int left, top, right, bottom;
};

// The four panels most effect pages draw in, and the content area of the
// others.
const std::vector<Rect> kPanels = {
    {40, 86, 360, 306}, {440, 86, 760, 306}, {40, 336, 360, 556}, {440, 336, 760, 556}};
const std::vector<Rect> kContent = {{20, 86, 780, 576}};

class ShowPages : public testing::Test {
 protected:
  void SetUp() override { fs::copy(ZU_SHOW_DATA, p.exeFolder, fs::copy_options::recursive); }

  // Runs the program: before each frame `turn` gets its number, then the
  // clock moves 16 ms; Escape after the last.
  int Run(int turns, const std::function<void(int)>& turn) {
    return p.RunFrames(turns, [&](int t) {
      turn(t);
      p.host.AdvanceClock(16);
    });
  }

  // A page key held for one frame, as a person's press is.
  void Key(int turn, int at, int vk) {
    if (turn == at) p.host.PressKey(vk);
    if (turn == at + 1) p.host.ReleaseKey(vk);
  }

  // The share of a rectangle's pixels that differ between two pictures.
  static double Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                        const Rect& r) {
    int changed = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (a[static_cast<std::size_t>(y) * 800 + x] != b[static_cast<std::size_t>(y) * 800 + x])
          ++changed;
    return static_cast<double>(changed) / ((r.right - r.left) * (r.bottom - r.top));
  }

  Program p;
};

TEST_F(ShowPages, EveryPanelOfTheEffectAndFilterPagesMoves) {
  struct Case {
    int page;
    const std::vector<Rect>* regions;
  };
  const std::vector<Case> cases = {
      {kPageBlend, &kPanels},       {kPageCrossFade, &kPanels},  {kPageAddSub, &kPanels},
      {kPageRotate, &kPanels},      {kPageRaster, &kContent},    {kPageColor, &kPanels},
      {kPageFlip, &kPanels},        {kPageRays, &kContent},      {kPageTunnel, &kContent},
      {kPageFiltersRise, &kPanels}, {kPageFiltersZoom, &kPanels}};
  // Each page is shown for 90 frames; its pictures after 10 and after 80
  // frames (1.1 s apart: some panels change once a second) are compared.
  constexpr int kFrames = 90;
  std::vector<std::vector<std::uint32_t>> early(cases.size()), late(cases.size());
  int result = Run(static_cast<int>(cases.size()) * kFrames, [&](int t) {
    std::size_t c = static_cast<std::size_t>(t / kFrames);
    int within = t % kFrames;
    if (within == 0) CurrentScene = cases[c].page;
    if (within == 11) early[c] = p.host.Picture();
    if (within == 81) late[c] = p.host.Picture();
  });
  EXPECT_EQ(result, 0);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    ASSERT_EQ(early[c].size(), 800u * 600u);
    for (std::size_t r = 0; r < cases[c].regions->size(); ++r)
      EXPECT_GT(Changed(early[c], late[c], (*cases[c].regions)[r]), 0.02)
          << kPageNames[cases[c].page - 1] << ", panel " << r + 1 << " stands still";
  }
}

TEST_F(ShowPages, TheArrowsChangeTheMainParameterAndSpaceReplays) {
  // Each page is entered at frame 0 and left to settle; the key goes down
  // once no transition, wipe or echo of the entry runs (the entry's wipe
  // opens by 12 pixels a frame), and what it did is looked at three frames
  // later.
  struct Case {
    const char* what;
    int page;
    int vk;
    int at;
    bool (*before)();
    bool (*after)();
  };
  const std::vector<Case> cases = {
      {"the next transition type", kPageTransitions, VK_RIGHT, 40,
       [] { return TransitionStep == 0 && TransitionType == 1; },
       [] { return TransitionStep != 0 && TransitionType == 2; }},
      {"a transition replayed", kPageTransitions, VK_SPACE, 40, [] { return TransitionStep == 0; },
       [] { return TransitionStep != 0; }},
      {"the previous wipe kind", kPageWipes, VK_LEFT, 60,
       [] { return WipeKind == 1 && WipeState == 0; },
       [] { return WipeKind == 9 && WipeState == 1; }},
      {"the drum's echo replayed", kPageSound, VK_SPACE, 40,
       [] { return SoundObjectTable[DrumSound].echoStep == 0; },
       [] { return SoundObjectTable[DrumSound].echoStep >= 1; }},
      {"the stream played once", kPageStream, VK_LEFT, 40,
       [] { return SoundObjectTable[MusicStream].loopPlay == 1; },
       [] { return SoundObjectTable[MusicStream].loopPlay == 0; }},
      {"the MIDI loop cancelled", kPageMidi, VK_LEFT, 40,
       [] { return MidiOpen == 1 && MidiLoop == 1; },
       [] { return MidiOpen == 1 && MidiLoop == 0; }},
  };
  constexpr int kFrames = 70;
  std::vector<int> before(cases.size(), -1), after(cases.size(), -1);
  int result = Run(static_cast<int>(cases.size()) * kFrames, [&](int t) {
    std::size_t c = static_cast<std::size_t>(t / kFrames);
    int within = t % kFrames;
    if (within == 0) CurrentScene = cases[c].page;
    if (within == cases[c].at) before[c] = cases[c].before();
    Key(t, static_cast<int>(c) * kFrames + cases[c].at, cases[c].vk);
    if (within == cases[c].at + 3) after[c] = cases[c].after();
  });
  EXPECT_EQ(result, 0);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    EXPECT_EQ(before[c], 1) << cases[c].what << ": not as the page was entered";
    EXPECT_EQ(after[c], 1) << cases[c].what;
  }
}

TEST_F(ShowPages, LeavingTheOverlayAndAShutWipeLeavesTheWholeScreenToTheNextPage) {
  bool overlayShownThere = false;
  int overlayAfter = -1, shutAt = -1;
  RECT clipAfter{};
  int result = Run(400, [&](int t) {
    // The overlay page: its page is shown, and PageDown is taken from the
    // keys it scrolls with.
    if (t == 0) CurrentScene = kPageOverlay;
    if (t == 20) overlayShownThere = OverlayShown == 1;
    Key(t, 21, VK_NEXT);
    if (t == 30) overlayAfter = OverlayShown;
    // The wipes page until its wipe has shut the screen, then PageUp.
    if (t == 40) CurrentScene = kPageWipes;
    if (t > 40 && shutAt < 0 && WipeState == -1) shutAt = t;
    if (shutAt >= 0) Key(t, shutAt, VK_PRIOR);
    if (t == 399) clipAfter = ClipRect;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(overlayShownThere);
  EXPECT_EQ(overlayAfter, 0);
  ASSERT_GE(shutAt, 0) << "the wipe never shut";
  EXPECT_EQ(CurrentScene, kPageTransitions);
  EXPECT_EQ(clipAfter.left, 0);
  EXPECT_EQ(clipAfter.top, 0);
  EXPECT_EQ(clipAfter.right, 800);
  EXPECT_EQ(clipAfter.bottom, 600);
}

// What every page shows besides its pieces: its title and the key help, and
// labels that keep apart. Each page is looked at after 35 frames.
TEST_F(ShowPages, EveryPageShowsItsTitleAndKeyHelpAndLabelsThatKeepApart) {
  constexpr int kFrames = 40;
  // The title's colour, (255, 250, 220), and the key help's ground, (0, 0, 128), at 5-6-5.
  auto title = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0xFFFBDE; };
  auto help = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0x000084; };
  auto count = [](const std::vector<std::uint32_t>& pic, const Rect& r, auto match) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += match(pic[static_cast<std::size_t>(y) * 800 + x]);
    return n;
  };
  std::vector<std::vector<std::uint32_t>> pictures(kPageCount);
  std::vector<std::vector<show::LabelBox>> labels(kPageCount);
  // From page to page with PageDown, as a person goes.
  int result = Run(kPageCount * kFrames, [&](int t) {
    if (t % kFrames == kFrames - 5) {
      pictures[CurrentScene - 1] = p.host.Picture();
      labels[CurrentScene - 1] = show::Labels();
    }
    Key(t, t - t % kFrames + kFrames - 3, VK_NEXT);
  });
  EXPECT_EQ(result, 0);
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE(kPageNames[page]);
    const std::vector<std::uint32_t>& pic = pictures[page];
    ASSERT_EQ(pic.size(), 800u * 600u);
    EXPECT_GT(count(pic, {16, 18, 790, 46}, title), 100) << "no title";
    EXPECT_GT(count(pic, {0, 588, 540, 598}, help), 2000) << "no key help";
    for (std::size_t a = 0; a < labels[page].size(); ++a)
      for (std::size_t b = a + 1; b < labels[page].size(); ++b) {
        const show::LabelBox& l = labels[page][a];
        const show::LabelBox& m = labels[page][b];
        // A word's width apart at least, where they share rows.
        constexpr int kGap = 8;
        EXPECT_FALSE(l.left < m.right + kGap && m.left < l.right + kGap && l.top < m.bottom && m.top < l.bottom)
            << "labels " << a << " and " << b << " run together";
      }
  }
  // Over the raster page's busy bricks the title stands on a shaded band:
  // what is not the title there is dark, a quarter of the bricks at most.
  const std::vector<std::uint32_t>& raster = pictures[kPageRaster - 1];
  int bright = count(raster, {16, 18, 790, 46}, [&](std::uint32_t c) {
    return !title(c) && (((c >> 16) & 0xFF) > 0x48 || ((c >> 8) & 0xFF) > 0x48 || (c & 0xFF) > 0x48);
  });
  EXPECT_EQ(bright, 0);
}

// F12 saves the screen beside the executable and says where, on the screen
// (over the key help) and on stderr.
TEST_F(ShowPages, F12SaysWhereTheCaptureWent) {
  std::vector<std::uint32_t> before, after;
  testing::internal::CaptureStderr();
  int result = Run(20, [&](int t) {
    if (t == 0) CurrentScene = kPageFills;
    if (t == 9) before = p.host.Picture();
    Key(t, 10, VK_F12);
    if (t == 15) after = p.host.Picture();
  });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  const std::string file = p.exeFolder + "/capture001.bmp";
  EXPECT_NE(err.find("zushow: saved the screen to " + file + "\n"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(file));
  // The note is a debug line of its own, its ground the key help's.
  auto noted = [](const std::vector<std::uint32_t>& pic) {
    int n = 0;
    for (int x = 0; x < 400; ++x) n += (pic[static_cast<std::size_t>(578) * 800 + x] & 0xFFFFFF) == 0x000084;
    return n;
  };
  EXPECT_EQ(noted(before), 0);
  EXPECT_GT(noted(after), 100);
}

}  // namespace

namespace {

// The capture run under the fixed clock: every page in turn, its picture
// saved at its frame N, then the program ends by itself. Each frame moves
// the timer by 1/60 s, and nothing waits for the display.
TEST(ShowCapture, EveryPageIsSavedAtItsFrameAndTheRunEnds) {
  setenv("ZU_FIXED_CLOCK", "1", 1);
  Program p;
  fs::copy(ZU_SHOW_DATA, p.exeFolder, fs::copy_options::recursive);
  p.commandLine = "--capture 3";
  std::vector<DWORD> ticks;
  EXPECT_EQ(p.Run([&](int) { ticks.push_back(timeGetTime()); }, 500), 0);
  for (int page = 1; page <= kPageCount; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "/capture-%02d.bmp", page);
    EXPECT_EQ(fs::file_size(p.exeFolder + name), 58u + 800 * 3 * 600) << name;
  }
  EXPECT_FALSE(fs::exists(p.exeFolder + "/capture-26.bmp"));
  // Three frames a page (and those of a closing transition), then the end
  // without the script's Escape; each empty queue a step of the clock.
  EXPECT_GE(ticks.size(), static_cast<std::size_t>(3 * kPageCount));
  EXPECT_LT(ticks.size(), static_cast<std::size_t>(4 * kPageCount));
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 1000u + 1000 * i / 60) << i;
  EXPECT_EQ(p.host.VerticalBlankWaits(), 0);
}

}  // namespace

namespace {

// Only "--capture N" with N of 1 or more starts a capture run.
struct CaptureSwitch {
  const char* commandLine;
  bool captures;
};
void PrintTo(const CaptureSwitch& c, std::ostream* out) { *out << '"' << c.commandLine << '"'; }
class ShowCaptureSwitch : public testing::TestWithParam<CaptureSwitch> {};

TEST_P(ShowCaptureSwitch, OnlyAFrameNumberStartsTheRun) {
  setenv("ZU_FIXED_CLOCK", "1", 1);
  Program p;
  fs::copy(ZU_SHOW_DATA, p.exeFolder, fs::copy_options::recursive);
  p.commandLine = GetParam().commandLine;
  EXPECT_EQ(p.RunFrames(3 * kPageCount, nullptr), 0);
  EXPECT_EQ(fs::exists(p.exeFolder + "/capture-01.bmp"), GetParam().captures);
  EXPECT_EQ(fs::exists(p.exeFolder + "/capture-25.bmp"), GetParam().captures);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ShowCaptureSwitch,
                         testing::Values(CaptureSwitch{"--capture 1", true}, CaptureSwitch{"--capture 0", false},
                                         CaptureSwitch{"--capture -2", false}, CaptureSwitch{"", false}));

}  // namespace
