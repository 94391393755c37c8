#include "tools/zupack/terminal.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cerrno>
#include <cstring>

#include "platform/kernel/cp932.h"

namespace zupack {

namespace {

// Null while the terminal takes UTF-8 as it is.
iconv_t toTerminal = reinterpret_cast<iconv_t>(-1);

}  // namespace

void UseTerminalEncoding() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  // A plain C locale usually means nobody set one, in a terminal that takes
  // UTF-8; any other code set gets its own bytes.
  if (!codeset || !std::strcmp(codeset, "UTF-8") || !std::strcmp(codeset, "ANSI_X3.4-1968")) return;
  toTerminal = iconv_open((std::string(codeset) + "//TRANSLIT").c_str(), "UTF-8");
}

void Write(std::FILE* to, std::string_view utf8) {
  if (toTerminal == reinterpret_cast<iconv_t>(-1)) {
    std::fwrite(utf8.data(), 1, utf8.size(), to);
    return;
  }
  iconv(toTerminal, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char buffer[512];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t r = iconv(toTerminal, &in, &inLeft, &out, &outLeft);
    std::fwrite(buffer, 1, static_cast<std::size_t>(out - buffer), to);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      std::fputc('?', to);  // a character the terminal cannot show
      ++in;
      --inLeft;
      while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) ++in, --inLeft;
    }
  }
}

int Fail(std::string_view utf8) {
  Write(stderr, "zupack: " + Escaped(utf8) + "\n");
  return kBadInput;
}

std::string FromSystem(std::string_view cp932) { return plat::Cp932ToUtf8(cp932); }

std::string Escaped(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t at = i;
    char32_t c = plat::NextUtf8Char(utf8, i);
    char code[8];
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      std::snprintf(code, sizeof code, c < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(c));
      out += code;
    } else if (c == plat::kBadChar && utf8.substr(at, i - at) != "\xEF\xBF\xBD") {
      // Bytes that are no UTF-8 (an 8-bit terminal takes 0x9B as a command).
      for (std::size_t k = at; k < i; ++k) {
        std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(utf8[k]));
        out += code;
      }
    } else {
      out.append(utf8.substr(at, i - at));
    }
  }
  return out;
}

std::string Shown(std::string_view cp932) { return Escaped(FromSystem(cp932)); }

std::size_t ShownLength(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace zupack
