// Kinds of pack the tool reads. Neither format has a header, so a pack's
// kind is the one whose members run exactly to the end of the file. Packs
// are walked member by member and never held whole: a pack of any length
// costs the same memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace zupack {

struct ListedMember {
  std::string name;  // as stored (code page 932)
  std::string size;  // what the kind tells of it, UTF-8
  std::uint64_t offset = 0;
  bool odd = false;  // a member no conversion writes (a picture without pixels ...)
};

// How a walk went.
struct PackWalk {
  std::uint64_t members = 0;  // the whole ones
  std::uint64_t odd = 0;
  std::string damage;  // why the walk stopped early (UTF-8); empty at the end of the file
  std::uint64_t damageOffset = 0;
};

using MemberVisit = std::function<bool(const ListedMember&)>;

struct PackKind {
  const char* name;
  // Hands each whole member to visit in file order until it returns false.
  PackWalk (*walk)(std::FILE* pack, const MemberVisit& visit);
  // Writes the member at `offset` as a file other programs open (BMP, WAVE)
  // to `out`; false with a reason (UTF-8).
  bool (*extract)(std::FILE* pack, std::uint64_t offset, std::FILE* out, std::string& error);
};

// Every kind, in the order they are tried.
const PackKind* PackKinds(std::size_t& count);

// The kind that reads the whole file (with the fewest odd members when more
// than one does), else the one that read the most members that are not odd
// before the damage it reports; how its walk went, and the widest size text.
const PackKind* KindOf(std::FILE* pack, PackWalk& walk, std::size_t& widestSize);

// A file that no kind reads a single whole member of is no pack at all.
inline bool NoPack(const PackWalk& walk) { return walk.members == 0 && !walk.damage.empty(); }

// The offset of the first member whose name is the request in upper case,
// as the framework looks it up; false when there is none.
bool FindListed(std::FILE* pack, const PackKind& kind, const std::string& utf8Name, std::uint64_t& offset);

}  // namespace zupack
