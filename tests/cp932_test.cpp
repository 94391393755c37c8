// The code page 932 converters at the host edge, byte for byte: broken input
// costs only its own bytes, never the character after it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "platform/gdi/font_engine.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/cp932.h"
#include "platform/kernel/cp932_table.h"

namespace {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

class ToUtf8 : public testing::TestWithParam<Case> {};

TEST_P(ToUtf8, Converts) { EXPECT_EQ(plat::Cp932ToUtf8(GetParam().in), GetParam().out); }

// A lead byte that the next byte cannot complete costs one U+FFFD and the next byte is read
// afresh: 81 FD gives two, as FD is bad by itself too. 85 40 has a valid trail byte but no
// character, so both bytes go into one U+FFFD. Literals are split before the letter a because a
// hex escape would take it in as another digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ToUtf8,
    testing::Values(
        Case{"Ascii", "a\\~\n", "a\\~\n"},
        Case{"DoubleByte", "\x82\xA0", "\xE3\x81\x82"},           // あ
        Case{"TwoByteUtf8", "\x81\x98", "\xC2\xA7"},                // §
        // The trail byte ranges end to end: ァ 8340, ミ 837E, ム 8380, ◯ 81FC.
        Case{"TrailRanges", "\x83\x40\x83\x7E\x83\x80\x81\xFC",
             "\xE3\x82\xA1\xE3\x83\x9F\xE3\x83\xA0\xE2\x97\xAF"},
        Case{"TrailIsBackslash", "\x83\x5C", "\xE3\x82\xBD"},     // ソ
        Case{"HalfWidthKana", "\xB1", "\xEF\xBD\xB1"},            // ｱ
        Case{"WaveDash", "\x81\x60", "\xEF\xBD\x9E"},             // ～ U+FF5E
        Case{"UserDefined", "\xF0\x40", "\xEE\x80\x80"},          // U+E000
        Case{"LeadBeforeLineBreak", "\x81\x0A", kBad + "\n"},
        Case{"LeadBeforeSpace", "\x81 a", kBad + " a"},
        Case{"LeadBeforeDelete", "\x81\x7F", kBad + "\x7F"},
        Case{"LeadBeforeNonTrailHigh", "\x81\xFD", kBad + kBad},
        Case{"LeadAtTheEnd", "a\x81", "a" + kBad},
        Case{"UnassignedPairIsOneCharacter", "\x85\x40" "a", kBad + "a"},
        Case{"StrayHighBytes", "\x80\xA0\xFF" "a", kBad + kBad + kBad + "a"}));

class ToCp932 : public testing::TestWithParam<Case> {};

TEST_P(ToCp932, Converts) { EXPECT_EQ(plat::Utf8ToCp932(GetParam().in), GetParam().out); }

// The count of question marks depends on where a sequence breaks. E3 81 is a good start cut short
// and gives one; C0 AF, ED A0 80 and F4 90 80 80 are ruled out by their first two bytes, so there
// every byte gives its own. A well-formed character the code page lacks gives one, whatever its
// length.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ToCp932,
    testing::Values(
        Case{"Ascii", "a\\~\n", "a\\~\n"},
        Case{"Hiragana", "\xE3\x81\x82", "\x82\xA0"},
        Case{"HalfWidthKana", "\xEF\xBD\xB1", "\xB1"},
        // Text keeps the code page's nearest character.
        Case{"WaveDashAsFullWidthTilde", "\xE3\x80\x9C", "\x81\x60"},
        Case{"YenAsBackslash", "\xC2\xA5", "\x5C"},
        Case{"Missing", "caf\xC3\xA9", "caf?"},
        Case{"BeyondTheBasicPlane", "\xF0\x9F\x98\x80" "a", "?a"},
        Case{"FirstBeyondTheBasicPlane", "\xF0\x90\x80\x80", "?"},
        Case{"FirstAboveAscii", "\xC2\x80", "?"},
        Case{"BadLeadThenLetter", "\xC3\x41", "?A"},
        Case{"CutThreeByteThenLetter", "\xE3\x81\x41", "?A"},
        Case{"CutAtTheEnd", "a\xE3\x81", "a?"},
        Case{"StrayContinuation", "\x80\x41", "?A"},
        Case{"Overlong", "\xC0\xAF" "a", "??a"},
        Case{"Surrogate", "\xED\xA0\x80" "a", "???a"},
        Case{"AboveUnicode", "\xF4\x90\x80\x80" "a", "????a"},
        Case{"BadByteBeforeMultibyte", "\xFF\xE3\x81\x82", "?\x82\xA0"}));

TEST(Cp932Char, AStrayLeadByteIsOneCharacterAndTheNextByteIsRead) {
  std::string text = "\x81\x0A\x82\xA0";
  std::size_t i = 0;
  // NextCp932Char moves i past what it read: one byte for the stray 81, one for the line break,
  // two for 82 A0, which makes 4.
  EXPECT_EQ(plat::NextCp932Char(text, i), plat::kBadChar);
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(plat::NextCp932Char(text, i), U'\n');
  EXPECT_EQ(plat::NextCp932Char(text, i), U'\u3042');
  EXPECT_EQ(i, 4u);
}

