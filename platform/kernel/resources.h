// Resources embedded into an executable by the build (zu_embed_resources).
#pragma once

#include <cstddef>

namespace plat {

struct ResourceEntry {
  const char* type;  // "BITMAP", "ICON", "RCDATA" or a name such as "WAVE"
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// One per executable, made by the generated resource file.
struct ResourceRegistration {
  ResourceRegistration(const ResourceEntry* entries, std::size_t count);
};

// Finds a resource by type and name, both compared without regard to case.
const ResourceEntry* FindResourceEntry(const char* type, const char* name);

}  // namespace plat
