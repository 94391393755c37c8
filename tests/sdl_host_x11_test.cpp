// The SDL2 host in an X session of the test's own: the picture it shows in
// its window, and full screen at a mode's size, scaled and letterboxed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/sdl_host.h"
#include "support/process.h"

// Last: Xlib's macros clash with the project's headers.
#include "support/x11_server.h"

namespace {

constexpr std::uint32_t kQuadrant[4] = {0xC03020, 0x20C040, 0x3040D0, 0xE0E0E0};

// Four quadrants of distinct colours, so that scale and placement show.
std::vector<std::uint32_t> Quadrants(int width, int height) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[static_cast<std::size_t>(y) * width + x] = kQuadrant[(y >= height / 2) * 2 + (x >= width / 2)];
  return p;
}

class SdlHostInX : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
    setenv("DISPLAY", x.name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl = std::make_unique<host::SdlHost>(32);
    ASSERT_TRUE(sdl->Ready()) << sdl->Error();
  }

  // Opens a window of that client size and finds it on the server.
  Window Open(int width, int height) {
    host::WindowSpec spec{"host test", 40, 40, width, height, true};
    if (!sdl->OpenWindow(spec)) return 0;
    sdl->SetWindowVisible(true);
    Drain();
    return x.Find("host test");
  }

  // Takes the first event like `want` (same type, and the fields asked for)
  // from those that have arrived, waiting for more until the time is up.
  // Events of different kinds may come in either order: SDL holds focus
  // changes back a moment, and the window may have the focus as it appears.
  bool Expect(host::Event want, bool checkPoint = false, bool checkVk = false, int limitMs = 10000) {
    auto like = [&](const host::Event& e) {
      if (e.type != want.type) return false;
      if (checkVk && e.vk != want.vk) return false;
      if (checkPoint && (e.x != want.x || e.y != want.y)) return false;
      if ((want.type == host::EventType::ButtonDown || want.type == host::EventType::ButtonUp) &&
          e.button != want.button)
        return false;
      return true;
    };
    return WaitUntil(
        [&] {
          Drain();
          auto it = std::find_if(log.begin(), log.end(), like);
          if (it == log.end()) return false;
          got = *it;
          log.erase(it);
          return true;
        },
        limitMs, 10);
  }
  std::vector<host::Event> log;
  host::Event got;

  // Takes in what has arrived, for Expect.
  void Drain() {
    host::Event e;
    while (sdl->PollEvent(e)) log.push_back(e);
  }

  // Shows the picture frame after frame until the window's pixel at (wx, wy)
  // is the colour, or the time is up.
  bool ShowUntil(Window w, const std::vector<std::uint32_t>& picture, int width, int height, int wx,
                 int wy, std::uint32_t rgb) {
    return WaitUntil(
        [&] {
          sdl->ShowPicture(picture.data(), width * 4, width, height);
          Drain();
          return x.Pixel(w, wx, wy) == rgb;
        },
        10000);
  }

  XServer x{1280, 1024};
  std::unique_ptr<host::SdlHost> sdl;
};

TEST_F(SdlHostInX, AWindowShowsThePicturePixelForPixel) {
  Window w = Open(320, 240);
  ASSERT_NE(w, 0u);
  std::vector<std::uint32_t> picture = Quadrants(320, 240);
  ASSERT_TRUE(ShowUntil(w, picture, 320, 240, 0, 0, kQuadrant[0]));
  struct Probe {
    int x, y, quadrant;
  };
  for (Probe p : {Probe{159, 119, 0}, Probe{160, 119, 1}, Probe{159, 120, 2}, Probe{160, 120, 3},
                  Probe{319, 0, 1}, Probe{0, 239, 2}, Probe{319, 239, 3}}) {
    EXPECT_EQ(x.Pixel(w, p.x, p.y), kQuadrant[p.quadrant]) << p.x << ", " << p.y;
  }
}

