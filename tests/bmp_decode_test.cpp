// The BMP decoder against the bmpsuite corpus and hand-made hostile headers.
#include "platform/gdi/bmp_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using plat::DecodeBmp;
using plat::DecodedBitmap;

Bytes ReadSuiteFile(const std::string& name) {
  std::ifstream in(std::string(ZU_TEST_DATA) + "/bmpsuite/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le(const Bytes& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

// FNV-1a 64 over (r >> 3, g >> 3, b >> 3) of every pixel, top row first; `visible`, when
// given, leaves out the pixels it marks false.
std::uint64_t Checksum5(const DecodedBitmap& bmp, const std::vector<bool>* visible = nullptr) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < bmp.pixels.size(); ++i) {
    if (visible && !(*visible)[i]) continue;
    for (int shift : {16, 8, 0}) {
      h ^= (bmp.pixels[i] >> shift & 0xFF) >> 3;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

// Which pixels of a bottom-up 16- or 32-bit file have a non-zero alpha, read straight from
// the file: the decoder drops alpha, the reference pictures show it.
std::vector<bool> AlphaVisible(const Bytes& file, std::uint32_t alphaMask) {
  const std::uint32_t offset = Le(file, 10, 4);
  const int w = static_cast<int>(Le(file, 18, 4));
  const int h = static_cast<int>(Le(file, 22, 4));
  const int bytes = static_cast<int>(Le(file, 28, 2)) / 8;
  const std::size_t stride = (static_cast<std::size_t>(w) * bytes + 3) / 4 * 4;
  std::vector<bool> visible;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::size_t at = offset + (h - 1 - y) * stride + static_cast<std::size_t>(x) * bytes;
      visible.push_back((Le(file, at, bytes) & alphaMask) != 0);
    }
  }
  return visible;
}

// Reference checksums: each reference PNG of the corpus's html/ folder (not kept in the tree)
// decoded at development time to 8-bit RGB with its alpha dropped and its colours as stored
// (16-bit samples rounded to v * 255 / 65535), then hashed as Checksum5 does. Where the PNG
// shows alpha, the transparent pixels hide a colour it does not keep, so those entries hash
// only the pixels whose alpha is not 0 (a second hash of the same PNG).
constexpr std::uint64_t kPal8 = 0x101a8179bdff23a3;    // pal8.png
constexpr std::uint64_t kRgb16 = 0x0d57f2ca6fa4e297;   // rgb16.png
constexpr std::uint64_t kRgb24 = 0x1c034eafe0bb8531;   // rgb24.png
constexpr std::uint64_t kRgba32 = 0x64a114acdfff6001;  // rgba32.png, visible pixels only

struct Expected {
  const char* file;
  bool decodes;
  int width = 0;
  int height = 0;
  std::uint64_t checksum = 0;
  std::uint32_t alphaMask = 0;  // non-zero: compare only the pixels with alpha
};

void CheckAgainstReference(const Expected& e) {
  SCOPED_TRACE(e.file);
  Bytes file = ReadSuiteFile(e.file);
  DecodedBitmap bmp;
  const char* why = nullptr;
  bool ok = DecodeBmp(file.data(), file.size(), bmp, true, &why);
  ASSERT_EQ(ok, e.decodes) << (why ? why : "decoded");
  if (!ok) {
    EXPECT_NE(why, nullptr);
    return;
  }
  EXPECT_EQ(bmp.width, e.width);
  EXPECT_EQ(bmp.height, e.height);
  ASSERT_EQ(bmp.pixels.size(), static_cast<std::size_t>(e.width) * e.height);
  if (e.alphaMask != 0) {
    std::vector<bool> visible = AlphaVisible(file, e.alphaMask);
    EXPECT_EQ(Checksum5(bmp, &visible), e.checksum);
  } else {
    EXPECT_EQ(Checksum5(bmp), e.checksum);
  }
}

TEST(BmpSuite, GoodImagesMatchTheirReference) {
  const Expected good[] = {
      {"g/pal1.bmp", true, 127, 64, 0x1407cef4eae230cd},
      {"g/pal1bg.bmp", true, 127, 64, 0x80e9d75c0f24ccb5},
      {"g/pal1wb.bmp", true, 127, 64, 0x1407cef4eae230cd},  // pal1.png
      {"g/pal4.bmp", true, 127, 64, 0xbebddd444e64a949},
      {"g/pal4gs.bmp", true, 127, 64, 0x7041ad526647583d},
      {"g/pal4rle.bmp", true, 127, 64, 0xbebddd444e64a949},  // pal4.png
      {"g/pal8-0.bmp", true, 127, 64, kPal8},
      {"g/pal8.bmp", true, 127, 64, kPal8},
      {"g/pal8gs.bmp", true, 127, 64, 0xcb2c657101e90f5e},
      {"g/pal8nonsquare.bmp", true, 127, 32, 0xf48793807810ea8f},  // pal8nonsquare-e.png
      {"g/pal8os2.bmp", true, 127, 64, kPal8},
      {"g/pal8rle.bmp", true, 127, 64, kPal8},
      {"g/pal8topdown.bmp", true, 127, 64, kPal8},
      {"g/pal8v4.bmp", true, 127, 64, kPal8},
      {"g/pal8v5.bmp", true, 127, 64, kPal8},
      {"g/pal8w124.bmp", true, 124, 61, 0x91be33d0c0579e87},
      {"g/pal8w125.bmp", true, 125, 62, 0x4d31b7634eb7a500},
      {"g/pal8w126.bmp", true, 126, 63, 0x6c7cb16098d5eea4},
      {"g/rgb16-565.bmp", true, 127, 64, 0x4542f7b5745d9645},
      {"g/rgb16-565pal.bmp", true, 127, 64, 0x4542f7b5745d9645},  // rgb16-565.png
      {"g/rgb16.bmp", true, 127, 64, kRgb16},
      {"g/rgb16bfdef.bmp", true, 127, 64, kRgb16},
      {"g/rgb24.bmp", true, 127, 64, kRgb24},
      {"g/rgb24pal.bmp", true, 127, 64, kRgb24},
      {"g/rgb32.bmp", true, 127, 64, kRgb24},
      {"g/rgb32bf.bmp", true, 127, 64, kRgb24},
      {"g/rgb32bfdef.bmp", true, 127, 64, kRgb24},
  };
  for (const Expected& e : good) CheckAgainstReference(e);
}

// Decided as Windows' own loader (GDI's DIB formats, no ICM) treats them.
TEST(BmpSuite, QuestionableImagesAsDecided) {
  const Expected questionable[] = {
      {"q/pal1huffmsb.bmp", false},  // OS/2 2.x header, Huffman 1D
      {"q/pal1p1.bmp", true, 127, 64, 0x184fc1661eeae8e5},  // one-entry palette
      {"q/pal2.bmp", false},  // 2 bits per pixel exist only on Windows CE
      {"q/pal2color.bmp", false},
      // RLE: skipped pixels are palette entry 0 (the "-0" references).
      {"q/pal4rlecut.bmp", true, 127, 64, 0x0583c9062380022d},
      {"q/pal4rletrns.bmp", true, 127, 64, 0x2489591ed707bd49},
      {"q/pal8rlecut.bmp", true, 127, 64, 0x999f93b26cc74b12},
      {"q/pal8rletrns.bmp", true, 127, 64, 0xb6acfc82da01ce4b},
      {"q/pal8offs.bmp", true, 127, 64, kPal8},  // the pixel offset is honoured
      {"q/pal8os2-hs.bmp", true, 127, 64, kPal8},
      {"q/pal8os2-sz.bmp", true, 127, 64, kPal8},
      {"q/pal8os2sp.bmp", true, 127, 64, kPal8},  // short core palette, told by the offset
      {"q/pal8os2v2-16.bmp", false},  // OS/2 2.x headers of 16 and 64 bytes
      {"q/pal8os2v2-sz.bmp", false},
      {"q/pal8os2v2.bmp", false},
      {"q/pal8os2v2-40sz.bmp", true, 127, 64, kPal8},  // a plain 40-byte header
      {"q/pal8oversizepal.bmp", true, 127, 64, kPal8},  // 300 entries, the first 256 used
      {"q/rgb16-231.bmp", true, 127, 64, 0x0106e1856532f41d},
      {"q/rgb16-3103.bmp", true, 127, 64, 0x4412e5a6b5968ee2},
      {"q/rgb16faketrns.bmp", true, 127, 64, kRgb16},  // the unused bit stays unused
      {"q/rgb24jpeg.bmp", false},  // JPEG and PNG inside a BMP are for printers
      {"q/rgb24png.bmp", false},
      {"q/rgb24largepal.bmp", true, 127, 64, kRgb24},
      // Colour profiles are not applied; prof2 therefore keeps red and green swapped
      // (rgb24.png with those two channels exchanged).
      {"q/rgb24lprof.bmp", true, 127, 64, kRgb24},
      {"q/rgb24prof.bmp", true, 127, 64, kRgb24},
      {"q/rgb24prof2.bmp", true, 127, 64, 0x251fe529341be68f},
      {"q/rgb24rle24.bmp", false},  // OS/2 RLE24
      {"q/rgb32-111110.bmp", true, 127, 64, kRgb24},
      {"q/rgb32-7187.bmp", true, 127, 64, 0x1c034eafe0bb8531},  // rgb32-7187.png
      {"q/rgb32-xbgr.bmp", true, 127, 64, kRgb24},
      {"q/rgb32fakealpha.bmp", true, 127, 64, kRgb24},  // alpha ignored
      {"q/rgb32h52.bmp", true, 127, 64, kRgb24},
      // Alpha ignored, colours compared where the reference is not fully transparent.
      {"q/rgba16-1924.bmp", true, 127, 64, 0x4b1d7e68932a49bc, 0xF000},
      {"q/rgba16-4444.bmp", true, 127, 64, 0xb6548749406399d0, 0xF000},
      {"q/rgba16-5551.bmp", true, 127, 64, 0x89106ac08d9d18db, 0x8000},
      {"q/rgba32-1.bmp", true, 127, 64, kRgba32, 0xFF000000},
      {"q/rgba32-1010102.bmp", true, 127, 64, 0x6e56dc6458a74ab2, 0xC0000000},
      {"q/rgba32-2.bmp", true, 127, 64, kRgba32, 0x00FF0000},
      {"q/rgba32h56.bmp", true, 127, 64, kRgba32, 0x00FF0000},
      // These two references keep the colour under their transparent parts: all pixels.
      {"q/rgba32-61754.bmp", true, 127, 64, 0x782ad68c91806cc5},
      {"q/rgba32-81284.bmp", true, 127, 64, 0xabea9f42211a6beb},
      {"q/rgba32abf.bmp", false},  // alpha bit fields exist only on Windows CE
      {"q/rgba64.bmp", false},
  };
  for (const Expected& e : questionable) CheckAgainstReference(e);
}

DecodedBitmap Sentinel() {
  DecodedBitmap s;
  s.width = 3;
  s.height = 2;
  s.pixels = {1, 2, 3, 4, 5, 6};
  return s;
}

void ExpectUntouched(const DecodedBitmap& out) {
  DecodedBitmap s = Sentinel();
  EXPECT_EQ(out.width, s.width);
  EXPECT_EQ(out.height, s.height);
  EXPECT_EQ(out.pixels, s.pixels);
}

TEST(BmpSuite, BadImagesFailAndLeaveTheOutputAlone) {
  const char* bad[] = {
      "b/badbitcount.bmp", "b/badbitssize.bmp",  "b/baddens1.bmp",      "b/baddens2.bmp",
      "b/badfilesize.bmp", "b/badheadersize.bmp", "b/badpalettesize.bmp", "b/badplanes.bmp",
      "b/badrle.bmp",      "b/badrle4.bmp",       "b/badrle4bis.bmp",     "b/badrle4ter.bmp",
      "b/badrlebis.bmp",   "b/badrleter.bmp",     "b/badwidth.bmp",       "b/pal8badindex.bmp",
      "b/reallybig.bmp",   "b/rgb16-880.bmp",     "b/rletopdown.bmp",     "b/shortfile.bmp",
  };
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    Bytes file = ReadSuiteFile(name);
    ASSERT_FALSE(file.empty());
    DecodedBitmap out = Sentinel();
    const char* why = nullptr;
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), out, true, &why));
    EXPECT_NE(why, nullptr);
    ExpectUntouched(out);
  }
}