TEST(Utf8Char, FourByteCharactersGoBothWays) {
  std::string out;
  plat::AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
  std::size_t i = 0;
  EXPECT_EQ(plat::NextUtf8Char(out, i), U'\U0001F600');
  EXPECT_EQ(i, 4u);
}

TEST(Cp932Char, TextLayoutKeepsTheByteAfterAStrayLeadByte) {
  std::string text = "\x81\x0A\x83\x5C";
  std::size_t i = 0;
  // The codes here are the bytes themselves, not Unicode: a pair is lead * 256 + trail, and the
  // stray lead comes back as 0x81 rather than kBadChar.
  EXPECT_EQ(plat::NextCharCode(text, i), 0x81u);
  EXPECT_EQ(plat::NextCharCode(text, i), 0x0Au);
  EXPECT_EQ(plat::NextCharCode(text, i), 0x835Cu);
  EXPECT_EQ(i, 4u);
}

TEST(Cp932Char, BackslashAndCaseStepOverTrailBytes) {
  // ソ ends in 0x5C and ヂ in 'a': neither is a character of its own.
  EXPECT_EQ(plat::LastBackslash("\x83\x5C"), std::string::npos);
  // The bytes are 61 5C 83 5C; a plain search from the end would stop at index 3, inside the pair.
  EXPECT_EQ(plat::LastBackslash("a\\\x83\x5C"), 1u);
  // Raising the trail byte 61 to 41 would turn the pair into another character.
  EXPECT_EQ(plat::UpperCp932("\x83\x61" "a"), "\x83\x61" "A");
}

TEST(CommandLine, ArgumentsAreConvertedAndQuotedAsTheRuntimeSplitsThem) {
  const char* argv[] = {"game", "\xE3\x81\x82", "\xC3\x41", "two words", "", "a\\\"b", "end\\ x\\"};
  // argv[0] is left out. Backslashes are doubled only before a quote: the one in the sixth
  // argument becomes two, plus one to escape the quote, and the last one of the seventh is doubled
  // because the closing quote follows it, while the one before the space stays single.
  EXPECT_EQ(plat::CommandLineOf(7, argv),
            "\x82\xA0 ?A \"two words\" \"\" \"a\\\\\\\"b\" \"end\\ x\\\\\"");
  const char* alone[] = {"game"};
  EXPECT_EQ(plat::CommandLineOf(1, alone), "");
}

// Our own table stands in for iconv where the C library lacks the code page:
// it must read every byte sequence, and write every character, as iconv does.
class Cp932Table : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    decoder = iconv_open("UTF-32LE", "CP932");
    encoder = iconv_open("CP932", "UTF-32LE");
  }
  static void TearDownTestSuite() {
    if (decoder != kNone) iconv_close(decoder);
    if (encoder != kNone) iconv_close(encoder);
  }
  void SetUp() override {
    if (decoder == kNone || encoder == kNone) GTEST_SKIP() << "this iconv has no CP932";
  }
  // What iconv makes of `in`, in a fresh state; empty when it refuses it.
  static std::string Iconv(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* inPtr = const_cast<char*>(in.data());
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft)
      return {};
    return std::string(out, sizeof out - outLeft);
  }

  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  static inline iconv_t decoder = kNone;
  static inline iconv_t encoder = kNone;
};

TEST_F(Cp932Table, ReadsEveryByteAndEveryPairAsIconvDoes) {
  int differ = 0;
  // Every byte from 0x80 and every pair of bytes: a pair that is two
  // characters (no lead byte) is no character of its own for either.
  for (unsigned code = 0x80; code <= 0xFFFF; ++code) {
    std::string bytes;
    if (code >= 0x100) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    std::string out = Iconv(decoder, bytes);
    char32_t expected = 0;
    if (out.size() == 4) std::memcpy(&expected, out.data(), 4);
    char32_t got = plat::Cp932TableDecode(code);
    if (got != expected && ++differ <= 5)
      ADD_FAILURE() << std::hex << "bytes 0x" << code << ": iconv U+" << unsigned(expected)
                    << ", table U+" << unsigned(got);
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(Cp932Table, WritesEveryCharacterAsIconvDoes) {
  int differ = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string in(reinterpret_cast<const char*>(&c), 4);
    std::string out = Iconv(encoder, in);
    unsigned expected = 0;
    for (char b : out) expected = expected << 8 | static_cast<unsigned char>(b);
    if (out.size() > 2) expected = 0;
    unsigned got = plat::Cp932TableEncode(c);
    if (got != expected && ++differ <= 5)
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": iconv 0x" << expected
                    << ", table 0x" << got;
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
