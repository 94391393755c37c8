#include "tools/zupack/graphics.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "draw/graphics_pack_format.h"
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

struct Progress {
  int done = 0;
  int total = 0;
  bool shown = false;
} progress;

void ShowProgress(const char* memberPath) {
  ++progress.done;
  std::size_t cut = plat::LastBackslash(memberPath);
  std::string line = "\r\x1b[K[" + std::to_string(progress.done) + "/" +
                     std::to_string(progress.total) + "] " + FromSystem(memberPath + cut + 1);
  Write(stderr, line);
  std::fflush(stderr);
  progress.shown = true;
}

bool HasBmpExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return tail == ".BMP";
}

// The BMP files of the folder that the framework's search does not report
// (their names have characters a pack name cannot hold).
std::vector<std::string> Unreachable(const Headless& headless, const std::string& folder, int& found) {
  std::set<std::string> reported;
  std::string windowsFolder = plat::WindowsPath(headless.Folder() + "/" + kFolderLink);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((windowsFolder + "\\*.BMP").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do reported.insert(fs::path(plat::HostPath(windowsFolder + "\\" + data.cFileName)).filename().string());
    while (FindNextFileA(search, &data));
    FindClose(search);
  }
  found = static_cast<int>(reported.size());
  std::vector<std::string> missing;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (HasBmpExtension(name) && !reported.count(name)) missing.push_back(name);
  }
  return missing;
}

// Puts the built pack in place in one step: a copy beside it (with the
// built file's permissions), renamed over it.
bool Install(const std::string& built, const std::string& pack, std::string& error) {
  fs::path target = fs::absolute(pack);
  std::string temp = (target.parent_path() / (target.filename().string() + ".zupack-XXXXXX")).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  close(fd);
  std::error_code ec;
  fs::copy_file(built, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    error = ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

const char* DamageText(graphics_pack::Damage damage) {
  switch (damage) {
    case graphics_pack::Damage::ShortHeader: return "the file ends inside a member's width and height";
    case graphics_pack::Damage::BrokenName: return "a member's name has no zero byte within 128 bytes";
    case graphics_pack::Damage::ShortPixels: return "a member's pixels run past the end of the file";
    case graphics_pack::Damage::None: break;
  }
  return "";
}

PackSurvey Survey(std::FILE* pack) {
  graphics_pack::Survey s = graphics_pack::SurveyPack(pack);
  PackSurvey out;
  for (const graphics_pack::Member& m : s.members)
    out.members.push_back({m.name, std::to_string(m.width) + " × " + std::to_string(m.height), m.offset});
  out.damage = DamageText(s.damage);
  out.damageOffset = s.damageOffset;
  return out;
}

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A 24-bit BMP, bottom row first, each 5-bit channel widened to 8 bits (so
// converting it again gives back the same words).
bool Extract(std::FILE* pack, const ListedMember& listed, const std::string& outPath,
             std::string& error) {
  graphics_pack::Member m;
  if (fseeko(pack, static_cast<off_t>(listed.offset), SEEK_SET) != 0 ||
      graphics_pack::ReadHeader(pack, m) != graphics_pack::Header::Read) {
    error = "cannot read the member";
    return false;
  }
  std::uint64_t rowBytes = (std::uint64_t{m.width} * 3 + 3) & ~std::uint64_t{3};
  std::uint64_t fileSize = 54 + rowBytes * m.height;
  if (fileSize > 0xFFFFFFFFu) {
    error = "the picture is too large for a BMP file";
    return false;
  }
  std::string header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  Put32(header, 2, static_cast<std::uint32_t>(fileSize));
  Put32(header, 10, 54);
  Put32(header, 14, 40);
  Put32(header, 18, m.width);
  Put32(header, 22, m.height);
  header[26] = 1;
  header[28] = 24;
  Put32(header, 34, static_cast<std::uint32_t>(rowBytes * m.height));
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  std::vector<std::uint8_t> words(std::size_t{m.width} * 2);
  std::string row(rowBytes, '\0');
  for (int y = m.height - 1; y >= 0 && out; --y) {
    off_t at = static_cast<off_t>(m.pixelOffset + std::uint64_t{m.width} * 2 * static_cast<unsigned>(y));
    if (fseeko(pack, at, SEEK_SET) != 0 || std::fread(words.data(), 1, words.size(), pack) != words.size()) {
      error = "cannot read the member's pixels";
      return false;
    }
    for (std::size_t x = 0; x < m.width; ++x) {
      std::uint32_t rgb = graphics_pack::RgbOf(static_cast<std::uint16_t>(words[2 * x] | (words[2 * x + 1] << 8)));
      row[3 * x] = static_cast<char>(rgb);
      row[3 * x + 1] = static_cast<char>(rgb >> 8);
      row[3 * x + 2] = static_cast<char>(rgb >> 16);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  out.close();
  if (!out) {
    error = "cannot write " + outPath;
    return false;
  }
  return true;
}

}  // namespace

PackKind GraphicsKind() { return {"graphics", Survey, Extract}; }

int BuildGraphicsPack(const std::string& pack, const std::string& folder, bool append) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return Fail(folder + ": no such folder");
  bool existing = append && fs::exists(pack, error);
  if (existing) {
    std::FILE* f = std::fopen(pack.c_str(), "rb");
    if (!f) return Fail(pack + ": " + std::strerror(errno));
    std::string damage = Survey(f).damage;
    std::fclose(f);
    if (!damage.empty()) return Fail(pack + ": not a graphics pack to append to (" + damage + ")");
  }

  Headless headless;
  if (!headless.Ready() || !headless.Link(kFolderLink, folder)) {
    for (const std::string& m : headless.TakeMessages()) Fail(m);
    return Fail("cannot bring up the framework without a display");
  }
  std::string built = headless.Folder() + "/" + kWorkPack;
  if (existing) {
    fs::copy_file(pack, built, error);
    if (error) return Fail(pack + ": " + error.message());
  }
  std::vector<std::string> missing = Unreachable(headless, folder, progress.total);
  for (const std::string& name : missing) Fail(folder + "/" + name + ": a pack cannot hold this name");
  if (!missing.empty()) return Fail(pack + " left as it was");

  if (isatty(STDERR_FILENO)) ConvertProgress = ShowProgress;
  int converted = zuDraw::Convert(kWorkPack, kFolderLink, existing ? 0 : 1);
  ConvertProgress = nullptr;
  if (progress.shown) Write(stderr, "\r\x1b[K");
  std::vector<std::string> messages = headless.TakeMessages();
  for (const std::string& m : messages) Fail(m);
  if (!converted || !messages.empty()) return Fail(pack + " left as it was");
  if (progress.total == 0) return Fail(folder + ": no BMP files");

  std::string why;
  if (!Install(built, pack, why)) return Fail(pack + ": " + why);
  Write(stdout, pack + ": " + std::to_string(progress.total) + (existing ? " pictures appended\n" : " pictures\n"));
  return kOk;
}

}  // namespace zupack
