// Hostile files and processes: what is not a regular file is refused at
// once, the single-instance lock ends with its program whatever children it
// forked, and the game's heap does not grow over ten thousand frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator stands in for malloc's: its own count.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "game/block.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "support/process.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

// Opens the FIFOs from the other side, again and again, after a while, so
// that an open() or read() waiting on one goes on: a fault shows as a
// failure, not a hang.
class Unblocker {
 public:
  Unblocker(std::vector<std::string> fifos, int afterMs) {
    thread_ = std::thread([this, fifos, afterMs] {
      std::unique_lock<std::mutex> lock(m_);
      auto over = [this] { return done_; };
      if (cv_.wait_for(lock, std::chrono::milliseconds(afterMs), over)) return;
      fired_ = true;
      do {
        std::vector<int> fds;
        for (const std::string& f : fifos) fds.push_back(open(f.c_str(), O_RDWR | O_NONBLOCK));
        cv_.wait_for(lock, std::chrono::milliseconds(50), over);
        // Closing shows a reader the end of the file.
        for (int fd : fds)
          if (fd >= 0) close(fd);
      } while (!cv_.wait_for(lock, std::chrono::milliseconds(10), over));
    });
  }
  ~Unblocker() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool Fired() {
    std::lock_guard<std::mutex> lock(m_);
    return fired_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

struct OddFiles : testing::Test {
  OddFiles() {
    folder = p.exeFolder + "/odd";
    fs::create_directories(folder + "/folder.bmp");
    fifo = folder + "/pipe.bmp";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string socketFile = folder + "/socket.bmp";
    std::strncpy(addr.sun_path, socketFile.c_str(), sizeof addr.sun_path - 1);
    listener = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("/dev/null", folder + "/device.bmp");
  }
  ~OddFiles() override { close(listener); }
  // As the framework names them, relative to the executable's folder.
  std::string Windows(const std::string& name) const { return plat::WindowsPath(folder) + "\\" + name; }

  Program p;
  std::string folder;
  std::string fifo;
  int listener = -1;
};

// Descriptors the process has open.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.exists() ? 1 : 0;
  return n;
}

TEST_F(OddFiles, AreRefusedAtOnceInEveryMode) {
  Unblocker unblock({fifo}, 3000);
  std::size_t descriptors = OpenDescriptors();
  for (const char* name : {"pipe.bmp", "socket.bmp", "device.bmp", "folder.bmp"}) {
    for (const char* mode : {"rb", "rt", "r+b", "wb", "at", "a+b"}) {
      errno = 0;
      std::FILE* f = OpenStream(Windows(name).c_str(), mode);
      EXPECT_EQ(f, nullptr) << name << " opened with " << mode;
      if (f) std::fclose(f);
      EXPECT_TRUE(errno == ENXIO || errno == EISDIR) << name << " " << mode << ": " << std::strerror(errno);
    }
  }
  EXPECT_FALSE(unblock.Fired()) << "an open waited on the FIFO";
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a refused file stayed open";
  // A write refused on the device wrote nothing through it.
  EXPECT_EQ(fs::status(folder + "/device.bmp").type(), fs::file_type::character);
}

TEST_F(OddFiles, RegularFilesStillOpenTruncateAndAppendAsBefore) {
  std::string path = Windows("plain.txt");
  for (auto [mode, text] : {std::pair{"wb", "longer text"}, {"wb", "ab\r\n"}, {"ab", "ab\r\n"}}) {
    std::FILE* f = OpenStream(path.c_str(), mode);
    ASSERT_NE(f, nullptr) << mode;
    std::fputs(text, f);
    std::fclose(f);
  }
  EXPECT_EQ(p.ReadFile("A/G/odd/plain.txt"), "ab\r\nab\r\n");
  std::FILE* f = OpenStream(path.c_str(), "rt");
  ASSERT_NE(f, nullptr);
  char line[16] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "ab\n");
  std::fclose(f);
  // Through a link to a regular file, too.
  fs::create_symlink(folder + "/plain.txt", folder + "/link.txt");
  f = OpenStream(Windows("link.txt").c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);
}

