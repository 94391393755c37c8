/*
 * Keeps one process-wide list of resource entries and finds them by type and name, both compared
 * after UpperCp932.
 */
#include "platform/resources.h"

#include <cstring>
#include <vector>

#include "platform/cp932.h"

namespace plat {

namespace {

// Created on first use, so registrations made during static construction find it ready in whatever
// order they run.
std::vector<const ResourceEntry*>& Registry() {
  static std::vector<const ResourceEntry*> entries;
  return entries;
}

bool SameName(const char* a, const char* b) { return UpperCp932(a) == UpperCp932(b); }

}  // namespace

// Only addresses are kept: the array must outlive every lookup.
ResourceRegistration::ResourceRegistration(const ResourceEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Registry().push_back(&entries[i]);
}

const ResourceEntry* FindResourceEntry(const char* type, const char* name) {
  if (!type || !name) return nullptr;
  for (const ResourceEntry* e : Registry()) {
    if (SameName(e->type, type) && SameName(e->name, name)) return e;
  }
  return nullptr;
}

}  // namespace plat
