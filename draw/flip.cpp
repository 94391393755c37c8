// Effects that move pixels: mirrored drawing, smearing a column or row out
// to the screen's edge, displacing the back surface by a height map, and
// the rippling surface seen at a slant.
#include <algorithm>
#include <cmath>

#include "draw/effect_frame.h"
#include "draw/effect_support.h"

namespace zuDraw {

int DrawFlip(int x, int y, int type, int object, int left, int top, int right, int bottom) {
  return PlacedEffect(
      x, y, object, left, top, right, bottom,
      [type](const EffectLocks& locks, const EffectRect& full, const EffectRect& v) {
        if (type < 0 || type > 3) return;
        const bool mirrorX = type & 1, mirrorY = type & 2;
        // The visible part's offsets inside the whole mirrored picture.
        const int dx = v.x - full.x, dy = v.y - full.y;
        const int firstColumn = mirrorX ? full.left + full.w - 1 - dx : full.left + dx;
        const int columnStep = mirrorX ? -1 : 1;
        for (int r = 0; r < v.h; ++r) {
          const int sourceRow = mirrorY ? full.top + full.h - 1 - (dy + r) : full.top + dy + r;
          const std::uint16_t* s = locks.src.Row(sourceRow) + firstColumn;
          std::uint16_t* d = locks.dst.Row(v.y + r) + v.x;
          for (int c = 0; c < v.w; ++c, s += columnStep) {
            if (*s != 0) d[c] = *s;
          }
        }
      });
}

int DrawSmear(int x, int y, int type, std::uint16_t edge, int object, int left, int top, int right,
              int bottom) {
  IDirectDrawSurface* source = EffectSource(object);
  if (!source || !BackSurface) return 0;
  if (type == 0) right = ScreenWidth - left;
  if (type == 2) bottom = ScreenHeight - top;
  // The drawn rectangle may reach past the object: only the smeared column
  // or row is read there. It is clipped to the screen, not cut to the object.
  EffectRect v{x, y, left, top, right - left, bottom - top};
  DDSURFACEDESC back{};
  back.dwSize = sizeof back;
  if (BackSurface->GetSurfaceDesc(&back) != DD_OK) return 0;
  if (!ClipToScreen(v, static_cast<int>(back.dwWidth), static_cast<int>(back.dwHeight))) return 1;
  EffectLocks locks;
  if (!locks.Lock(source)) return 0;
  ClipToScreen(v, locks.dst.width, locks.dst.height);

  const LockedSurface16& src = locks.src;
  const LockedSurface16& dst = locks.dst;
  // A source position outside the object gives nothing: the pixel that it
  // would have set keeps its colour.
  auto at = [&](int c, int r, std::uint16_t& p) {
    const long long sc = static_cast<long long>(v.left) + c, sr = static_cast<long long>(v.top) + r;
    if (sc < 0 || sr < 0 || sc >= src.width || sr >= src.height) return false;
    p = src.Row(static_cast<int>(sr))[sc];
    return true;
  };
  // The smeared index: up to the edge for the type that smears towards the
  // end, from the edge for the one that smears towards the start.
  auto smeared = [&](int i, int towardsEnd, int towardsStart) {
    if (type == towardsEnd) return std::min<int>(i, edge);
    if (type == towardsStart) return std::max<int>(i, edge);
    return i;
  };
  if (type >= 0 && type <= 3) {
    std::uint16_t p = 0;
    // Upwards: the screen above the drawing shows the edge row, whatever
    // ClipRect says.
    if (type == 3) {
      for (int r = 0; r < v.y; ++r)
        for (int c = 0; c < v.w; ++c)
          if (at(c, edge, p)) dst.Row(r)[v.x + c] = p;
    }
    for (int r = 0; r < v.h; ++r) {
      std::uint16_t* d = dst.Row(v.y + r) + v.x;
      for (int c = 0; c < v.w; ++c)
        if (at(smeared(c, 0, 1), smeared(r, 2, 3), p) && p != 0) d[c] = p;
      // Towards the left: the screen left of the drawing shows the edge
      // column, whatever ClipRect says.
      if (type == 1 && at(edge, r, p)) std::fill(dst.Row(v.y + r), d, p);
    }
  }
  locks.Unlock();
  return 1;
}

int DrawDisplace(int x, int y, float strength, int object, int left, int top, int right,
                 int bottom) {
  const int level = TruncToInt(31 - strength * 31.0);
  return EffectFrame(
      x, y, object, left, top, right, bottom,
      [level](const std::uint16_t* s, int ss, std::uint16_t* d, int ds, int w, int h) {
        for (int r = 0; r < h; ++r, s += ss, d += ds) {
          for (int c = 0; c < w; ++c) {
            if (s[c] == 0) continue;
            long long shift = ChannelSplitTable[s[c]][0] - static_cast<long long>(level);
            if (shift < 0 || shift >= h - r) shift = 0;
            // The rows below are not written yet: this copies
            // what was there before the call.
            d[c] = d[c + shift * ds];
          }
        }
      });
}

int DrawRippleSurface(int x, int y, int amplitude, int frequency, int step, float scale,
                      float shear, int object, int left, int top, int right, int bottom) {
  // No sampling step, or no rectangle to spread the wave over.
  if (step < 1 || right == left || bottom == top) return 1;
  return PlacedEffect(
      x, y, object, left, top, right, bottom,
      [&](const EffectLocks& locks, const EffectRect& full, const EffectRect& v) {
        if (v.w == 0 || v.h == 0) return;
        // The wave's span runs from the clipped corner to the given right and
        // bottom edges.
        const float du = 2.0f / static_cast<float>(full.left + full.w - v.left);
        const float dv = 2.0f / static_cast<float>(full.top + full.h - v.top);
        const RECT clip = ClipWithin(locks.dst.width, locks.dst.height);
        for (int r = 0; r < v.h; r += step) {
          const float vv = dv * static_cast<float>(r) - 1.0f;
          const std::uint16_t* s = locks.src.Row(v.top + r) + v.left;
          for (int c = 0; c < v.w; c += step) {
            const float u = du * static_cast<float>(c) - 1.0f;
            const double k =
                std::cos(std::sqrt(static_cast<double>(u) * u + static_cast<double>(vv) * vv) *
                         frequency) *
                std::exp(static_cast<double>(vv) * vv - static_cast<double>(u) * u);
            const float height = static_cast<float>((k + 1) * amplitude / 2 + r);
            const long long px =
                v.x + static_cast<long long>(TruncToInt(
                          (static_cast<float>(c) + static_cast<float>(r) * shear) * scale));
            const long long py = v.y + static_cast<long long>(TruncToInt(height * scale));
            if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
              locks.dst.Row(static_cast<int>(py))[px] = s[c];
          }
        }
      });
}

}  // namespace zuDraw
