/*
 * Turns a LOGFONT into a drawable font and paints lines of code page 932 text into pixel buffers.
 * ResolveFont asks the current engine, which picks a face through fontconfig, opens it with
 * FreeType, computes GDI-like metrics and attaches a glyph cache shared by fonts of the same face,
 * size and synthetic style. DrawTextLine takes glyphs from that cache as horizontal ink spans and
 * fills them into the target directly, or through a mask when the text is turned. Engines and
 * their caches live as long as the process, so resolved fonts stay valid. They are changed without
 * locks, so calls must not overlap.
 */
#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace plat {

namespace {

constexpr LONG kDefaultCellHeight = 16;
constexpr long long kMaxCellHeight = 4096;  // larger requests are drawn at this size
constexpr BYTE kFixedFamily = 0x30;         // FF_MODERN
constexpr BYTE kPitchVariable = 0x01;       // TMPF_FIXED_PITCH: set means variable pitch
constexpr BYTE kVectorTrueType = 0x06;      // TMPF_VECTOR | TMPF_TRUETYPE

// The two face names every program of this system asks for; fontconfig does
// not know them, so they are ours to map onto the installed Japanese faces.
struct DefaultFace {
  const char* gdiName;  // code page 932
  const char* family;
  const char* generic;
};
// MatchFace compares the first name byte for byte with lfFaceName. The family is then searched
// first and the generic name is the fallback.
constexpr DefaultFace kDefaultFaces[] = {
    {"標準明朝", "IPAMincho", "serif"},
    {"標準ゴシック", "IPAGothic", "sans-serif"},
};

// Rounds to the nearest integer, halves upward, for a non-negative num and a positive den: 7 / 2
// gives (14 + 2) / 4 = 4, and 4 / 3 gives (8 + 3) / 6 = 1.
long long RoundDiv(long long num, long long den) { return (2 * num + den) / (2 * den); }

// A font file opened by FreeType, shared by all sizes of it.
struct Face {
  FT_Face ft = nullptr;
  std::string file;
  std::string family;
  bool japanese = false;
  bool fixedPitch = false;
  int weight = FC_WEIGHT_REGULAR;  // fontconfig's scale
  bool italic = false;
};

// The parts of a LOGFONT that tell one cached font from another. Equality and hash both cover the
// whole face array, so the bytes after the name must be zero.
struct FontKey {
  LONG height, width, escapement, weight;
  BYTE italic, underline, strikeOut, charSet;
  char face[LF_FACESIZE];  // up to its NUL, the rest zero
  bool operator==(const FontKey&) const = default;
};
static_assert(sizeof(FontKey) == 52, "FontKey is hashed as raw bytes");

// A field that Build starts to read must be added here too, or requests that differ in that field
// would share one font. Copying the name only up to its NUL drops leftover bytes a program may
// have behind it.
FontKey MakeKey(const LOGFONTA& lf) {
  FontKey key{};
  key.height = lf.lfHeight;
  key.width = lf.lfWidth;
  key.escapement = lf.lfEscapement;
  key.weight = lf.lfWeight;
  key.italic = lf.lfItalic;
  key.underline = lf.lfUnderline;
  key.strikeOut = lf.lfStrikeOut;
  key.charSet = lf.lfCharSet;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) key.face[i] = lf.lfFaceName[i];
  return key;
}

struct FontKeyHash {
  std::size_t operator()(const FontKey& key) const {
    // The 52 bytes of the key fill six words and half of the seventh; the rest stays zero from the
    // initializer, so equal keys hash alike.
    std::uint64_t words[7] = {};
    std::memcpy(words, &key, sizeof key);
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : words) {
      h ^= w;
      h *= 0xFF51AFD7ED558CCDull;
      // The multiplication moves differences towards the high bits, and this shift brings them
      // back to the low bits, which choose the bucket.
      h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
  }
};

std::string FaceNameOf(const char (&name)[LF_FACESIZE]) {
  // A name may fill all 32 bytes without a NUL, so the length is bounded here and not left to a C
  // string function.
  std::size_t n = 0;
  while (n < LF_FACESIZE && name[n]) ++n;
  return std::string(name, n);
}

