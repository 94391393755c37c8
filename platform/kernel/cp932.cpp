/*
 * Converts text between code page 932 and UTF-8 one character at a time, with Unicode code points
 * in between. The whole-string converters loop over a Next function, which decodes and moves the
 * index, and an Append function, which encodes. Decoding looks characters up in a table of 65536
 * entries filled on first use; encoding fills its cache character by character. Both ask iconv, or
 * the functions of cp932_table.h when iconv_open fails. ASCII bypasses these lookups in both
 * directions.
 */
#include "platform/kernel/cp932.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/kernel/cp932_table.h"

namespace plat {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts one character's bytes with a fresh conversion state; false when
// iconv has no single character for them.
bool ConvertOne(iconv_t cd, const char* bytes, std::size_t n, char* out, std::size_t& outSize) {
  // The call with null buffers puts the descriptor back in its initial state, so an earlier
  // conversion that failed midway cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = n;
  char* o = out;
  std::size_t oLeft = outSize;
  if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return false;
  // outSize comes in as the room in out and leaves as the number of bytes written.
  outSize -= oLeft;
  return true;
}

// Unicode of every single byte (index < 256) and every lead/trail pair
// (index lead << 8 | trail), built once through iconv, or from our own table
// where iconv lacks the code page; kBadChar where none.
const std::vector<char32_t>& DecodeTable() {
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> t(0x10000, kBadChar);
    for (int c = 0; c < 0x80; ++c) t[c] = static_cast<char32_t>(c);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    auto decode = [&](const char* bytes, std::size_t n) -> char32_t {
      if (cd == kNoConverter) {
        unsigned code = static_cast<unsigned char>(bytes[0]);
        if (n == 2) code = code << 8 | static_cast<unsigned char>(bytes[1]);
        char32_t c = Cp932TableDecode(code);
        return c ? c : kBadChar;
      }
      char32_t out[2] = {kBadChar, 0};
      std::size_t size = sizeof out;
      // Bytes that gave two code points would come back with size 8 and count as no character.
      if (!ConvertOne(cd, bytes, n, reinterpret_cast<char*>(out), size) || size != sizeof(char32_t))
        return kBadChar;
      return out[0];
    };
    for (int c = 0x80; c < 256; ++c) {
      if (IsLeadByte(static_cast<unsigned char>(c))) continue;
      char b = static_cast<char>(c);
      t[c] = decode(&b, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      // 0xA0-0xDF lie between the two lead ranges; the loop above has already filled them as
      // single bytes.
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
        char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t[(lead << 8) | trail] = decode(b, 2);
      }
    }
    if (cd != kNoConverter) iconv_close(cd);
    return t;
  }();
  return table;
}

// Code page 932 bytes of each code point below 0x10000, asked of iconv the
// first time the character is needed: 0 not asked yet, 1 none, a value
// below 0x100 one byte, else lead << 8 | trail. The code page has nothing
// above U+FFFF.
constexpr std::uint16_t kNotAsked = 0;
// AppendCp932 handles ASCII itself and the smallest pair is 0x8140, so 0 and 1 are free to serve
// as markers.
constexpr std::uint16_t kNone = 1;
std::array<std::atomic<std::uint16_t>, 0x10000> encoded{};

std::uint16_t AskIconv(char32_t c) {
  static std::mutex lock;
  static iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == kNoConverter) {
    std::uint16_t bytes = Cp932TableEncode(c);
    return bytes ? bytes : kNone;
  }
  // The descriptor carries conversion state shared by all callers, so one conversion runs at a
  // time. The table path above returns before the lock because it only reads.
  std::lock_guard<std::mutex> guard(lock);
  char out[4];
  std::size_t size = sizeof out;
  if (!ConvertOne(cd, reinterpret_cast<const char*>(&c), sizeof c, out, size)) return kNone;
  auto b0 = static_cast<unsigned char>(out[0]);
  if (size == 1 && b0 > kNone) return b0;
  // U+3042 comes back as the bytes 82 A0 and is packed as 0x82A0.
  if (size == 2) return static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(out[1]));
  return kNone;
}

}  // namespace

char32_t NextCp932Char(std::string_view text, std::size_t& i) {
  auto c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  if (!IsLeadByte(c)) return DecodeTable()[c];
  // Only the lead byte has been consumed here, so a byte that cannot follow it is decoded next as
  // a character of its own.
  if (i >= text.size() || !IsTrailByte(static_cast<unsigned char>(text[i]))) return kBadChar;
  auto trail = static_cast<unsigned char>(text[i++]);
  return DecodeTable()[(c << 8) | trail];
}

char32_t NextUtf8Char(std::string_view text, std::size_t& i) {
  auto c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int more;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // the allowed second byte
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2;
    value = c & 0x0F;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3;
    value = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return kBadChar;
  }
  // low and high narrow the second byte only and widen again after it. E3 81 82 builds 3, then
  // 0xC1, then 0x3042.
  for (; more > 0; --more) {
    if (i >= text.size()) return kBadChar;
    auto next = static_cast<unsigned char>(text[i]);
    if (next < low || next > high) return kBadChar;
    ++i;
    value = value << 6 | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+3042 splits into 3, 1 and 2, giving E3 81 82.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool AppendCp932(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  if (c >= 0x10000) return false;
  std::uint16_t bytes = encoded[c].load(std::memory_order_relaxed);
  if (bytes == kNotAsked) {
    bytes = AskIconv(c);
    // Two threads may both find kNotAsked and ask; they store the same value and no other data
    // depends on it, so relaxed order is enough.
    encoded[c].store(bytes, std::memory_order_relaxed);
  }
  if (bytes == kNone) return false;
  if (bytes >= 0x100) out += static_cast<char>(bytes >> 8);
  out += static_cast<char>(bytes & 0xFF);
  return true;
}

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The loop header has no step: NextCp932Char moves i by at least one byte, which ends the loop.
  for (std::size_t i = 0; i < text.size();) AppendUtf8(out, NextCp932Char(text, i));
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = NextUtf8Char(text, i);
    // kBadChar is tested first, so a U+FFFD that really stood in the text also becomes '?',
    // without a lookup.
    if (c == kBadChar || !AppendCp932(out, c)) out += '?';
  }
  return out;
}

}  // namespace plat
