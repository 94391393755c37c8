// The pixel loops behind blits, fills, stretches and the conversion of the
// picture for the window. Callers clip first: every rectangle handed in lies
// inside the buffers it addresses, and source and destination share a layout
// unless a function says otherwise. A rectangle that does not (or a layout
// that does not match) is refused: the call returns false and writes nothing.
// Empty rectangles are no work and succeed.
//
// Colour-key equality looks at the colour bits only: the unused top bit of
// 5-5-5 and the X byte of 32-bit pixels do not take part.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixels/pixels.h"

namespace plat {

// Copies src rectangle s to (dx, dy) of dst. Overlapping rectangles of one
// buffer are handled as memmove would.
bool CopyPixels(const PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& s);

// Fills r of dst with a native pixel value (bits above the pixel size are
// ignored).
bool FillPixels(const PixelBuffer& dst, const RECT& r, std::uint32_t value);

// The opaque runs of a source under a colour key: for each row, the spans of
// pixels that differ from the key, and a copy of those pixels, one span after
// another, as a run-length form that holds no key pixel. Kept by a surface and
// rebuilt whenever its pixels or its key change (the generation counter
// tells): a copy by runs shows the pixels as they were at the build. Building
// reuses the memory of the last build. Sources wider than 65535 pixels (or of
// 4 GiB and more) get no runs (Built() stays false) and their keyed copies
// take the per-pixel path.
class OpaqueRuns {
 public:
  bool ValidFor(std::uint64_t generation, std::uint32_t key) const {
    return built_ && generation_ == generation && key_ == key;
  }
  void Build(const PixelBuffer& src, std::uint32_t key, std::uint64_t generation);
  void Clear() { built_ = false; }
  bool Built() const { return built_; }
  // Whether these runs were built on src (the same memory, size and layout)
  // under key; keyed copies use them only then.
  bool Fits(const PixelBuffer& src, std::uint32_t key) const;

  // Runs of row y as (start, end) pixel pairs, end exclusive.
  const std::uint16_t* RowBegin(int y) const { return spans_.data() + 2 * rowStart_[y]; }
  const std::uint16_t* RowEnd(int y) const { return spans_.data() + 2 * rowStart_[y + 1]; }
  // The opaque pixels held, in bytes.
  std::size_t PixelBytes() const { return pixels_.size(); }

 private:
  friend bool CopyPixelsKeyed(const PixelBuffer&, int, int, const PixelBuffer&, const RECT&,
                              std::uint32_t, const OpaqueRuns*);

  bool built_ = false;
  std::uint64_t generation_ = 0;
  std::uint32_t key_ = 0;
  std::uint32_t colourKey_ = 0;  // key_ reduced to the colour bits
  PixelBuffer source_;           // what the runs were built on
  std::vector<std::uint32_t> rowStart_;  // first span of each row, height + 1 entries
  std::vector<std::uint16_t> spans_;     // start, end pairs
  std::vector<std::uint32_t> at_;        // each span's first byte in pixels_, and the end
  std::vector<std::uint8_t> pixels_;     // the opaque pixels, span after span
};

// Copies the pixels of s that differ from key. With runs (built on this
// source and key) the copy moves whole opaque spans from the runs' own
// pixels; runs that do not fit the source are ignored. Rectangles of one
// buffer must not overlap.
bool CopyPixelsKeyed(const PixelBuffer& dst, int dx, int dy, const PixelBuffer& src, const RECT& s,
                     std::uint32_t key, const OpaqueRuns* runs);

// Nearest-pixel scaling of src rectangle s onto dst rectangle d: each pixel of
// d takes the source pixel under its centre. Only the part dclip of d is
// written (dclip must lie inside dst; d may reach outside it); the sampling is
// that of the whole of d, so a clipped stretch shows exactly the pixels of an
// unclipped one. Layouts may differ (pixels then pass through COLORREF). With
// keyed set, source pixels equal to key (in the source's layout) are skipped.
// Source and destination must not share memory. A d of more than 1 << 24
// pixels a side is refused.
bool StretchPixels(const PixelBuffer& dst, const RECT& d, const RECT& dclip, const PixelBuffer& src,
                   const RECT& s, bool keyed, std::uint32_t key);

// Converts s of src to 32-bit XRGB at out (outPitch in bytes, at least the
// row's size), each channel widened by bit replication. The X byte is 0xFF,
// so the result also reads as opaque ARGB.
bool ConvertToXrgb8888(std::uint32_t* out, int outPitch, const PixelBuffer& src, const RECT& s);

}  // namespace plat
