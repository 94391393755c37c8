// The GDI text calls: fonts, TextOutA, DrawTextA, measuring and the font
// list, over the font engine.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/kernel/cp932.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace plat {

namespace {

// The context's font, resolved on first use (the stock font is made without
// one).
const FontInstance* FontOf(HDC dc) {
  // A context with no font selected falls back to the stock system font. If that is missing too,
  // the null result makes the calls below fail.
  HFONT font = dc->font ? dc->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  if (!font) return nullptr;
  // The result is kept on the font object, so each context that selects this font shares it. A
  // null result is not remembered as a failure: the next call tries again.
  if (!font->instance) font->instance = ResolveFont(font->logFont);
  return font->instance;
}

// Gathers the context's colours and a clip covering the whole target, or an empty clip when the
// target has no pixels. The callers set inked themselves, and DrawTextA narrows the clip further.
TextPaint PaintFor(HDC dc) {
  TextPaint p;
  p.target = dc->target;
  p.clip = {0, 0, dc->target.data ? dc->target.width : 0, dc->target.data ? dc->target.height : 0};
  p.textPixel = ColorToPixel(dc->target.layout, dc->textColor);
  p.backPixel = ColorToPixel(dc->target.layout, dc->bkColor);
  p.opaque = dc->bkMode == OPAQUE;
  return p;
}

// Layout is computed in long long so that extreme rectangles cannot overflow; results come through
// here before they go back into LONG fields or return values.
LONG ClampToLong(long long v) {
  return static_cast<LONG>(std::clamp<long long>(v, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
}

// ---- DrawTextA layout ----

enum class CharKind : std::uint8_t { Normal, Space, Wide, Break };

// The bytes stay in the caller's text, so a LaidChar is only usable while that text is alive.
struct LaidChar {
  std::size_t offset;  // of its bytes in the text
  std::uint8_t length;
  CharKind kind;
  bool marked;  // underlined as a menu prefix
  int advance;
};

// Half-open range: end is one past the last character shown. The break itself and the spaces
// dropped at a wrap are outside it and not in width.
struct Line {
  std::size_t begin, end;  // into the characters
  long long width;
};

// Splits the text into characters, taking '&' prefixes out unless told not
// to ("&&" is one '&').
void ScanChars(const FontInstance& font, std::string_view text, bool prefixes, bool singleLine,
               std::vector<LaidChar>& out) {
  out.clear();
  bool mark = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    unsigned code = NextCharCode(text, i);
    if (prefixes && code == '&') {
      // A lone '&' yields no character and marks the next one, so "&File" gives four characters
      // with F marked. For "&&", the start moves to the second '&', which is kept as one unmarked
      // byte. An '&' at the end of the text just vanishes.
      if (i >= text.size() || text[i] != '&') {
        mark = true;
        continue;
      }
      at = i++;
    }
    if (code == '\r' || code == '\n') {
      // On a single line, breaks are dropped without leaving a space. Otherwise CR LF counts as
      // one break two bytes long, while a lone CR or LF is also a break.
      if (singleLine) continue;
      if (code == '\r' && i < text.size() && text[i] == '\n') ++i;
      out.push_back({at, static_cast<std::uint8_t>(i - at), CharKind::Break, false, 0});
      mark = false;
      continue;
    }
    CharKind kind = code == ' ' ? CharKind::Space : code > 0xFF ? CharKind::Wide : CharKind::Normal;
    out.push_back({at, static_cast<std::uint8_t>(i - at), kind, mark, font.GlyphOf(code).advance});
    mark = false;
  }
}

long long WidthOf(const std::vector<LaidChar>& chars, std::size_t begin, std::size_t end) {
  long long w = 0;
  for (std::size_t k = begin; k < end; ++k) w += chars[k].advance;
  return w;
}

// Breaks the characters into lines: at line breaks, and with wrapping where
// the next character would pass the limit, at the last space or on either
// side of a double-byte character, else before the character that does not
// fit. Every line takes at least one character.
void BreakLines(const std::vector<LaidChar>& chars, bool wrap, long long limit,
                std::vector<Line>& lines) {
  lines.clear();
  const std::size_t n = chars.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t begin = i;
    std::size_t end = n, next = n;
    std::size_t breakEnd = begin;  // a break opportunity after begin, if above it
    long long width = 0;
    bool wrapped = false;
    for (std::size_t j = begin; j < n; ++j) {
      const LaidChar& ch = chars[j];
      if (ch.kind == CharKind::Break) {
        // The break belongs to no line, and the next one starts after it. So "a\n" gives one line,
        // "a\n\nb" gives three with an empty middle one, and empty text gives none.
        end = j;
        next = j + 1;
        break;
      }
      // The test on j lets the first character through even if it is wider than the limit, or the
      // limit is zero or negative; without it the outer loop would not advance. A line exactly as
      // wide as the limit still fits.
      if (wrap && j > begin && width + ch.advance > limit) {
        wrapped = true;
        if (ch.kind == CharKind::Space || breakEnd == begin) {
          end = next = j;
        } else {
          // With advances of 10 and a limit of 30, "ab cd" overflows at 'c'. breakEnd is 2, the
          // space, so the line is "ab" with width 20, and the skipping below starts the next line
          // at 'c'.
          end = next = breakEnd;
        }
        break;
      }
      if (j > begin && ((ch.kind == CharKind::Space && chars[j - 1].kind != CharKind::Space) ||
                        ch.kind == CharKind::Wide))
        breakEnd = j;
      width += ch.advance;
      if (ch.kind == CharKind::Wide) breakEnd = j + 1;
    }
    // Only a wrap eats the spaces around it; those before an explicit break stay and count in the
    // width. The width is summed afresh below because end may lie before the point the scan
    // reached.
    if (wrapped) {
      while (end > begin && chars[end - 1].kind == CharKind::Space) --end;
      while (next < n && chars[next].kind == CharKind::Space) ++next;
    }
    lines.push_back({begin, end, WidthOf(chars, begin, end)});
    i = next;
  }
}

}  // namespace

}  // namespace plat

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
  if (!logFont) return nullptr;
  auto* font = new HFONT__;
  font->logFont = *logFont;
  // The handle is returned even if this gives null; FontOf then resolves it again on use.
  font->instance = plat::ResolveFont(*logFont);
  return font;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  if (!plat::IsLiveContext(dc) || length < 0 || (!text && length > 0)) return FALSE;
  const plat::FontInstance* font = plat::FontOf(dc);
  if (!font) return FALSE;
  // Empty text succeeds without drawing, but only after the context and font have been checked.
  if (length == 0) return TRUE;
  plat::TextPaint paint = plat::PaintFor(dc);
  RECT inked{0, 0, 0, 0};
  paint.inked = &inked;
  if (plat::DrawTextLine(paint, *font, x, y, std::string_view(text, static_cast<std::size_t>(length))))
    plat::MarkDrawn(dc, inked);
  return TRUE;
}

