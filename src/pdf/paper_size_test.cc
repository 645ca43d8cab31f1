// Paper sizes as --paper names them and as the locale gives them.
#include "pdf/paper_size.h"

#include <gtest/gtest.h>

namespace xj {
namespace {

TEST(PaperSize, ParsedFromNamesAndMillimetres) {
  struct Case {
    const char* text;
    bool ok;
    double width;  // points
    double height;
  };
  const Case kCases[] = {
      {"a4", true, kA4Paper.width, kA4Paper.height},
      {"A4", true, kA4Paper.width, kA4Paper.height},
      {"letter", true, 612, 792},
      {"Letter", true, 612, 792},
      {"210x297", true, kA4Paper.width, kA4Paper.height},
      {"215.9X279.4", true, 612, 792},
      {"297x210", true, kA4Paper.height, kA4Paper.width},
      {"50x2000", true, 50 * kPointsPerMillimetre, 2000 * kPointsPerMillimetre},
      {"49x297", false, 0, 0},
      {"210x2001", false, 0, 0},
      {"210x", false, 0, 0},
      {"x297", false, 0, 0},
      {"210*297", false, 0, 0},
      {"210x297mm", false, 0, 0},
      {"a5", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    PaperSize size;
    ASSERT_EQ(ParsePaperSize(c.text, &size), c.ok);
    if (!c.ok) continue;
    EXPECT_NEAR(size.width, c.width, 0.01);
    EXPECT_NEAR(size.height, c.height, 0.01);
  }
}

TEST(PaperSize, TheLocalesPaperWithLetterWhereItNamesNone) {
  struct Case {
    const char* locale;
    int width_mm;
    int height_mm;
    double width;  // points
    double height;
  };
  const Case kCases[] = {
      {"zh_CN.UTF-8", 210, 297, kA4Paper.width, kA4Paper.height},
      {"de_DE.UTF-8", 210, 297, kA4Paper.width, kA4Paper.height},
      {"en_US.UTF-8", 216, 279, 612, 792},
      {"en_CA.UTF-8", 216, 279, 612, 792},
      // A size of its own stays that size.
      {"xx_XX", 182, 257, 182 * kPointsPerMillimetre, 257 * kPointsPerMillimetre},
      // The C locale's A4 is no choice of the user's, nor is a locale that could not be set.
      {"C", 210, 297, 612, 792},
      {"POSIX", 210, 297, 612, 792},
      {"C.UTF-8", 210, 297, 612, 792},
      {"", 210, 297, 612, 792},
      {"zh_CN.UTF-8", 0, 0, 612, 792},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    const PaperSize size = LocalePaperSize(c.locale, c.width_mm, c.height_mm);
    EXPECT_NEAR(size.width, c.width, 0.01);
    EXPECT_NEAR(size.height, c.height, 0.01);
  }
}

}  // namespace
}  // namespace xj
