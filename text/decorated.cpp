// Decorated text: glyph-by-glyph layout in a box with hanging punctuation,
// the shadow and the thickening, the smoothed variant drawn at double size in
// object 3 and averaged down into object 2, and the typewriter reveal.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "draw/zuDraw.h"
#include "system/zuSystem.h"
#include "text/text_bracket.h"
#include "text/zuFont.h"

RECT GlyphRects[kGlyphRectSize] = {};
int GlyphRectCount = 1;
int RevealCount = 0;
float RevealTimer = 0;
const char* const HangingPunctuation[kHangingPunctuationCount] = {
    "、", "。", "，", "．", "・", "…", "‥", "”", "’", "（", "」", ",", ".", "　", " "};

namespace {

constexpr int kTextObject = 2;    // the composed text, keyed on black
constexpr int kBufferObject = 3;  // one line at double size

struct Glyph {
  const char* bytes;
  int length;  // 1 or 2; 0 at the end of the text
  bool lineBreak;
};

// The glyph at text[i]. A lead byte whose trail would be the terminator ends
// the text: half a character is no glyph, and its trail is not there to read.
Glyph GlyphAt(const char* text, std::size_t i) {
  const char* at = text + i;
  const auto c = static_cast<BYTE>(*at);
  if (c == 0) return {at, 0, false};
  if (IsDBCSLeadByte(c)) return {at, at[1] == 0 ? 0 : 2, false};
  return {at, 1, c == 0x0A};
}

bool Hangs(const Glyph& g) {
  for (const char* mark : HangingPunctuation) {
    if (std::strlen(mark) == static_cast<std::size_t>(g.length) &&
        std::memcmp(mark, g.bytes, static_cast<std::size_t>(g.length)) == 0)
      return true;
  }
  return false;
}

// Black is the text surface's key: text in it would vanish.
COLORREF AvoidBlack(COLORREF color) {
  const bool nearBlack = (color & 0xFF) < 16 && ((color >> 8) & 0xFF) < 16 &&
                         ((color >> 16) & 0xFF) < 16;
  return nearBlack ? 0x101010 : color;
}

void BeginLayout(int left, int top) {
  TextColor = AvoidBlack(TextColor);
  TextBackColor = AvoidBlack(TextBackColor);
  GlyphRects[0] = {left, top, left, top};
  GlyphRectCount = 1;
}

void Cover(int right, int bottom) {
  GlyphRects[0].right = std::max<LONG>(GlyphRects[0].right, right);
  GlyphRects[0].bottom = std::max<LONG>(GlyphRects[0].bottom, bottom);
}

// Opens the bracket on an object for drawing glyphs into it.
void OpenOn(int object) {
  zuFont::OpenTextBracket(DrawObjectTable[object].surface);
  SetBkMode(TextDC, TRANSPARENT);
}

void Put(const Glyph& g, int x, int y) { TextOutA(TextDC, x, y, g.bytes, g.length); }

// One glyph with its decorations at (x, y); the shadow lies `step` pixels
// down and to the right, one more along a thickened direction.
void DrawGlyph(const Glyph& g, int x, int y, int flags, int step) {
  const bool right = flags & kTextThickenRight;
  const bool down = flags & kTextThickenDown;
  if (flags & kTextShadow) {
    SetTextColor(TextDC, TextBackColor);
    Put(g, x + step + (right ? 1 : 0), y + step + (down ? 1 : 0));
  }
  SetTextColor(TextDC, TextColor);
  Put(g, x, y);
  if (right) {
    Put(g, x + 1, y);
    if (down) Put(g, x + 1, y + 1);
  }
  if (down) Put(g, x, y + 1);
}

SIZE Measure(const Glyph& g) {
  SIZE s{0, 0};
  GetTextExtentPoint32A(TextDC, g.bytes, g.length, &s);
  return s;
}

void ShowWhole() {
  const RECT& r = GlyphRects[0];
  zuDraw::BlitKeyed(r.left, r.top, kTextObject, r.left, r.top, r.right, r.bottom);
}

void EndLayout() {
  RevealCount = 0;
  RevealTimer = 0;
  DecoratedTextImmediate = 1;
}

void LayOutPlain(int left, int right, int top, int bottom, const char* text, int flags) {
  int x = left;
  int y = top;
  int lineHeight = FontHeight + (flags & kTextLineSpacing);
  for (std::size_t i = 0;;) {
    const Glyph g = GlyphAt(text, i);
    if (g.length == 0) return;
    int cx = 0, cy = 0;
    if (!g.lineBreak) {
      const SIZE s = Measure(g);
      cx = s.cx + ((flags & kTextShadow) ? 1 : 0) + ((flags & kTextThickenRight) ? 1 : 0);
      cy = s.cy + ((flags & kTextShadow) ? 1 : 0) + ((flags & kTextThickenDown) ? 1 : 0);
    }
    const RECT cell{x, y, x + cx, y + cy};
    x += cx;
    lineHeight = std::max(lineHeight, cy);

    if (x > right || g.lineBreak) {
      if (!g.lineBreak && Hangs(g)) {
        DrawGlyph(g, x - cx, y, flags, 1);
        Cover(cell.right, cell.bottom);
        i += static_cast<std::size_t>(g.length);
      } else if (g.lineBreak) {
        i += 1;
      } else if (cell.left == left) {
        // It does not fit even an empty line: every later line would drop
        // it again until the bottom stops the text.
        return;
      }
      x = left;
      y += lineHeight;
      if (y + lineHeight >= bottom) return;
      continue;
    }

    if (GlyphRectCount >= kGlyphRectSize) return;
    GlyphRects[GlyphRectCount++] = cell;
    DrawGlyph(g, x - cx, y, flags, 1);
    Cover(cell.right, cell.bottom);
    i += static_cast<std::size_t>(g.length);
  }
}

int RoundUpEven(int v) { return v + (v & 1); }

// The bracket on object 3, keeping the bounds of what its glyphs ink, so
// that clearing the buffer between segments clears only those.
void OpenBuffer() {
  OpenOn(kBufferObject);
  SetBoundsRect(TextDC, nullptr, DCB_ENABLE | DCB_RESET);
}

// Moves the segment of double-size pixels (0, 0)-(w, h) of object 3 into
// object 2 at (sx, sy), cut at the bottom limit. Returns the part of object
// 3 the segment's glyphs inked; all of it when the context kept no bounds (a
// GDI that does not keep them on a surface's context says nothing was drawn).
RECT FlushSegment(int sx, int sy, int w, int h, int bottom) {
  RECT inked;
  if (GetBoundsRect(TextDC, &inked, 0) != DCB_SET) inked = {0, 0, ScreenWidth, ScreenHeight};
  zuFont::CloseTextBracket();
  int copy = h;
  if (sy + h / 2 > bottom) copy -= (sy + h / 2 - bottom) * 2;
  Cover(sx + w / 2, sy + copy / 2);
  zuFont::SmoothLine(sx, sy, 0, 0, w, copy);
  return inked;
}

// Object 3 black again: only the inked part, as the rest still is.
void ClearBuffer(RECT inked) {
  if (inked.left >= inked.right || inked.top >= inked.bottom) return;
  if (!zuDraw::HasSurface(kBufferObject)) return;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0;
  DrawObjectTable[kBufferObject].surface->Blt(&inked, nullptr, nullptr,
                                              DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void LayOutSmooth(int left, int right, int top, int bottom, const char* text, int flags) {
  const int baseHeight = FontHeight + (flags & kTextLineSpacing);
  int sx = left;
  int sy = top;
  int w = 0;
  int h = baseHeight;
  for (std::size_t i = 0;;) {
    const Glyph g = GlyphAt(text, i);
    if (g.length == 0) break;
    int cx = 0, cy = 0;
    if (!g.lineBreak) {
      DrawGlyph(g, w, 0, flags, 2);
      const SIZE s = Measure(g);
      cx = RoundUpEven(s.cx) + ((flags & kTextShadow) ? 2 : 0) +
           ((flags & kTextThickenRight) ? 1 : 0);
      cy = RoundUpEven(s.cy) + ((flags & kTextShadow) ? 2 : 0) +
           ((flags & kTextThickenDown) ? 1 : 0);
    }
    const RECT cell{sx + w / 2, sy, sx + w / 2 + cx / 2, sy + cy / 2};
    w += cx;
    h = std::max(h, cy);

    const bool past = sx + w / 2 >= right;
    if (past || w >= ScreenWidth || g.lineBreak) {
      bool again = false;
      if (!g.lineBreak && !(past && Hangs(g))) {
        w -= cx;  // its pixels beyond w are not copied
        again = true;
      }
      ClearBuffer(FlushSegment(sx, sy, w, h, bottom));
      OpenBuffer();
      const int fromX = sx, fromY = sy;
      sx += w / 2;
      if (sx + cx / 2 >= right || g.lineBreak) {
        sx = left;
        sy += h / 2;
      }
      // A glyph that fills no segment from the same place would come back
      // to it forever.
      const bool stuck = again && w == 0 && sx == fromX && sy == fromY;
      if (!again) i += static_cast<std::size_t>(g.length);
      w = 0;
      h = baseHeight;
      if (sy >= bottom || stuck) break;
      continue;
    }

    if (GlyphRectCount >= kGlyphRectSize) {
      w -= cx;  // drawn into the buffer, but not shown
      break;
    }
    GlyphRects[GlyphRectCount++] = cell;
    i += static_cast<std::size_t>(g.length);
  }
  if (w != 0) {
    FlushSegment(sx, sy, w, h, bottom);
    OpenOn(kBufferObject);
  }
}

}  // namespace

namespace zuFont {

void DrawDecoratedText(int left, int top, int right, int bottom, const char* text, int flags) {
  if (!text) text = "";  // no text: laid out as an empty one
  flags &= 0xFFFF;
  BeginLayout(left, top);
  CloseTextBracket();
  zuDraw::ClearObject(kTextObject);
  OpenOn(kTextObject);
  LayOutPlain(left, right, top, bottom, text, flags);
  CloseTextBracket();
  if (DecoratedTextImmediate == 1) ShowWhole();
  OpenTextBracket(BackSurface);
  EndLayout();
}

void PrepareDecoratedText(int left, int top, int right, int bottom, const char* text, int flags) {
  DecoratedTextImmediate = 0;
  DrawDecoratedText(left, top, right, bottom, text, flags);
}

void DrawSmoothText(int left, int top, int right, int bottom, const char* text, int flags) {
  if (!text) text = "";  // no text: laid out as an empty one
  flags &= 0xFFFF;
  BeginLayout(left, top);
  zuDraw::ClearObject(kTextObject);
  CloseTextBracket();
  zuDraw::ClearObject(kBufferObject);
  OpenBuffer();
  LayOutSmooth(left, right, top, bottom, text, flags);
  if (DecoratedTextImmediate == 1) ShowWhole();
  EndLayout();
}

void PrepareSmoothText(int left, int top, int right, int bottom, const char* text, int flags) {
  DecoratedTextImmediate = 0;
  DrawSmoothText(left, top, right, bottom, text, flags);
}

int RevealText(float seconds) {
  if (seconds == 0 || RevealCount > GlyphRectCount) {
    ShowWhole();
    RevealCount = GlyphRectCount + 1;
  } else {
    for (int k = 1; k < RevealCount; ++k) {
      const RECT& r = GlyphRects[k];
      zuDraw::BlitKeyed(r.left, r.top, kTextObject, r.left, r.top, r.right, r.bottom);
    }
  }
  if (RevealCount > GlyphRectCount) return 1;
  RevealTimer += FrameTime;
  if (RevealTimer >= seconds) {
    RevealCount += 1;
    RevealTimer = 0;
  }
  return 0;
}

}  // namespace zuFont
