// Sound packs in the tool: building one from a folder of WAVE files through
// the framework's own conversion, and reading members back as WAVE files.
#pragma once

#include "tools/zupack/build.h"

namespace zupack {

PackKind SoundKind();
PackBuilder SoundBuilder();

}  // namespace zupack
