// Font resolution: LOGFONTs matched to installed faces through fontconfig,
// their metrics computed as GDI computes them, and the installed families.
#include "platform/gdi/font_engine.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "platform/gdi/font_freetype.h"
#include "platform/gdi/font_metrics.h"
#include "platform/gdi/font_strike.h"

namespace plat {

namespace {

// A font file opened by FreeType, shared by all sizes of it. A face kept for
// drawing is read through `stream` rather than mapped: a Japanese face's
// glyphs are spread over megabytes, and every page of them a program has
// drawn from would stay in its memory for good. A face opened only for its
// metrics is mapped, which is quicker, and closed again.
struct Face {
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    if (ft) FT_Done_Face(ft);
  }

  // Leaves ft null when the file cannot be opened as a face.
  void Open(FT_Library library, const char* path, int index, bool kept) {
    if (!kept) {
      if (FT_New_Face(library, path, index, &ft) != 0) ft = nullptr;
      return;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) {
      close(fd);
      return;
    }
    stream.descriptor.value = fd;
    stream.size = static_cast<unsigned long>(size);
    stream.read = [](FT_Stream s, unsigned long offset, unsigned char* buffer,
                     unsigned long count) -> unsigned long {
      // A seek alone is a read of nothing, which FreeType answers 0 to.
      if (count == 0) return offset <= s->size ? 0 : 1;
      const ssize_t got = pread(static_cast<int>(s->descriptor.value), buffer, count,
                                static_cast<off_t>(offset));
      return got > 0 ? static_cast<unsigned long>(got) : 0;
    };
    stream.close = [](FT_Stream s) { close(static_cast<int>(s->descriptor.value)); };
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    // FreeType closes the stream when opening fails too.
    if (FT_Open_Face(library, &args, index, &ft) != 0) ft = nullptr;
  }

  FT_StreamRec stream{};
  FT_Face ft = nullptr;
  std::string file;
  std::string family;
  bool japanese = false;
  bool fixedPitch = false;
  int weight = FC_WEIGHT_REGULAR;  // fontconfig's scale
  bool italic = false;
  FaceMetrics metrics;
};

bool CoversJapanese(FcPattern* pattern) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// The face's numbers as FreeType reads them from its tables.
FaceMetrics MetricsOf(FT_Face ft, int fcWeight, bool fixedPitch) {
  FaceMetrics m;
  m.unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  if (os2) {
    m.hasOs2 = os2->version != 0xFFFF;
    m.winAscent = os2->usWinAscent;
    m.winDescent = os2->usWinDescent;
    m.xAvgCharWidth = os2->xAvgCharWidth;
  }
  if (hhea) {
    m.hasHhea = true;
    m.ascender = hhea->Ascender;
    m.descender = hhea->Descender;
    m.lineGap = hhea->Line_Gap;
  }
  m.fallbackAscender = ft->ascender;
  m.fallbackDescender = ft->descender;
  m.bboxWidth = ft->bbox.xMax - ft->bbox.xMin;
  m.underlinePosition = ft->underline_position;
  m.underlineThickness = ft->underline_thickness;
  m.weight = static_cast<int>(FcWeightToOpenType(fcWeight));
  m.fixedPitch = fixedPitch;
  return m;
}

class FontEngine {
 public:
  explicit FontEngine(const char* folder) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    if (folder) {
      // A missing folder leaves this engine without fonts.
      config_ = FcConfigCreate();
      if (config_) FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(folder));
    } else {
      config_ = FcInitLoadConfigAndFonts();
    }
  }

  const FontInstance* Resolve(const LOGFONTA& lf) {
    return instances_.Resolve(lf, [this](const LOGFONTA& l) { return Build(l); });
  }

  const std::vector<FontFamily>& Families() {
    if (!familiesBuilt_) BuildFamilies();
    return families_;
  }

 private:
  struct Match {
    Face* face = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
  };

  const FontInstance* Build(const LOGFONTA& lf);
  const Match& MatchFace(const std::string& name, BYTE charSet, bool bold, bool italic);
  Face* FindFace(const std::vector<std::string>& families, bool japanese, bool bold, bool italic);
  Face* OpenFace(FcPattern* pattern);
  std::unique_ptr<Face> NewFace(FcPattern* pattern, const char* file, int index, bool kept);
  FontStrike* StrikeFor(Face* face, int ppem, int boldPixels, bool oblique);
  void BuildFamilies();

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  FontInstances instances_;
  std::map<std::string, Match> matches_;
  std::map<std::string, std::unique_ptr<Face>> faces_;
  std::map<std::tuple<Face*, int, int, bool>, std::unique_ptr<FontStrike>> strikes_;
  std::vector<FontFamily> families_;
  bool familiesBuilt_ = false;
};

