// Graphics packs in the tool: building one from a folder of BMP files through
// the framework's own conversion, and reading members back.
#pragma once

#include <string>

#include "tools/zupack/pack_kinds.h"

namespace zupack {

// zupack graphics PACK FOLDER [--append]; returns the exit code.
int BuildGraphicsPack(const std::string& pack, const std::string& folder, bool append);

PackKind GraphicsKind();

}  // namespace zupack
