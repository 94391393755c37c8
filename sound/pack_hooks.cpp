// The reload pass's calls into sound packs and streams. Until the pack and
// stream loaders exist no entry is a pack member or a stream, so there is
// nothing to reload or reset.
#include "sound/zuSound.h"

namespace zuSound {

void ReloadPackSound(int) {}

void ReloadStream(int) {}

int ResetStream(int) { return 0; }

}  // namespace zuSound
