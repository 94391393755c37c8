// Fonts behind the GDI text calls: faces found through fontconfig, rendered
// monochrome by FreeType, with metrics as GDI computes them. Everything
// resolved here lives as long as the program, so a font handle made per line
// of text costs a table lookup. Internal to the platform layer; used from the
// program's one drawing thread.
//
// By job: font_resolve.cpp matches LOGFONTs to faces and lists the families,
// font_freetype.cpp rasterises glyphs, font_metrics.cpp computes GDI's
// metrics from a face's numbers and keeps the resolved fonts (shared with
// the browser's backend, platform/host/web/font_browser.cpp),
// font_strike.cpp keeps glyphs as spans (the seam a backend fills,
// font_strike.h), font_paint.cpp paints them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/gdi/gdi.h"
#include "platform/pixels/pixels.h"

namespace plat {

// A run of set pixels in one row of a glyph bitmap: row y (from the bitmap's
// top), columns [x0, x1).
struct GlyphSpan {
  std::int16_t y, x0, x1;
};

struct Glyph {
  int advance = 0;  // pen movement in pixels
  int left = 0;     // from the pen to the bitmap's first column
  int top = 0;      // from the baseline up to the bitmap's first row
  int width = 0;
  int height = 0;
  std::vector<GlyphSpan> spans;
};

class FontStrike;  // a face at one pixel size and synthetic style; owns the glyphs

struct FontInstance {
  FontStrike* strike = nullptr;
  TEXTMETRICA metrics{};   // as GetTextMetricsA reports it
  int underlineTop = 0;    // first underline row, from the cell top
  int underlineRows = 1;
  int escapement = 0;      // tenths of a degree counter-clockwise, 0 to 3599
  bool underline = false;
  std::string family;      // the face's family name, UTF-8
  std::string file;        // the font file

  int Height() const { return metrics.tmHeight; }
  int Ascent() const { return metrics.tmAscent; }

  // The glyph of one character: a single byte, or lead << 8 | trail for a
  // double-byte one. Rendered on first use, then kept.
  const Glyph& GlyphOf(unsigned code) const;
};

// The font a LOGFONT stands for, or nullptr when no font can be had at all.
// Equal LOGFONTs give the same instance.
const FontInstance* ResolveFont(const LOGFONTA& logFont);

// One installed typeface as EnumFontsA reports it.
struct FontFamily {
  LOGFONTA logFont{};      // lfFaceName in code page 932
  TEXTMETRICA metrics{};
  DWORD type = TRUETYPE_FONTTYPE;
  std::string utf8Name;
};

// Every installed scalable typeface, sorted by name; built once.
const std::vector<FontFamily>& InstalledFamilies();

// Where and how a line of text is painted.
struct TextPaint {
  PixelBuffer target;
  RECT clip;               // inside the target
  std::uint32_t textPixel;
  std::uint32_t backPixel;
  bool opaque;             // fill the text cell with backPixel first
  RECT* inked = nullptr;   // when set, grown to cover every pixel written
};

// The code of the character at text[i] (see GlyphOf), advancing i.
inline unsigned NextCharCode(std::string_view text, std::size_t& i) {
  auto c = static_cast<unsigned char>(text[i++]);
  // A lead byte before a byte that cannot follow it is a character alone.
  if (IsLeadByte(c) && i < text.size() && IsTrailByte(static_cast<unsigned char>(text[i])))
    return (c << 8) | static_cast<unsigned char>(text[i++]);
  return c;
}

// Sum of the advances of a code page 932 text.
long long TextWidth(const FontInstance& font, std::string_view text);

// Paints one line of code page 932 text whose cell has its top-left corner
// at (x, y), turned by the font's escapement around that point. Characters
// starting at the byte offsets in `marked` get an underline of their own
// (menu prefixes). Returns true when a pixel was written; paint.inked then
// covers them.
bool DrawTextLine(const TextPaint& paint, const FontInstance& font, int x, int y,
                  std::string_view text, std::span<const std::size_t> marked = {});

// Makes fonts come only from the font files under `folder` from now on (the
// machine's configuration again for nullptr). Fonts resolved before stay
// valid. Lets tests see a machine with no fonts.
void UseFontFolder(const char* folder);

}  // namespace plat
