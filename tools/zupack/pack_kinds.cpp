/*
 * Decides which format a pack has by letting each kind survey it and keeping the best result, and
 * finds surveyed members by name.
 */
#include "tools/zupack/pack_kinds.h"

#include "platform/kernel/cp932.h"
#include "platform/kernel/kernel.h"
#include "tools/zupack/graphics.h"
#include "tools/zupack/sound.h"

namespace zupack {

const std::vector<PackKind>& PackKinds() {
  // Built once and kept, so the pointers KindOf returns stay valid.
  static const std::vector<PackKind> kinds = {GraphicsKind(), SoundKind()};
  return kinds;
}

const PackKind* KindOf(std::FILE* pack, PackSurvey& survey) {
  const PackKind* best = nullptr;
  for (const PackKind& kind : PackKinds()) {
    PackSurvey s = kind.survey(pack);
    bool better = !best;
    // A complete walk beats a damaged one. Between damaged walks, 4 members with none odd beat 5
    // with 2 odd; ties keep the earlier kind.
    if (best && s.damage.empty() != survey.damage.empty()) better = s.damage.empty();
    else if (best && s.damage.empty()) better = s.odd < survey.odd;
    else if (best) better = s.members.size() - s.odd > survey.members.size() - survey.odd;
    if (better) {
      best = &kind;
      survey = std::move(s);
    }
  }
  return best;
}

const ListedMember* FindListed(const PackSurvey& survey, const std::string& utf8Name) {
  std::string key = plat::Utf8ToCp932(utf8Name);
  CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
  for (const ListedMember& m : survey.members) {
    if (m.name == key) return &m;
  }
  return nullptr;
}

}  // namespace zupack
