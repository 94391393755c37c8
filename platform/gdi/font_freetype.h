// The glyph rasteriser of the fonts found through fontconfig: FreeType,
// monochrome, with a synthetic slant.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gdi/font_strike.h"

namespace plat {

// A source of `face` at `ppem` pixels a em, slanted when `oblique`; null when
// FreeType cannot size the face. Sources live as long as the program.
GlyphSource* NewGlyphSource(FT_Face face, int ppem, bool oblique);

}  // namespace plat
