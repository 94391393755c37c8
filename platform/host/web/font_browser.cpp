// Fonts in the browser, in place of fontconfig and FreeType: a fixed list of
// faces whose files the page fetched (zu_web_load_fonts_async), their metrics
// read from the files' own tables as GDI computes them, and glyphs drawn by
// the browser's canvas in the same files loaded as web fonts, thresholded to
// the monochrome glyphs the framework draws.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/font_metrics.h"
#include "platform/gdi/font_strike.h"
#include "platform/host/web/web_page.h"

namespace plat {

namespace {

// The faces a page can ship. gdiName is what EnumFontsA reports (the
// Japanese name where the face has one), in UTF-8.
struct ListedFace {
  const char* family;
  const char8_t* gdiName;
  const char* file;
  const char* generic;
  bool japanese;
  bool fixedPitch;
};
constexpr ListedFace kFaceList[] = {
    {"IPAGothic", u8"IPAゴシック", "ipag.ttf", "sans-serif", true, true},
    {"IPAMincho", u8"IPA明朝", "ipam.ttf", "serif", true, true},
    {"DejaVu Sans", u8"DejaVu Sans", "DejaVuSans.ttf", "sans-serif", false, false},
};

const char* GdiName(const ListedFace& f) { return reinterpret_cast<const char*>(f.gdiName); }

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// The tables of a TrueType or OpenType file, read big-endian; a table the
// file lacks, or that is cut short, reads as absent.
class Sfnt {
 public:
  explicit Sfnt(std::vector<std::uint8_t> bytes) : b_(std::move(bytes)) {}

  bool Table(const char* tag, std::size_t need, std::size_t& offset) const {
    if (b_.size() < 12) return false;
    std::size_t tables = U16(4);
    for (std::size_t i = 0; i < tables; ++i) {
      std::size_t rec = 12 + 16 * i;
      if (rec + 16 > b_.size()) return false;
      if (std::equal(tag, tag + 4, b_.begin() + static_cast<std::ptrdiff_t>(rec))) {
        offset = U32(rec + 8);
        std::size_t length = U32(rec + 12);
        return length >= need && offset <= b_.size() && need <= b_.size() - offset;
      }
    }
    return false;
  }
  unsigned U16(std::size_t at) const { return static_cast<unsigned>(b_[at] << 8 | b_[at + 1]); }
  int S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::size_t U32(std::size_t at) const {
    return static_cast<std::size_t>(U16(at)) << 16 | U16(at + 2);
  }