// A pattern's font file and face index, and the key of its face.
struct FaceFile {
  const char* file = nullptr;
  int index = 0;
  std::string key;

  explicit FaceFile(FcPattern* pattern) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &name) != FcResultMatch) return;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    file = reinterpret_cast<const char*>(name);
    key = file;
    key += '\n';
    key += std::to_string(index);
  }
};

// The face of the pattern's file, opened once and kept for drawing.
Face* FontEngine::OpenFace(FcPattern* pattern) {
  FaceFile f(pattern);
  if (!f.file) return nullptr;
  auto it = faces_.find(f.key);
  if (it != faces_.end()) return it->second.get();
  std::unique_ptr<Face> face = NewFace(pattern, f.file, f.index, true);
  Face* result = face->ft ? face.get() : nullptr;
  faces_.emplace(std::move(f.key), std::move(face));
  return result;
}

std::unique_ptr<Face> FontEngine::NewFace(FcPattern* pattern, const char* file, int index,
                                          bool kept) {
  auto face = std::make_unique<Face>();
  if (library_) face->Open(library_, file, index, kept);
  if (face->ft && !FT_IS_SCALABLE(face->ft)) {
    FT_Done_Face(face->ft);
    face->ft = nullptr;
  }
  face->file = file;
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    face->family = reinterpret_cast<const char*>(family);
  face->japanese = CoversJapanese(pattern);
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
  face->fixedPitch = spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
  double weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) != FcResultMatch) {
    int w = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &w) == FcResultMatch) weight = w;
  }
  face->weight = static_cast<int>(weight);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
  face->italic = slant != FC_SLANT_ROMAN;
  if (face->ft) face->metrics = MetricsOf(face->ft, face->weight, face->fixedPitch);
  return face;
}

Face* FontEngine::FindFace(const std::vector<std::string>& families, bool japanese, bool bold,
                           bool italic) {
  if (!config_) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  for (const std::string& family : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config_, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  Face* face = OpenFace(match);
  FcPatternDestroy(match);
  return face;
}

const FontEngine::Match& FontEngine::MatchFace(const std::string& name, BYTE charSet, bool bold,
                                               bool italic) {
  std::string key = name;
  key += '\n';
  key += static_cast<char>('0' + (charSet == SHIFTJIS_CHARSET ? 2 : charSet == DEFAULT_CHARSET));
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  auto it = matches_.find(key);
  if (it != matches_.end()) return it->second;

  std::vector<std::string> families;
  std::string generic = "sans-serif";
  for (const DefaultFace& d : kDefaultFaces) {
    if (name == d.gdiName) {
      families.push_back(d.family);
      generic = d.generic;
    }
  }
  if (families.empty() && !name.empty()) families.push_back(Cp932ToUtf8(name));
  families.push_back(generic);

  // The system's own code page is Japanese, so a font that does not say
  // otherwise should cover it.
  bool preferJapanese = charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET;
  Match m;
  m.face = FindFace(families, preferJapanese, bold, italic);
  // Asked for Shift-JIS by name of a face without it, GDI's mapper gives the
  // character set precedence over the name.
  if (charSet == SHIFTJIS_CHARSET && (!m.face || !m.face->japanese)) {
    Face* japanese = FindFace({generic}, true, bold, italic);
    if (japanese && (japanese->japanese || !m.face)) m.face = japanese;
  }
  if (m.face) {
    m.synthBold = bold && m.face->weight < FC_WEIGHT_DEMIBOLD;
    m.synthItalic = italic && !m.face->italic;
  }
  return matches_.emplace(std::move(key), m).first->second;
}

FontStrike* FontEngine::StrikeFor(Face* face, int ppem, int boldPixels, bool oblique) {
  auto key = std::make_tuple(face, ppem, boldPixels, oblique);
  auto& strike = strikes_[key];
  if (!strike)
    strike = std::make_unique<FontStrike>(NewGlyphSource(face->ft, ppem, oblique), boldPixels);
  return strike.get();
}

const FontInstance* FontEngine::Build(const LOGFONTA& lf) {
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  const Match& m = MatchFace(FaceNameOf(lf.lfFaceName), lf.lfCharSet, bold, italic);
  if (!m.face) return nullptr;
  bool japanese = lf.lfCharSet == SHIFTJIS_CHARSET || lf.lfCharSet == DEFAULT_CHARSET;
  BYTE charSet = japanese && m.face->japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  Scaled s = ScaleFace(m.face->metrics, lf.lfHeight, bold, m.synthBold, italic, charSet);
  FontInstance& font = instances_.Add();
  FillInstance(font, StrikeFor(m.face, s.ppem, m.synthBold ? BoldPixels(s.ppem) : 0, m.synthItalic),
               s, lf, m.face->family, m.face->file);
  return &font;
}

// The name GDI would report for a font: its Japanese name when it has one (the
// system's language), else its last English family name, which is the one
// that tells a condensed or light face from the regular family.
std::string GdiNameOf(FcPattern* font) {
  std::string japanese, english, first;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    FcChar8* lang = nullptr;
    std::string n = reinterpret_cast<const char*>(name);
    std::string l = FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch
                        ? reinterpret_cast<const char*>(lang)
                        : "";
    if (i == 0) first = n;
    if (l == "ja" && japanese.empty()) japanese = n;
    if (l == "en") english = n;
  }
  // Only a name that code page 932 can hold, in a LOGFONT's 31 bytes.
  for (const std::string* n : {&japanese, &english, &first}) {
    if (n->empty()) continue;
    std::string cp932 = Utf8ToCp932(*n);
    if (cp932.size() < LF_FACESIZE && Cp932ToUtf8(cp932) == *n) return *n;
  }
  return {};
}