// Scans the text into characters, breaks them into lines, then either measures or draws them. The
// return value is a height measured from rect->top, and 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
  if (!plat::IsLiveContext(dc) || !text || !rect) return 0;
  const plat::FontInstance* font = plat::FontOf(dc);
  if (!font) return 0;
  std::string_view all(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
  const bool single = (format & DT_SINGLELINE) != 0;
  const long long lineHeight = font->Height();

  // The storage carries over from call to call and is cleared by ScanChars and BreakLines, so two
  // calls must not overlap.
  static std::vector<plat::LaidChar> chars;
  static std::vector<plat::Line> lines;
  plat::ScanChars(*font, all, (format & DT_NOPREFIX) == 0, single, chars);
  long long limit = static_cast<long long>(rect->right) - rect->left;
  plat::BreakLines(chars, (format & DT_WORDBREAK) && !single, limit, lines);
  // Empty text on a single line still has one line's height; without DT_SINGLELINE its height is
  // 0.
  if (single && lines.empty()) lines.push_back({0, 0, 0});

  long long top = rect->top;
  if (single && (format & DT_VCENTER))
    top = rect->top + (static_cast<long long>(rect->bottom) - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    top = static_cast<long long>(rect->bottom) - lineHeight;
  const long long height = lineHeight * static_cast<long long>(lines.size());
  // With top 10, bottom 50 and a line height of 16, DT_VCENTER puts the text at 22 and returns 12
  // + 16 = 28, the distance from rect->top to the text's lower edge.
  const long long result = (single && (format & (DT_VCENTER | DT_BOTTOM)))
                               ? top - rect->top + height
                               : height;

  // Measuring draws nothing and keeps left and top. The bottom comes from the plain height,
  // without the offset that result includes for DT_VCENTER or DT_BOTTOM.
  if (format & DT_CALCRECT) {
    long long widest = 0;
    for (const plat::Line& l : lines) widest = std::max(widest, l.width);
    rect->right = plat::ClampToLong(rect->left + widest);
    rect->bottom = plat::ClampToLong(rect->top + height);
    return plat::ClampToLong(result);
  }

  plat::TextPaint paint = plat::PaintFor(dc);
  if (!(format & DT_NOCLIP)) {
    paint.clip.left = std::max(paint.clip.left, rect->left);
    paint.clip.top = std::max(paint.clip.top, rect->top);
    paint.clip.right = std::min(paint.clip.right, rect->right);
    paint.clip.bottom = std::min(paint.clip.bottom, rect->bottom);
  }
  static std::string bytes;
  static std::vector<std::size_t> marks;
  RECT inked{0, 0, 0, 0};
  paint.inked = &inked;
  bool drew = false;
  long long y = top;
  for (const plat::Line& line : lines) {
    // An upright line far enough off the clip shows nothing, even glyphs
    // that reach out of their cell.
    if (font->escapement == 0 &&
        (y - 2 * lineHeight >= paint.clip.bottom || y + 3 * lineHeight <= paint.clip.top)) {
      // A skipped line still takes up its height, so the following lines keep their places.
      y += lineHeight;
      continue;
    }
    bytes.clear();
    marks.clear();
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const plat::LaidChar& ch = chars[k];
      // Taken before the append, this is the offset of the marked character's first byte in the
      // rebuilt line: "a&bc" gives "abc" with a mark at 1.
      if (ch.marked) marks.push_back(bytes.size());
      bytes.append(all.data() + ch.offset, ch.length);
    }
    long long x = rect->left;
    if (format & DT_CENTER) x = rect->left + (limit - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    // DrawTextLine takes int positions, so a line beyond that range is left out rather than
    // wrapped round to a wrong place.
    if (x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max() &&
        y >= std::numeric_limits<int>::min() && y <= std::numeric_limits<int>::max())
      drew |= plat::DrawTextLine(paint, *font, static_cast<int>(x), static_cast<int>(y), bytes,
                                 marks);
    y += lineHeight;
  }
  if (drew) plat::MarkDrawn(dc, inked);
  return plat::ClampToLong(result);
}

// Measures the text as one run without ScanChars, so '&' prefixes are not taken out here. Zero
// length gives width 0 but still the font's height.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  if (!plat::IsLiveContext(dc) || !size || length < 0 || (!text && length > 0)) return FALSE;
  const plat::FontInstance* font = plat::FontOf(dc);
  if (!font) return FALSE;
  long long width =
      length ? plat::TextWidth(*font, std::string_view(text, static_cast<std::size_t>(length))) : 0;
  size->cx = plat::ClampToLong(width);
  size->cy = font->Height();
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!plat::IsLiveContext(dc) || !metrics) return FALSE;
  const plat::FontInstance* font = plat::FontOf(dc);
  if (!font) return FALSE;
  *metrics = font->metrics;
  return TRUE;
}

// A null faceName lists every family; otherwise names are compared in upper case. Returns the last
// callback's value, which is 0 if the callback stopped the list, and also 0 if no family matched.
int EnumFontsA(HDC dc, LPCSTR faceName, FONTENUMPROCA proc, LPARAM data) {
  if (!plat::IsLiveContext(dc) || !proc) return 0;
  std::string wanted = faceName ? plat::UpperCp932(faceName) : std::string();
  int result = 0;
  for (const plat::FontFamily& family : plat::InstalledFamilies()) {
    if (faceName && plat::UpperCp932(family.logFont.lfFaceName) != wanted) continue;
    result = proc(&family.logFont, &family.metrics, family.type, data);
    if (result == 0) break;
  }
  return result;
}

// Judges the byte by its value alone; a trail byte can have such a value too, so text must be
// walked from its start.
BOOL IsDBCSLeadByte(BYTE c) { return plat::IsLeadByte(c) ? TRUE : FALSE; }
