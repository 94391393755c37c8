// zupack: makes, lists and unpacks the pack files of games on the framework.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/zupack/graphics.h"
#include "tools/zupack/sound.h"
#include "tools/zupack/pack_kinds.h"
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
    "PACK, FOLDER and OUT are paths relative to the current folder, or absolute.\n"
    "Exit codes: 0 done, 1 bad usage, 2 bad input (the pack, the pictures or the sounds).\n";

// Returns the exit code so that Run can print the reason and leave in one statement.
int BadUsage(const std::string& why) {
  Write(stderr, "zupack: " + why + "\n" + kUsage);
  return kBadUsage;
}

// Opens a pack and works out its kind; null after a message.
std::FILE* OpenPack(const std::string& path, const PackKind*& kind, PackSurvey& survey) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Fail(path + ": " + std::strerror(errno));
    return nullptr;
  }
  // KindOf fills the survey that goes with the kind it picks. The file stays open and belongs to
  // the caller, which must close it.
  kind = KindOf(f, survey);
  return f;
}

std::string DamageLine(const std::string& pack, const PackSurvey& survey) {
  return pack + ": damaged at offset " + std::to_string(survey.damageOffset) + ": " + survey.damage;
}

int List(const std::string& pack) {
  const PackKind* kind = nullptr;
  PackSurvey survey;
  std::FILE* f = OpenPack(pack, kind, survey);
  if (!f) return kBadInput;
  // The survey holds its own copies of names and sizes, so printing needs no open file.
  std::fclose(f);
  // Sizes are padded by characters, not bytes: they may hold a multiplication sign.
  auto shown = [](const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte
    // multiplication sign (C3 97) adds one.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::size_t width = 14;
  for (const ListedMember& m : survey.members) width = std::max(width, shown(m.size));
  char line[64];
  for (const ListedMember& m : survey.members) {
    std::snprintf(line, sizeof line, "%10llu  %-9s ", static_cast<unsigned long long>(m.offset), kind->name);
    std::string size = m.size;
    // The width is at least as large as any shown size, so this unsigned subtraction cannot wrap.
    size.append(width - shown(size), ' ');
    Write(stdout, line + size + "  " + FromSystem(m.name) + "\n");
  }
  // Damage is told after the listing, so the intact members still appear, but the exit code is 2.
  if (!survey.damage.empty()) return Fail(DamageLine(pack, survey));
  return kOk;
}

int Extract(const std::string& pack, const std::string& name, const std::string& out) {
  const PackKind* kind = nullptr;
  PackSurvey survey;
  std::FILE* f = OpenPack(pack, kind, survey);
  if (!f) return kBadInput;
  // The pointer leads into the survey, which must stay alive and unchanged until the member is
  // extracted.
  const ListedMember* member = FindListed(survey, name);
  std::string error;
  // The extractor runs only for a member that was found. It needs the pack still open, so the file
  // is closed afterwards.
  bool written = member && kind->extract(f, *member, out, error);
  std::fclose(f);
  if (!member) {
    // Damage matters here only because the name may lie beyond it. A member found before the
    // damage is extracted and gives exit code 0.
    if (!survey.damage.empty()) Fail(DamageLine(pack, survey));
    return Fail(pack + ": no member called " + name);
  }
  if (!written) return Fail(name + ": " + error);
  return kOk;
}

int Run(std::vector<std::string> args) {
  // Help wins wherever it stands, even after a wrong command or among operands.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      Write(stdout, kUsage);
      return kOk;
    }
  }
  if (args.empty()) return BadUsage("no command");
  std::string command = args[0];
  args.erase(args.begin());
  bool append = false;
  std::vector<std::string> operands;
  for (const std::string& a : args) {
    // The option may stand anywhere after the command. With list or extract it falls through to
    // the unknown option message. A lone "-" counts as an operand, while a path that starts with a
    // dash must be written like "./-x".
    if (a == "--append" && (command == "graphics" || command == "sound")) append = true;
    else if (a.size() > 1 && a[0] == '-') return BadUsage("unknown option " + a);
    else operands.push_back(a);
  }
  if (command == "graphics" || command == "sound") {
    if (operands.size() != 2) return BadUsage(command + " takes PACK and FOLDER");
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
  // Reached only when no argument looked like an option, since "zupack foo -x" already failed on
  // "-x".
  return BadUsage("unknown command " + command);
}

}  // namespace

}  // namespace zupack

int main(int argc, char** argv) {
  // Must come before Run, whose messages all pass through Write and need the encoding chosen.
  zupack::UseTerminalEncoding();
  return zupack::Run(std::vector<std::string>(argv + 1, argv + argc));
}