 private:
  std::vector<std::uint8_t> b_;
};

// A face's numbers as FreeType would read them; false when the file is not
// a font.
bool ReadMetrics(const std::string& path, bool fixedPitch, FaceMetrics& m) {
  Sfnt font(ReadFile(path));
  std::size_t at;
  if (!font.Table("head", 54, at)) return false;
  m.unitsPerEm = font.U16(at + 18) ? font.U16(at + 18) : 2048;
  m.bboxWidth = font.S16(at + 40) - font.S16(at + 36);
  if (font.Table("hhea", 36, at)) {
    m.hasHhea = true;
    m.ascender = font.S16(at + 4);
    m.descender = font.S16(at + 6);
    m.lineGap = font.S16(at + 8);
    m.fallbackAscender = m.ascender;
    m.fallbackDescender = m.descender;
  }
  if (font.Table("OS/2", 78, at)) {
    m.hasOs2 = true;
    m.xAvgCharWidth = font.S16(at + 2);
    m.weight = static_cast<int>(std::clamp(font.U16(at + 4), 1u, 1000u));
    m.winAscent = font.U16(at + 74);
    m.winDescent = font.U16(at + 76);
  }
  if (font.Table("post", 12, at)) {
    m.underlinePosition = font.S16(at + 8);
    m.underlineThickness = font.S16(at + 10);
  }
  m.fixedPitch = fixedPitch;
  return true;
}

struct Face {
  const ListedFace* listed;
  FaceMetrics metrics;
};

bool SameName(const std::string& a, const char* b) {
  std::size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

struct GlyphSource {
  std::string file;
  int ppem;
  bool oblique;
  std::vector<std::uint8_t> picture;
};

bool RenderGlyph(GlyphSource& source, char32_t cp, GlyphImage& image) {
  int metrics[5] = {};
  int need = zu_web_glyph(source.file.c_str(), source.ppem, source.oblique, static_cast<int>(cp), metrics,
                          source.picture.data(), static_cast<int>(source.picture.size()));
  if (need < 0) return false;
  if (need > static_cast<int>(source.picture.size())) {
    source.picture.resize(static_cast<std::size_t>(need));
    need = zu_web_glyph(source.file.c_str(), source.ppem, source.oblique, static_cast<int>(cp), metrics,
                        source.picture.data(), static_cast<int>(source.picture.size()));
    if (need < 0) return false;
  }
  image.advance = metrics[0];
  image.left = metrics[1];
  image.top = metrics[2];
  image.width = metrics[3];
  image.height = metrics[4];
  if (image.width > 0 && image.height > 0) {
    image.rows = source.picture.data();
    image.pitch = image.width;
    image.packed = false;
  }
  return true;
}

namespace {

class FontEngine {
 public:
  explicit FontEngine(std::string folder) {
    for (const ListedFace& listed : kFaceList) {
      Face face{&listed, {}};
      if (ReadMetrics(folder + "/" + listed.file, listed.fixedPitch, face.metrics)) faces_.push_back(face);
    }
  }

  const FontInstance* Resolve(const LOGFONTA& lf) {
    return instances_.Resolve(lf, [this](const LOGFONTA& l) { return Build(l); });
  }

  const std::vector<FontFamily>& Families() {
    if (families_.empty()) {
      for (const Face& f : faces_) families_.push_back(MakeFamily(GdiName(*f.listed), f.metrics, f.listed->japanese));
      std::sort(families_.begin(), families_.end(),
                [](const FontFamily& a, const FontFamily& b) { return a.utf8Name < b.utf8Name; });
    }
    return families_;
  }

 private:
  // The face of a generic family, Japanese first where that is wanted.
  const Face* Generic(const std::string& generic, bool japanese) const {
    const Face* any = nullptr;
    for (const Face& f : faces_) {
      if (f.listed->japanese == japanese && generic == f.listed->generic) return &f;
      if (!any || (f.listed->japanese == japanese && any->listed->japanese != japanese)) any = &f;
    }
    return any;
  }

  // The face for a name: a default face, a listed family by either name,
  // else the generic family, as GDI's mapper and fontconfig pick.
  const Face* Match(const std::string& name, BYTE charSet) const {
    std::string family = Cp932ToUtf8(name), generic = "sans-serif";
    for (const DefaultFace& d : kDefaultFaces) {
      if (name == d.gdiName) {
        family = d.family;
        generic = d.generic;
      }
    }
    bool preferJapanese = charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET;
    const Face* face = nullptr;
    for (const Face& f : faces_) {
      if (SameName(family, f.listed->family) || family == GdiName(*f.listed)) face = &f;
    }
    if (!face) face = Generic(generic, preferJapanese);
    if (face && charSet == SHIFTJIS_CHARSET && !face->listed->japanese) {
      if (const Face* japanese = Generic(generic, true); japanese && japanese->listed->japanese) face = japanese;
    }
    return face;
  }

  const FontInstance* Build(const LOGFONTA& lf) {
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;
    const Face* face = Match(FaceNameOf(lf.lfFaceName), lf.lfCharSet);
    if (!face) return nullptr;
    // The list has only regular upright faces: bold and italic are made.
    bool synthBold = bold && face->metrics.weight < 600;
    bool japanese = lf.lfCharSet == SHIFTJIS_CHARSET || lf.lfCharSet == DEFAULT_CHARSET;
    BYTE charSet = japanese && face->listed->japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    Scaled s = ScaleFace(face->metrics, lf.lfHeight, bold, synthBold, italic, charSet);
    int boldPixels = synthBold ? BoldPixels(s.ppem) : 0;
    auto& strike = strikes_[std::make_tuple(face, s.ppem, boldPixels, italic)];
    if (!strike) {
      sources_.push_back(std::make_unique<GlyphSource>(GlyphSource{face->listed->file, s.ppem, italic, {}}));
      strike = std::make_unique<FontStrike>(sources_.back().get(), boldPixels);
    }
    FontInstance& font = instances_.Add();
    FillInstance(font, strike.get(), s, lf, face->listed->family, face->listed->file);
    return &font;
  }

  std::vector<Face> faces_;
  FontInstances instances_;
  std::map<std::tuple<const Face*, int, int, bool>, std::unique_ptr<FontStrike>> strikes_;
  std::vector<std::unique_ptr<GlyphSource>> sources_;
  std::vector<FontFamily> families_;
};

// Engines are never destroyed: fonts they resolved stay in use.
FontEngine*& CurrentEngine() {
  static FontEngine* engine = nullptr;
  return engine;
}

}  // namespace

const FontInstance* ResolveFont(const LOGFONTA& logFont) {
  if (!CurrentEngine()) CurrentEngine() = new FontEngine(kBrowserFontFolder);
  return CurrentEngine()->Resolve(logFont);
}

const std::vector<FontFamily>& InstalledFamilies() {
  if (!CurrentEngine()) CurrentEngine() = new FontEngine(kBrowserFontFolder);
  return CurrentEngine()->Families();
}

void UseFontFolder(const char* folder) { CurrentEngine() = new FontEngine(folder ? folder : kBrowserFontFolder); }

}  // namespace plat
