// fuzz-sources: platform/kernel/cp932.cpp platform/kernel/cp932_bytes.cpp platform/kernel/cp932_table.cpp
// fuzz-seeds: tests/data/cp932
// The code page 932 converters and helpers on any bytes, read as code page
// 932 and as UTF-8: bytes that are never part of a character of two or more
// bytes always come through, and the helpers keep to whole characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/cp932.h"

namespace {

// Bytes below 0x40 are no trail byte and no part of a UTF-8 sequence.
std::size_t Low(std::string_view s, char except) {
  std::size_t n = 0;
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x40 && c != except) ++n;
  return n;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);

  std::string utf8 = plat::Cp932ToUtf8(in);
  Require(Low(utf8, 0) == Low(in, 0));
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t start = i;
    char32_t c = plat::NextUtf8Char(utf8, i);
    Require(c != plat::kBadChar || utf8.compare(start, 3, "\xEF\xBF\xBD") == 0);
  }
  for (std::size_t i = 0; i < in.size();) {
    std::size_t start = i;
    plat::NextCp932Char(in, i);
    Require(i == start + 1 || i == start + 2);
  }

  std::string cp932 = plat::Utf8ToCp932(in);
  Require(Low(cp932, '?') == Low(in, '?'));
  for (std::size_t i = 0; i < in.size();) {
    std::size_t start = i;
    plat::NextUtf8Char(in, i);
    Require(i > start && i <= start + 4);
  }

  std::string upper = plat::UpperCp932(in);
  Require(upper.size() == in.size());
  std::size_t slash = plat::LastBackslash(in);
  Require(slash == std::string_view::npos || in[slash] == '\\');
  return 0;
}
