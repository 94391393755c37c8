// BMP decoding. The headers are checked in full before anything is allocated, and every
// read of the pixel data is bounded by what the headers proved to be there.
#include "platform/gdi/bmp_decode.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace plat {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;

// Both densities set and this far apart means the header is garbage, not a real aspect.
constexpr std::int64_t kMaxDensityRatio = 1000;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

// Blue, green, red bytes as 0x00RRGGBB.
std::uint32_t Bgr(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

bool Contiguous(std::uint32_t mask) {
  if (mask == 0) return false;
  std::uint32_t v = mask >> std::countr_zero(mask);
  return (v & (v + 1)) == 0;
}

// One channel of a 16- or 32-bit pixel, scaled to 8 bits as round(v * 255 / max), so that a
// full 5-bit 31 is 255 and not 248. Up to 16 bits go through a table.
class Channel {
 public:
  void Init(std::uint32_t mask) {
    mask_ = mask;
    shift_ = std::countr_zero(mask);
    max_ = mask >> shift_;
    wide_ = max_ > 0xFFFF;
    if (!wide_) {
      table_.resize(std::size_t{max_} + 1);
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = Scale(v);
    }
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    std::uint32_t v = (pixel & mask_) >> shift_;
    return wide_ ? Scale(v) : table_[v];
  }

 private:
  // max_ is 2^n - 1, odd, so v * 255 / max_ never lies exactly halfway.
  std::uint8_t Scale(std::uint32_t v) const {
    return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + max_ / 2) / max_);
  }

  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 1;
  bool wide_ = false;
  std::vector<std::uint8_t> table_;
};

// What the headers say, checked against the data.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t masks[3] = {};  // red, green, blue; 16 and 32 bits only
  std::uint32_t palette[256] = {};
  unsigned paletteCount = 0;
  const std::uint8_t* pixels = nullptr;
  std::size_t pixelBytes = 0;
  std::size_t stride = 0;  // uncompressed only
};

bool BitsAllowed(std::uint32_t compression, unsigned bits, bool core) {
  switch (compression) {
    case kBiRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 24 ||
             (!core && (bits == 16 || bits == 32));
    case kBiRle8: return bits == 8;
    case kBiRle4: return bits == 4;
    case kBiBitfields: return bits == 16 || bits == 32;
  }
  return false;
}

