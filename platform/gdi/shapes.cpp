// Pens, brushes and the shape calls: lines, rectangles, polygons, curves,
// inversion and single pixels, drawn straight into the context's pixels.
//
// All geometry is done in 64-bit (or wider) integers or doubles and clipped
// to the target row by row, so any 32-bit coordinates are safe and the work
// is bounded by the target's size, not by the shape's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/pixels/pixel_access.h"
#include "platform/pixels/pixels.h"

namespace plat {

namespace {

using i64 = std::int64_t;
__extension__ using i128 = __int128;

// 8 x 8 hatches, one byte per row, bit x for column x: GDI's own patterns
// (the horizontal line in row 3, the vertical one in column 4, the diagonals
// corner to corner of the cell). Indexed by the target's own coordinates, so
// that neighbouring shapes line up.
struct HatchTable {
  std::uint8_t rows[6][8];
};

constexpr HatchTable MakeHatches() {
  HatchTable t{};
  for (int y = 0; y < 8; ++y) {
    auto horizontal = static_cast<std::uint8_t>(y == 3 ? 0xFF : 0x00);
    std::uint8_t vertical = 0x10;
    auto forward = static_cast<std::uint8_t>(1u << y);         // "\" from (0, 0) to (7, 7)
    auto backward = static_cast<std::uint8_t>(1u << (7 - y));  // "/" from (7, 0) to (0, 7)
    t.rows[HS_HORIZONTAL][y] = horizontal;
    t.rows[HS_VERTICAL][y] = vertical;
    t.rows[HS_FDIAGONAL][y] = forward;
    t.rows[HS_BDIAGONAL][y] = backward;
    t.rows[HS_CROSS][y] = horizontal | vertical;
    t.rows[HS_DIAGCROSS][y] = forward | backward;
  }
  return t;
}

constexpr HatchTable kHatches = MakeHatches();

// Bits that make up a pixel's colour: InvertRect flips these and leaves the
// unused top bit of 5-5-5 and the X byte alone.
constexpr std::uint32_t ColourBits(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Indexed8: return 0xFF;
    case PixelLayout::Rgb555: return 0x7FFF;
    case PixelLayout::Rgb565: return 0xFFFF;
    case PixelLayout::Rgb888:
    case PixelLayout::Xrgb8888: return 0xFFFFFF;
  }
  return 0;
}

template <int B>
void SolidRun(std::uint8_t* p, int n, std::uint32_t v) {
  if constexpr (B == 1) {
    std::memset(p, static_cast<std::uint8_t>(v), static_cast<std::size_t>(n));
  } else {
    for (int i = 0; i < n; ++i, p += B) Store<B>(p, v);
  }
}

// x is the run's first column in the target, for the pattern's phase.
template <int B>
void HatchRun(std::uint8_t* p, int x, int n, std::uint8_t bits, std::uint32_t fore,
              std::uint32_t back, bool opaque) {
  for (int i = 0; i < n; ++i, ++x, p += B) {
    if ((bits >> (x & 7)) & 1) {
      Store<B>(p, fore);
    } else if (opaque) {
      Store<B>(p, back);
    }
  }
}

template <int B>
void InvertRun(std::uint8_t* p, int n, std::uint32_t mask) {
  for (int i = 0; i < n; ++i, p += B) Store<B>(p, Load<B>(p) ^ mask);
}

// Clamps a double to [lo, hi] before it is turned into an integer, so that
// far-off geometry never overflows the conversion.
inline i64 ClampToI64(double v, i64 lo, i64 hi) {
  if (!(v > static_cast<double>(lo))) return lo;  // also catches NaN
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<i64>(v);
}

// ceil(a * b / den) for den > 0, exact for any 33-bit a and b.
inline i64 MulDivCeil(i64 a, i64 b, i64 den) {
  constexpr i64 kSmall = i64{1} << 31;
  if (a > -kSmall && a < kSmall && b > -kSmall && b < kSmall) {
    i64 num = a * b;
    i64 q = num / den;
    return q + (num % den > 0 ? 1 : 0);
  }
  i128 num = static_cast<i128>(a) * b;
  i128 q = num / den;
  return static_cast<i64>(q + (num % den > 0 ? 1 : 0));
}

// Writes a context's pen and brush into its target, clipped to it. Marks the
// context drawn once, when anything was written.
class Painter {
 public:
  explicit Painter(HDC dc) : dc_(dc), buf_(dc->target) {
    ok_ = buf_.data && buf_.width > 0 && buf_.height > 0;
    bytes_ = BytesPerPixel(buf_.layout);
    HPEN pen = dc->pen;
    if (pen && pen->style != PS_NULL) {
      penOn_ = true;
      penWidth_ = std::max(pen->width, 1);
      pen_ = ColorToPixel(buf_.layout, pen->color);
    }
    HBRUSH brush = dc->brush;
    if (brush && (brush->style == BS_SOLID || brush->style == BS_HATCHED)) {
      brushOn_ = true;
      brush_ = ColorToPixel(buf_.layout, brush->color);
      if (brush->style == BS_HATCHED && brush->hatch >= 0 && brush->hatch < 6) {
        hatch_ = kHatches.rows[brush->hatch];
        back_ = ColorToPixel(buf_.layout, dc->bkColor);
        opaque_ = dc->bkMode == OPAQUE;
      }
    }
  }
  ~Painter() {
    if (wrote_) MarkDrawn(dc_);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  bool Ready() const { return ok_; }
  bool HasPen() const { return ok_ && penOn_; }
  bool HasBrush() const { return ok_ && brushOn_; }
  int PenWidth() const { return penWidth_; }
  int Width() const { return buf_.width; }
  int Height() const { return buf_.height; }

  // Pixel runs [x0, x1) of row y; anything outside the target is dropped.
  void PenRun(i64 y, i64 x0, i64 x1) {
    std::uint8_t* p;
    int n, x;
    if (Clip(y, x0, x1, p, x, n)) Solid(p, n, pen_);
  }

  void BrushRun(i64 y, i64 x0, i64 x1) {
    std::uint8_t* p;
    int n, x;
    if (!brushOn_ || !Clip(y, x0, x1, p, x, n)) return;
    if (!hatch_) return Solid(p, n, brush_);
    std::uint8_t bits = hatch_[y & 7];
    switch (bytes_) {
      case 1: return HatchRun<1>(p, x, n, bits, brush_, back_, opaque_);
      case 2: return HatchRun<2>(p, x, n, bits, brush_, back_, opaque_);
      case 3: return HatchRun<3>(p, x, n, bits, brush_, back_, opaque_);
      default: return HatchRun<4>(p, x, n, bits, brush_, back_, opaque_);
    }
  }

  void InvertRunAt(i64 y, i64 x0, i64 x1) {
    std::uint8_t* p;
    int n, x;
    if (!Clip(y, x0, x1, p, x, n)) return;
    std::uint32_t mask = ColourBits(buf_.layout);
    switch (bytes_) {
      case 1: return InvertRun<1>(p, n, mask);
      case 2: return InvertRun<2>(p, n, mask);
      case 3: return InvertRun<3>(p, n, mask);
      default: return InvertRun<4>(p, n, mask);
    }
  }

  // One pen pixel; callers keep (x, y) inside the target.
  void PlotPen(int x, int y) {
    std::uint8_t* p = buf_.Row(y) + static_cast<std::ptrdiff_t>(x) * bytes_;
    switch (bytes_) {
      case 1: Store<1>(p, pen_); break;
      case 2: Store<2>(p, pen_); break;
      case 3: Store<3>(p, pen_); break;
      default: Store<4>(p, pen_); break;
    }
    wrote_ = true;
  }

 private:
  bool Clip(i64 y, i64 x0, i64 x1, std::uint8_t*& p, int& x, int& n) {
    if (!ok_ || y < 0 || y >= buf_.height) return false;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, buf_.width);
    if (x0 >= x1) return false;
    x = static_cast<int>(x0);
    n = static_cast<int>(x1 - x0);
    p = buf_.Row(static_cast<int>(y)) + static_cast<std::ptrdiff_t>(x) * bytes_;
    wrote_ = true;
    return true;
  }

