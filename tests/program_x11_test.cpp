// The real executable in an X session of the test's own (Xvfb): its window,
// caption and size, what it shows, the keyboard, the mouse and the close
// button, and the error box.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp_decode.h"
#include "support/process.h"
#include "support/program.h"

// After our own headers: Xlib's macros (None, Bool, Status) would clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kCaption = U8(u8"もくもくばこ（まだ切替が出来てねぇよバカヤロウ）");
const std::string kErrorTitle = U8(u8"エラー発生");

// Xvfb on a display number it picks itself, so that tests run side by side.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp",
                                     "-screen", "0", "1024x768x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name = ":" + number;
    display = XOpenDisplay(name.c_str());
    // A window that goes away between two requests is no failure here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XServer() {
    if (display) XCloseDisplay(display);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::string name;  // ":N"
  Display* display = nullptr;

  std::string Title(Window w) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                           &after, &data) == Success && data) {
      title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return title;
  }

  // The first mapped top-level window with that title, waiting for it up to
  // the limit (0: looking once).
  Window Find(const std::string& title, int limitMs = 20000) const {
    long long end = NowMs() + limitMs;
    for (;;) {
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
          XWindowAttributes a;
          if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
              Title(children[i]) == title) {
            found = children[i];
          }
        }
        if (children) XFree(children);
      }
      if (found || NowMs() >= end) return found;
      SleepMs(20);
    }
  }

  void Key(Window w, KeySym key) const {
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XEvent e{};
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, key);
    e.xkey.same_screen = True;
    e.xkey.type = KeyPress;
    XSendEvent(display, w, True, KeyPressMask, &e);
    e.xkey.type = KeyRelease;
    XSendEvent(display, w, True, KeyReleaseMask, &e);
    XFlush(display);
  }

  // Waits for the window to be unmapped or destroyed; Watch it first.
  void Watch(Window w) const { XSelectInput(display, w, StructureNotifyMask); }
  bool WaitGone(Window w, int limitMs) const {
    long long end = NowMs() + limitMs;
    while (NowMs() < end) {
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        if ((e.type == UnmapNotify && e.xunmap.window == w) ||
            (e.type == DestroyNotify && e.xdestroywindow.window == w))
          return true;
      }
      SleepMs(10);
    }
    return false;
  }

  static bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
        return false;
    }
    return true;
  }

  // A pixel of the window as 0xRRGGBB (the server's depth is 24).
  std::uint32_t Pixel(Window w, int x, int y) const {
    XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    std::uint32_t p = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  // Waits until the window shows that pixel (within a tolerance per channel).
  bool WaitForPixel(Window w, int x, int y, std::uint32_t rgb, int tolerance, int limitMs) const {
    long long end = NowMs() + limitMs;
    for (;;) {
      if (Near(Pixel(w, x, y), rgb, tolerance)) return true;
      if (NowMs() >= end) return false;
      SleepMs(20);
    }
  }

  // How many pixels of the rectangle are near each of the colours, and how
  // many near none of them.
  std::vector<int> Census(Window w, int x, int y, int width, int height,
                          const std::vector<std::uint32_t>& colours, int tolerance) const {
    std::vector<int> counts(colours.size() + 1, 0);
    XImage* image = XGetImage(display, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return counts;
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        std::uint32_t p = static_cast<std::uint32_t>(XGetPixel(image, i, j));
        std::size_t k = 0;
        while (k < colours.size() && !Near(p, colours[k], tolerance)) ++k;
        ++counts[k];
      }
    }
    XDestroyImage(image);
    return counts;
  }

  void MovePointer(Window w, int x, int y) const {
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XFlush(display);
  }

  // What a desktop's close button sends.
  void Close(Window w) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
  }

 private:
  pid_t pid_ = 0;
};

class InX : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display) GTEST_SKIP() << "no Xvfb to run an X session (scripts/bootstrap.sh installs it)";
    fs::create_directories(p.root + "/xdg");
  }
  pid_t Start(const std::string& exe = ZU_GAME_EXE) {
    return StartGame(p.root, {"DISPLAY=" + x.name, "SDL_VIDEODRIVER=x11"}, exe);
  }

  XServer x;
  Program p;
};

