/*
 * Starts a private Xvfb, connects to it with Xlib and offers tests ways to look at and act on
 * other programs' windows. The constructor learns the display number through a pipe and opens the
 * one connection that the other methods share, so they need a non-null display; StartWindowManager
 * checks this itself. Input is delivered as synthetic events or a pointer warp, then flushed.
 * Results are observed by polling through WaitUntil, since the programs under test react in their
 * own time. The destructor ends the child processes.
 */
#include "support/x11_server.h"

#include <X11/extensions/Xfixes.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/process.h"

extern char** environ;

XServer::XServer(int screenWidth, int screenHeight, bool blackRoot, int depth) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Only the read end closes on exec: the server must inherit the write end, whose number it gets
  // on its command line.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x" +
                       std::to_string(depth);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                   "-screen", "0", screen};
  if (blackRoot) args.push_back("-br");
  pid_ = Spawn(args, env, true);
  // With this copy of the write end closed, a server that dies early gives end of file at once
  // instead of a poll that runs out its time.
  close(fds[1]);
  // The server inherits the write end and writes its display number there
  // once it accepts connections.
  std::string number;
  // The 10 seconds apply to each byte, not to the whole number. Reading byte by byte up to the
  // newline turns "42\n" into the display name ":42".
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Without a number, display stays null and name empty; the destructor still ends the process if
  // one was started.
  if (number.empty()) return;
  name = ":" + number;
  display = XOpenDisplay(name.c_str());
  // An XFixes client has to announce its version before its other requests; WaitForCursorHidden
  // depends on this.
  int eventBase = 0, errorBase = 0, major = 4, minor = 0;
  if (display && XFixesQueryExtension(display, &eventBase, &errorBase))
    XFixesQueryVersion(display, &major, &minor);
  // A window that goes away between two requests is no failure here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XServer::~XServer() {
  // The window manager goes first, while its server still runs. Each kill is followed by waitpid
  // so that no zombie process remains.
  if (wmPid_ > 0) {
    kill(wmPid_, SIGTERM);
    waitpid(wmPid_, nullptr, 0);
  }
  if (display) XCloseDisplay(display);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Reads at most 1024 units of 32 bits, so a value is cut at 4096 bytes. A property that is absent
// or of another type gives an empty string, which StartWindowManager uses as "not set yet".
std::string XServer::Property(Window w, const char* name, Atom type) const {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                         &format, &count, &after, &data) == Success && data) {
    // Xlib hands 32-bit items over as longs.
    value.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
  }
  if (data) XFree(data);
  return value;
}

std::string XServer::Title(Window w) const {
  return Property(w, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
}

// A mapped window with the title at or below `w` (a window manager puts
// programs' windows inside frames of its own).
Window XServer::FindBelow(Window w, const std::string& title, int depth) const {
  XWindowAttributes a;
  // A window is viewable only if all its ancestors are mapped, so nothing under an unviewable one
  // can match and the whole branch is skipped.
  if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) return 0;
  if (Title(w) == title) return w;
  if (depth == 0) return 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, w, &root, &parent, &children, &count)) {
    // Children come in stacking order from the bottom up, so of several windows with the same
    // title the lowest in the first matching branch wins.
    for (unsigned i = 0; i < count && !found; ++i) found = FindBelow(children[i], title, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

Window XServer::Find(const std::string& title, int limitMs) const {
  Window found = 0;
  // The condition stores its result in found, which is therefore still 0 after a timeout. Depth 3
  // reaches three levels below the root, enough for a program's window nested in a manager's
  // frames.
  WaitUntil([&] { return (found = FindBelow(DefaultRootWindow(display), title, 3)) != 0; }, limitMs);
  return found;
}

XServer::Wm XServer::StartWindowManager() {
  if (!display) return Wm::NotReady;
  wmPid_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name}, true);
  if (wmPid_ <= 0) return Wm::Missing;
  // It names itself on the root window before it handles requests, and a
  // request to map a window in its first moments can be lost: it is ready
  // once a window of ours, asked again until then, really appears.
  Window root = DefaultRootWindow(display);
  if (!WaitUntil([&] { return !Property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }, 10000))
    return Wm::NotReady;
  Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  bool mapped = WaitUntil(
      [&] {
        XWindowAttributes a;
        // The map request is repeated on each failed look, because one sent too early may have
        // been lost. The flush sends it before the next pause.
        if (XGetWindowAttributes(display, probe, &a) && a.map_state == IsViewable) return true;
        XMapWindow(display, probe);
        XFlush(display);
        return false;
      },
      10000, 100);
  XDestroyWindow(display, probe);
  XFlush(display);
  return mapped ? Wm::Ready : Wm::NotReady;
}

void XServer::Key(Window w, KeySym key) const { HoldKey(w, key, 0); }

void XServer::HoldKey(Window w, KeySym key, int holdMs) const {
  // Focus moves only when it must, so that a key brings no change of focus
  // with it.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus != w) XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XEvent e{};
  e.xkey.display = display;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(display);
  e.xkey.keycode = XKeysymToKeycode(display, key);
  e.xkey.same_screen = True;
  e.xkey.type = KeyPress;
  XSendEvent(display, w, True, KeyPressMask, &e);
  if (holdMs > 0) {
    // Without this flush the press would wait in Xlib's buffer during the sleep and arrive
    // together with the release, making the hold look instant.
    XFlush(display);
    SleepMs(holdMs);
  }
  e.xkey.type = KeyRelease;
  XSendEvent(display, w, True, KeyReleaseMask, &e);
  XFlush(display);
}

void XServer::Watch(Window w) const { XSelectInput(display, w, StructureNotifyMask); }

