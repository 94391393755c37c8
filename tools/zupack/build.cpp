/*
 * Turns the matching files of one folder into a pack, or adds them to a copy of an existing pack,
 * and checks the result before it replaces anything. BuildPack runs the steps in a fixed order: a
 * Replacement supplies the new file, Headless links that file and the folder under fixed names,
 * Problems vets the folder, and the builder's convert and walk write the pack and read it again.
 * Problems also fills progress.total, which ShowProgress prints and the final member count relies
 * on. Any message gathered on the way keeps Commit from being reached.
 */
#include "tools/zupack/build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tools/zupack/files.h"
#include "tools/zupack/headless.h"
#include "tools/zupack/terminal.h"

namespace fs = std::filesystem;

namespace zupack {

namespace {

// Names the framework's conversion gets for the folder and the pack it
// builds, inside the headless executable's folder.
const char kFolderLink[] = "in";
const char kWorkPack[] = "out.pak";
// Readers hold a member name in 128 bytes with its zero byte.
constexpr std::size_t kLongestName = 127;

// Shared by BuildPack and ShowProgress, since the callback receives only a path and cannot carry
// the counts. Nothing sets done back to zero, so the counts suit one build per process.
struct Progress {
  int done = 0;
  int total = 0;
  bool shown = false;
} progress;

// Called by the conversion through ConvertProgress. Each call returns to the start of the line and
// erases it, so the third of twelve files shows as [3/12] and its name in place of the second.
void ShowProgress(const char* memberPath) {
  ++progress.done;
  std::size_t cut = plat::LastBackslash(memberPath);
  std::string line = "\r\x1b[K[" + std::to_string(progress.done) + "/" +
                     std::to_string(progress.total) + "] " + Shown(memberPath + cut + 1);
  Write(stderr, line);
  std::fflush(stderr);
  progress.shown = true;
}

// The extension has to be given in upper case, as only the name's tail is folded. Just a to z
// change, whatever the locale: for .BMP, cat.bmp has the tail .BMP and matches.
bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size()) return false;
  std::string tail = name.substr(name.size() - extension.size());
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return tail == extension;
}

// Why a file of the folder cannot be read, or "" when it can.
std::string Unreadable(const fs::path& path) {
  struct stat st{};
  // stat follows links, so a link to a readable file passes. A link whose target is gone gives
  // ENOENT although the link itself is there, which symlink_status tells apart.
  if (stat(path.c_str(), &st) != 0) {
    std::error_code ignored;
    if (errno == ENOENT && fs::is_symlink(fs::symlink_status(path, ignored))) return "a link to nothing";
    return std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // Opening the file is the test of permission, as the mode bits alone do not settle it; nothing
  // is read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "";
}

// A message for each file of the folder that the conversion would not take
// whole: one it cannot read, or one whose name its search does not report
// (a name with characters a pack name cannot hold, or one too long for a
// member). `found` is what the search reports.
std::vector<std::string> Problems(const Headless& headless, const std::string& folder,
                                  const std::string& extension, int& found) {
  // Names the search reports are turned back into host names, so that they compare with those
  // directory_iterator finds in the same folder.
  std::set<std::string> reported;
  std::string windowsFolder = plat::WindowsPath(headless.Folder() + "/" + kFolderLink);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((windowsFolder + "\\*" + extension).c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // A name of 127 bytes still fits with its zero byte. One of 128 stays out of the set and so
      // turns into a problem below.
      if (std::strlen(data.cFileName) <= kLongestName)
        reported.insert(fs::path(plat::HostPath(windowsFolder + "\\" + data.cFileName)).filename().string());
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  found = static_cast<int>(reported.size());
  std::vector<std::string> problems;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return {folder + ": " + error.message()};
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    if (!HasExtension(name, extension)) continue;
    std::string why = Unreadable(entry.path());
    if (why.empty() && !reported.count(name)) why = "a pack cannot hold this name";
    if (!why.empty()) problems.push_back(folder + "/" + name + ": " + why);
  }
  return problems;
}

}  // namespace