// A bitmap resource holds the same DIB without the 14-byte file header.
TEST(BmpDecode, PackedDibDecodesLikeTheFile) {
  for (const char* name : {"g/pal8.bmp", "g/pal8os2.bmp", "g/pal4rle.bmp", "g/rgb16-565.bmp",
                           "g/rgb24pal.bmp", "g/pal8v5.bmp", "q/pal8oversizepal.bmp"}) {
    SCOPED_TRACE(name);
    Bytes file = ReadSuiteFile(name);
    DecodedBitmap fromFile, fromDib;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), fromFile));
    ASSERT_TRUE(DecodeBmp(file.data() + 14, file.size() - 14, fromDib, false));
    EXPECT_EQ(fromDib.width, fromFile.width);
    EXPECT_EQ(fromDib.height, fromFile.height);
    EXPECT_EQ(fromDib.pixels, fromFile.pixels);
  }
  // Read as a file, a packed DIB has no "BM".
  Bytes file = ReadSuiteFile("g/pal8.bmp");
  DecodedBitmap out;
  EXPECT_FALSE(DecodeBmp(file.data() + 14, file.size() - 14, out, true));
}

// --- hand-made files ---------------------------------------------------------------------

void Put(Bytes& b, std::size_t at, std::uint32_t v, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Field offsets in a file with a 40-byte header.
enum : std::size_t {
  kFileSize = 2, kOffBits = 10, kWidth = 18, kHeight = 22, kBits = 28, kCompression = 30,
  kSizeImage = 34, kColorsUsed = 46, kAfterHeader = 54,
};

// A BMP file with a 40-byte header: masks (if any), palette (0x00RRGGBB), then `data`.
Bytes MakeBmp(int w, int h, int bits, std::uint32_t compression,
              const std::vector<std::uint32_t>& palette, const Bytes& data,
              const std::vector<std::uint32_t>& masks = {}) {
  Bytes b(kAfterHeader + 4 * masks.size() + 4 * palette.size());
  b[0] = 'B';
  b[1] = 'M';
  Put(b, kOffBits, static_cast<std::uint32_t>(b.size()));
  Put(b, 14, 40);
  Put(b, kWidth, static_cast<std::uint32_t>(w));
  Put(b, kHeight, static_cast<std::uint32_t>(h));
  Put(b, 26, 1, 2);
  Put(b, kBits, static_cast<std::uint32_t>(bits), 2);
  Put(b, kCompression, compression);
  Put(b, kSizeImage, static_cast<std::uint32_t>(data.size()));
  Put(b, kColorsUsed, static_cast<std::uint32_t>(palette.size()));
  std::size_t at = kAfterHeader;
  for (std::uint32_t m : masks) Put(b, at, m), at += 4;
  for (std::uint32_t c : palette) Put(b, at, c), at += 4;
  b.insert(b.end(), data.begin(), data.end());
  Put(b, kFileSize, static_cast<std::uint32_t>(b.size()));
  return b;
}

const std::vector<std::uint32_t> kPalette3 = {0x102030, 0xFF0000, 0x00FF00};

// 4 x 2, 8 bits, rows of 4 bytes.
Bytes Pal8File() { return MakeBmp(4, 2, 8, 0, kPalette3, {0, 1, 2, 1, 2, 1, 0, 0}); }

Bytes Rle8File(const Bytes& stream, int w = 4, int h = 2) {
  return MakeBmp(w, h, 8, 1, kPalette3, stream);
}

Bytes Rle4File(const Bytes& stream, int w = 4, int h = 2) {
  return MakeBmp(w, h, 4, 2, kPalette3, stream);
}

struct Hostile {
  const char* what;
  std::function<Bytes()> make;
  const char* reason;  // part of the reason text expected
  bool fileHeader = true;
};

TEST(BmpDecode, HostileHeadersFailCleanly) {
  auto patched = [](Bytes b, std::size_t at, std::uint32_t v) {
    Put(b, at, v);
    return b;
  };
  auto cut = [](Bytes b, std::size_t size) {
    b.resize(size);
    return b;
  };
  const Hostile cases[] = {
      {"width over the side cap", [&] { return patched(Pal8File(), kWidth, 16385); }, "too large"},
      {"height over the side cap", [&] { return patched(Pal8File(), kHeight, 16385); },
       "too large"},
      {"top-down height over the cap",
       [&] { return patched(Pal8File(), kHeight, static_cast<std::uint32_t>(-16385)); },
       "too large"},
      {"pixel count over the cap",
       [&] { return patched(patched(Pal8File(), kWidth, 4097), kHeight, 4097); }, "too large"},
      // At the cap the header passes, and the missing data is what fails.
      {"pixel count at the cap",
       [&] { return patched(patched(Pal8File(), kWidth, 4096), kHeight, 4096); }, "cut short"},
      {"width times height overflows 32 bits",
       [&] { return patched(patched(Pal8File(), kWidth, 65536), kHeight, 65536); },
       "too large"},
      {"most negative height", [&] { return patched(Pal8File(), kHeight, 0x80000000u); },
       "too large"},
      {"pixel offset past the end", [&] { return patched(Pal8File(), kOffBits, 0xFFFFFFFFu); },
       "past the end"},
      {"pixel offset inside the header", [&] { return patched(Pal8File(), kOffBits, 20); },
       "into the header"},
      {"palette count past the data",
       [&] { return patched(Pal8File(), kColorsUsed, 0xFFFFFFFFu); }, "palette"},
      {"palette count past a packed DIB",
       [&] {
         Bytes b = patched(Pal8File(), kColorsUsed, 257);
         return Bytes(b.begin() + 14, b.end());
       },
       "palette", false},
      {"file cut inside its header", [&] { return cut(Pal8File(), 40); }, "shorter"},
      {"packed DIB cut inside its header",
       [&] {
         Bytes b = Pal8File();
         return Bytes(b.begin() + 14, b.begin() + 30);
       },
       "header cut short", false},
      {"pixel data one byte short",
       [&] {
         Bytes b = cut(Pal8File(), Pal8File().size() - 1);
         return patched(b, kFileSize, static_cast<std::uint32_t>(b.size()));
       },
       "cut short"},
      {"index past a short palette",
       [&] { return MakeBmp(4, 1, 8, 0, {0x111111, 0x222222}, {0, 1, 2, 0}); }, "palette"},
      {"bit field masks cut off",
       [&] {
         Bytes b = MakeBmp(1, 1, 16, 3, {}, {0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F});
         return Bytes(b.begin() + 14, b.begin() + 14 + 40 + 8);
       },
       "masks cut short", false},
      {"gap in a mask",
       [&] { return MakeBmp(1, 1, 16, 3, {}, {0, 0, 0, 0}, {0x7C00, 0x03E0, 0x0015}); },
       "contiguous"},
      {"mask wider than a 16-bit pixel",
       [&] { return MakeBmp(1, 1, 16, 3, {}, {0, 0, 0, 0}, {0x1F0000, 0x03E0, 0x001F}); },
       "wider"},
      {"RLE image size past the data",
       [&] { return patched(Rle8File({0, 1}), kSizeImage, 0xFFFFFFFFu); }, "image size"},
      {"RLE8 absolute run past the data", [&] { return Rle8File({0, 8, 1, 2}); },
       "absolute run"},
      {"RLE4 absolute run past the data", [&] { return Rle4File({0, 4, 0x12}); },
       "absolute run"},
      {"RLE delta past the right edge", [&] { return Rle8File({0, 2, 5, 0, 0, 1}); }, "delta"},
      {"RLE delta past the top", [&] { return Rle8File({0, 2, 0, 3, 0, 1}); }, "delta"},
      {"RLE delta cut short", [&] { return Rle8File({0, 2, 1}); }, "delta"},
      {"RLE run above the last row", [&] { return Rle8File({0, 0, 0, 0, 1, 1, 0, 1}); },
       "last row"},
      {"RLE absolute run above the last row", [&] { return Rle8File({0, 0, 0, 0, 0, 3, 1, 1, 1, 0, 0, 1}); },
       "last row"},
      {"RLE8 index past the palette", [&] { return Rle8File({2, 3, 0, 1}); }, "palette"},
      {"RLE4 second nibble past the palette", [&] { return Rle4File({2, 0x13, 0, 1}); },
       "palette"},
      {"RLE4 absolute nibble past the palette", [&] { return Rle4File({0, 3, 0x12, 0x70, 0, 1}); },
       "palette"},
      {"RLE data stops mid-picture", [&] { return Rle8File({4, 1}); }, "ends before"},
      {"top-down RLE",
       [&] { return patched(Rle8File({0, 1}), kHeight, static_cast<std::uint32_t>(-2)); },
       "top-down"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = c.make();
    DecodedBitmap out = Sentinel();
    const char* why = nullptr;
    EXPECT_FALSE(DecodeBmp(b.data(), b.size(), out, c.fileHeader, &why));
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::strstr(why, c.reason), nullptr) << why;
    ExpectUntouched(out);
  }
  DecodedBitmap out = Sentinel();
  EXPECT_FALSE(DecodeBmp(nullptr, 0, out));
  ExpectUntouched(out);
}

struct RleCase {
  const char* what;
  bool four;
  Bytes stream;
  std::vector<std::uint32_t> pixels;  // top row first, 4 x 2
};

TEST(BmpDecode, RleCodesAndSkippedPixels) {
  const std::uint32_t o = kPalette3[0], r = kPalette3[1], g = kPalette3[2];
  const RleCase cases[] = {
      // The bottom row is written first; EOL moves up.
      {"runs and end of line", false, {4, 1, 0, 0, 2, 2, 2, 1, 0, 1}, {g, g, r, r, r, r, r, r}},
      {"delta skips to palette entry 0", false, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1},
       {o, o, o, g, r, o, o, o}},
      {"early end of bitmap", false, {2, 2, 0, 1}, {o, o, o, o, g, g, o, o}},
      {"absolute run with padding", false, {0, 3, 1, 2, 1, 0, 0, 0, 1, 2, 0, 1},
       {g, o, o, o, r, g, r, o}},
      {"RLE4 run alternates nibbles", true, {4, 0x12, 0, 0, 3, 0x21, 0, 1},
       {g, r, g, o, r, g, r, g}},
      {"RLE4 odd absolute run with padding", true, {0, 3, 0x21, 0x20, 1, 0x10, 0, 1},
       {o, o, o, o, g, r, g, r}},
      // Writers that stop after the last row without an end-of-bitmap code.
      {"no end of bitmap after the last row", false, {4, 1, 0, 0, 4, 2},
       {g, g, g, g, r, r, r, r}},
      // What runs past the end of its row is dropped, and the next run of
      // that row has nowhere to go.
      {"run past the row end", false, {5, 1, 3, 2, 0, 0, 2, 2, 0, 1}, {g, g, o, o, r, r, r, r}},
      {"absolute run past the row end", false, {0, 5, 2, 1, 2, 1, 2, 0, 0, 1}, {o, o, o, o, g, r, g, r}},
      {"RLE4 run past the row end", true, {6, 0x12, 0, 0, 1, 0x20, 0, 1}, {g, o, o, o, r, g, r, g}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = c.four ? Rle4File(c.stream) : Rle8File(c.stream);
    DecodedBitmap out;
    const char* why = nullptr;
    ASSERT_TRUE(DecodeBmp(b.data(), b.size(), out, true, &why)) << why;
    EXPECT_EQ(out.pixels, c.pixels);
  }
}

// ImageMagick encodes each RLE8 row to its padded width: a picture 13 wide
// has 3 pixels past every row's end, which readers drop.
TEST(BmpDecode, Rle8RowsEncodedToTheirPaddedWidthDecode) {
  std::ifstream in(std::string(ZU_TEST_DATA) + "/bmp-rle-rows/rle8-width13.bmp", std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecodedBitmap out;
  const char* why = nullptr;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), out, true, &why)) << why;
  ASSERT_EQ(out.width, 13);
  ASSERT_EQ(out.height, 6);
  // White, a red rectangle (0, 0)-(6, 2), a blue one (7, 3)-(12, 5), a green point at (3, 4).
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 13; ++x) {
      std::uint32_t want = x <= 6 && y <= 2 ? 0xFF0000u : x >= 7 && y >= 3 ? 0x0000FFu : 0xFFFFFFu;
      if (x == 3 && y == 4) want = 0x008000u;
      EXPECT_EQ(out.pixels[static_cast<std::size_t>(y) * 13 + x], want) << x << ", " << y;
    }
  }
}