  void Solid(std::uint8_t* p, int n, std::uint32_t v) {
    switch (bytes_) {
      case 1: return SolidRun<1>(p, n, v);
      case 2: return SolidRun<2>(p, n, v);
      case 3: return SolidRun<3>(p, n, v);
      default: return SolidRun<4>(p, n, v);
    }
  }

  HDC dc_;
  PixelBuffer buf_;
  bool ok_ = false;
  bool wrote_ = false;
  int bytes_ = 4;
  bool penOn_ = false;
  int penWidth_ = 1;
  std::uint32_t pen_ = 0;
  bool brushOn_ = false;
  std::uint32_t brush_ = 0;
  const std::uint8_t* hatch_ = nullptr;
  std::uint32_t back_ = 0;
  bool opaque_ = true;
};

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out.
// Step k along the major axis puts the minor axis at round(k * dv / du),
// halves rounding away from the start. Only the steps inside the target are
// walked.
void ThinLine(Painter& paint, i64 x0, i64 y0, i64 x1, i64 y1) {
  i64 dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  i64 u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0;
  i64 du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
  int su = du < 0 ? -1 : 1, sv = dv < 0 ? -1 : 1;
  du = du < 0 ? -du : du;
  dv = dv < 0 ? -dv : dv;
  i64 uLimit = xMajor ? paint.Width() : paint.Height();
  i64 vLimit = xMajor ? paint.Height() : paint.Width();

  // Steps whose major coordinate lies inside the target.
  i64 kLo, kHi;
  if (su > 0) {
    kLo = std::max<i64>(0, -u0);
    kHi = std::min<i64>(du, uLimit - u0);
  } else {
    kLo = std::max<i64>(0, u0 - uLimit + 1);
    kHi = std::min<i64>(du, u0 + 1);
  }
  if (kLo >= kHi) return;

  i64 twoDu = 2 * du, twoDv = 2 * dv;
  i128 num = static_cast<i128>(twoDv) * kLo + du;
  i64 v = v0 + sv * static_cast<i64>(num / twoDu);
  i64 err = static_cast<i64>(num % twoDu);
  i64 u = u0 + su * kLo;
  for (i64 k = kLo; k < kHi; ++k) {
    if (v >= 0 && v < vLimit) {
      if (xMajor) {
        paint.PlotPen(static_cast<int>(u), static_cast<int>(v));
      } else {
        paint.PlotPen(static_cast<int>(v), static_cast<int>(u));
      }
    } else if (sv > 0 ? v >= vLimit : v < 0) {
      break;  // gone past the target for good
    }
    u += su;
    err += twoDv;
    if (err >= twoDu) {
      err -= twoDu;
      v += sv;
    }
  }
}

// A wide line with round ends: every pixel whose sample point lies within
// width / 2 of the segment. Odd widths sample at the pixel, even ones half a
// pixel down and right of it, so both come out symmetric and exactly width
// pixels thick when straight.
void WideLine(Painter& paint, i64 x0, i64 y0, i64 x1, i64 y1, int width) {
  const double r = width / 2.0;
  const double shift = (width % 2 == 0) ? 0.5 : 0.0;
  const double ax = static_cast<double>(x0) - shift, ay = static_cast<double>(y0) - shift;
  const double bx = static_cast<double>(x1) - shift, by = static_cast<double>(y1) - shift;
  const double r2 = r * r;

  // The band between the two end discs, as a quadrilateral.
  double dx = bx - ax, dy = by - ay;
  double len = std::hypot(dx, dy);
  bool band = len > 0;
  double cx[4] = {}, cy[4] = {};
  if (band) {
    double nx = -dy / len * r, ny = dx / len * r;
    cx[0] = ax + nx, cy[0] = ay + ny;
    cx[1] = bx + nx, cy[1] = by + ny;
    cx[2] = bx - nx, cy[2] = by - ny;
    cx[3] = ax - nx, cy[3] = ay - ny;
  }

  const i64 h = paint.Height(), w = paint.Width();
  i64 rowLo = ClampToI64(std::ceil(std::min(ay, by) - r), 0, h);
  i64 rowHi = ClampToI64(std::floor(std::max(ay, by) + r), -1, h - 1);
  for (i64 row = rowLo; row <= rowHi; ++row) {
    const double y = static_cast<double>(row);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    auto disc = [&](double px, double py) {
      double d = y - py, s = r2 - d * d;
      if (s < 0) return;
      double half = std::sqrt(s);
      lo = std::min(lo, px - half);
      hi = std::max(hi, px + half);
    };
    disc(ax, ay);
    disc(bx, by);
    if (band) {
      for (int e = 0; e < 4; ++e) {
        int f = (e + 1) & 3;
        double ya = cy[e], yb = cy[f];
        if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
        double x = cx[e] + (y - ya) * (cx[f] - cx[e]) / (yb - ya);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (lo > hi) continue;
    i64 left = ClampToI64(std::ceil(lo), 0, w);
    i64 right = ClampToI64(std::floor(hi), -1, w - 1);
    paint.PenRun(row, left, right + 1);
  }
}

// One segment with the pen: a one-pixel pen leaves the end point out, a
// wider one covers it with its round end.
void Segment(Painter& paint, i64 x0, i64 y0, i64 x1, i64 y1) {
  if (!paint.HasPen() || (x0 == x1 && y0 == y1)) return;
  if (paint.PenWidth() <= 1) {
    ThinLine(paint, x0, y0, x1, y1);
  } else {
    WideLine(paint, x0, y0, x1, y1, paint.PenWidth());
  }
}

// Axis-aligned block [l, r) x [t, b) with the brush.
void BrushBlock(Painter& paint, i64 l, i64 t, i64 r, i64 b) {
  if (l >= r) return;
  t = std::max<i64>(t, 0);
  b = std::min<i64>(b, paint.Height());
  for (i64 y = t; y < b; ++y) paint.BrushRun(y, l, r);
}

void PenBlock(Painter& paint, i64 l, i64 t, i64 r, i64 b) {
  if (l >= r) return;
  t = std::max<i64>(t, 0);
  b = std::min<i64>(b, paint.Height());
  for (i64 y = t; y < b; ++y) paint.PenRun(y, l, r);
}

struct Edge {
  i64 x0, y0, x1, y1;  // y0 < y1
};

// Alternate (even-odd) fill: a pixel is inside when its point (x, y) is;
// points on a left or top edge count as inside, on a right or bottom edge
// as outside, so that shapes sharing an edge do not overlap.
void FillAlternate(Painter& paint, const POINT* points, int count) {
  thread_local std::vector<Edge> edges;
  thread_local std::vector<i64> crossings;
  edges.clear();
  i64 top = INT64_MAX, bottom = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    top = std::min<i64>(top, a.y);
    bottom = std::max<i64>(bottom, a.y);
    if (a.y == b.y) continue;
    if (a.y < b.y) {
      edges.push_back({a.x, a.y, b.x, b.y});
    } else {
      edges.push_back({b.x, b.y, a.x, a.y});
    }
  }
  if (edges.empty()) return;
  crossings.reserve(edges.size());
  i64 rowLo = std::max<i64>(top, 0), rowHi = std::min<i64>(bottom, paint.Height());
  for (i64 y = rowLo; y < rowHi; ++y) {
    crossings.clear();
    for (const Edge& e : edges) {
      if (y < e.y0 || y >= e.y1) continue;
      // The first column at or right of the edge on this row.
      crossings.push_back(e.x0 + MulDivCeil(y - e.y0, e.x1 - e.x0, e.y1 - e.y0));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      paint.BrushRun(y, crossings[i], crossings[i + 1]);
    }
  }
}

// Cubic Bezier segments per curve: enough that the chords stay within a
// quarter pixel of the curve (the error of n even steps is at most
// 6 d / (8 n^2), d the larger second difference of the control points).
int BezierSteps(const double* x, const double* y) {
  double d1 = std::hypot(x[0] - 2 * x[1] + x[2], y[0] - 2 * y[1] + y[2]);
  double d2 = std::hypot(x[1] - 2 * x[2] + x[3], y[1] - 2 * y[2] + y[3]);
  double n = std::ceil(std::sqrt(3 * std::max(d1, d2)));
  return static_cast<int>(std::clamp(n, 1.0, 1024.0));
}

// One coordinate of a cubic at t, rounded. The curve stays inside its
// control points' box; the clamp keeps rounding from stepping out of it.
i64 CubicAt(const double* c, double t, i64 lo, i64 hi) {
  double u = 1 - t;
  double v = u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
  return ClampToI64(std::round(v), lo, hi);
}

}  // namespace

}  // namespace plat