bool CoversJapanese(FcPattern* pattern) {
  FcLangSet* langs = nullptr;
  // A face that has Japanese for a different territory also counts, as only the complete absence
  // of the language is rejected.
  return FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// Metrics of a face at a LOGFONT height, computed as GDI does: the cell is
// the Windows ascent plus descent, scaled so that a positive height is the
// cell and a negative one the em.
struct Scaled {
  int ppem = 1;
  TEXTMETRICA tm{};
  int underlineTop = 0;
  int underlineRows = 1;
};

// The stroke grows by one pixel per 24 pixels of size, rounded, and by at least one: size 12 gives
// 1, 35 still gives 1, and 36 gives 2.
int BoldPixels(int ppem) { return std::max(1, (ppem + 12) / 24); }

// The vertical extent comes from the first source that has a usable one: the Windows values of the
// OS/2 table, the hhea table, FreeType's own values, or a fixed split of the em. BuildFamilies
// uses this too, so listed metrics agree with those of a resolved font.
Scaled ScaleFace(const Face& face, LONG lfHeight, bool bold, bool synthBold, bool italic,
                 BYTE tmCharSet) {
  FT_Face ft = face.ft;
  long long upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
  long long a = 0, d = 0;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    a = os2->usWinAscent;
    d = os2->usWinDescent;
  } else if (hhea && hhea->Ascender - hhea->Descender > 0) {
    a = hhea->Ascender;
    // Font files give the descender as a negative number below the baseline, whereas d is a
    // positive distance.
    d = -hhea->Descender;
  } else if (ft->ascender - ft->descender > 0) {
    a = ft->ascender;
    d = -ft->descender;
  } else {
    // With 2048 units per em this gives 1638 above the baseline and 410 below it.
    a = upem * 4 / 5;
    d = upem - a;
  }
  long long cell = a + d;

  long long h = lfHeight == 0 ? kDefaultCellHeight : lfHeight;
  h = std::clamp(h, -kMaxCellHeight, kMaxCellHeight);
  Scaled s;
  long long ascent, descent, ppem;
  // Take 2048 units per em, a = 1900 and d = 500. Height 16 is the cell: ppem is 16 * 2048 / 2400,
  // rounded to 14, ascent 13 and descent 3. Height -16 is the em: ppem 16, ascent 15 and descent
  // 4, so the cell is 19 high.
  if (h > 0) {
    ppem = RoundDiv(h * upem, cell);
    ascent = RoundDiv(h * a, cell);
    // Taking the remainder, and not rounding a second time, makes ascent and descent add up to
    // exactly the height asked for.
    descent = h - ascent;
  } else {
    ppem = -h;
    ascent = RoundDiv(ppem * a, upem);
    descent = RoundDiv(ppem * d, upem);
  }
  // The size is a divisor of nothing here, but FreeType needs at least one pixel, and a tiny cell
  // could round to zero.
  s.ppem = static_cast<int>(std::max(1ll, ppem));
  auto scale = [&](long long units) { return static_cast<LONG>(RoundDiv(units * s.ppem, upem)); };

  TEXTMETRICA& tm = s.tm;
  tm.tmAscent = static_cast<LONG>(ascent);
  tm.tmDescent = static_cast<LONG>(descent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - s.ppem;
  if (hhea) {
    // The line gap counts only as far as the Windows cell has not already used it up. A gap of 300
    // with a cell of 2400 and an hhea extent of 2250 leaves 150 units; a gap of 100 leaves none.
    long long gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = gap > 0 ? scale(gap) : 0;
  }
  // FontStrike::Load adds the same number of pixels to each advance it sets, so the reported
  // widths must grow with it.
  int extra = synthBold ? BoldPixels(s.ppem) : 0;
  long long avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  tm.tmAveCharWidth = scale(avg) + extra;
  tm.tmMaxCharWidth = scale(std::max<long long>(0, ft->bbox.xMax - ft->bbox.xMin)) + extra;
  // A bold request reports at least 700 even when the face is lighter and the boldness is drawn
  // synthetically.
  tm.tmWeight = bold ? std::max(700, static_cast<int>(FcWeightToOpenType(face.weight)))
                     : static_cast<LONG>(FcWeightToOpenType(face.weight));
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic ? 1 : 0;
  tm.tmPitchAndFamily = kVectorTrueType | (face.fixedPitch ? kFixedFamily : kPitchVariable);
  tm.tmCharSet = tmCharSet;

  // Underline: the face's position below the baseline, kept inside the cell.
  long long pos = ft->underline_position ? -ft->underline_position : upem / 10;
  s.underlineRows = std::max<int>(1, scale(std::max<long long>(0, ft->underline_thickness)));
  s.underlineRows = std::min(s.underlineRows, std::max<int>(1, tm.tmHeight));
  s.underlineTop = tm.tmAscent + scale(pos);
  // The rows are limited to the cell height first, so this range cannot be empty and the
  // underline's last row still falls inside the cell.
  s.underlineTop = std::clamp(s.underlineTop, 0, std::max(0, int(tm.tmHeight) - s.underlineRows));
  return s;
}

}  // namespace

// One face at one pixel size with its synthetic style, and every glyph of it
// rendered so far.
class FontStrike {
 public:
  // Several strikes can share one FT_Face, so each makes an FT_Size of its own. If that fails,
  // size_ stays null and the strike hands out glyphs without ink.
  FontStrike(FT_Face face, int ppem, int boldPixels, bool oblique)
      : face_(face), boldPixels_(boldPixels), oblique_(oblique) {
    if (FT_New_Size(face_, &size_) == 0) {
      FT_Activate_Size(size_);
      if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem)) != 0) size_ = nullptr;
    } else {
      size_ = nullptr;
    }
  }

  // The high byte of the code picks a page and the low byte a slot in it, so 0x82A0 is slot 0xA0
  // of page 0x82. Single-byte codes all fall into page 0.
  const Glyph& Get(unsigned code) {
    code &= 0xFFFF;
    if (const auto& page = pages_[code >> 8]) {
      if (const Glyph* g = (*page)[code & 0xFF]) return *g;
    }
    return Load(code);
  }

 private:
  const Glyph& Load(unsigned code);

  FT_Face face_;
  FT_Size size_ = nullptr;
  int boldPixels_;
  bool oblique_;
  std::array<std::unique_ptr<std::array<const Glyph*, 256>>, 256> pages_{};
  // Pages and callers keep addresses of these glyphs. A deque does not move its elements when it
  // grows at the end; a vector would.
  std::deque<Glyph> glyphs_;
};

