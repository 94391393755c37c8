// The C runtime's pseudo-random generator is the Windows runtime's, so that
// a seed draws the same effects on the Linux and the Windows build.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Random, ASeedGivesTheNumbersOfTheWindowsRuntime) {
  struct Case {
    unsigned seed;
    int first[5];
  } cases[] = {{1, {41, 18467, 6334, 26500, 19169}}, {12345, {7584, 19164, 25795, -1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    std::srand(c.seed);
    for (int want : c.first)
      if (want >= 0) {
        EXPECT_EQ(std::rand(), want);
      }
  }
  // Fifteen bits, every one of them used.
  std::srand(7);
  int all = 0;
  for (int i = 0; i < 10000; ++i) {
    int v = std::rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    all |= v;
  }
  EXPECT_EQ(all, 32767);
}

}  // namespace