int BuildPack(const PackBuilder& builder, const std::string& pack, const std::string& folder, bool append) {
  // The error_code overload does not throw; a lookup that fails counts as no folder.
  std::error_code error;
  fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) return Fail(folder + ": no such folder");
  if (!fs::is_directory(status)) return Fail(folder + ": not a folder");
  Replacement out;
  std::string why;
  if (!out.Begin(pack, why)) return Fail(why);
  // Every failure from here on leaves the pack as it is.
  auto refuse = [&](const std::vector<std::string>& messages) {
    for (const std::string& m : messages) Fail(m);
    return Fail(pack + (out.Replaces() ? " left as it was" : " not made"));
  };
  auto unwritten = [&](const std::string& reason) {
    return refuse({"cannot write the new pack beside " + pack + ": " + reason});
  };
  // Appending to a pack that is not there yet is the same as building a new one.
  const bool existing = append && out.Replaces();
  std::uint64_t held = 0;
  if (existing) {
    std::FILE* f = OpenInput(pack, why);
    if (!f) return Fail(why);
    // The whole old pack is walked before it is copied: this gives the member count needed later
    // and refuses a damaged pack, where new members would come after the damage.
    PackWalk walk = builder.kind.walk(f, [](const ListedMember&) { return true; });
    held = walk.members;
    // The walk moved the read position, and the copy has to start at byte 0.
    std::rewind(f);
    bool copied = walk.damage.empty() && CopyStream(f, out.File(), why);
    std::fclose(f);
    if (!walk.damage.empty())
      return Fail(pack + ": not a " + builder.kind.name + " pack to append to (" + walk.damage + ")");
    if (!copied) return unwritten(why);
  }
  // Closed before the conversion, which opens the file by name through the link: bytes still
  // buffered here would not be in the file yet when members are added.
  if (!out.CloseFile(why)) return unwritten(why);

  Headless headless;
  if (!headless.Ready() || !headless.Link(kFolderLink, folder) || !headless.Link(kWorkPack, out.NewPath())) {
    std::vector<std::string> messages = headless.TakeMessages();
    messages.push_back(headless.Error());
    return refuse(messages);
  }
  // Checked before anything is converted, so one bad file refuses the whole build instead of
  // yielding a pack without it.
  std::vector<std::string> problems = Problems(headless, folder, builder.extension, progress.total);
  if (!problems.empty()) return refuse(problems);
  if (progress.total == 0) return Fail(folder + ": no " + std::string(builder.extension + 1) + " files");

  if (isatty(STDERR_FILENO)) ConvertProgress = ShowProgress;
  ConvertWriteError = 0;
  int converted = builder.convert(kWorkPack, kFolderLink, 0);
  ConvertProgress = nullptr;
  if (progress.shown) Write(stderr, "\r\x1b[K");
  std::vector<std::string> messages = headless.TakeMessages();
  // Told ahead of the read-back, because a pack cut short by a failed write would otherwise be
  // reported only as damaged.
  if (ConvertWriteError != 0) return unwritten(std::strerror(ConvertWriteError));
  // What the framework wrote is read back as the framework reads it.
  std::FILE* built = OpenInput(out.NewPath(), why);
  if (!built) return unwritten(why);
  PackWalk walk = builder.kind.walk(built, [](const ListedMember&) { return true; });
  // With 5 members held and 3 files found, 8 have to be read back.
  const std::uint64_t expected = held + static_cast<std::uint64_t>(progress.total);
  // Damage is always added to the messages, but a wrong count only when there are none, as an
  // earlier message may already explain the missing member.
  if (!walk.damage.empty())
    messages.push_back("the new pack does not read back whole: " + walk.damage);
  else if (walk.members != expected && messages.empty())
    messages.push_back("the new pack holds " + std::to_string(walk.members) + " members where " +
                       std::to_string(expected) + " were written");
  // Starts at member `held`, so that only the new members are judged, and needs a pack that the
  // walk got through.
  if (builder.faults && walk.damage.empty()) {
    std::vector<std::string> faults = builder.faults(built, held);
    messages.insert(messages.end(), faults.begin(), faults.end());
  }
  std::fclose(built);
  if (!converted || !messages.empty()) return refuse(messages);

  if (!out.Commit(why)) return refuse({"cannot put the new pack in place of " + pack + ": " + why});
  Write(stdout, Escaped(pack) + ": " + std::to_string(progress.total) + " " + builder.noun + (existing ? " appended\n" : "\n"));
  return kOk;
}

}  // namespace zupack
