/*
 * Tells which kind of pack a file is by walking it as each known kind, and finds members by name.
 */
#include "tools/zupack/pack_kinds.h"

#include <algorithm>
#include <iterator>

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"
#include "tools/zupack/graphics.h"
#include "tools/zupack/sound.h"
#include "tools/zupack/terminal.h"

namespace zupack {

const PackKind* PackKinds(std::size_t& count) {
  static const PackKind kinds[] = {GraphicsKind(), SoundKind()};
  count = std::size(kinds);
  return kinds;
}

const PackKind* KindOf(std::FILE* pack, PackWalk& walk, std::size_t& widestSize) {
  std::size_t count = 0;
  const PackKind* kinds = PackKinds(count);
  const PackKind* best = nullptr;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t widest = 0;
    PackWalk w = kinds[k].walk(pack, [&](const ListedMember& m) {
      widest = std::max(widest, ShownLength(m.size));
      return true;
    });
    // A whole walk beats a damaged one. Between whole ones fewer odd members win, between damaged
    // ones more sound members: 7 with none odd beat 10 with 4 odd. A tie keeps the earlier kind.
    bool better = !best;
    if (best && w.damage.empty() != walk.damage.empty()) better = w.damage.empty();
    else if (best && w.damage.empty()) better = w.odd < walk.odd;
    else if (best) better = w.members - w.odd > walk.members - walk.odd;
    if (better) {
      best = &kinds[k];
      walk = w;
      widestSize = widest;
    }
  }
  return best;
}

bool FindListed(std::FILE* pack, const PackKind& kind, const std::string& utf8Name, std::uint64_t& offset) {
  // Pack names are compared byte for byte with this upper-case CP932 key, so the letter case typed
  // does not matter.
  std::string key = plat::Utf8ToCp932(utf8Name);
  CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
  bool found = false;
  kind.walk(pack, [&](const ListedMember& m) {
    found = m.name == key;
    if (found) offset = m.offset;
    // Stopping at the first match keeps `found` true and `offset` on the first of several equal
    // names.
    return !found;
  });
  return found;
}

}  // namespace zupack