const char* ReadLayout(const std::uint8_t* data, std::size_t size, bool fileHeader, Layout& lay) {
  std::size_t base = 0;
  std::uint32_t offBits = 0;
  if (fileHeader) {
    if (size < kFileHeaderSize) return "too short for a BMP file header";
    if (data[0] != 'B' || data[1] != 'M') return "not a BMP file";
    // A smaller size field is common (OS/2 writers); a larger one means the file was cut.
    if (U32(data + 2) > size) return "file is shorter than its header says";
    offBits = U32(data + 10);
    base = kFileHeaderSize;
  }
  if (size - base < 4) return "information header cut short";
  const std::uint8_t* h = data + base;
  const std::uint32_t headerSize = U32(h);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124) {
    return "unknown information header size";
  }
  if (headerSize > size - base) return "information header cut short";

  std::int64_t width, height;
  unsigned planes, bits;
  std::uint32_t compression = kBiRgb, sizeImage = 0, colorsUsed = 0;
  std::int64_t xDensity = 0, yDensity = 0;
  if (core) {
    width = U16(h + 4);
    height = U16(h + 6);
    planes = U16(h + 8);
    bits = U16(h + 10);
  } else {
    width = I32(h + 4);
    height = I32(h + 8);
    planes = U16(h + 12);
    bits = U16(h + 14);
    compression = U32(h + 16);
    sizeImage = U32(h + 20);
    xDensity = I32(h + 24);
    yDensity = I32(h + 28);
    colorsUsed = U32(h + 32);
  }

  if (planes != 1) return "plane count is not 1";
  if (width <= 0) return "width is not positive";
  if (height == 0) return "height is zero";
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels) {
    return "picture too large";
  }
  if (compression > kBiBitfields) return "compression not supported";
  if (!BitsAllowed(compression, bits, core)) return "bit count not supported";
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (rle && topDown) return "a compressed picture cannot be top-down";
  if (xDensity > 0 && yDensity > 0 &&
      std::max(xDensity, yDensity) > kMaxDensityRatio * std::min(xDensity, yDensity)) {
    return "pixel densities are implausible";
  }

  std::size_t paletteAt = base + headerSize;
  if (bits == 16 || bits == 32) {
    if (compression == kBiBitfields) {
      const std::uint8_t* m = h + 40;
      if (headerSize == 40) {  // the masks follow the header
        if (size - paletteAt < 12) return "bit field masks cut short";
        m = data + paletteAt;
        paletteAt += 12;
      }
      for (int c = 0; c < 3; ++c) lay.masks[c] = U32(m + 4 * c);
    } else if (bits == 16) {
      lay.masks[0] = 0x7C00;
      lay.masks[1] = 0x03E0;
      lay.masks[2] = 0x001F;
    } else {
      lay.masks[0] = 0xFF0000;
      lay.masks[1] = 0x00FF00;
      lay.masks[2] = 0x0000FF;
    }
    for (std::uint32_t m : lay.masks) {
      if (!Contiguous(m)) return "bit field mask is empty or not contiguous";
      if (bits == 16 && m > 0xFFFF) return "bit field mask wider than the pixel";
    }
  }

  // Colours-used 0 means a full palette for 1 to 8 bits and none above. Core headers have no
  // such field: a shorter palette shows only through the pixel data offset.
  const std::size_t entrySize = core ? 3 : 4;
  const std::uint64_t fullPalette = bits <= 8 ? std::uint64_t{1} << bits : 0;
  const std::uint64_t declared = colorsUsed != 0 ? colorsUsed : fullPalette;
  if (colorsUsed != 0 && declared * entrySize > size - paletteAt) {
    return "palette runs past the end of the data";
  }
  std::size_t pixelsAt;
  if (fileHeader && offBits != 0) {
    if (offBits < paletteAt) return "pixel data offset points into the header";
    if (offBits > size) return "pixel data offset past the end of the file";
    pixelsAt = offBits;
  } else {
    if (declared * entrySize > size - paletteAt) return "palette runs past the end of the data";
    pixelsAt = paletteAt + static_cast<std::size_t>(declared * entrySize);
  }
  if (bits <= 8) {
    std::uint64_t n = std::min(declared, fullPalette);
    n = std::min<std::uint64_t>(n, (pixelsAt - paletteAt) / entrySize);
    if (n == 0) return "no palette";
    for (std::size_t i = 0; i < n; ++i) lay.palette[i] = Bgr(data + paletteAt + i * entrySize);
    lay.paletteCount = static_cast<unsigned>(n);
  }

  const std::size_t available = size - pixelsAt;
  if (rle) {
    // The image size bounds the compressed data; when it is 0 the rest of the data does.
    if (sizeImage > available) return "image size field runs past the end of the data";
    lay.pixelBytes = sizeImage != 0 ? sizeImage : available;
  } else {
    // Uncompressed data needs no image size (0 and sloppy values are common); only one larger
    // than the whole file is refused, as a sign of a broken header.
    if (sizeImage > size) return "image size field is larger than the file";
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bits;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row may lack its padding.
    const std::uint64_t need = stride * static_cast<std::uint64_t>(height - 1) + (rowBits + 7) / 8;
    if (need > available) return "pixel data cut short";
    lay.stride = static_cast<std::size_t>(stride);
    lay.pixelBytes = static_cast<std::size_t>(need);
  }

  lay.width = static_cast<int>(width);
  lay.height = static_cast<int>(height);
  lay.topDown = topDown;
  lay.bits = static_cast<int>(bits);
  lay.compression = compression;
  lay.pixels = data + pixelsAt;
  return nullptr;
}

// Calls fn(source row, destination row) for every row in file order.
template <typename RowFn>
void EachRow(const Layout& lay, std::uint32_t* out, RowFn fn) {
  for (int r = 0; r < lay.height; ++r) {
    const int y = lay.topDown ? r : lay.height - 1 - r;
    fn(lay.pixels + static_cast<std::size_t>(r) * lay.stride,
       out + static_cast<std::size_t>(y) * lay.width);
  }
}

const char* DecodePaletted(const Layout& lay, std::uint32_t* out) {
  const std::uint32_t* pal = lay.palette;
  const unsigned count = lay.paletteCount;
  const int w = lay.width;
  // Indices past the palette are gathered and judged once; the palette array itself has
  // 256 entries, so reading it with any index stays in bounds.
  bool bad = false;
  switch (lay.bits) {
    case 1:
      EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
        for (int x = 0; x < w; ++x) {
          unsigned i = (src[x >> 3] >> (7 - (x & 7))) & 1u;
          bad |= i >= count;
          dst[x] = pal[i];
        }
      });
      break;
    case 4:
      EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
        for (int x = 0; x < w; ++x) {
          unsigned i = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
          bad |= i >= count;
          dst[x] = pal[i];
        }
      });
      break;
    default:
      EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
        for (int x = 0; x < w; ++x) {
          unsigned i = src[x];
          bad |= i >= count;
          dst[x] = pal[i];
        }
      });
      break;
  }
  return bad ? "pixel index past the palette" : nullptr;
}

