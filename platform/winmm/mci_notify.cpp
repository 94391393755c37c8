// Notifications handed from the audio thread to the main thread's queue.
#include "platform/winmm/mci_notify.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/user/user.h"
#include "platform/winmm/mmsystem.h"

namespace plat {

namespace {

struct Notice {
  HWND window;
  WPARAM flag;
  DWORD device;
};

struct Waiting {
  std::mutex lock;
  std::vector<Notice> notices;
  std::atomic<bool> any{false};  // lets the main thread look without the lock
};

Waiting& W() {
  static Waiting waiting;
  return waiting;
}

}  // namespace

void QueueMciNotify(HWND window, WPARAM flag, DWORD device) {
  if (!window) return;
  Waiting& w = W();
  std::lock_guard<std::mutex> hold(w.lock);
  w.notices.push_back({window, flag, device});
  w.any.store(true, std::memory_order_release);
}

void DeliverMciNotifications() {
  Waiting& w = W();
  if (!w.any.load(std::memory_order_acquire)) return;
  std::vector<Notice> taken;
  {
    std::lock_guard<std::mutex> hold(w.lock);
    taken.swap(w.notices);
    w.any.store(false, std::memory_order_relaxed);
  }
  for (const Notice& n : taken) PostMessageA(n.window, MM_MCINOTIFY, n.flag, static_cast<LPARAM>(n.device));
}

}  // namespace plat
