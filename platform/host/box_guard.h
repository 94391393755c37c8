// What must hold while the real host shows a modal message box. SDL shows
// an X11 box from a forked child process and waits for it; that child must
// end with the program, and a terminate request (SIGTERM, SIGINT) must still
// end the program, which would otherwise wait on the box for ever.
#pragma once

namespace host {

// Lives for as long as one box is shown, on the thread that shows it.
// Meanwhile a child forked by this process dies when the program does, and
// does not keep the terminate handlers of its parent; a terminate request
// ends the box's child, so that the box returns, or, for a box drawn in this
// process, ends the program at once. Once the box is gone the request goes
// on to the handler that was there before (SDL's, which asks the program to
// close).
class BoxGuard {
 public:
  BoxGuard();
  ~BoxGuard();
  BoxGuard(const BoxGuard&) = delete;
  BoxGuard& operator=(const BoxGuard&) = delete;
};

// Whether a terminate request came while a box was shown: the program is
// ending, and further boxes are not shown.
bool TerminateRequested();

}  // namespace host