const Glyph& FontStrike::Load(unsigned code) {
  // The glyph is entered in its page before anything can fail. A code that cannot be loaded or
  // rendered therefore stays cached as it is, and the work is not repeated each time it is drawn.
  Glyph& g = glyphs_.emplace_back();
  auto& page = pages_[code >> 8];
  if (!page) page = std::make_unique<std::array<const Glyph*, 256>>();
  (*page)[code & 0xFF] = &g;
  if (!size_) return g;

  // The code is split back into the bytes it came from: 0x41 becomes one byte, 0x82A0 the pair
  // 0x82 0xA0. That text is then decoded to the Unicode value the face is asked for.
  char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  std::string_view text = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
  std::size_t at = 0;
  char32_t cp = NextCp932Char(text, at);

  // Another strike of this face may have been used since, leaving its own size active.
  FT_Activate_Size(size_);
  FT_Set_Transform(face_, nullptr, nullptr);
  FT_UInt index = FT_Get_Char_Index(face_, cp);
  // A slanted glyph must come from the outline, because an embedded bitmap could not be sheared
  // below.
  FT_Int32 flags = FT_LOAD_TARGET_MONO | (oblique_ ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face_, index, flags) != 0) return g;
  FT_GlyphSlot slot = face_->glyph;
  if (oblique_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, about the baseline
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // The advance is in 1/64 pixel and is rounded: 500 becomes 532 >> 6 = 8. It is set before
  // rendering so that a space, which has no pixels, still moves the pen.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + boldPixels_;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return g;

  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  // Spans hold 16-bit coordinates. This limit keeps both edges in range and leaves room for the
  // added bold pixels.
  if (w <= 0 || h <= 0 || w > 0x7000 || h > 0x7000) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = w + boldPixels_;
  g.height = h;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(g.width));
  for (int y = 0; y < h; ++y) {
    // With a negative pitch the buffer starts at the bottom row, so row y is counted from the
    // other end.
    const unsigned char* src =
        bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                      : bm.buffer + static_cast<std::ptrdiff_t>(h - 1 - y) * -bm.pitch;
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < w; ++x) {
      // Mono bitmaps pack eight pixels into a byte with the leftmost in the highest bit. Gray ones
      // have a byte per pixel and count as ink from half coverage.
      bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[x >> 3] >> (7 - (x & 7))) & 1
                                                    : src[x] >= 128;
      if (!on) continue;
      // Synthetic bold smears each pixel to the right, as GDI emboldens.
      for (int k = 0; k <= boldPixels_; ++k) row[static_cast<std::size_t>(x + k)] = 1;
    }
    // Each unbroken stretch of ink becomes one span with an exclusive end: the row 0110111 gives 1
    // to 3 and 4 to 7. The painter then fills runs and needs no test per pixel.
    for (int x = 0; x < g.width;) {
      if (!row[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < g.width && row[static_cast<std::size_t>(x)]) ++x;
      g.spans.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(start),
                         static_cast<std::int16_t>(x)});
    }
  }
  return g;
}

const Glyph& FontInstance::GlyphOf(unsigned code) const { return strike->Get(code); }

namespace {

class FontEngine {
 public:
  explicit FontEngine(const char* folder) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    if (folder) {
      // A missing folder leaves this engine without fonts.
      config_ = FcConfigCreate();
      if (config_) FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(folder));
    } else {
      config_ = FcInitLoadConfigAndFonts();
    }
  }

  const FontInstance* Resolve(const LOGFONTA& lf) {
    // A program that makes the same font for every line hits this.
    if (hasLast_ && std::memcmp(&lf, &lastLogFont_, sizeof lf) == 0) return last_;
    // Requests that differ in bytes the key leaves out, such as those behind the name's NUL, come
    // together here. The raw copy is renewed even so, so that the next identical request passes
    // the quick comparison.
    FontKey key = MakeKey(lf);
    lastLogFont_ = lf;
    if (hasLast_ && key == lastKey_) return last_;
    auto it = instances_.find(key);
    // A null result is stored as well, so a request without a matching face is not searched for
    // again.
    if (it == instances_.end()) it = instances_.emplace(key, Build(lf)).first;
    lastKey_ = key;
    last_ = it->second;
    hasLast_ = true;
    return last_;
  }

  const std::vector<FontFamily>& Families() {
    if (!familiesBuilt_) BuildFamilies();
    return families_;
  }

 private:
  struct Match {
    Face* face = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
  };

  const FontInstance* Build(const LOGFONTA& lf);
  const Match& MatchFace(const std::string& name, BYTE charSet, bool bold, bool italic);
  Face* FindFace(const std::vector<std::string>& families, bool japanese, bool bold, bool italic);
  Face* OpenFace(FcPattern* pattern);
  FontStrike* StrikeFor(Face* face, int ppem, int boldPixels, bool oblique);
  void BuildFamilies();

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  std::unordered_map<FontKey, const FontInstance*, FontKeyHash> instances_;
  // The map, last_ and callers hold pointers into this store, which a deque keeps in place as it
  // grows.
  std::deque<FontInstance> instanceStore_;
  FontKey lastKey_{};
  LOGFONTA lastLogFont_{};
  const FontInstance* last_ = nullptr;
  bool hasLast_ = false;
  std::map<std::string, Match> matches_;
  std::map<std::string, std::unique_ptr<Face>> faces_;
  std::map<std::tuple<Face*, int, int, bool>, std::unique_ptr<FontStrike>> strikes_;
  std::vector<FontFamily> families_;
  bool familiesBuilt_ = false;
};

