// Graphics packs in the tool: building one from a folder of BMP files through
// the framework's own conversion, and reading members back.
#pragma once

#include "tools/zupack/build.h"

namespace zupack {

PackKind GraphicsKind();
PackBuilder GraphicsBuilder();

}  // namespace zupack
