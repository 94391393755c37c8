// An X server of a test's own (Xvfb, on a display number it picks itself so
// that tests run side by side) and what tests do with its windows: find them
// by title, read their pixels, send them keys, pointer moves and the close
// request as a desktop would, with or without a window manager. Include it after the project's headers: Xlib's
// macros (None, Bool, Status) clash with them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

class XServer {
 public:
  // With `blackRoot`, the root window is black rather than X's grey weave,
  // so that a window shows black until its program draws. depth: bits per
  // pixel of the screen (24, or 16 for a 5-6-5 one).
  explicit XServer(int screenWidth = 1024, int screenHeight = 768, bool blackRoot = false, int depth = 24);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  std::string name;             // ":N"
  Display* display = nullptr;   // null when no server could start

  // Runs a window manager (openbox) on the server, once.
  enum class Wm { Ready, Missing, NotReady };
  Wm StartWindowManager();

  // The window's title (_NET_WM_NAME, UTF-8).
  std::string Title(Window w) const;
  // The first mapped top-level window with that title, waiting for it up to
  // the limit (0: looking once); 0 if none.
  Window Find(const std::string& title, int limitMs = 20000) const;
  // The window's size as the server has it.
  bool Size(Window w, int& width, int& height) const;

  void Key(Window w, KeySym key) const;
  // Holds the key down for that long, as a person's press is.
  void HoldKey(Window w, KeySym key, int holdMs) const;
  void MovePointer(Window w, int x, int y) const;
  // Whether the pointer's cursor, where it is now, shows nothing; waits up
  // to the limit for it to be as wanted, and says whether it is.
  bool WaitForCursorHidden(bool hidden, int limitMs) const;
  void Click(Window w, int x, int y, unsigned button) const;  // press and release
  void Close(Window w) const;  // what a close button sends

  // Waits for the window to be unmapped or destroyed; Watch it first.
  void Watch(Window w) const;
  bool WaitGone(Window w, int limitMs) const;

  // Pixels as 0xRRGGBB.
  static bool Near(std::uint32_t a, std::uint32_t b, int tolerance);
  std::uint32_t Pixel(Window w, int x, int y) const;
  // The rectangle from the window's corner, row by row (empty if unread).
  std::vector<std::uint32_t> Picture(Window w, int width, int height) const;
  // Waits until the window shows that pixel (within a tolerance per channel).
  bool WaitForPixel(Window w, int x, int y, std::uint32_t rgb, int tolerance, int limitMs) const;
  // How many pixels of the rectangle are near each of the colours, and (last)
  // how many near none of them.
  std::vector<int> Census(Window w, int x, int y, int width, int height,
                          const std::vector<std::uint32_t>& colours, int tolerance) const;

 private:
  // A pixel of the screen's visual as 0xRRGGBB.
  std::uint32_t Rgb(unsigned long pixel) const;
  // A property's bytes ("" when it has none of that type).
  std::string Property(Window w, const char* name, Atom type) const;
  Window FindBelow(Window w, const std::string& title, int depth) const;

  pid_t pid_ = 0;
  pid_t wmPid_ = 0;
};