TEST(BmpDecode, MaskedChannelsScaleToFullRange) {
  // 16 bits: red 5 bits, green 1 bit, blue 3 bits.
  const std::vector<std::uint32_t> m16 = {0x7C00, 0x0200, 0x0007};
  Bytes p16;
  for (std::uint16_t v : {std::uint16_t{0x7C00 | 0x0200 | 0x0007}, std::uint16_t{16 << 10 | 4},
                          std::uint16_t{1 << 10 | 1}, std::uint16_t{0}}) {
    p16.push_back(static_cast<std::uint8_t>(v));
    p16.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  Bytes f16 = MakeBmp(4, 1, 16, 3, {}, p16, m16);
  DecodedBitmap out;
  ASSERT_TRUE(DecodeBmp(f16.data(), f16.size(), out));
  // round(v * 255 / max): 31 -> 255, 16 -> 132, 1 -> 8; 3 bits 7 -> 255, 4 -> 146, 1 -> 36.
  EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x840092, 0x080024, 0}));

  // 32 bits with an 18-bit channel (scaled by division rather than a table) and a 14-bit one.
  const std::vector<std::uint32_t> m32 = {0xFFFFC000, 0x00003FFF, 0x00000000};
  Bytes p32;
  for (std::uint32_t v : {0xFFFFFFFFu, 0x80000000u | 0x2000u, 0x00004000u}) {
    for (int i = 0; i < 4; ++i) p32.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Blue is missing from these masks: refused, like a 16-bit 8-8-0 file.
  Bytes noBlue = MakeBmp(3, 1, 32, 3, {}, p32, m32);
  EXPECT_FALSE(DecodeBmp(noBlue.data(), noBlue.size(), out));
  // Overlapping masks are allowed; blue shares green's bits here.
  Bytes f32 = MakeBmp(3, 1, 32, 3, {}, p32, {m32[0], m32[1], 0x00003FFF});
  ASSERT_TRUE(DecodeBmp(f32.data(), f32.size(), out));
  // 18 bits: 0x20000 -> 128, 1 -> 0 (255 / 262143 rounds down); 14 bits: 0x2000 -> 128.
  EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x808080, 0x000000}));
}

