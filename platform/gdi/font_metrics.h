// What every font backend shares: a face's numbers as its font file holds
// them, the metrics GDI computes from them at a LOGFONT's height, the cache
// of resolved fonts, and the two face names of the system.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/gdi/font_engine.h"

namespace plat {

constexpr LONG kDefaultCellHeight = 16;

// The two face names every program of this system asks for, and the
// installed families that stand for them.
struct DefaultFace {
  const char* gdiName;  // code page 932
  const char* family;
  const char* generic;
};
inline constexpr DefaultFace kDefaultFaces[] = {
    {"標準明朝", "IPAMincho", "serif"},
    {"標準ゴシック", "IPAGothic", "sans-serif"},
};

// A face's numbers in font units, from its OS/2, hhea, head and post tables.
struct FaceMetrics {
  long long unitsPerEm = 2048;
  bool hasOs2 = false;
  long long winAscent = 0, winDescent = 0, xAvgCharWidth = 0;
  bool hasHhea = false;
  long long ascender = 0, descender = 0, lineGap = 0;  // hhea
  long long fallbackAscender = 0, fallbackDescender = 0;  // what the face says otherwise
  long long bboxWidth = 0;
  long long underlinePosition = 0, underlineThickness = 0;
  int weight = 400;  // OpenType's scale
  bool fixedPitch = false;
};

// Metrics of a face at a LOGFONT height, computed as GDI does.
struct Scaled {
  int ppem = 1;
  TEXTMETRICA tm{};
  int underlineTop = 0;
  int underlineRows = 1;
};

int BoldPixels(int ppem);

Scaled ScaleFace(const FaceMetrics& face, LONG lfHeight, bool bold, bool synthBold, bool italic,
                 BYTE tmCharSet);

std::string FaceNameOf(const char (&name)[LF_FACESIZE]);

// A resolved font from its face, its metrics and the LOGFONT asked for.
void FillInstance(FontInstance& font, FontStrike* strike, const Scaled& s, const LOGFONTA& lf,
                  const std::string& family, const std::string& file);

// A family as EnumFontsA reports it, from its regular face's metrics at the
// default height. `name` is UTF-8.
FontFamily MakeFamily(const std::string& name, const FaceMetrics& face, bool japanese);

// Fonts resolved so far, by LOGFONT; they live as long as the program.
class FontInstances {
 public:
  // The instance for `lf`, made by build(lf) (a FontInstance* or null) the
  // first time.
  template <class Build>
  const FontInstance* Resolve(const LOGFONTA& lf, Build build) {
    // A program that makes the same font for every line hits this.
    if (hasLast_ && std::memcmp(&lf, &lastLogFont_, sizeof lf) == 0) return last_;
    Key key = MakeKey(lf);
    lastLogFont_ = lf;
    if (hasLast_ && key == lastKey_) return last_;
    auto it = instances_.find(key);
    if (it == instances_.end()) it = instances_.emplace(key, build(lf)).first;
    lastKey_ = key;
    last_ = it->second;
    hasLast_ = true;
    return last_;
  }

  FontInstance& Add() { return store_.emplace_back(); }

 private:
  struct Key {
    LONG height, width, escapement, weight;
    BYTE italic, underline, strikeOut, charSet;
    char face[LF_FACESIZE];  // up to its NUL, the rest zero
    bool operator==(const Key&) const = default;
  };
  static_assert(sizeof(Key) == 52, "Key is hashed as raw bytes");
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  static Key MakeKey(const LOGFONTA& lf);

  std::unordered_map<Key, const FontInstance*, KeyHash> instances_;
  std::deque<FontInstance> store_;
  Key lastKey_{};
  LOGFONTA lastLogFont_{};
  const FontInstance* last_ = nullptr;
  bool hasLast_ = false;
};

}  // namespace plat
