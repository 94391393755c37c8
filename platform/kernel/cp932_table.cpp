/*
 * Decodes and encodes code page 932 from constant arrays in cp932_table.inc, without iconv.
 * Decoding indexes the arrays directly; encoding uses a reverse table built from the same arrays
 * on the first call. Zero means no character or no bytes.
 */
#include "platform/kernel/cp932_table.h"

#include <memory>

namespace plat {

namespace {

struct Cp932Exception {
  char16_t unicode;
  std::uint16_t bytes;
};

#include "platform/kernel/cp932_table.inc"

// Row of a lead byte in kCp932Double, or -1.
int LeadRow(unsigned lead) {
  // 0x81-0x9F take rows 0 to 0x1E, so 0xE0 continues at 0x1F.
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<int>(lead - 0x81);
  if (lead >= 0xE0 && lead <= 0xFC) return static_cast<int>(lead - 0xE0 + 0x1F);
  return -1;
}

}  // namespace

char32_t Cp932TableDecode(unsigned code) {
  if (code < 0x80) return code;
  if (code < 0x100) return kCp932Single[code - 0x80];
  int row = LeadRow(code >> 8);
  unsigned trail = code & 0xFF;
  if (row < 0 || code > 0xFFFF || trail < 0x40 || trail > 0xFC) return 0;
  // 0x82A0 reads row 1, column 0x60.
  return kCp932Double[row][trail - 0x40];
}

std::uint16_t Cp932TableEncode(char32_t c) {
  // The first bytes that read as each character, then iconv's own choices.
  static const std::unique_ptr<std::uint16_t[]> bytesOf = [] {
    auto t = std::make_unique<std::uint16_t[]>(0x10000);
    auto take = [&t](char32_t u, unsigned bytes) {
      // The first taker keeps the entry, so single bytes win over pairs and lower pairs over
      // higher ones.
      if (u && !t[u]) t[u] = static_cast<std::uint16_t>(bytes);
    };
    for (unsigned b = 0x80; b < 0x100; ++b) take(kCp932Single[b - 0x80], b);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      int row = LeadRow(lead);
      if (row < 0) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
        take(kCp932Double[row][trail - 0x40], lead << 8 | trail);
    }
    // These overwrite what the loops chose, so they must come last.
    for (const Cp932Exception& e : kCp932Encode) t[e.unicode] = e.bytes;
    return t;
  }();
  return c >= 0x80 && c < 0x10000 ? bytesOf[c] : 0;
}

}  // namespace plat