Face* FontEngine::OpenFace(FcPattern* pattern) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  // One collection file can hold several faces, so the path alone would not identify a face. The
  // newline keeps path and index apart.
  std::string key = reinterpret_cast<const char*>(file);
  key += '\n';
  key += std::to_string(index);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();

  auto face = std::make_unique<Face>();
  const char* path = reinterpret_cast<const char*>(file);
  if (!library_ || FT_New_Face(library_, path, index, &face->ft) != 0) face->ft = nullptr;
  // ScaleFace and the synthetic slant work from outlines and font units, which a bitmap-only face
  // does not provide.
  if (face->ft && !FT_IS_SCALABLE(face->ft)) {
    FT_Done_Face(face->ft);
    face->ft = nullptr;
  }
  face->file = reinterpret_cast<const char*>(file);
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    face->family = reinterpret_cast<const char*>(family);
  face->japanese = CoversJapanese(pattern);
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
  // Dual spacing, where full-width characters are twice as wide as half-width ones, counts as
  // fixed pitch, as is usual for Japanese faces.
  face->fixedPitch = spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
  double weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) != FcResultMatch) {
    int w = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &w) == FcResultMatch) weight = w;
  }
  face->weight = static_cast<int>(weight);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
  face->italic = slant != FC_SLANT_ROMAN;
  Face* result = face->ft ? face.get() : nullptr;
  faces_.emplace(std::move(key), std::move(face));
  return result;
}