using plat::i64;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  auto* pen = new (std::nothrow) HPEN__;
  if (!pen) return nullptr;
  pen->style = style;
  pen->width = std::max(width, 1);  // 0 (and anything below) is the one-pixel pen
  pen->color = color;
  return pen;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush) return nullptr;
  UINT style = logBrush->lbStyle;
  if (style != BS_SOLID && style != BS_NULL && style != BS_HATCHED) return nullptr;
  if (style == BS_HATCHED && logBrush->lbHatch > static_cast<std::uintptr_t>(HS_DIAGCROSS)) {
    return nullptr;
  }
  auto* brush = new (std::nothrow) HBRUSH__;
  if (!brush) return nullptr;
  brush->style = style;
  brush->color = style == BS_NULL ? 0 : logBrush->lbColor;
  brush->hatch = style == BS_HATCHED ? static_cast<int>(logBrush->lbHatch) : 0;
  return brush;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH b{BS_SOLID, color, 0};
  return CreateBrushIndirect(&b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < 0) return nullptr;
  LOGBRUSH b{BS_HATCHED, color, static_cast<std::uintptr_t>(hatch)};
  return CreateBrushIndirect(&b);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!plat::IsLiveContext(dc)) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!plat::IsLiveContext(dc)) return FALSE;
  {
    plat::Painter paint(dc);
    plat::Segment(paint, dc->position.x, dc->position.y, x, y);
  }
  dc->position = {x, y};
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!plat::IsLiveContext(dc)) return FALSE;
  plat::Painter paint(dc);
  if (!paint.Ready()) return TRUE;
  i64 l = std::min(left, right), r = std::max(left, right);
  i64 t = std::min(top, bottom), b = std::max(top, bottom);
  if (!paint.HasPen()) {
    // Without an outline the fill stops one pixel short on the right and at
    // the bottom, as GDI does.
    plat::BrushBlock(paint, l, t, r - 1, b - 1);
    return TRUE;
  }
  // The outline is a frame of the pen's width inside the bounds.
  i64 w = paint.PenWidth();
  i64 innerTop = std::min(t + w, b), innerBottom = std::max(b - w, innerTop);
  i64 innerLeft = std::min(l + w, r), innerRight = std::max(r - w, innerLeft);
  plat::PenBlock(paint, l, t, r, innerTop);
  plat::PenBlock(paint, l, innerBottom, r, b);
  plat::PenBlock(paint, l, innerTop, innerLeft, innerBottom);
  plat::PenBlock(paint, innerRight, innerTop, r, innerBottom);
  plat::BrushBlock(paint, innerLeft, innerTop, innerRight, innerBottom);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!plat::IsLiveContext(dc) || !points || count < 2) return FALSE;
  plat::Painter paint(dc);
  if (paint.HasBrush()) plat::FillAlternate(paint, points, count);
  if (paint.HasPen()) {
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      plat::Segment(paint, a.x, a.y, b.x, b.y);
    }
  }
  return TRUE;
}

