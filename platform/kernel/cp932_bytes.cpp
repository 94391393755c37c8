// The byte-level helpers of code page 932: they need no converter, so the
// Windows build uses this file as it is.
#include "platform/kernel/cp932.h"

namespace plat {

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
