// Drawing an object rectangle turned by whole degrees about the centre of a
// destination rectangle: plain, zoomed, as a mirrored tiling, and with a zoom
// that changes down the rows and a factor per channel. Each destination pixel
// is mapped back to a source pixel in fixed point whose unit is 1/360 of a
// pixel, with the sines and cosines of SineTable.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/effect_frame.h"

namespace zuDraw {

namespace {

// A quotient truncated toward zero. A zoom near 0 sends it far beyond any
// integer; there it is held at a bound that no source reaches.
std::int64_t Truncate(double v) {
  constexpr double kBound = 4.0e18;
  if (v > kBound) return static_cast<std::int64_t>(kBound);
  if (v < -kBound) return -static_cast<std::int64_t>(kBound);
  return static_cast<std::int64_t>(v);
}

// A zoom of 0 (or none at all) maps nothing anywhere.
bool UsableZoom(float zoom) { return zoom != 0.0f && !std::isnan(zoom); }

// One axis of the mapping back, from q = u / 360 (or v / 360) to the offset
// in the source rectangle; -1 where the destination pixel stays unchanged.
struct Axis {
  std::int64_t offset;  // offX or offY
  int size;             // sw or sh
  double zoom;          // 1 without zoom: the division is then exact
  bool tile;
  std::int64_t first, end;  // the offsets whose pixels lie on the object's surface

  int operator()(std::int64_t q) const {
    std::int64_t p = q - offset;
    p = Truncate(static_cast<double>(p) / zoom);
    if (tile) p = (p < 0 ? -p : p) % size;  // mirrored left of and above the origin
    return p >= first && p < end ? static_cast<int>(p) : -1;
  }
};

// A request after clipping, with the object's surface and the back surface
// locked. Columns x0 ... wc - 1 and rows y0 ... hc - 1 of the destination
// rectangle are visible.
struct Rotation {
  LockedSurface16 src, dst;
  int destLeft, destTop;
  int dw, dh, x0, y0, wc, hc;
  int srcLeft, srcTop, sw, sh;
  int sinA, cosA;
  std::int64_t U, V;

  // u and v at column c of row r.
  std::int64_t u(std::int64_t c, std::int64_t r) const { return U + c * cosA - r * sinA; }
  std::int64_t v(std::int64_t c, std::int64_t r) const { return V + c * sinA + r * cosA; }