TEST_F(SdlHostInX, TheDesktopsEventsArriveAsTheHostsEvents) {
  using host::EventType;
  Window w = Open(200, 150);
  ASSERT_NE(w, 0u);
  x.Key(w, XK_Escape);  // focuses the window, too
  EXPECT_TRUE(Expect({.type = EventType::FocusGained}));
  EXPECT_TRUE(Expect({.type = EventType::KeyDown, .vk = 0x1B}, false, true));
  EXPECT_TRUE(Expect({.type = EventType::KeyUp, .vk = 0x1B}, false, true));
  x.Key(w, XK_F10);
  EXPECT_TRUE(Expect({.type = EventType::KeyDown, .vk = 0x79}, false, true));
  EXPECT_FALSE(got.repeat);
  x.Key(w, XK_Left);
  EXPECT_TRUE(Expect({.type = EventType::KeyDown, .vk = 0x25}, false, true));
  EXPECT_TRUE(got.extended);
  x.MovePointer(w, 30, 20);
  EXPECT_TRUE(Expect({.type = EventType::MouseMove, .x = 30, .y = 20}, true));
  // A click is where the pointer is, once the host has seen it there. SDL
  // lets clicks through only a moment after the pointer and the focus came
  // in, so the test clicks until one arrives.
  x.MovePointer(w, 50, 60);
  ASSERT_TRUE(Expect({.type = EventType::MouseMove, .x = 50, .y = 60}, true));
  EXPECT_TRUE(WaitUntil(
      [&] {
        x.Click(w, 50, 60, 3);
        return Expect({.type = EventType::ButtonDown, .button = host::MouseButton::Right, .x = 50, .y = 60},
                      true, false, 200);
      },
      10000, 0));
  EXPECT_TRUE(Expect({.type = EventType::ButtonUp, .button = host::MouseButton::Right, .x = 50, .y = 60}, true));
  // Without a window manager the window is where it is put.
  XMoveWindow(x.display, w, 300, 200);
  XFlush(x.display);
  EXPECT_TRUE(Expect({.type = EventType::Moved, .x = 300, .y = 200}, true));
  x.Close(w);
  EXPECT_TRUE(Expect({.type = EventType::CloseRequested}));
}

TEST_F(SdlHostInX, FullScreenScalesTheModeToTheScreenWithBandsAndComesBack) {
  // Full screen is the window manager's to grant.
  XServer::Wm wm = x.StartWindowManager();
  if (wm == XServer::Wm::Missing) GTEST_SKIP() << "no openbox (scripts/bootstrap.sh installs it)";
  ASSERT_EQ(wm, XServer::Wm::Ready) << "openbox did not start managing windows";
  Window w = Open(800, 600);
  ASSERT_NE(w, 0u);
  std::vector<std::uint32_t> picture = Quadrants(800, 600);
  ASSERT_TRUE(ShowUntil(w, picture, 800, 600, 10, 10, kQuadrant[0]));

  ASSERT_TRUE(sdl->EnterFullscreen(800, 600, 16));
  // 800 x 600 on 1280 x 1024: scaled by 1.6 to 1280 x 960, 32 rows of band
  // above and below.
  ASSERT_TRUE(ShowUntil(w, picture, 800, 600, 1279, 1023, 0x000000));
  int width = 0, height = 0;
  ASSERT_TRUE(x.Size(w, width, height));
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 1024);
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  };
  for (Probe p : {Probe{640, 0, 0}, Probe{640, 31, 0}, Probe{0, 32, kQuadrant[0]},
                  Probe{639, 511, kQuadrant[0]}, Probe{640, 511, kQuadrant[1]},
                  Probe{639, 512, kQuadrant[2]}, Probe{1279, 991, kQuadrant[3]},
                  Probe{640, 992, 0}}) {
    EXPECT_EQ(x.Pixel(w, p.x, p.y), p.rgb) << p.x << ", " << p.y;
  }
  // The pointer reads in the picture's pixels, and never off it in a band.
  x.MovePointer(w, 640, 512);
  EXPECT_TRUE(Expect({.type = host::EventType::MouseMove, .x = 400, .y = 300}, true));
  x.MovePointer(w, 1279, 1010);
  EXPECT_TRUE(Expect({.type = host::EventType::MouseMove, .x = 799, .y = 599}, true));
  // A mode the host cannot give.
  EXPECT_FALSE(sdl->EnterFullscreen(800, 600, 8));

  sdl->LeaveFullscreen();
  ASSERT_TRUE(ShowUntil(w, picture, 800, 600, 799, 599, kQuadrant[3]));
  ASSERT_TRUE(x.Size(w, width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(x.Pixel(w, 399, 299), kQuadrant[0]);
  EXPECT_EQ(x.Pixel(w, 400, 300), kQuadrant[3]);
}

}  // namespace
