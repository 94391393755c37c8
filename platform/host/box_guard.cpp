#include "platform/host/box_guard.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <new>

namespace host {

namespace {

// Seen by the program and the box's child alike: a page mapped shared
// before the fork.
struct Shared {
  std::atomic<pid_t> child{0};
  std::atomic<int> terminate{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from signal handlers");

Shared* shared = nullptr;
// Of this process only; a child starts with the values they had at the fork.
volatile sig_atomic_t boxOpen = 0;
volatile sig_atomic_t forking = 0;
volatile sig_atomic_t requested = 0;  // the signal that asked
pid_t program = 0;
struct sigaction savedTerm {}, savedInt {};

void BeforeFork() {
  if (boxOpen) forking = 1;
}

void InChild() {
  if (!boxOpen) return;
  // Dies with the program, also if the program died before this line.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != program) _exit(1);
  // A terminate request sent to the box itself ends it.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  shared->child.store(getpid());
  if (shared->terminate.load()) _exit(1);
}

void OnTerminate(int sig) {
  requested = sig;
  shared->terminate.store(1);
  pid_t child = shared->child.load();
  if (child > 0) {
    kill(child, SIGKILL);
  } else if (!forking) {
    // The box runs in this process and nothing else can close it.
    signal(sig, SIG_DFL);
    raise(sig);
  }
  // Otherwise the child is being made: it sees the request itself.
}

bool Prepare() {
  static const bool ready = [] {
    void* page =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    shared = new (page) Shared;
    return pthread_atfork(BeforeFork, nullptr, InChild) == 0;
  }();
  return ready;
}

}  // namespace

BoxGuard::BoxGuard() {
  if (!Prepare()) return;
  program = getpid();
  shared->child.store(0);
  shared->terminate.store(0);
  forking = 0;
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &savedTerm);
  sigaction(SIGINT, &action, &savedInt);
  boxOpen = 1;
}

BoxGuard::~BoxGuard() {
  if (!shared || !boxOpen) return;
  boxOpen = 0;
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGINT, &savedInt, nullptr);
  if (requested) raise(requested);
}

bool TerminateRequested() { return requested != 0; }

}  // namespace host
