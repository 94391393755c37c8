// Raster line effects: an object rectangle cut into one-pixel rows, each
// drawn by the clipped blits, moved or repeated for waves, scrolling, tiled
// backgrounds, blinds, jitter, a row mosaic and a rolling drum. The animated
// ones advance their phases by FrameTime, so they are called once a frame.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "draw/zuDraw.h"
#include "system/zuSystem.h"

namespace zuDraw {

float WavePhase = 0;
int WaveSign = 1;
float ScrollTileX = 0, ScrollTileY = 0;
float WaveScrollPhase = 0, WaveScrollRows = 0;
float WaveTilePhase = 0, WaveTileRows = 0;
float RollPhase = 0;

namespace {

void RowBlit(int x, int y, int object, int left, int row, int right) {
  BlitKeyed(x, y, object, left, row, right, row + 1);
}

// The horizontal shift of row n of a wave.
int WaveOffset(int n, int amplitude, int divisor, float phase) {
  int a = (divisor != 0 ? n / divisor : n) + static_cast<int>(phase);
  return static_cast<int>(std::cos(a * TwoPi / 360.0) * amplitude);
}

void AdvancePhase(float& phase, float speed) {
  phase += FrameTime * speed;
  if (phase >= 360) phase -= 360;
}

// v within 0 ... size (size excluded). One step of correction is enough for
// a frame that moves by less than a size; a longer one (a stall, a box left
// open) needs the rest of the way too.
float WrapInto(float v, int size) {
  if (v >= 0 && v < size) return v;
  v = std::fmod(v, static_cast<float>(size));
  if (v < 0) v += size;
  return v < size ? v : 0;
}

// A scroll in rows stays within 0 ... h; a positive speed moves the picture
// down.
void AdvanceScroll(float& scroll, float speed, int h) {
  scroll -= FrameTime * speed;
  if (scroll < 0) scroll += h;
  if (scroll >= h) scroll -= h;
  scroll = WrapInto(scroll, h);
}

// A tiling offset stays within -size ... 0, so that the tiles cover the screen.
void AdvanceTileOffset(float& offset, float speed, int size) {
  offset += FrameTime * speed;
  if (offset < -size) offset += size;
  if (offset > 0) offset -= size;
  if (offset < -size || offset > 0) offset = -WrapInto(-offset, size);
}

}  // namespace

void DrawWave(int x, int y, int amplitude, int divisor, float speed, int object, int left, int top,
              int right, int bottom, int interlace) {
  for (int n = top; n < bottom; ++n) {
    int offset = WaveOffset(n, amplitude, divisor, WavePhase);
    if (interlace != 0) {
      offset *= WaveSign;
      WaveSign = -WaveSign;
    }
    RowBlit(x + offset, y + n - top, object, left, n, right);
  }
  AdvancePhase(WavePhase, speed);
}

void DrawScrollTile(float speedX, float speedY, int object, int left, int top, int right,
                    int bottom) {
  const int tw = right - left, h = bottom - top;
  // The tile counts divide by the tile's size.
  if (tw <= 0 || h <= 0) return;
  for (int j = 0; j <= ScreenHeight / h + 1; ++j)
    for (int i = 0; i <= ScreenWidth / tw + 1; ++i)
      BlitKeyed(i * tw + static_cast<int>(ScrollTileX), j * h + static_cast<int>(ScrollTileY),
                object, left, top, right, bottom);
  AdvanceTileOffset(ScrollTileX, speedX, tw);
  AdvanceTileOffset(ScrollTileY, speedY, h);
}

void DrawWaveScroll(int x, int y, int amplitude, int divisor, float speed, float scrollSpeed,
                    int object, int left, int top, int right, int bottom) {
  const int h = bottom - top;
  for (int n = top; n < bottom; ++n) {
    int offset = WaveOffset(n, amplitude, divisor, WaveScrollPhase);
    int s = n + static_cast<int>(WaveScrollRows);
    if (s >= bottom) s -= h;
    RowBlit(x + offset, y + n - top, object, left, s, right);
  }
  AdvancePhase(WaveScrollPhase, speed);
  AdvanceScroll(WaveScrollRows, scrollSpeed, h);
}

void DrawWaveTile(int firstRow, int endRow, int amplitude, int divisor, float speed,
                  float scrollSpeed, int object, int left, int top, int right, int bottom) {
  const int tw = right - left, h = bottom - top;
  // The rows wrap by the height and the tiles count by the width.
  if (tw <= 0 || h <= 0) return;
  for (int r = 0; r < endRow - firstRow; ++r) {
    int s = r % h + static_cast<int>(WaveTileRows);
    if (s > h - 1) s -= h;
    int offset = WaveOffset(r, amplitude, divisor, WaveTilePhase);
    for (int i = 0; i <= ScreenWidth / tw + 1; ++i)
      RowBlit(i * tw + offset - amplitude, firstRow + r, object, left, top + s, right);
  }
  AdvancePhase(WaveTilePhase, speed);
  AdvanceScroll(WaveTileRows, scrollSpeed, h);
}

void DrawRowMosaic(int x, int y, int rows, int object, int left, int top, int right, int bottom) {
  // Fewer than one row would never move on.
  if (rows < 1) return;
  for (std::int64_t b = top; b < bottom; b += rows) {
    // The last run may pass the rectangle; rows past ClipRect show nothing.
    for (std::int64_t k = b; k < b + rows && y + (k - top) < ClipRect.bottom; ++k)
      RowBlit(x, static_cast<int>(y + (k - top)), object, left, static_cast<int>(b), right);
  }
}

void DrawBlinds(int x, int y, int spacing, int object, int left, int top, int right, int bottom) {
  if (spacing > 0) {
    for (std::int64_t row = std::int64_t{top} + spacing; row < bottom; row += spacing)
      RowBlit(x, static_cast<int>(y + (row - top)), object, left, static_cast<int>(row), right);
  } else if (spacing < 0) {
    const std::int64_t m = -std::int64_t{spacing};
    for (std::int64_t row = top + std::rand() % m + 1; row < bottom; row += std::rand() % m + 1)
      RowBlit(x, static_cast<int>(y + (row - top)), object, left, static_cast<int>(row), right);
  }
}

void DrawJitter(int x, int y, int range, int object, int left, int top, int right, int bottom) {
  if (range <= 0) {
    BlitKeyed(x, y, object, left, top, right, bottom);
    return;
  }
  const std::int64_t span = 2 * std::int64_t{range};
  for (int n = top; n < bottom; ++n)
    RowBlit(static_cast<int>(x + std::rand() % span - range), y + n - top, object, left, n, right);
}

void DrawRoll(int x, int y, int direction, float speed, int object, int left, int top, int right,
              int bottom) {
  const int h = bottom - top;
  if (h == 1) {
    // One row has no drum to wind round.
    BlitOpaque(x, y, object, left, top, right, bottom);
  } else {
    const int half = h / 2;
    int start = 0;
    for (int r = 0; r < h; ++r) {
      int end = static_cast<int>(std::cos(TwoPi * (r + RollPhase) / (h - 1)) * half + half);
      for (int k = start; k <= end; ++k)
        BlitOpaque(x, y + k, object, left, top + r, right, top + r + 1);
      start = end + 1;
    }
  }
  if (direction == 0) {
    RollPhase -= FrameTime * speed;
    if (RollPhase < 0) RollPhase += h;
  } else {
    RollPhase += FrameTime * speed;
    if (RollPhase >= h) RollPhase -= h;
  }
}

}  // namespace zuDraw
