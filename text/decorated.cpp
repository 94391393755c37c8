// Decorated text: glyph-by-glyph layout in a box with hanging punctuation,
// the shadow and the thickening, the smoothed variant drawn at double size in
// object 3 and averaged down into object 2, and the typewriter reveal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Moves the segment of double-size pixels (0, 0)-(w, h) of object 3 into
// object 2 at (sx, sy), cut at the bottom limit.
void FlushSegment(int sx, int sy, int w, int h, int bottom) {
  zuFont::CloseTextBracket();
  int copy = h;
  if (sy + h / 2 > bottom) copy -= (sy + h / 2 - bottom) * 2;
  Cover(sx + w / 2, sy + copy / 2);
  zuFont::SmoothLine(sx, sy, 0, 0, w, copy);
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
      FlushSegment(sx, sy, w, h, bottom);
      zuDraw::ClearObject(kBufferObject);
      OpenOn(kBufferObject);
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

// ---- Averaging down ----

// A whole surface, locked.
struct Locked {
  IDirectDrawSurface* surface = nullptr;
  std::uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  int bytes = 0;  // per pixel

  bool Lock(IDirectDrawSurface* s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (!s || s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    surface = s;
    bits = static_cast<std::uint8_t*>(desc.lpSurface);
    pitch = static_cast<int>(desc.lPitch);
    width = static_cast<int>(desc.dwWidth);
    height = static_cast<int>(desc.dwHeight);
    bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
    return true;
  }
  void Unlock() {
    if (surface) surface->Unlock(nullptr);
    surface = nullptr;
  }
  std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A pixel layout: how wide a pixel is and where its three channel values lie.
template <int Bytes>
struct Channels {
  int shift[3];
  std::uint32_t max;

  static std::uint32_t Read(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    } else if constexpr (Bytes == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    } else {
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
  }
  static void Write(std::uint8_t* row, int x, std::uint32_t v) {
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * Bytes;
    if constexpr (Bytes == 2) {
      const auto w = static_cast<std::uint16_t>(v);
      std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 4) {
      std::memcpy(p, &v, 4);
    } else {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
};

// The output pixels (dx + i, dy + j), 0 <= i < W, 0 <= j < H, from the 3 x 3
// blocks around source pixels (sl + 2i, st + 2j). The block leaves out the
// column left of sl and the row above st; pixels outside object 3 count as
// black.
template <int Bytes>
void Average(const Channels<Bytes>& ch, const Locked& src, const Locked& dst, const Locked& back,
             int dx, int dy, int sl, int st, int W, int H) {
  using C = Channels<Bytes>;
  const int x0 = std::max(sl, 0);
  const int x1 = std::min(sl + 2 * W, src.width);
  const int y0 = std::max(st, 0);
  const int y1 = std::min(st + 2 * H, src.height);
  if (x0 >= x1) return;
  const std::uint32_t M = ch.max;
  // A pixel spread into 16-bit fields: red, green, blue, and 1 when it is
  // not black. Nine of them add up without carries.
  auto spread = [&](std::uint32_t p) -> std::uint64_t {
    return ((p >> ch.shift[0]) & M) | (static_cast<std::uint64_t>((p >> ch.shift[1]) & M) << 16) |
           (static_cast<std::uint64_t>((p >> ch.shift[2]) & M) << 32) |
           (static_cast<std::uint64_t>(p != 0) << 48);
  };
  // Rows of a block outside the source region read as this black row.
  static std::vector<std::uint8_t> black;
  black.assign(static_cast<std::size_t>(x1) * Bytes, 0);
  // The sums of each source column over the block's rows; two columns each
  // side stay 0, for the blocks at the edges.
  static std::vector<std::uint64_t> columns;
  columns.assign(static_cast<std::size_t>(x1 - x0) + 4, 0);
  std::uint64_t* column = columns.data() + 2 - x0;
  for (int j = 0; j < H; ++j) {
    const int centreY = st + 2 * j;
    const std::uint8_t* rows[3];
    bool inside = false;
    for (int r = 0; r < 3; ++r) {
      const int y = centreY - 1 + r;
      rows[r] = y >= y0 && y < y1 ? src.Row(y) : black.data();
      inside = inside || rows[r] != black.data();
    }
    if (!inside) continue;
    // Empty stretches of eight columns are passed over on their bits alone.
    bool any = false;
    for (int x = x0; x < x1; x += 8) {
      const int end = std::min(x + 8, x1);
      // Eight pixels are Bytes 64-bit words.
      std::uint64_t bits = 0;
      if (end - x == 8) {
        for (const std::uint8_t* row : rows)
          for (int w = 0; w < Bytes; ++w) {
            std::uint64_t word;
            std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * Bytes + 8 * w, 8);
            bits |= word;
          }
      } else {
        for (int c = x; c < end; ++c)
          bits |= C::Read(rows[0], c) | C::Read(rows[1], c) | C::Read(rows[2], c);
      }
      if (bits == 0) {
        for (int c = x; c < end; ++c) column[c] = 0;
        continue;
      }
      any = true;
      for (int c = x; c < end; ++c)
        column[c] = spread(C::Read(rows[0], c)) + spread(C::Read(rows[1], c)) +
                    spread(C::Read(rows[2], c));
    }
    if (!any) continue;
    const std::uint8_t* under = back.Row(dy + j);
    std::uint8_t* out = dst.Row(dy + j);
    // Output columns whose block reaches into [x0, x1): centres from x0 - 1
    // to x1.
    const int iFirst = std::max(0, (x0 - sl) / 2);
    const int iLast = std::min(W, (x1 - sl) / 2 + 1);
    for (int i = iFirst; i < iLast; ++i) {
      const int centreX = sl + 2 * i;
      const std::uint64_t block = column[centreX - 1] + column[centreX] + column[centreX + 1];
      const auto n = static_cast<std::uint32_t>(block >> 48);
      if (n == 0) continue;
      const std::uint32_t b = C::Read(under, dx + i);
      std::uint32_t v = 0;
      for (int k = 0; k < 3; ++k) {
        std::uint32_t s = static_cast<std::uint32_t>((block >> (16 * k)) & 0xFFFF) + M;
        if (n < 8) s += ((b >> ch.shift[k]) & M) * (8 - n);
        v |= std::min(s / 8, M) << ch.shift[k];
      }
      C::Write(out, dx + i, v);
    }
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
  OpenOn(kBufferObject);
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

int SmoothLine(int dx, int dy, int sl, int st, int sr, int sb) {
  int W = (sr - sl) / 2;
  int H = (sb - st) / 2;
  if (dx + W > ClipRect.right) W = ClipRect.right - dx;
  if (dy + H > ClipRect.bottom) H = ClipRect.bottom - dy;
  if (dx < ClipRect.left) {
    W -= ClipRect.left - dx;
    sl += (ClipRect.left - dx) * 2;
    dx = ClipRect.left;
  }
  if (dy < ClipRect.top) {
    H -= ClipRect.top - dy;
    st += (ClipRect.top - dy) * 2;
    dy = ClipRect.top;
  }
  if (W < 0 || H < 0) return 1;

  Locked src, dst, back;
  if (!src.Lock(zuDraw::HasSurface(kBufferObject) ? DrawObjectTable[kBufferObject].surface
                                                  : nullptr))
    return 0;
  if (!dst.Lock(zuDraw::HasSurface(kTextObject) ? DrawObjectTable[kTextObject].surface
                                                : nullptr)) {
    src.Unlock();
    return 0;
  }
  if (!back.Lock(BackSurface)) {
    dst.Unlock();
    src.Unlock();
    return 0;
  }

  // A clip rectangle set wider than the surfaces must not carry the writes
  // out of object 2 or the reads out of the back surface.
  if (dx < 0) {
    W += dx;
    sl -= dx * 2;
    dx = 0;
  }
  if (dy < 0) {
    H += dy;
    st -= dy * 2;
    dy = 0;
  }
  W = std::min(W, std::min(dst.width, back.width) - dx);
  H = std::min(H, std::min(dst.height, back.height) - dy);
  const PixelFormatRecord& f = PixelFormat;
  // The three surfaces share the display's format; its pixel size decides.
  if (W > 0 && H > 0 && src.bytes == dst.bytes && dst.bytes == back.bytes) {
    if (src.bytes == 2) {
      Average(Channels<2>{{f.redShift5, f.greenShift5, f.blueShift5}, 31}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 4) {
      Average(Channels<4>{{f.redShift, f.greenShift, f.blueShift}, 255}, src, dst, back, dx, dy,
              sl, st, W, H);
    } else if (src.bytes == 3) {
      Average(Channels<3>{{0, 8, 16}, 255}, src, dst, back, dx, dy, sl, st, W, H);
    }
  }
  back.Unlock();
  dst.Unlock();
  src.Unlock();
  return 1;
}

}  // namespace zuFont
