// Kinds of pack the tool reads. Neither format has a header, so a pack's
// kind is the one whose members run exactly to the end of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zupack {

struct ListedMember {
  std::string name;  // as stored (code page 932)
  std::string size;  // what the kind tells of it, UTF-8
  std::uint64_t offset = 0;
};

struct PackSurvey {
  std::vector<ListedMember> members;  // the intact ones, in file order
  std::string damage;                 // why the walk stopped early (UTF-8); empty at the end of the file
  std::uint64_t damageOffset = 0;
  std::size_t odd = 0;  // members no conversion writes (a picture without pixels ...)
};

struct PackKind {
  const char* name;
  PackSurvey (*survey)(std::FILE* pack);
  // Writes one surveyed member as a file other programs open (BMP, WAVE);
  // false with a reason (UTF-8).
  bool (*extract)(std::FILE* pack, const ListedMember& member, const std::string& outPath,
                  std::string& error);
};

// Every kind, in the order they are tried.
const std::vector<PackKind>& PackKinds();

// The kind that reads the whole file (with the fewest odd members when more
// than one does), else the one that read the most members that are not odd
// before the damage it reports.
const PackKind* KindOf(std::FILE* pack, PackSurvey& survey);

// The first member whose name is the request in upper case, as the
// framework looks it up; null when there is none.
const ListedMember* FindListed(const PackSurvey& survey, const std::string& utf8Name);

}  // namespace zupack