Face* FontEngine::FindFace(const std::vector<std::string>& families, bool japanese, bool bold,
                           bool italic) {
  if (!config_) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  // The order of the names is the order of preference, so the generic family belongs last.
  for (const std::string& family : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before the match: they add the configured aliases and fill in
  // values the pattern leaves open.
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Fontconfig returns the nearest font it has, which may belong to another family or lack
  // Japanese. MatchFace therefore checks what it gets.
  FcPattern* match = FcFontMatch(config_, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  Face* face = OpenFace(match);
  // OpenFace has copied the strings it needs, so the pattern may go.
  FcPatternDestroy(match);
  return face;
}

const FontEngine::Match& FontEngine::MatchFace(const std::string& name, BYTE charSet, bool bold,
                                               bool italic) {
  std::string key = name;
  key += '\n';
  // Shift-JIS, default and other character sets get the digits 2, 1 and 0. The first two need
  // separate entries because only Shift-JIS allows the name to be overruled below. Bold IPAMincho
  // with the default set has the key "IPAMincho", newline, "1b-".
  key += static_cast<char>('0' + (charSet == SHIFTJIS_CHARSET ? 2 : charSet == DEFAULT_CHARSET));
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  auto it = matches_.find(key);
  if (it != matches_.end()) return it->second;

  std::vector<std::string> families;
  std::string generic = "sans-serif";
  for (const DefaultFace& d : kDefaultFaces) {
    if (name == d.gdiName) {
      families.push_back(d.family);
      generic = d.generic;
    }
  }
  // Fontconfig expects UTF-8. An empty name adds nothing, which leaves the choice to the generic
  // family.
  if (families.empty() && !name.empty()) families.push_back(Cp932ToUtf8(name));
  families.push_back(generic);

  // The system's own code page is Japanese, so a font that does not say
  // otherwise should cover it.
  bool preferJapanese = charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET;
  Match m;
  m.face = FindFace(families, preferJapanese, bold, italic);
  // Asked for Shift-JIS by name of a face without it, GDI's mapper gives the
  // character set precedence over the name.
  if (charSet == SHIFTJIS_CHARSET && (!m.face || !m.face->japanese)) {
    Face* japanese = FindFace({generic}, true, bold, italic);
    // The second result replaces the first if it really covers Japanese, or if there was no first
    // result at all.
    if (japanese && (japanese->japanese || !m.face)) m.face = japanese;
  }
  if (m.face) {
    // A face that is already demibold or heavier is not thickened again, and an italic or oblique
    // one is not slanted again.
    m.synthBold = bold && m.face->weight < FC_WEIGHT_DEMIBOLD;
    m.synthItalic = italic && !m.face->italic;
  }
  return matches_.emplace(std::move(key), m).first->second;
}

// Underline, escapement and character set are not part of the key because they do not alter glyph
// pixels. Fonts that differ only in those share their rendered glyphs.
FontStrike* FontEngine::StrikeFor(Face* face, int ppem, int boldPixels, bool oblique) {
  auto key = std::make_tuple(face, ppem, boldPixels, oblique);
  auto& strike = strikes_[key];
  if (!strike) strike = std::make_unique<FontStrike>(face->ft, ppem, boldPixels, oblique);
  return strike.get();
}

const FontInstance* FontEngine::Build(const LOGFONTA& lf) {
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  const Match& m = MatchFace(FaceNameOf(lf.lfFaceName), lf.lfCharSet, bold, italic);
  if (!m.face) return nullptr;
  bool japanese = lf.lfCharSet == SHIFTJIS_CHARSET || lf.lfCharSet == DEFAULT_CHARSET;
  // Shift-JIS is reported only when the request allows it and the chosen face covers Japanese.
  BYTE charSet = japanese && m.face->japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  Scaled s = ScaleFace(*m.face, lf.lfHeight, bold, m.synthBold, italic, charSet);
  FontInstance& font = instanceStore_.emplace_back();
  font.strike = StrikeFor(m.face, s.ppem, m.synthBold ? BoldPixels(s.ppem) : 0, m.synthItalic);
  font.metrics = s.tm;
  font.metrics.tmUnderlined = lf.lfUnderline ? 1 : 0;
  font.underline = lf.lfUnderline != 0;
  font.underlineTop = s.underlineTop;
  font.underlineRows = s.underlineRows;
  // Tenths of a degree are brought into 0 to 3599, so -900 becomes 2700 and 4500 becomes 900.
  // DrawTurned's exact right angles and the test for upright text depend on this range.
  long esc = lf.lfEscapement % 3600;
  font.escapement = static_cast<int>(esc < 0 ? esc + 3600 : esc);
  font.family = m.face->family;
  font.file = m.face->file;
  return &font;
}

// The name GDI would report for a font: its Japanese name when it has one (the
// system's language), else its last English family name, which is the one
// that tells a condensed or light face from the regular family.
std::string GdiNameOf(FcPattern* font) {
  std::string japanese, english, first;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    FcChar8* lang = nullptr;
    std::string n = reinterpret_cast<const char*>(name);
    std::string l = FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch
                        ? reinterpret_cast<const char*>(lang)
                        : "";
    if (i == 0) first = n;
    // The first Japanese name is kept, while each later English name replaces the one before it.
    if (l == "ja" && japanese.empty()) japanese = n;
    if (l == "en") english = n;
  }
  // Only a name that code page 932 can hold, in a LOGFONT's 31 bytes.
  for (const std::string* n : {&japanese, &english, &first}) {
    if (n->empty()) continue;
    std::string cp932 = Utf8ToCp932(*n);
    // Converting back and comparing finds characters that code page 932 lacks. The size limit
    // leaves room for the NUL.
    if (cp932.size() < LF_FACESIZE && Cp932ToUtf8(cp932) == *n) return *n;
  }
  return {};
}

void FontEngine::BuildFamilies() {
  // Set before the work, so an engine without a configuration or fonts keeps its empty list and
  // does not try again on each call.
  familiesBuilt_ = true;
  if (!config_) return;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The listed patterns carry just the properties named here. Whatever GdiNameOf, CoversJapanese,
  // OpenFace or the loop below reads must be included, or it would look absent.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_FILE, FC_INDEX,
                                          FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(config_, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return;

  // Per family: whether any member covers Japanese, and the member nearest to
  // a regular upright face for the metrics.
  struct Entry {
    bool japanese = false;
    FcPattern* best = nullptr;
    int distance = 1 << 30;
  };
  std::map<std::string, Entry> byName;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    std::string name = GdiNameOf(font);
    if (name.empty()) continue;
    Entry& e = byName[name];
    e.japanese = e.japanese || CoversJapanese(font);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    double w = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(font, FC_WEIGHT, 0, &w) == FcResultMatch) weight = static_cast<int>(w);
    else FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // The 1000 for a slant outweighs differences in weight, so an upright bold face, 120 away from
    // regular, is preferred to a regular italic.
    int distance = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
    if (distance < e.distance) {
      e.distance = distance;
      e.best = font;
    }
  }
  for (auto& [name, e] : byName) {
    Face* face = OpenFace(e.best);
    if (!face) continue;
    FontFamily f;
    f.utf8Name = name;
    std::string cp932 = Utf8ToCp932(name);
    // GdiNameOf has let through only names of at most 31 bytes, so this fits the array.
    std::memcpy(f.logFont.lfFaceName, cp932.data(), cp932.size());
    BYTE charSet = e.japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    Scaled s = ScaleFace(*face, kDefaultCellHeight, false, false, false, charSet);
    f.metrics = s.tm;
    f.logFont.lfHeight = s.tm.tmHeight;
    f.logFont.lfWidth = s.tm.tmAveCharWidth;
    f.logFont.lfWeight = s.tm.tmWeight;
    f.logFont.lfCharSet = charSet;
    f.logFont.lfOutPrecision = 3;   // OUT_STROKE_PRECIS
    f.logFont.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
    f.logFont.lfQuality = 1;        // DRAFT_QUALITY
    // LOGFONT codes the pitch differently from TEXTMETRIC: 1 means fixed and 2 variable.
    f.logFont.lfPitchAndFamily = face->fixedPitch ? (kFixedFamily | 1) : 2;
    families_.push_back(std::move(f));
  }
  // The entries' best patterns belong to the set, so it is freed only after the last of them has
  // been opened.
  FcFontSetDestroy(set);
}

// A reference to the pointer is returned so that UseFontFolder can exchange the engine.
FontEngine*& CurrentEngine() {
  static FontEngine* engine = nullptr;
  return engine;
}