  // An axis without zoom. The source rectangle may reach past the surface,
  // whose pixels end there.
  Axis AxisX(std::int64_t offset, bool tile) const {
    return {offset, sw, 1.0, tile, std::max<std::int64_t>(0, -std::int64_t{srcLeft}),
            std::min<std::int64_t>(sw, std::int64_t{src.width} - srcLeft)};
  }
  Axis AxisY(std::int64_t offset, bool tile) const {
    return {offset, sh, 1.0, tile, std::max<std::int64_t>(0, -std::int64_t{srcTop}),
            std::min<std::int64_t>(sh, std::int64_t{src.height} - srcTop)};
  }
  std::ptrdiff_t SourceIndex(int sx, int sy) const {
    return static_cast<std::ptrdiff_t>(srcTop + sy) * src.stride + srcLeft + sx;
  }
};

// Clips the destination rectangle against ClipRect, locks both surfaces and
// calls draw with the request. 1 when done (also when nothing is visible), 0
// when the object is unusable or a lock failed.
template <typename Draw>
int RotateFrame(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
                int srcLeft, int srcTop, int srcRight, int srcBottom, Draw draw) {
  IDirectDrawSurface* source = EffectSource(object);
  if (!source || !BackSurface) return 0;
  DDSURFACEDESC back{};
  back.dwSize = sizeof back;
  if (BackSurface->GetSurfaceDesc(&back) != DD_OK) return 0;
  const RECT clip = ClipWithin(static_cast<int>(back.dwWidth), static_cast<int>(back.dwHeight));

  Rotation t;
  t.destLeft = destLeft;
  t.destTop = destTop;
  t.dw = destRight - destLeft;
  t.dh = destBottom - destTop;
  t.wc = t.dw;
  t.hc = t.dh;
  t.x0 = 0;
  t.y0 = 0;
  if (destLeft + t.wc > clip.right) t.wc = clip.right - destLeft;
  if (destTop + t.hc > clip.bottom) t.hc = clip.bottom - destTop;
  if (destLeft < clip.left) t.x0 = clip.left - destLeft;
  if (destTop < clip.top) t.y0 = clip.top - destTop;
  if (t.wc < t.x0 || t.hc < t.y0) return 1;

  if (!t.src.Lock(source)) return 0;
  if (!t.dst.Lock(BackSurface)) {
    t.src.Unlock();
    return 0;
  }
  t.srcLeft = srcLeft;
  t.srcTop = srcTop;
  t.sw = srcRight - srcLeft;
  t.sh = srcBottom - srcTop;
  // SineTable holds one turn (and a quarter, for the cosines).
  const int a = (angle % 360 + 360) % 360;
  t.sinA = SineTable[a];
  t.cosA = SineTable[a + 90];
  const std::int64_t hw = t.dw >> 1, hh = t.dh >> 1;
  t.U = hw * 360 - hw * t.cosA + hh * t.sinA;
  t.V = hh * 360 - hw * t.sinA - hh * t.cosA;
  draw(t);
  t.src.Unlock();
  t.dst.Unlock();
  return 1;
}

// The walk with both axes fixed for the whole rectangle: each axis is mapped
// once for every q the visible part reaches, so the pixel loop only looks up.
void WalkMapped(const Rotation& t, const Axis& ax, const Axis& ay) {
  // u and v are linear in the column and the row: their extremes lie at the
  // corners of the visible part.
  std::int64_t qx[2] = {INT64_MAX, INT64_MIN}, qy[2] = {INT64_MAX, INT64_MIN};
  for (std::int64_t c : {t.x0, t.wc - 1})
    for (std::int64_t r : {t.y0, t.hc - 1}) {
      qx[0] = std::min(qx[0], t.u(c, r) / 360);
      qx[1] = std::max(qx[1], t.u(c, r) / 360);
      qy[0] = std::min(qy[0], t.v(c, r) / 360);
      qy[1] = std::max(qy[1], t.v(c, r) / 360);
    }
  // Source columns, and source rows as offsets into the surface; -1 for none.
  static std::vector<std::ptrdiff_t> columns, rows;
  columns.resize(static_cast<std::size_t>(qx[1] - qx[0] + 1));
  rows.resize(static_cast<std::size_t>(qy[1] - qy[0] + 1));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    int sx = ax(qx[0] + static_cast<std::int64_t>(i));
    columns[i] = sx < 0 ? -1 : t.srcLeft + sx;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int sy = ay(qy[0] + static_cast<std::int64_t>(i));
    rows[i] = sy < 0 ? -1 : static_cast<std::ptrdiff_t>(t.srcTop + sy) * t.src.stride;
  }

  const std::uint16_t* source = t.src.pixels;
  const std::ptrdiff_t* column = columns.data() - qx[0];
  const std::ptrdiff_t* row = rows.data() - qy[0];
  for (int r = t.y0; r < t.hc; ++r) {
    std::uint16_t* out = t.dst.Row(t.destTop + r) + t.destLeft;
    std::int64_t u = t.u(t.x0, r), v = t.v(t.x0, r);
    for (int c = t.x0; c < t.wc; ++c, u += t.cosA, v += t.sinA) {
      std::ptrdiff_t sx = column[u / 360], sy = row[v / 360];
      if (sx < 0 || sy < 0) continue;
      std::uint16_t p = source[sy + sx];
      if (p != 0) out[c] = p;
    }
  }
}

int Rotate(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
           int srcLeft, int srcTop, int srcRight, int srcBottom, bool tile, float zoom,
           bool zoomInOffsets) {
  if (tile && (srcRight <= srcLeft || srcBottom <= srcTop)) return 1;
  return RotateFrame(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop,
                     srcRight, srcBottom, [&](const Rotation& t) {
    std::int64_t offX = (t.dw - std::int64_t{t.sw}) >> 1, offY = (t.dh - std::int64_t{t.sh}) >> 1;
    if (zoomInOffsets) {
      offX = (t.dw - Truncate(t.sw * static_cast<double>(zoom))) >> 1;
      offY = (t.dh - Truncate(t.sh * static_cast<double>(zoom))) >> 1;
    }
    Axis ax = t.AxisX(offX, tile), ay = t.AxisY(offY, tile);
    ax.zoom = ay.zoom = zoom;
    WalkMapped(t, ax, ay);
  });
}

}  // namespace

