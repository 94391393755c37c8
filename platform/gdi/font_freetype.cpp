/*
 * Turns characters into bitmaps through FreeType, with one FT_Size per source so that several
 * pixel sizes can share a face. The active size, the transform and the glyph slot belong to the
 * face, so each function activates its own size before using it. The image handed back points into
 * that slot and must be read before the face loads another glyph.
 */
#include "platform/gdi/font_freetype.h"

#include FT_OUTLINE_H
#include FT_SIZES_H

namespace plat {

struct GlyphSource {
  FT_Face face;
  FT_Size size;
  bool oblique;
};

GlyphSource* NewGlyphSource(FT_Face face, int ppem, bool oblique) {
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  FT_Activate_Size(size);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return nullptr;
  return new GlyphSource{face, size, oblique};
}

bool RenderGlyph(GlyphSource& source, char32_t cp, GlyphImage& image) {
  FT_Face face = source.face;
  FT_Activate_Size(source.size);
  FT_Set_Transform(face, nullptr, nullptr);
  FT_UInt index = FT_Get_Char_Index(face, cp);
  // An embedded bitmap cannot be sheared, so a slanted source insists on the outline.
  FT_Int32 flags = FT_LOAD_TARGET_MONO | (source.oblique ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (source.oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, about the baseline
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // Advances are in 64ths of a pixel: 416 (6.5 pixels) rounds to 7. Setting it first keeps the pen
  // moving when no bitmap follows.
  image.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return true;

  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.width = static_cast<int>(bm.width);
  image.height = static_cast<int>(bm.rows);
  image.packed = bm.pixel_mode == FT_PIXEL_MODE_MONO;
  // FreeType's rows run upwards when the pitch is negative.
  image.pitch = bm.pitch;
  image.rows = bm.pitch >= 0 ? bm.buffer
                             : bm.buffer + static_cast<std::ptrdiff_t>(image.height - 1) * -bm.pitch;
  return true;
}

}  // namespace plat
