#include "platform/cjk_patterns.h"

#include <gtest/gtest.h>

#include "platform/gb2312.h"

namespace xj {
namespace {

// Characters of given names that GB2312 lacks.
constexpr char32_t kNameCharacters[] = {U'镕', U'喆', U'堃', U'玥', U'珺', U'昇', U'赟',
                                        U'犇', U'祎', U'琤', U'彧', U'峣', U'翀', U'嫚'};

int Dots(const DotPattern& pattern) {
  int dots = 0;
  for (int row = 0; row < kPatternDots; ++row) {
    for (int column = 0; column < kPatternDots; ++column) dots += HasDot(pattern, row, column);
  }
  return dots;
}

TEST(FontPatterns, EveryNameCharacterHasAPatternOfItsOwnWithPaperAroundIt) {
  Gb2312 gb;
  DotPattern previous{};
  for (char32_t cp : kNameCharacters) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    ASSERT_EQ(gb.Encode(cp), 0) << "the character is in GB2312";
    DotPattern pattern{};
    ASSERT_TRUE(FontPattern(cp, &pattern));
    // An ideograph's strokes: far from blank, far from black, and not the last one's pattern.
    EXPECT_GT(Dots(pattern), 60);
    EXPECT_LT(Dots(pattern), 400);
    EXPECT_NE(pattern, previous);
    previous = pattern;
    // The top row and the outer columns stay paper, as between a printer's own characters.
    for (int i = 0; i < kPatternDots; ++i) {
      EXPECT_FALSE(HasDot(pattern, 0, i)) << "top row, column " << i;
      EXPECT_FALSE(HasDot(pattern, i, 0)) << "left column, row " << i;
    }
  }
  EXPECT_GT(FontPatternCount(), 20000u) << "Extension A and the unified ideographs";
  EXPECT_FALSE(FontPatternFamily().empty());
}

TEST(FontPatterns, HoldOnlyIdeographsOutsideGb2312) {
  struct Case {
    char32_t cp;
    bool ideograph;
    bool pattern;
  } cases[] = {
      {U'信', true, false},  // GB2312 has it
      {U'镕', true, true},   // unified ideographs
      {U'㐀', true, true},   // Extension A
      {U'😀', false, false},  // no ideograph
      {U'A', false, false}, {U'é', false, false}, {0x2FA1F, true, false}, {0x2FA20, false, false},
  };
  for (const Case& c : cases) {
    DotPattern pattern{};
    EXPECT_EQ(IsCjkIdeograph(c.cp), c.ideograph) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(FontPattern(c.cp, &pattern), c.pattern) << std::hex << static_cast<unsigned>(c.cp);
  }
}

}  // namespace
}  // namespace xj
