// The glyph cache between a font backend and the painter: a strike holds
// every glyph of one face at one size and style, as spans of set pixels,
// rendered on first use. The backend (faces and their rasteriser) is behind
// GlyphSource and RenderGlyph, so another one can stand in its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/gdi/font_engine.h"

namespace plat {

// A face at one pixel size and slant, as the backend keeps it.
struct GlyphSource;

// One glyph as the backend rasterised it: `rows` holds `height` rows of
// `width` pixels, `pitch` bytes apart, either a bit a pixel (most significant
// first) or a byte of coverage a pixel, set from 128 up.
struct GlyphImage {
  int advance = 0;  // pen movement in pixels
  int left = 0;     // from the pen to the first column
  int top = 0;      // from the baseline up to the first row
  int width = 0;
  int height = 0;
  const std::uint8_t* rows = nullptr;
  std::ptrdiff_t pitch = 0;
  bool packed = false;
};

// Renders character `cp` of `source`. False when the backend has no glyph for
// it at all; an image without rows is a glyph with an advance and no ink.
bool RenderGlyph(GlyphSource& source, char32_t cp, GlyphImage& image);

class FontStrike {
 public:
  // `boldPixels` columns are smeared onto every set pixel, as GDI emboldens.
  FontStrike(GlyphSource* source, int boldPixels) : source_(source), boldPixels_(boldPixels) {}

  const Glyph& Get(unsigned code) {
    code &= 0xFFFF;
    if (const auto& page = pages_[code >> 8]) {
      if (const Glyph* g = (*page)[code & 0xFF]) return *g;
    }
    return Load(code);
  }

 private:
  const Glyph& Load(unsigned code);

  GlyphSource* source_;  // null: a face that could not be sized; every glyph is empty
  int boldPixels_;
  std::array<std::unique_ptr<std::array<const Glyph*, 256>>, 256> pages_{};
  std::deque<Glyph> glyphs_;
};

}  // namespace plat