void FontEngine::BuildFamilies() {
  familiesBuilt_ = true;
  if (!config_) return;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_FILE, FC_INDEX,
                                          FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(config_, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return;

  // Per family: whether any member covers Japanese, and the member nearest to
  // a regular upright face for the metrics.
  struct Entry {
    bool japanese = false;
    FcPattern* best = nullptr;
    int distance = 1 << 30;
  };
  std::map<std::string, Entry> byName;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    std::string name = GdiNameOf(font);
    if (name.empty()) continue;
    Entry& e = byName[name];
    e.japanese = e.japanese || CoversJapanese(font);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    double w = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(font, FC_WEIGHT, 0, &w) == FcResultMatch) weight = static_cast<int>(w);
    else FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    int distance = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
    if (distance < e.distance) {
      e.distance = distance;
      e.best = font;
    }
  }
  for (auto& [name, e] : byName) {
    // Listing every family must not keep every font file open: a face not
    // yet drawn with is opened for its metrics and closed again.
    FaceFile where(e.best);
    if (!where.file) continue;
    auto open = faces_.find(where.key);
    std::unique_ptr<Face> passing;
    if (open == faces_.end()) passing = NewFace(e.best, where.file, where.index, false);
    const Face* face = open != faces_.end() ? open->second.get() : passing.get();
    if (!face->ft) continue;
    FontFamily f = MakeFamily(name, face->metrics, e.japanese);
    families_.push_back(std::move(f));
  }
  FcFontSetDestroy(set);
}

FontEngine*& CurrentEngine() {
  static FontEngine* engine = nullptr;
  return engine;
}

// Engines are never destroyed: fonts they resolved stay in use.
FontEngine* NewEngine(const char* folder) {
  static auto* engines = new std::vector<FontEngine*>;
  engines->push_back(new FontEngine(folder));
  return engines->back();
}

FontEngine& Engine() {
  FontEngine*& engine = CurrentEngine();
  if (!engine) engine = NewEngine(nullptr);
  return *engine;
}

}  // namespace

const FontInstance* ResolveFont(const LOGFONTA& logFont) { return Engine().Resolve(logFont); }

const std::vector<FontFamily>& InstalledFamilies() { return Engine().Families(); }

void UseFontFolder(const char* folder) { CurrentEngine() = NewEngine(folder); }

}  // namespace plat
