/*
 * Fills the glyph cache on a miss and measures text through it. FontStrike::Get looks a code up by
 * high and low byte and falls into Load when the slot is empty; Load renders the character,
 * emboldens it and stores its rows as runs of set pixels. TextWidth adds up advances through the
 * same cache, so measuring text also renders its glyphs.
 */
#include "platform/gdi/font_strike.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace plat {

const Glyph& FontStrike::Load(unsigned code) {
  // Entered in its page before rendering, so a character that fails to render stays cached as an
  // empty glyph and is not tried again. The pages point into the deque, which never moves its
  // elements as it grows.
  Glyph& g = glyphs_.emplace_back();
  auto& page = pages_[code >> 8];
  if (!page) page = std::make_unique<std::array<const Glyph*, 256>>();
  (*page)[code & 0xFF] = &g;
  if (!source_) return g;

  char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  std::string_view text = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
  std::size_t at = 0;
  GlyphImage image;
  if (!RenderGlyph(*source_, NextCp932Char(text, at), image)) return g;
  g.advance = image.advance + boldPixels_;

  int w = image.width, h = image.height;
  // The advance is already set, so a glyph rejected here still moves the pen. The limit of 28672
  // leaves room for the bold columns within the spans' 16-bit coordinates.
  if (!image.rows || w <= 0 || h <= 0 || w > 0x7000 || h > 0x7000) return g;
  g.left = image.left;
  g.top = image.top;
  g.width = w + boldPixels_;
  g.height = h;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(g.width));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = image.rows + static_cast<std::ptrdiff_t>(y) * image.pitch;
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < w; ++x) {
      bool on = image.packed ? (src[x >> 3] >> (7 - (x & 7))) & 1 : src[x] >= 128;
      if (!on) continue;
      for (int k = 0; k <= boldPixels_; ++k) row[static_cast<std::size_t>(x + k)] = 1;
    }
    for (int x = 0; x < g.width;) {
      if (!row[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < g.width && row[static_cast<std::size_t>(x)]) ++x;
      // The end is exclusive: a row 0110 gives the span 1 to 3.
      g.spans.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(start),
                         static_cast<std::int16_t>(x)});
    }
  }
  // Kept for the program's life: without the room the vector grew into.
  g.spans.shrink_to_fit();
  return g;
}

const Glyph& FontInstance::GlyphOf(unsigned code) const { return strike->Get(code); }

long long TextWidth(const FontInstance& font, std::string_view text) {
  FontStrike& strike = *font.strike;
  long long width = 0;
  for (std::size_t i = 0; i < text.size();) width += strike.Get(NextCharCode(text, i)).advance;
  return width;
}

}  // namespace plat
