// zupack: makes, lists and unpacks the pack files of games on the framework.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/zupack/build.h"
#include "tools/zupack/files.h"
#include "tools/zupack/graphics.h"
#include "tools/zupack/pack_kinds.h"
#include "tools/zupack/sound.h"
#include "tools/zupack/terminal.h"

namespace zupack {

namespace {

const char kUsage[] =
    "usage: zupack graphics PACK FOLDER [--append]\n"
    "       zupack sound PACK FOLDER [--append]\n"
    "       zupack list PACK\n"
    "       zupack extract PACK NAME OUT\n"
    "\n"
    "  graphics  builds PACK from the BMP files of FOLDER, through the framework's own\n"
    "            conversion (each picture reduced to 15-bit colour); --append adds them\n"
    "            after the members PACK already holds\n"
    "  sound     builds PACK from the WAV files of FOLDER in the same way (the samples\n"
    "            as they are); --append as for graphics\n"
    "  list      prints each member's offset, kind, size and name\n"
    "  extract   writes the first member called NAME (any letter case) to OUT, a BMP\n"
    "            or WAV file\n"
    "\n"
    "PACK, FOLDER and OUT are paths relative to the current folder, or absolute. A new\n"
    "PACK or OUT is written beside the old one and takes its place only once it is whole\n"
    "(a pack: once it reads back); whatever fails, the old file stays as it was.\n"
    "Exit codes: 0 done, 1 bad usage, 2 bad input (the pack, the pictures or the sounds).\n";

int BadUsage(const std::string& why) {
  Write(stderr, "zupack: " + Escaped(why) + "\nzupack --help tells how to use it.\n");
  return kBadUsage;
}

// Opens a pack and works out its kind; null after a message.
std::FILE* OpenPack(const std::string& path, const PackKind*& kind, PackWalk& walk, std::size_t& widest) {
  // On success the caller owns the open file. A damaged pack still opens as long as NoPack does
  // not reject it, so callers have to look at walk.damage themselves.
  std::string why;
  std::FILE* f = OpenInput(path, why);
  if (!f) {
    Fail(why);
    return nullptr;
  }
  kind = KindOf(f, walk, widest);
  if (NoPack(walk)) {
    std::fclose(f);
    Fail(path + ": not a graphics or sound pack: no member of either kind reads whole");
    return nullptr;
  }
  return f;
}

// Built from the walk that OpenPack kept, so List and Extract report damage in the same words.
std::string DamageLine(const std::string& pack, const PackWalk& walk) {
  return pack + ": damaged at offset " + std::to_string(walk.damageOffset) + ": " + walk.damage;
}

// Walks the pack twice: OpenPack finds the kind and the widest size, then the second walk prints
// with the column width known. Members ahead of any damage are listed before the damage is
// reported, and the exit code still tells of it.
int List(const std::string& pack) {
  const PackKind* kind = nullptr;
  PackWalk walk;
  std::size_t width = 0;
  std::FILE* f = OpenPack(pack, kind, walk, width);
  if (!f) return kBadInput;
  // A floor of 14 keeps the names in the same column for packs whose sizes are all short.
  width = std::max<std::size_t>(width, 14);
  kind->walk(f, [&](const ListedMember& m) {
    char offset[64];
    std::snprintf(offset, sizeof offset, "%10llu  %-9s ", static_cast<unsigned long long>(m.offset), kind->name);
    // The min keeps the unsigned subtraction from wrapping should a size be wider than the column.
    // With a width of 14 and a size shown in 9, 5 spaces follow.
    std::string pad(width - std::min(width, ShownLength(m.size)), ' ');
    Write(stdout, offset + m.size + pad + "  " + Shown(m.name) + "\n");
    return true;
  });
  std::fclose(f);
  if (!walk.damage.empty()) return Fail(DamageLine(pack, walk));
  return kOk;
}

// Finds the member first, so an unknown name never creates a file beside OUT. After Begin, each
// return without a Commit leaves the removal of the new file to the destructor of `out`.
int Extract(const std::string& pack, const std::string& name, const std::string& outPath) {
  const PackKind* kind = nullptr;
  PackWalk walk;
  std::size_t widest = 0;
  std::FILE* f = OpenPack(pack, kind, walk, widest);
  if (!f) return kBadInput;
  std::uint64_t offset = 0;
  if (!FindListed(f, *kind, name, offset)) {
    std::fclose(f);
    // The search cannot see past damage, so the damage is told too: the member may have stood
    // behind it.
    if (!walk.damage.empty()) Fail(DamageLine(pack, walk));
    return Fail(pack + ": no member called " + name);
  }
  // The new file goes beside OUT and takes its place only once it is whole.
  Replacement out;
  std::string why;
  struct stat packStat{};
  // Taken from the open file rather than the path, so it describes the very file being read.
  fstat(fileno(f), &packStat);
  bool begun = out.Begin(outPath, why);
  // Device and inode are compared because the pack can be reached by another spelling, a link or a
  // second name. Old() holds a real file's data only when Replaces() is true, hence the order of
  // the tests.
  if (begun && out.Replaces() && out.Old().st_dev == packStat.st_dev && out.Old().st_ino == packStat.st_ino) {
    begun = false;
    why = outPath + ": is the pack itself";
  }
  // Extraction starts only after the checks above. The pack is closed next whatever the result, so
  // the returns below need not do it.
  bool written = begun && kind->extract(f, offset, out.File(), why);
  std::fclose(f);
  if (!begun) return Fail(why);
  // Commit runs only for a member written whole, and its own failure is reported by the same
  // message.
  if (written) written = out.Commit(why);
  if (!written)
    return Fail("cannot extract " + name + " to " + outPath + ": " + why + "; " + outPath +
                (out.Replaces() ? " left as it was" : " not made"));
  return kOk;
}

int Run(std::vector<std::string> args) {
  // Help is looked for ahead of everything else, so it is answered wherever it stands, even among
  // arguments that are wrong.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      Write(stdout, kUsage);
      return kOk;
    }
  }
  if (args.empty()) return BadUsage("no command");
  std::string command = args[0];
  // The command is taken off, which leaves options and operands; these may come in any order, so
  // --append can stand before PACK.
  args.erase(args.begin());
  bool append = false;
  std::vector<std::string> operands;
  for (const std::string& a : args) {
    // With list or extract, --append falls through to the next test and is refused as unknown. A
    // lone dash counts as an operand, as does any argument that does not begin with one.
    if (a == "--append" && (command == "graphics" || command == "sound")) append = true;
    else if (a.size() > 1 && a[0] == '-') return BadUsage("unknown option " + a);
    else operands.push_back(a);
  }
  if (command == "graphics" || command == "sound") {
    if (operands.size() != 2) return BadUsage(command + " takes PACK and FOLDER");
    // The two commands differ only in the builder; everything after this is shared.
    return BuildPack(command == "graphics" ? GraphicsBuilder() : SoundBuilder(), operands[0], operands[1], append);
  }
  if (command == "list") {
    if (operands.size() != 1) return BadUsage("list takes PACK");
    return List(operands[0]);
  }
  if (command == "extract") {
    if (operands.size() != 3) return BadUsage("extract takes PACK, NAME and OUT");
    return Extract(operands[0], operands[1], operands[2]);
  }
  return BadUsage("unknown command " + command);
}

}  // namespace

}  // namespace zupack

// The terminal encoding is set up before Run, which may print straight away. argv[0] is left out,
// so args[0] in Run is the command.
int main(int argc, char** argv) {
  zupack::UseTerminalEncoding();
  return zupack::Run(std::vector<std::string>(argv + 1, argv + argc));
}
