// Resources embedded into the executable, found by type and name.
#include "platform/kernel/resources.h"

#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"

namespace plat {

namespace {

// The list lives in a function-local static, so it is constructed on first use. A
// ResourceRegistration that runs during static initialisation can therefore add to it whatever
// order the source files are initialised in.
std::vector<const ResourceEntry*>& Registry() {
  static std::vector<const ResourceEntry*> entries;
  return entries;
}

bool SameName(const char* a, const char* b) { return UpperCp932(a) == UpperCp932(b); }

}  // namespace

// Only the addresses of the entries are kept, so the array has to outlive every later lookup.
ResourceRegistration::ResourceRegistration(const ResourceEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Registry().push_back(&entries[i]);
}

const ResourceEntry* FindResourceEntry(const char* type, const char* name) {
  if (!type || !name) return nullptr;
  // A linear search in order of registration: of two entries with the same type and name, the one
  // registered first is found.
  for (const ResourceEntry* e : Registry()) {
    if (SameName(e->type, type) && SameName(e->name, name)) return e;
  }
  return nullptr;
}

}  // namespace plat

namespace {

// The name under which the build embeds a resource type.
std::string TypeName(LPCSTR type) {
  if (!IS_INTRESOURCE(type)) return type;
  // Both 3 and 14 lead to "ICON"; a number without a case, such as 5, becomes "#5".
  switch (reinterpret_cast<std::uintptr_t>(type)) {
    case 2: return "BITMAP";
    case 3:
    case 14: return "ICON";
    case 10: return "RCDATA";
    default: return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(type));
  }
}

std::string ResourceName(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace

// The handle returned is the entry's own address, which LoadResource and SizeofResource cast back.
// A null argument returns null and leaves the last error unchanged.
HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  const plat::ResourceEntry* entry =
      plat::FindResourceEntry(TypeName(type).c_str(), ResourceName(name).c_str());
  if (!entry) SetLastError(ERROR_RESOURCE_NOT_FOUND);
  return reinterpret_cast<HRSRC>(const_cast<plat::ResourceEntry*>(entry));
}

// Nothing is allocated here: the result points straight at the embedded bytes, which are declared
// const.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return const_cast<unsigned char*>(reinterpret_cast<const plat::ResourceEntry*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) return 0;
  return static_cast<DWORD>(reinterpret_cast<const plat::ResourceEntry*>(resource)->size);
}