int DrawRotate(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
               int srcLeft, int srcTop, int srcRight, int srcBottom) {
  return Rotate(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop, srcRight,
                srcBottom, false, 1.0f, false);
}

int DrawRotateTile(int destLeft, int destTop, int destRight, int destBottom, int angle, int object,
                   int srcLeft, int srcTop, int srcRight, int srcBottom) {
  return Rotate(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop, srcRight,
                srcBottom, true, 1.0f, false);
}

int DrawRotateZoom(int destLeft, int destTop, int destRight, int destBottom, int angle, float zoom,
                   int object, int srcLeft, int srcTop, int srcRight, int srcBottom) {
  if (!UsableZoom(zoom)) return 0;
  return Rotate(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop, srcRight,
                srcBottom, false, zoom, true);
}

int DrawRotateZoomTile(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoom, int object, int srcLeft, int srcTop, int srcRight,
                       int srcBottom) {
  if (!UsableZoom(zoom)) return 0;
  return Rotate(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop, srcRight,
                srcBottom, true, zoom, false);
}

int DrawRotateZoomRows(int destLeft, int destTop, int destRight, int destBottom, int angle,
                       float zoomX, float zoomXStep, float zoomY, float zoomYStep, float redFactor,
                       float greenFactor, float blueFactor, int object, int srcLeft, int srcTop,
                       int srcRight, int srcBottom) {
  if (srcRight <= srcLeft || srcBottom <= srcTop) return 1;
  // Each 5-bit value times its factor, once for the call.
  const float factor[3] = {redFactor, greenFactor, blueFactor};
  const std::uint16_t shift[3] = {PixelFormat.redShift5, PixelFormat.greenShift5,
                                  PixelFormat.blueShift5};
  std::uint32_t scaled[3][32];
  for (int ch = 0; ch < 3; ++ch)
    for (int v = 0; v < 32; ++v)
      scaled[ch][v] = static_cast<std::uint32_t>(Truncate(static_cast<float>(v) * factor[ch]))
                      << shift[ch];
  return RotateFrame(destLeft, destTop, destRight, destBottom, angle, object, srcLeft, srcTop,
                     srcRight, srcBottom, [&](const Rotation& t) {
    Axis ax = t.AxisX((t.dw - t.sw) >> 1, true), ay = t.AxisY((t.dh - t.sh) >> 1, true);
    float zx = zoomX, zy = zoomY;
    for (int r = 0; r < t.hc; ++r, zx += zoomXStep, zy += zoomYStep) {
      // A row whose zoom has reached 0 maps nowhere and stays as it is.
      if (r < t.y0 || !UsableZoom(zx) || !UsableZoom(zy)) continue;
      ax.zoom = zx;
      ay.zoom = zy;
      std::uint16_t* out = t.dst.Row(t.destTop + r) + t.destLeft;
      std::int64_t u = t.u(t.x0, r), v = t.v(t.x0, r);
      for (int c = t.x0; c < t.wc; ++c, u += t.cosA, v += t.sinA) {
        int sx = ax(u / 360), sy = ay(v / 360);
        if (sx < 0 || sy < 0) continue;
        std::uint16_t p = t.src.pixels[t.SourceIndex(sx, sy)];
        if (p == 0) continue;
        const std::uint8_t* split = ChannelSplitTable[p];
        out[c] = static_cast<std::uint16_t>(scaled[0][split[0]] | scaled[1][split[1]] |
                                            scaled[2][split[2]]);
      }
    }
  });
}

}  // namespace zuDraw
