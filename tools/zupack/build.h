// Building a pack from a folder through the framework's own conversion, the
// same for every kind: the folder behind a headless framework, the members
// appended to a new file beside the pack (a copy of it, to append), read back
// whole, and put in place in one step. Until then the old pack stays as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zupack/pack_kinds.h"

namespace zupack {

struct PackBuilder {
  PackKind kind;
  const char* extension;  // of the files taken, upper case: ".BMP"
  const char* noun;       // what the members are: "pictures"
  // The framework's conversion: pack and folder relative to its executable's folder.
  int (*convert)(const char* pack, const char* folder, int fresh);
  // What the conversion put into the built pack from member `from` on that
  // the framework reads back as nothing (UTF-8 messages); null if nothing can be.
  std::vector<std::string> (*faults)(std::FILE* built, std::uint64_t from);
};

// zupack KIND PACK FOLDER [--append]; returns the exit code.
int BuildPack(const PackBuilder& builder, const std::string& pack, const std::string& folder, bool append);

}  // namespace zupack