TEST(OddPicture, AFifoAsTheBackgroundGivesTheUsualErrorAndTheGameRunsOn) {
  Program p;
  p.CopyGameData();
  std::string back = p.exeFolder + "/bmp/back.bmp";
  fs::remove(back);
  ASSERT_EQ(mkfifo(back.c_str(), 0600), 0);
  Unblocker unblock({back}, 5000);
  int frames = 0;
  int result = p.RunFrames(20, [&](int) { ++frames; });
  EXPECT_FALSE(unblock.Fired()) << "the game waited on the FIFO";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(frames, 20);
  ASSERT_EQ(p.host.Boxes().size(), 1u);
  EXPECT_EQ(p.host.Boxes()[0].text, U8(u8"zuDraw::LoadObject : BMPファイルを読み込めません"));
  EXPECT_EQ(p.host.Boxes()[0].title, U8(u8"エラー発生"));
  EXPECT_NE(BlockImage, 0);
  EXPECT_EQ(BackImage, 0);
}

// Whether another process finds the named mutex already there.
bool TakenElsewhere(const char* name) {
  pid_t child = fork();
  if (child == 0) {
    HANDLE m = CreateMutexA(nullptr, TRUE, name);
    _exit(!m ? 2 : GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(NamedMutex, ALockOutlivesNoProgramWhateverItsForkedChildrenDo) {
  Program p;
  const char* name = "zu reliability:ZuMutex";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t program = fork();
  if (program == 0) {
    // The program takes the lock and forks a child that lives on, as a
    // message box drawn in a child process does.
    HANDLE m = CreateMutexA(nullptr, TRUE, name);
    if (!m || GetLastError() != ERROR_SUCCESS) _exit(2);
    pid_t box = fork();
    if (box == 0) {
      for (;;) pause();
    }
    ssize_t ignored = write(ready[1], &box, sizeof box);
    (void)ignored;
    for (;;) pause();
  }
  pid_t box = 0;
  ASSERT_EQ(read(ready[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
  EXPECT_TRUE(TakenElsewhere(name));
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_EQ(kill(box, 0), 0) << "the child lives on";
  EXPECT_FALSE(TakenElsewhere(name)) << "the program is gone, its lock must be too";
  HANDLE mine = CreateMutexA(nullptr, TRUE, name);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(mine);
  kill(box, SIGKILL);
  close(ready[0]);
  close(ready[1]);
}

TEST(NamedMutex, ALockFileThatCannotBeOpenedFailsAndLeavesNothingBehind) {
  Program p;
  // The lock file of "zu" (7A 75) is a folder: it cannot be opened.
  std::string lock = p.root + "/run/mutex/7a75.lock";
  fs::create_directories(lock);
  EXPECT_EQ(CreateMutexA(nullptr, TRUE, "zu"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  fs::remove(lock);
  HANDLE m = CreateMutexA(nullptr, TRUE, "zu");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the failed attempt left a handle counted";
  EXPECT_TRUE(fs::is_regular_file(lock));
  CloseHandle(m);
}

TEST(NamedMutex, HandlesOfOneProcessShareItUntilTheLastCloses) {
  Program p;
  const char* name = "zu reliability twice";
  HANDLE first = CreateMutexA(nullptr, TRUE, name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexA(nullptr, TRUE, name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReleaseMutex(second), FALSE) << "the second handle does not own it";
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(TakenElsewhere(name));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_FALSE(TakenElsewhere(name));
}

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

TEST(Soak, TenThousandFramesOfScriptedPlayLeaveTheHeapAsAtFrameOneThousand) {
  Program p;
  p.CopyGameData();
  std::size_t atFrame1000 = 0, atFrame10000 = 0;
  // A cycle of 40 turns: each arrow pressed and released in turn; the mouse
  // goes round the picture. 9000 is a whole number of cycles, so both
  // readings come at the same point of it.
  const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  p.RunFrames(10001, [&](int turn) {
    // The host keeps every sample it rendered: the test's record, not the
    // program's memory.
    p.host.ClearAudio();
    p.host.AdvanceClock(16);
    int phase = turn % 40;
    if (phase % 10 == 0) p.host.PressKey(keys[phase / 10]);
    if (phase % 10 == 3) p.host.ReleaseKey(keys[phase / 10]);
    p.host.MoveMouse(400 + (turn * 7) % 390 - 195, 300 + (turn * 3) % 290 - 145);
    if (turn == 1000) atFrame1000 = HeapInUse();
    if (turn == 10000) atFrame10000 = HeapInUse();
  });
  EXPECT_GT(atFrame1000, 0u);
  EXPECT_EQ(atFrame10000, atFrame1000);
}

}  // namespace