// Each curve is flattened into chords between rounded points, drawn as an
// open polyline: the curve starts on the first point and ends on the last,
// and, as with LineTo, a one-pixel pen leaves that last pixel out.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  if (!plat::IsLiveContext(dc) || !points || count % 3 != 1) return FALSE;
  plat::Painter paint(dc);
  if (!paint.HasPen()) return TRUE;
  for (DWORD c = 0; c + 3 < count; c += 3) {
    const POINT* p = points + c;
    double x[4], y[4];
    i64 minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 0; i < 4; ++i) {
      x[i] = p[i].x;
      y[i] = p[i].y;
      minX = std::min<i64>(minX, p[i].x), maxX = std::max<i64>(maxX, p[i].x);
      minY = std::min<i64>(minY, p[i].y), maxY = std::max<i64>(maxY, p[i].y);
    }
    int steps = plat::BezierSteps(x, y);
    i64 px = p[0].x, py = p[0].y;
    for (int s = 1; s <= steps; ++s) {
      i64 qx = p[3].x, qy = p[3].y;
      if (s < steps) {
        double t = static_cast<double>(s) / steps;
        qx = plat::CubicAt(x, t, minX, maxX);
        qy = plat::CubicAt(y, t, minY, maxY);
      }
      plat::Segment(paint, px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!plat::IsLiveContext(dc) || !rect) return FALSE;
  plat::Painter paint(dc);
  if (!paint.Ready()) return TRUE;
  i64 l = std::min(rect->left, rect->right), r = std::max(rect->left, rect->right);
  i64 t = std::max<i64>(std::min(rect->top, rect->bottom), 0);
  i64 b = std::min<i64>(std::max(rect->top, rect->bottom), paint.Height());
  for (i64 y = t; y < b; ++y) paint.InvertRunAt(y, l, r);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!plat::IsLiveContext(dc)) return CLR_INVALID;
  const plat::PixelBuffer& target = dc->target;
  if (!target.data || !target.Contains(x, y)) return CLR_INVALID;
  plat::WritePixel(target, x, y, plat::ColorToPixel(target.layout, color));
  plat::MarkDrawn(dc);
  return plat::PixelToColor(target.layout, plat::ReadPixel(target, x, y));
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!plat::IsLiveContext(dc)) return CLR_INVALID;
  const plat::PixelBuffer& target = dc->target;
  if (!target.data || !target.Contains(x, y)) return CLR_INVALID;
  return plat::PixelToColor(target.layout, plat::ReadPixel(target, x, y));
}
