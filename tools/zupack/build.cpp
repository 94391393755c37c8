/*
 * Builds a pack in a temporary folder and replaces the user's file only after everything has
 * succeeded. BuildPack surveys an existing pack if it is to append, links the source folder into a
 * Headless instance, and rejects files whose names cannot be stored. The framework's conversion
 * then writes the working pack, and any message it showed or fault found in the result stops the
 * build. Install comes last, so each earlier failure leaves the target pack untouched.
 */
#include "tools/zupack/build.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "draw/zuDraw.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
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

// Kept outside BuildPack because the conversion's callback receives nothing but a path. The counts
// are not reset, so this serves one build per process.
struct Progress {
  int done = 0;
  int total = 0;
  bool shown = false;
} progress;

void ShowProgress(const char* memberPath) {
  ++progress.done;
  std::size_t cut = plat::LastBackslash(memberPath);
  // The carriage return and the erase sequence rewrite the same terminal line, so a short name
  // leaves no remains of a longer one.
  std::string line = "\r\x1b[K[" + std::to_string(progress.done) + "/" +
                     std::to_string(progress.total) + "] " + FromSystem(memberPath + cut + 1);
  Write(stderr, line);
  std::fflush(stderr);
  progress.shown = true;
}

// Only the name's tail is raised to upper case, so the extension must be passed in upper case:
// "a.bmp" matches ".BMP".
bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() < extension.size()) return false;
  std::string tail = name.substr(name.size() - extension.size());
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return tail == extension;
}

// The files of the folder that the framework's search does not report (their
// names have characters a pack name cannot hold) or that are too long for a
// member's name.
std::vector<std::string> Unreachable(const Headless& headless, const std::string& folder,
                                     const std::string& extension, int& found) {
  std::set<std::string> reported;
  std::string windowsFolder = plat::WindowsPath(headless.Folder() + "/" + kFolderLink);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((windowsFolder + "\\*" + extension).c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // A name that is too long is kept out of the set, so the comparison below lists it as
      // missing.
      if (std::strlen(data.cFileName) <= kLongestName)
        reported.insert(fs::path(plat::HostPath(windowsFolder + "\\" + data.cFileName)).filename().string());
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  // Becomes progress.total, the number of files the conversion is expected to take.
  found = static_cast<int>(reported.size());
  std::vector<std::string> missing;
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (HasExtension(name, extension) && !reported.count(name)) missing.push_back(name);
  }
  return missing;
}

// Puts the built pack in place in one step: a copy beside it (with the
// built file's permissions), renamed over it.
bool Install(const std::string& built, const std::string& pack, std::string& error) {
  fs::path target = fs::absolute(pack);
  // The copy sits in the pack's own folder because a rename cannot cross file systems, and the
  // temporary folder may be on another one.
  std::string temp = (target.parent_path() / (target.filename().string() + ".zupack-XXXXXX")).string();
  // Fills in the X characters within the string and creates the file, which reserves the name.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  close(fd);
  std::error_code ec;
  // Overwriting must be allowed, since mkstemp has already created an empty file there.
  fs::copy_file(built, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    // The text is taken before the removal, which reuses ec.
    error = ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

int BuildPack(const PackBuilder& builder, const std::string& pack, const std::string& folder, bool append) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return Fail(folder + ": no such folder");
  // Appending to a pack that does not exist is treated as a fresh build.
  bool existing = append && fs::exists(pack, error);
  std::size_t held = 0;
  if (existing) {
    std::FILE* f = std::fopen(pack.c_str(), "rb");
    if (!f) return Fail(pack + ": " + std::strerror(errno));
    PackSurvey survey = builder.kind.survey(f);
    std::fclose(f);
    if (!survey.damage.empty())
      return Fail(pack + ": not a " + builder.kind.name + " pack to append to (" + survey.damage + ")");
    // Members from this index on are new; the fault check below starts there.
    held = survey.members.size();
  }

  Headless headless;
  if (!headless.Ready() || !headless.Link(kFolderLink, folder)) {
    for (const std::string& m : headless.TakeMessages()) Fail(m);
    return Fail("cannot bring up the framework without a display");
  }
  std::string built = headless.Folder() + "/" + kWorkPack;
  if (existing) {
    // The conversion appends to this copy and never to the user's pack.
    fs::copy_file(pack, built, error);
    if (error) return Fail(pack + ": " + error.message());
  }
  // Has to run before the conversion, as it also supplies the total shown in the progress line.
  std::vector<std::string> missing = Unreachable(headless, folder, builder.extension, progress.total);
  for (const std::string& name : missing) Fail(folder + "/" + name + ": a pack cannot hold this name");
  if (!missing.empty()) return Fail(pack + " left as it was");

  // Progress is shown only on a terminal, so redirected output gets no escape sequences.
  if (isatty(STDERR_FILENO)) ConvertProgress = ShowProgress;
  int converted = builder.convert(kWorkPack, kFolderLink, existing ? 0 : 1);
  ConvertProgress = nullptr;
  if (progress.shown) Write(stderr, "\r\x1b[K");
  std::vector<std::string> messages = headless.TakeMessages();
  if (builder.faults && progress.total > 0) {
    std::FILE* f = std::fopen(built.c_str(), "rb");
    std::vector<std::string> faults = f ? builder.faults(f, held) : std::vector<std::string>{};
    if (f) std::fclose(f);
    messages.insert(messages.end(), faults.begin(), faults.end());
  }
  for (const std::string& m : messages) Fail(m);
  // A message counts as failure even if the conversion returned success.
  if (!converted || !messages.empty()) return Fail(pack + " left as it was");
  // Adding 1 skips the dot, so ".BMP" is reported as "BMP".
  if (progress.total == 0) return Fail(folder + ": no " + std::string(builder.extension + 1) + " files");

  std::string why;
  if (!Install(built, pack, why)) return Fail(pack + ": " + why);
  // When appending, the number is that of the files added, not of all members in the pack.
  Write(stdout, pack + ": " + std::to_string(progress.total) + " " + builder.noun + (existing ? " appended\n" : "\n"));
  return kOk;
}

}  // namespace zupack
