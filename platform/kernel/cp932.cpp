#include "platform/kernel/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// One converter per direction; iconv descriptors are not thread-safe, and the
// mixer thread never converts text, so a lock costs nothing in practice.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& FromUtf8() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// Converts as far as possible; on a bad sequence calls onBad, which appends a
// replacement and says how many input bytes to skip.
template <typename OnBad>
std::string Convert(Converter& conv, std::string_view text, OnBad onBad) {
  std::string out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::lock_guard<std::mutex> guard(conv.lock);
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    std::size_t r = iconv(conv.cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      std::size_t skip = onBad(out, std::string_view(in, inLeft));
      if (skip > inLeft) skip = inLeft;
      in += skip;
      inLeft -= skip;
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  return Convert(ToUtf8(), text, [](std::string& out, std::string_view rest) -> std::size_t {
    out += "\xEF\xBF\xBD";
    auto c = static_cast<unsigned char>(rest[0]);
    return (IsLeadByte(c) && rest.size() >= 2) ? 2 : 1;
  });
}

std::string Utf8ToCp932(std::string_view text) {
  return Convert(FromUtf8(), text, [](std::string& out, std::string_view rest) -> std::size_t {
    out += '?';
    // Skip one whole UTF-8 sequence.
    auto c = static_cast<unsigned char>(rest[0]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return n;
  });
}

namespace {

// Unicode of every single byte (index < 256) and every lead/trail pair
// (index lead << 8 | trail), built once through iconv; 0xFFFD where none.
const std::vector<char32_t>& DecodeTable() {
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> t(0x10000, 0xFFFD);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      for (int c = 0; c < 0x80; ++c) t[c] = static_cast<char32_t>(c);
      return t;
    }
    auto decode = [&](const char* bytes, std::size_t n) -> char32_t {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(bytes);
      std::size_t inLeft = n;
      char32_t out[2] = {0, 0};
      char* o = reinterpret_cast<char*>(out);
      std::size_t oLeft = sizeof out;
      if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
          oLeft != sizeof(char32_t))
        return 0xFFFD;
      return out[0];
    };
    for (int c = 0; c < 256; ++c) {
      if (IsLeadByte(static_cast<unsigned char>(c))) continue;
      char b = static_cast<char>(c);
      t[c] = decode(&b, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t[(lead << 8) | trail] = decode(b, 2);
      }
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

}  // namespace

char32_t NextCp932Char(std::string_view text, std::size_t& i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  const std::vector<char32_t>& table = DecodeTable();
  if (IsLeadByte(c)) {
    if (i + 1 >= text.size()) {
      ++i;
      return 0xFFFD;
    }
    auto trail = static_cast<unsigned char>(text[i + 1]);
    i += 2;
    return table[(c << 8) | trail];
  }
  ++i;
  return table[c];
}

std::string UpperCp932(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::size_t LastBackslash(std::string_view text) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c == '\\') {
      found = i;
    }
  }
  return found;
}

}  // namespace plat