void DecodeTrueColor(const Layout& lay, std::uint32_t* out) {
  const int w = lay.width;
  if (lay.bits == 24 ||
      (lay.bits == 32 && lay.masks[0] == 0xFF0000 && lay.masks[1] == 0xFF00 &&
       lay.masks[2] == 0xFF)) {
    const int step = lay.bits / 8;
    EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
      for (int x = 0; x < w; ++x) dst[x] = Bgr(src + x * step);
    });
    return;
  }
  Channel r, g, b;
  r.Init(lay.masks[0]);
  g.Init(lay.masks[1]);
  b.Init(lay.masks[2]);
  if (lay.bits == 16) {
    EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t v = U16(src + 2 * x);
        dst[x] = r(v) << 16 | g(v) << 8 | b(v);
      }
    });
  } else {
    EachRow(lay, out, [&](const std::uint8_t* src, std::uint32_t* dst) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t v = U32(src + 4 * x);
        dst[x] = r(v) << 16 | g(v) << 8 | b(v);
      }
    });
  }
}

// RLE4 and RLE8. `out` already holds palette entry 0 everywhere, which is what the pixels
// that the data skips keep. What a run puts past the end of its row is dropped, as readers
// of the format do (some writers encode every row to its padded width); runs above the
// last row and deltas that leave the picture are refused.
const char* DecodeRle(const Layout& lay, std::uint32_t* out) {
  const std::uint8_t* src = lay.pixels;
  const std::size_t n = lay.pixelBytes;
  const bool four = lay.compression == kBiRle4;
  const std::uint32_t* pal = lay.palette;
  const unsigned count = lay.paletteCount;
  const int w = lay.width;
  const int h = lay.height;
  std::size_t p = 0;
  int x = 0;
  int y = 0;  // from the bottom row up
  for (;;) {
    if (n - p < 2) {
      // Some writers stop after the last row without an end-of-bitmap code.
      if (y >= h || (y == h - 1 && x == w)) return nullptr;
      return "compressed data ends before the end of the bitmap";
    }
    const unsigned first = src[p];
    const unsigned second = src[p + 1];
    p += 2;
    if (first != 0) {  // a run of one index, or of two alternating nibbles
      if (y >= h) return "run goes past the last row";
      unsigned a = four ? second >> 4 : second;
      unsigned b = four ? second & 15u : second;
      if (a >= count || (first > 1 && b >= count)) return "pixel index past the palette";
      const unsigned shown = std::min(first, static_cast<unsigned>(w - x));
      std::uint32_t* row = out + static_cast<std::size_t>(h - 1 - y) * w + x;
      for (unsigned i = 0; i < shown; ++i) row[i] = pal[(i & 1) ? b : a];
      x += static_cast<int>(shown);
    } else if (second == 0) {  // end of line
      x = 0;
      y = std::min(y + 1, h);
    } else if (second == 1) {  // end of bitmap
      return nullptr;
    } else if (second == 2) {  // delta
      if (n - p < 2) return "compressed data ends inside a delta";
      x += src[p];
      y += src[p + 1];
      p += 2;
      if (x > w || y > h) return "delta moves past the picture";
    } else {  // absolute run, padded to a 16-bit boundary
      const unsigned len = second;
      const std::size_t bytes = four ? (len + 1) / 2 : len;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      if (n - p < padded) return "compressed data ends inside an absolute run";
      if (y >= h) return "run goes past the last row";
      const unsigned shown = std::min(len, static_cast<unsigned>(w - x));
      std::uint32_t* row = out + static_cast<std::size_t>(h - 1 - y) * w + x;
      for (unsigned i = 0; i < shown; ++i) {
        unsigned idx = four ? (src[p + i / 2] >> ((i & 1) ? 0 : 4)) & 15u : src[p + i];
        if (idx >= count) return "pixel index past the palette";
        row[i] = pal[idx];
      }
      x += static_cast<int>(shown);
      p += padded;
    }
  }
}

const char* Decode(const std::uint8_t* data, std::size_t size, bool fileHeader,
                   DecodedBitmap& bmp) {
  if (data == nullptr) return "no data";
  Layout lay;
  if (const char* why = ReadLayout(data, size, fileHeader, lay)) return why;
  const bool rle = lay.compression == kBiRle8 || lay.compression == kBiRle4;
  bmp.width = lay.width;
  bmp.height = lay.height;
  bmp.pixels.assign(static_cast<std::size_t>(lay.width) * lay.height, rle ? lay.palette[0] : 0);
  std::uint32_t* out = bmp.pixels.data();
  if (rle) return DecodeRle(lay, out);
  if (lay.bits <= 8) return DecodePaletted(lay, out);
  DecodeTrueColor(lay, out);
  return nullptr;
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap& out, bool fileHeader,
               const char** reason) {
  DecodedBitmap bmp;
  const char* why = Decode(data, size, fileHeader, bmp);
  if (reason != nullptr) *reason = why;
  if (why != nullptr) return false;
  out = std::move(bmp);
  return true;
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBitmap& out, bool fileHeader) {
  return DecodeBmp(data, size, out, fileHeader, nullptr);
}

}  // namespace plat