bool XServer::WaitGone(Window w, int limitMs) const {
  return WaitUntil(
      [&] {
        // XPending keeps XNextEvent from blocking past the limit. Events taken here are discarded,
        // including those about other windows, so a later wait cannot see them again.
        while (XPending(display)) {
          XEvent e;
          XNextEvent(display, &e);
          if ((e.type == UnmapNotify && e.xunmap.window == w) ||
              (e.type == DestroyNotify && e.xdestroywindow.window == w))
            return true;
        }
        return false;
      },
      limitMs, 10);
}

// Compares channel by channel, and a difference equal to the tolerance still passes: 0x102030 and
// 0x122030 are near at 2 but not at 1.
bool XServer::Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

std::uint32_t XServer::Rgb(unsigned long pixel) const {
  const Visual* v = DefaultVisual(display, DefaultScreen(display));
  std::uint32_t rgb = 0;
  for (unsigned long mask : {v->red_mask, v->green_mask, v->blue_mask}) {
    // An empty mask has no lowest bit to find, and __builtin_ctzl is undefined for 0.
    if (mask == 0) return 0;
    int shift = __builtin_ctzl(mask);
    int bits = __builtin_popcountl(mask);
    // On a 5-6-5 screen, pixel 0x8000 has red 16: 16 << 3 is 128, and 128 >> 5 adds 4, giving 132
    // and the result 0x840000. Full red, 31, becomes 248 + 7 = 255.
    auto value = static_cast<std::uint32_t>((pixel & mask) >> shift);
    // Widened to 8 bits by repeating the top bits, as displays do.
    std::uint32_t c = bits >= 8 ? value >> (bits - 8) : value << (8 - bits) | value << (8 - bits) >> bits;
    rgb = rgb << 8 | (c & 0xFF);
  }
  return rgb;
}

std::uint32_t XServer::Pixel(Window w, int x, int y) const {
  // Asking for pixels outside the window or of one not viewable is an X error; the handler set in
  // the constructor swallows it and the call returns null.
  XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFu;
  std::uint32_t p = Rgb(XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return p;
}

std::vector<std::uint32_t> XServer::Picture(Window w, int width, int height) const {
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display, w, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return pixels;
  // Pixel (x, y) ends up at index y * width + x. The cast widens the product before it can
  // overflow an int.
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      pixels.push_back(Rgb(XGetPixel(image, i, j)));
  XDestroyImage(image);
  return pixels;
}

bool XServer::WaitForPixel(Window w, int x, int y, std::uint32_t rgb, int tolerance, int limitMs) const {
  return WaitUntil([&] { return Near(Pixel(w, x, y), rgb, tolerance); }, limitMs);
}

std::vector<int> XServer::Census(Window w, int x, int y, int width, int height,
                                  const std::vector<std::uint32_t>& colours, int tolerance) const {
  std::vector<int> counts(colours.size() + 1, 0);
  XImage* image = XGetImage(display, w, x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return counts;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      std::uint32_t p = Rgb(XGetPixel(image, i, j));
      // The first near colour takes the pixel, so order matters when tolerances overlap, and the
      // counts add up to width * height. Ten pixels with 6 near the first of two colours, 3 near
      // the second and 1 near neither give {6, 3, 1}. A failed read leaves all counts at 0.
      std::size_t k = 0;
      while (k < colours.size() && !Near(p, colours[k], tolerance)) ++k;
      ++counts[k];
    }
  }
  XDestroyImage(image);
  return counts;
}

void XServer::MovePointer(Window w, int x, int y) const {
  // No source window means the warp is unconditional; x and y are relative to w. This moves the
  // server's real pointer, which Click does not.
  XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
  XFlush(display);
}

void XServer::Click(Window w, int x, int y, unsigned button) const {
  XEvent e{};
  e.xbutton.display = display;
  e.xbutton.window = w;
  e.xbutton.root = DefaultRootWindow(display);
  e.xbutton.x = x;
  e.xbutton.y = y;
  Window child;
  // Fills in the root coordinates too, so that both positions in the event agree wherever the
  // window lies.
  XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &e.xbutton.x_root,
                        &e.xbutton.y_root, &child);
  e.xbutton.time = CurrentTime;
  e.xbutton.button = button;
  e.xbutton.same_screen = True;
  e.xbutton.type = ButtonPress;
  XSendEvent(display, w, True, ButtonPressMask, &e);
  e.xbutton.type = ButtonRelease;
  // A release reports its own button as still down, while the press before it has state 0. Button
  // 3 shifts Button1Mask by 2, which is Button3Mask.
  e.xbutton.state = Button1Mask << (button - 1);
  XSendEvent(display, w, True, ButtonReleaseMask, &e);
  XFlush(display);
}

bool XServer::WaitForCursorHidden(bool hidden, int limitMs) const {
  return WaitUntil(
      [&] {
        // The top byte of each cursor pixel is its alpha; the cursor counts as hidden only if
        // every alpha is 0. When no image can be had, it counts as shown.
        bool blank = false;
        if (XFixesCursorImage* c = XFixesGetCursorImage(display)) {
          blank = true;
          for (int i = 0; i < c->width * c->height; ++i) blank &= (c->pixels[i] >> 24) == 0;
          XFree(c);
        }
        return blank == hidden;
      },
      limitMs);
}

void XServer::Close(Window w) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. It is only a
  // request: the program decides whether to close, so use Watch beforehand and WaitGone afterwards
  // to see the outcome.
  XSendEvent(display, w, False, NoEventMask, &e);
  XFlush(display);
}

bool XServer::Size(Window w, int& width, int& height) const {
  XWindowAttributes a;
  // On failure width and height keep the caller's values.
  if (!XGetWindowAttributes(display, w, &a)) return false;
  width = a.width;
  height = a.height;
  return true;
}
