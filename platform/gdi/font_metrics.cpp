/*
 * Converts a face's font-unit numbers into pixel metrics and gives LOGFONTs a comparable form.
 * ScaleFace does the arithmetic; its result reaches a resolved font through FillInstance or an
 * enumerated family through MakeFamily. MakeKey and KeyHash serve the cache, the first leaving no
 * stray bytes for the second to hash.
 */
#include "platform/gdi/font_metrics.h"

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

constexpr long long kMaxCellHeight = 4096;  // larger requests are drawn at this size
constexpr BYTE kFixedFamily = 0x30;         // FF_MODERN
constexpr BYTE kPitchVariable = 0x01;       // TMPF_FIXED_PITCH: set means variable pitch
constexpr BYTE kVectorTrueType = 0x06;      // TMPF_VECTOR | TMPF_TRUETYPE

// Rounds halves up for a numerator of zero or more: 7 over 2 becomes 16 / 4 = 4.
long long RoundDiv(long long num, long long den) { return (2 * num + den) / (2 * den); }

}  // namespace

// One pixel per 24 of em size, rounded, and at least one: 16 gives 1, 36 gives 2.
int BoldPixels(int ppem) { return std::max(1, (ppem + 12) / 24); }

// The cell is the Windows ascent plus descent, scaled so that a positive
// height is the cell and a negative one the em.
Scaled ScaleFace(const FaceMetrics& face, LONG lfHeight, bool bold, bool synthBold, bool italic,
                 BYTE tmCharSet) {
  // The em size is a divisor below, so zero or less is replaced.
  long long upem = face.unitsPerEm > 0 ? face.unitsPerEm : 2048;
  long long a = 0, d = 0;
  // The first source with a positive cell wins, which keeps the later divisions by `cell` away
  // from zero. Descenders of the other tables count upwards from the baseline, hence the sign
  // change.
  if (face.hasOs2 && face.winAscent + face.winDescent > 0) {
    a = face.winAscent;
    d = face.winDescent;
  } else if (face.hasHhea && face.ascender - face.descender > 0) {
    a = face.ascender;
    d = -face.descender;
  } else if (face.fallbackAscender - face.fallbackDescender > 0) {
    a = face.fallbackAscender;
    d = -face.fallbackDescender;
  } else {
    a = upem * 4 / 5;
    d = upem - a;
  }
  long long cell = a + d;

  long long h = lfHeight == 0 ? kDefaultCellHeight : lfHeight;
  h = std::clamp(h, -kMaxCellHeight, kMaxCellHeight);
  Scaled s;
  long long ascent, descent, ppem;
  if (h > 0) {
    // With an em of 1000, ascent 900 and descent 300, height 24 gives ppem 20, ascent 18 and
    // descent 6. Height -24 gives ppem 24, ascent 22 and descent 7, a cell of 29.
    ppem = RoundDiv(h * upem, cell);
    ascent = RoundDiv(h * a, cell);
    // Taken as the remainder, so that rounding cannot make the cell differ from the height asked
    // for.
    descent = h - ascent;
  } else {
    ppem = -h;
    ascent = RoundDiv(ppem * a, upem);
    descent = RoundDiv(ppem * d, upem);
  }
  s.ppem = static_cast<int>(std::max(1ll, ppem));
  auto scale = [&](long long units) { return static_cast<LONG>(RoundDiv(units * s.ppem, upem)); };

  TEXTMETRICA& tm = s.tm;
  tm.tmAscent = static_cast<LONG>(ascent);
  tm.tmDescent = static_cast<LONG>(descent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - s.ppem;
  if (face.hasHhea) {
    // Only the part of the line gap that the cell has not already used up counts: gap 200, cell
    // 1200 and an hhea extent of 1100 leave 100.
    long long gap = face.lineGap - (cell - (face.ascender - face.descender));
    tm.tmExternalLeading = gap > 0 ? scale(gap) : 0;
  }
  int extra = synthBold ? BoldPixels(s.ppem) : 0;
  long long avg = face.xAvgCharWidth > 0 ? face.xAvgCharWidth : upem / 2;
  tm.tmAveCharWidth = scale(avg) + extra;
  tm.tmMaxCharWidth = scale(std::max<long long>(0, face.bboxWidth)) + extra;
  tm.tmWeight = bold ? std::max(700, face.weight) : static_cast<LONG>(face.weight);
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
  long long pos = face.underlinePosition ? -face.underlinePosition : upem / 10;
  s.underlineRows = std::max<int>(1, scale(std::max<long long>(0, face.underlineThickness)));
  s.underlineRows = std::min(s.underlineRows, std::max<int>(1, tm.tmHeight));
  s.underlineTop = tm.tmAscent + scale(pos);
  // The row count was limited to the cell height first, so the last underline row still ends
  // within the cell.
  s.underlineTop = std::clamp(s.underlineTop, 0, std::max(0, int(tm.tmHeight) - s.underlineRows));
  return s;
}

std::string FaceNameOf(const char (&name)[LF_FACESIZE]) {
  // A name that fills the whole array has no NUL, so the length is bounded as well.
  std::size_t n = 0;
  while (n < LF_FACESIZE && name[n]) ++n;
  return std::string(name, n);
}

void FillInstance(FontInstance& font, FontStrike* strike, const Scaled& s, const LOGFONTA& lf,
                  const std::string& family, const std::string& file) {
  font.strike = strike;
  font.metrics = s.tm;
  font.metrics.tmUnderlined = lf.lfUnderline ? 1 : 0;
  font.underline = lf.lfUnderline != 0;
  font.underlineTop = s.underlineTop;
  font.underlineRows = s.underlineRows;
  // The remainder keeps its sign in C++, so -900 stays -900 here and becomes 2700 below.
  long esc = lf.lfEscapement % 3600;
  font.escapement = static_cast<int>(esc < 0 ? esc + 3600 : esc);
  font.family = family;
  font.file = file;
}

FontFamily MakeFamily(const std::string& name, const FaceMetrics& face, bool japanese) {
  FontFamily f;
  f.utf8Name = name;
  std::string cp932 = Utf8ToCp932(name);
  // At most 31 bytes are copied into the zeroed array, which leaves the closing NUL in place.
  std::memcpy(f.logFont.lfFaceName, cp932.data(), std::min<std::size_t>(cp932.size(), LF_FACESIZE - 1));
  BYTE charSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  Scaled s = ScaleFace(face, kDefaultCellHeight, false, false, false, charSet);
  f.metrics = s.tm;
  f.logFont.lfHeight = s.tm.tmHeight;
  f.logFont.lfWidth = s.tm.tmAveCharWidth;
  f.logFont.lfWeight = s.tm.tmWeight;
  f.logFont.lfCharSet = charSet;
  f.logFont.lfOutPrecision = 3;   // OUT_STROKE_PRECIS
  f.logFont.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
  f.logFont.lfQuality = 1;        // DRAFT_QUALITY
  f.logFont.lfPitchAndFamily = face.fixedPitch ? (kFixedFamily | 1) : 2;
  return f;
}

FontInstances::Key FontInstances::MakeKey(const LOGFONTA& lf) {
  Key key{};
  key.height = lf.lfHeight;
  key.width = lf.lfWidth;
  key.escapement = lf.lfEscapement;
  key.weight = lf.lfWeight;
  key.italic = lf.lfItalic;
  key.underline = lf.lfUnderline;
  key.strikeOut = lf.lfStrikeOut;
  key.charSet = lf.lfCharSet;
  // Bytes after the NUL stay zero, so LOGFONTs that differ only in leftovers behind the name share
  // one key.
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) key.face[i] = lf.lfFaceName[i];
  return key;
}

std::size_t FontInstances::KeyHash::operator()(const Key& key) const {
  // Seven words are 56 bytes; the key fills 52 and the zeroed last four keep the hash repeatable.
  std::uint64_t words[7] = {};
  std::memcpy(words, &key, sizeof key);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t w : words) {
    h ^= w;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return static_cast<std::size_t>(h);
}

}  // namespace plat