// Every header byte set to a few telling values: either a consistent picture or a clean
// refusal, never a read or write out of bounds (run under the sanitizers).
TEST(BmpDecode, MutatedHeadersDecodeConsistentlyOrFail) {
  for (const char* name : {"g/pal8.bmp", "g/pal4rle.bmp", "g/pal8rle.bmp", "g/rgb16-565.bmp",
                           "g/pal8os2.bmp", "g/pal8v5.bmp", "g/rgb32bf.bmp", "g/pal1.bmp"}) {
    Bytes file = ReadSuiteFile(name);
    const std::size_t span = std::min<std::size_t>(file.size(), 14 + 124 + 16);
    for (std::size_t at = 0; at < span; ++at) {
      for (std::uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes b = file;
        b[at] = v;
        DecodedBitmap out = Sentinel();
        if (DecodeBmp(b.data(), b.size(), out)) {
          ASSERT_GT(out.width, 0);
          ASSERT_GT(out.height, 0);
          ASSERT_LE(out.width, plat::kBmpMaxSide);
          ASSERT_LE(out.height, plat::kBmpMaxSide);
          ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(out.width) * out.height)
              << name << " byte " << at << " = " << int{v};
        } else {
          ExpectUntouched(out);
        }
      }
    }
  }
}

// Every prefix of a packed DIB (no file size field to give the cut away) is refused, but for
// one that lacks only the last row's padding or the final RLE end-of-bitmap code.
TEST(BmpDecode, EveryTruncationIsRefused) {
  struct Truncated {
    const char* file;
    std::size_t acceptedCut;  // the last row's padding, or an RLE end-of-bitmap code
  };
  for (const Truncated& t : {Truncated{"g/pal8w124.bmp", 0}, Truncated{"g/rgb32bf.bmp", 0},
                             Truncated{"g/pal8os2.bmp", 1}, Truncated{"g/pal8rle.bmp", 2},
                             Truncated{"g/pal4rle.bmp", 2}}) {
    SCOPED_TRACE(t.file);
    Bytes file = ReadSuiteFile(t.file);
    Bytes dib(file.begin() + 14, file.end());
    // The image size field bounds RLE data; cut it with the data.
    const bool rle = Le(file, kCompression, 4) != 0;
    for (std::size_t n = 0; n < dib.size(); ++n) {
      Bytes b(dib.begin(), dib.begin() + n);
      if (rle && b.size() >= kSizeImage - 14 + 4) {
        std::size_t pixelsAt = Le(file, kOffBits, 4) - 14;
        Put(b, kSizeImage - 14, n > pixelsAt ? static_cast<std::uint32_t>(n - pixelsAt) : 0);
      }
      DecodedBitmap out = Sentinel();
      bool ok = DecodeBmp(b.data(), b.size(), out, false);
      ASSERT_EQ(ok, n + t.acceptedCut >= dib.size()) << "prefix of " << n << " bytes";
      if (!ok) ExpectUntouched(out);
    }
  }
}

}  // namespace