// Engines are never destroyed: fonts they resolved stay in use.
FontEngine* NewEngine(const char* folder) {
  static auto* engines = new std::vector<FontEngine*>;
  engines->push_back(new FontEngine(folder));
  return engines->back();
}

FontEngine& Engine() {
  // Loading the system's fonts waits until the first request, and does not happen if UseFontFolder
  // has already installed an engine.
  FontEngine*& engine = CurrentEngine();
  if (!engine) engine = NewEngine(nullptr);
  return *engine;
}

// ---- Painting ----

template <int Bpp>
inline void FillRun(std::uint8_t* row, int x0, int x1, std::uint32_t v) {
  // Runs are half-open and must have x0 <= x1, since the length is converted to an unsigned size.
  // Callers clip beforehand; nothing is checked here.
  if constexpr (Bpp == 1) {
    std::memset(row + x0, static_cast<int>(v), static_cast<std::size_t>(x1 - x0));
  } else if constexpr (Bpp == 2) {
    auto* p = reinterpret_cast<std::uint16_t*>(row);
    for (int x = x0; x < x1; ++x) p[x] = static_cast<std::uint16_t>(v);
  } else if constexpr (Bpp == 4) {
    auto* p = reinterpret_cast<std::uint32_t*>(row);
    for (int x = x0; x < x1; ++x) p[x] = v;
  } else {
    // Three-byte pixels are written byte by byte, lowest byte first, as they do not line up with a
    // machine word.
    std::uint8_t* p = row + x0 * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
}

// Long runs (cell backgrounds, underlines) go eight bytes at a time.
template <typename T>
inline void FillWide(T* p, int n, T v) {
  while (n > 0 && (reinterpret_cast<std::uintptr_t>(p) & 7)) *p++ = v, --n;
  // The value is doubled until it fills 64 bits: the 16-bit 0x1234 becomes 0x12341234 and then
  // 0x1234123412341234. The loop above has brought p to an 8-byte boundary.
  std::uint64_t pattern = v;
  for (std::size_t bits = sizeof(T) * 8; bits < 64; bits *= 2) pattern |= pattern << bits;
  for (; n >= int(8 / sizeof(T)); n -= int(8 / sizeof(T)), p += 8 / sizeof(T))
    std::memcpy(p, &pattern, 8);
  while (n-- > 0) *p++ = v;
}

template <int Bpp>
inline void FillLong(std::uint8_t* row, int x0, int x1, std::uint32_t v) {
  // One-byte pixels already go through memset in FillRun, and three-byte pixels do not repeat
  // evenly within eight bytes.
  if constexpr (Bpp == 2) {
    FillWide(reinterpret_cast<std::uint16_t*>(row) + x0, x1 - x0, static_cast<std::uint16_t>(v));
  } else if constexpr (Bpp == 4) {
    FillWide(reinterpret_cast<std::uint32_t*>(row) + x0, x1 - x0, v);
  } else {
    FillRun<Bpp>(row, x0, x1, v);
  }
}

// Fills [x0, x1) x [y0, y1) intersected with the clip; true when not empty.
template <int Bpp>
bool FillClipped(const TextPaint& p, long long x0, long long y0, long long x1, long long y1,
                 std::uint32_t v) {
  // The edges are 64-bit because position plus text width may exceed an int. After clipping they
  // lie within the RECT and can be narrowed.
  x0 = std::max<long long>(x0, p.clip.left);
  y0 = std::max<long long>(y0, p.clip.top);
  x1 = std::min<long long>(x1, p.clip.right);
  y1 = std::min<long long>(y1, p.clip.bottom);
  if (x0 >= x1 || y0 >= y1) return false;
  for (long long y = y0; y < y1; ++y)
    FillLong<Bpp>(p.target.Row(static_cast<int>(y)), static_cast<int>(x0), static_cast<int>(x1), v);
  return true;
}

// Paints the cell background, then the glyphs, then the underline, so that ink ends up on top. The
// clip is the sole bound on writing and must lie inside the target. The result tells whether any
// pixel was written.
template <int Bpp>
bool DrawUpright(const TextPaint& p, const FontInstance& font, int x, int y, std::string_view text,
                 std::span<const std::size_t> marked) {
  const RECT& c = p.clip;
  if (c.left >= c.right || c.top >= c.bottom) return false;
  const int height = font.Height();
  bool drew = false;
  // Measuring walks the whole text, so it is done only for a background or a full underline, the
  // two uses of width.
  long long width = -1;
  if (p.opaque || font.underline) {
    width = TextWidth(font, text);
    if (p.opaque) drew = FillClipped<Bpp>(p, x, y, x + width, static_cast<long long>(y) + height,
                                          p.backPixel);
  }

  FontStrike& strike = *font.strike;
  const long long baseline = static_cast<long long>(y) + font.Ascent();
  // Glyphs reach at most about a cell beyond their pen position.
  const long long stop = static_cast<long long>(c.right) + 2LL * height + 2;
  long long pen = x;
  std::size_t nextMark = 0;
  for (std::size_t i = 0; i < text.size() && pen < stop;) {
    // NextCharCode moves i past the character, but marked holds the byte offset where a character
    // starts.
    std::size_t at = i;
    const Glyph& g = strike.Get(NextCharCode(text, i));
    long long gx = pen + g.left;
    // A glyph's top counts upward from the baseline while rows count downward: with y = 10, ascent
    // 13 and top 11, the glyph starts at row 23 - 11 = 12.
    long long gy = baseline - g.top;
    if (gx >= c.left && gx + g.width <= c.right && gy >= c.top && gy + g.height <= c.bottom) {
      // Wholly inside: no clipping per span.
      std::uint8_t* origin = p.target.Row(static_cast<int>(gy));
      const int left = static_cast<int>(gx);
      for (const GlyphSpan& s : g.spans)
        FillRun<Bpp>(origin + static_cast<std::ptrdiff_t>(s.y) * p.target.pitch, left + s.x0,
                     left + s.x1, p.textPixel);
      drew = drew || !g.spans.empty();
    } else if (gx < c.right && gx + g.width > c.left && gy < c.bottom && gy + g.height > c.top) {
      // A glyph that crosses the clip's edge has each span cut to it. One entirely outside reaches
      // neither branch but still moves the pen.
      for (const GlyphSpan& s : g.spans) {
        long long py = gy + s.y;
        if (py < c.top || py >= c.bottom) continue;
        long long x0 = std::max<long long>(gx + s.x0, c.left);
        long long x1 = std::min<long long>(gx + s.x1, c.right);
        if (x0 >= x1) continue;
        FillRun<Bpp>(p.target.Row(static_cast<int>(py)), static_cast<int>(x0),
                     static_cast<int>(x1), p.textPixel);
        drew = true;
      }
    }
    while (nextMark < marked.size() && marked[nextMark] < at) ++nextMark;
    // The marks must be in ascending order, as nextMark only moves forward. A mark on the second
    // byte of a character matches no start and is passed over.
    if (nextMark < marked.size() && marked[nextMark] == at) {
      long long top = static_cast<long long>(y) + font.underlineTop;
      drew |= FillClipped<Bpp>(p, pen, top, pen + g.advance, top + font.underlineRows,
                               p.textPixel);
    }
    pen += g.advance;
  }
  if (font.underline) {
    long long top = static_cast<long long>(y) + font.underlineTop;
    drew |= FillClipped<Bpp>(p, x, top, x + width, top + font.underlineRows, p.textPixel);
  }
  return drew;
}

bool DrawUprightAny(const TextPaint& p, const FontInstance& font, int x, int y,
                    std::string_view text, std::span<const std::size_t> marked) {
  // The pixel size is chosen once per line, which keeps the choice out of the inner loops.
  switch (BytesPerPixel(p.target.layout)) {
    case 1: return DrawUpright<1>(p, font, x, y, text, marked);
    case 2: return DrawUpright<2>(p, font, x, y, text, marked);
    case 3: return DrawUpright<3>(p, font, x, y, text, marked);
    default: return DrawUpright<4>(p, font, x, y, text, marked);
  }
}

// Turned text: the upright line is painted into a mask (1 cell, 2 ink), only
// the part of it that can reach the clip, and every clipped screen pixel
// takes the mask value at its turned-back position.
bool DrawTurned(const TextPaint& p, const FontInstance& font, int x, int y, std::string_view text,
                std::span<const std::size_t> marked) {
  const RECT& c = p.clip;
  if (c.left >= c.right || c.top >= c.bottom) return false;
  double cs, sn;
  // Right angles get exact values. The computed cosine of 90 degrees is slightly off zero, which
  // could push a sample into the neighbouring mask column.
  switch (font.escapement) {
    case 900: cs = 0, sn = 1; break;
    case 1800: cs = -1, sn = 0; break;
    case 2700: cs = 0, sn = -1; break;
    default: {
      double a = font.escapement * (3.14159265358979323846 / 1800.0);
      cs = std::cos(a);
      sn = std::sin(a);
    }
  }
  const long long h = font.Height();
  const long long w = TextWidth(font, text);
  // Upright extent of the line: its cell with a cell's margin for glyphs.
  const double u0 = -double(h), v0 = -double(h), u1 = double(w + h), v1 = double(2 * h);
  // Screen y grows downward, so a positive escapement turns the text counterclockwise: at 900, the
  // point u = 10, v = 0 lands ten pixels above the origin. toText below is the inverse.
  auto toScreen = [&](double u, double v, double& sx, double& sy) {
    sx = x + u * cs + v * sn;
    sy = y - u * sn + v * cs;
  };
  auto toText = [&](double sx, double sy, double& u, double& v) {
    u = (sx - x) * cs - (sy - y) * sn;
    v = (sx - x) * sn + (sy - y) * cs;
  };
  // The corners of the turned rectangle give its bounding box, which is then cut to the clip.
  double sx0 = 1e300, sy0 = 1e300, sx1 = -1e300, sy1 = -1e300;
  for (double u : {u0, u1}) {
    for (double v : {v0, v1}) {
      double sx, sy;
      toScreen(u, v, sx, sy);
      sx0 = std::min(sx0, sx), sx1 = std::max(sx1, sx);
      sy0 = std::min(sy0, sy), sy1 = std::max(sy1, sy);
    }
  }
  long long left = std::max<long long>(c.left, static_cast<long long>(std::floor(sx0)));
  long long top = std::max<long long>(c.top, static_cast<long long>(std::floor(sy0)));
  long long right = std::min<long long>(c.right, static_cast<long long>(std::ceil(sx1)) + 1);
  long long bottom = std::min<long long>(c.bottom, static_cast<long long>(std::ceil(sy1)) + 1);
  if (left >= right || top >= bottom) return false;

  // The part of the upright line that those screen pixels can see.
  double mu0 = 1e300, mv0 = 1e300, mu1 = -1e300, mv1 = -1e300;
  // The remaining screen rectangle is turned back the same way. A long line seen through a small
  // clip thus needs only a small mask.
  for (double sx : {double(left), double(right)}) {
    for (double sy : {double(top), double(bottom)}) {
      double u, v;
      toText(sx, sy, u, v);
      mu0 = std::min(mu0, u), mu1 = std::max(mu1, u);
      mv0 = std::min(mv0, v), mv1 = std::max(mv1, v);
    }
  }
  // One extra pixel on each side absorbs rounding in the turned coordinates.
  long long mLeft = static_cast<long long>(std::floor(std::max(mu0, u0))) - 1;
  long long mTop = static_cast<long long>(std::floor(std::max(mv0, v0))) - 1;
  long long mRight = static_cast<long long>(std::ceil(std::min(mu1, u1))) + 1;
  long long mBottom = static_cast<long long>(std::ceil(std::min(mv1, v1))) + 1;
  long long mw = mRight - mLeft, mh = mBottom - mTop;
  // A mask of more than 64 MB is refused and nothing is drawn.
  if (mw <= 0 || mh <= 0 || mw * mh > (64LL << 20)) return false;

  // The mask's origin is handed on as an int.
  if (std::max(std::abs(mLeft), std::abs(mTop)) > INT32_MAX) return false;
  // The buffer is kept between calls to save allocations, so its contents are good for the current
  // call only.
  static std::vector<std::uint8_t> mask;
  mask.assign(static_cast<std::size_t>(mw * mh), 0);
  TextPaint m;
  m.target = {mask.data(), static_cast<int>(mw), static_cast<int>(mw), static_cast<int>(mh),
              PixelLayout::Indexed8};
  m.clip = {0, 0, static_cast<LONG>(mw), static_cast<LONG>(mh)};
  m.textPixel = 2;
  m.backPixel = 1;
  m.opaque = p.opaque;
  // The line starts at (-mLeft, -mTop), which puts the visible part at the mask's origin. Since
  // the cell is painted before the ink, a 2 overwrites a 1.
  DrawUpright<1>(m, font, static_cast<int>(-mLeft), static_cast<int>(-mTop), text, marked);

  std::uint32_t values[3] = {0, p.backPixel, p.textPixel};
  auto body = [&]<int Bpp>() {
    bool drew = false;
    for (long long sy = top; sy < bottom; ++sy) {
      std::uint8_t* row = p.target.Row(static_cast<int>(sy));
      double u, v;
      // Pixels are sampled at their centres. Starting afresh on each row keeps the rounding of the
      // additions below from building up over the picture.
      toText(left + 0.5, sy + 0.5, u, v);
      // One pixel to the right on the screen is a step of (cs, sn) in the text, so no
      // multiplication is needed within a row.
      for (long long sx = left; sx < right; ++sx, u += cs, v += sn) {
        // Floor is needed because a plain cast would turn -0.3 into 0 and draw the first column
        // twice as wide.
        long long mu = static_cast<long long>(std::floor(u)) - mLeft;
        long long mv = static_cast<long long>(std::floor(v)) - mTop;
        if (mu < 0 || mv < 0 || mu >= mw || mv >= mh) continue;
        std::uint8_t k = mask[static_cast<std::size_t>(mv * mw + mu)];
        // Zero means neither cell nor ink, so the picture behind the text stays.
        if (!k) continue;
        FillRun<Bpp>(row, static_cast<int>(sx), static_cast<int>(sx) + 1, values[k]);
        drew = true;
      }
    }
    return drew;
  };
  switch (BytesPerPixel(p.target.layout)) {
    case 1: return body.template operator()<1>();
    case 2: return body.template operator()<2>();
    case 3: return body.template operator()<3>();
    default: return body.template operator()<4>();
  }
}

}  // namespace

const FontInstance* ResolveFont(const LOGFONTA& logFont) { return Engine().Resolve(logFont); }

const std::vector<FontFamily>& InstalledFamilies() { return Engine().Families(); }

// Adds the advances along the unturned line, loading glyphs not seen before. Escapement has no
// influence, and empty text gives 0.
long long TextWidth(const FontInstance& font, std::string_view text) {
  FontStrike& strike = *font.strike;
  long long width = 0;
  for (std::size_t i = 0; i < text.size();) width += strike.Get(NextCharCode(text, i)).advance;
  return width;
}

bool DrawTextLine(const TextPaint& paint, const FontInstance& font, int x, int y,
                  std::string_view text, std::span<const std::size_t> marked) {
  if (!paint.target.data) return false;
  if (font.escapement == 0) return DrawUprightAny(paint, font, x, y, text, marked);
  return DrawTurned(paint, font, x, y, text, marked);
}

// Later requests go to the new engine, while fonts resolved earlier remain usable because their
// engine is kept. A null folder gives a new engine on the system's fonts.
void UseFontFolder(const char* folder) { CurrentEngine() = NewEngine(folder); }

}  // namespace plat