enum class Ending { Escape, CloseButton };
void PrintTo(Ending e, std::ostream* out) { *out << (e == Ending::Escape ? "Escape" : "CloseButton"); }
class InXEndings : public InX, public testing::WithParamInterface<Ending> {};

TEST_P(InXEndings, TheWindowIsCaptionedAndSizedAndTheGameEndsWithZero) {
  pid_t game = Start();
  ASSERT_GT(game, 0);
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u) << "no window captioned as the game";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x.display, w, &a));
  EXPECT_EQ(a.width, 800);
  EXPECT_EQ(a.height, 600);
  SleepMs(300);  // a few frames
  if (GetParam() == Ending::Escape)
    x.Key(w, XK_Escape);
  else
    x.Close(w);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, InXEndings, testing::Values(Ending::Escape, Ending::CloseButton));

TEST_F(InX, TheWindowShowsTheBackgroundAndThePointerSquareFollowsTheMouse) {
  std::ifstream in(std::string(ZU_GAME_DATA) + "/bmp/back.bmp", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  plat::DecodedBitmap back;
  ASSERT_TRUE(plat::DecodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), back));
  pid_t game = Start();
  ASSERT_GT(game, 0);
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u);
  // Right of the well, below the debug lines, where no block comes: the
  // background as loaded from bmp\back.bmp beside the executable (the
  // display may be 16 bits deep: one step of 5 bits is 8).
  for (auto [px, py] : {std::pair{700, 580}, std::pair{60, 400}, std::pair{780, 20}}) {
    std::uint32_t expected = back.pixels[static_cast<std::size_t>(py) * back.width + px];
    EXPECT_TRUE(x.WaitForPixel(w, px, py, expected, 8, 10000))
        << "at (" << px << ", " << py << ") the window shows " << std::hex << x.Pixel(w, px, py)
        << ", the picture " << expected;
  }
  // The last debug line, "cnt2= …", is white text on its dark blue cell.
  std::vector<int> cell = x.Census(w, 10, 211, 40, 9, {0xFFFFFF, 0x000080}, 8);
  EXPECT_GT(cell[0], 20);   // text
  EXPECT_GT(cell[1], 200);  // cell
  EXPECT_EQ(cell[2], 0);    // nothing else
  // The yellow square follows the mouse; where it was, the picture returns.
  x.MovePointer(w, 100, 450);
  EXPECT_TRUE(x.WaitForPixel(w, 100, 450, 0xFFFF00, 8, 10000));
  x.MovePointer(w, 700, 500);
  EXPECT_TRUE(x.WaitForPixel(w, 700, 500, 0xFFFF00, 8, 10000));
  std::uint32_t under = back.pixels[static_cast<std::size_t>(450) * back.width + 100];
  EXPECT_TRUE(x.WaitForPixel(w, 100, 450, under, 8, 10000));
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

TEST_F(InX, AMissingPictureShowsTheErrorBoxAndEnterGoesOn) {
  // The executable alone, without its bmp folder beside it.
  std::string exe = p.exeFolder + "/mokumokubako";
  fs::copy_file(ZU_GAME_EXE, exe);
  pid_t game = Start(exe);
  ASSERT_GT(game, 0);
  // One box for each of the game's two pictures.
  for (int box = 0; box < 2; ++box) {
    Window w = x.Find(kErrorTitle);
    ASSERT_NE(w, 0u) << "no error box " << box;
    x.Watch(w);
    x.Key(w, XK_Return);
    ASSERT_TRUE(x.WaitGone(w, 20000)) << "Enter did not close error box " << box;
  }
  Window w = x.Find(kCaption);
  ASSERT_NE(w, 0u);
  x.Key(w, XK_Escape);
  EXPECT_EQ(WaitFor(game, 20000), 0);
}

}  // namespace
