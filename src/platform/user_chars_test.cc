/*
 * Exercises the printer's dot-pattern bytes, the look-ups of user-defined characters in both
 * directions, and the table's text form as it is written, read back and refused. One sparse
 * pattern runs through these tests, so a misplaced byte, bit or row shows up as an unequal
 * pattern. The parser judges characters by one shared set of GB2312 tables, and bad texts are told
 * apart by the line and the message they report.
 */
#include "platform/user_chars.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xj {
namespace {

const Gb2312& Tables() {
  static const Gb2312 gb;
  return gb;
}

// A pattern with a dot at each corner and one in the middle, as the table writes it.
DotPattern CornerPattern() {
  DotPattern pattern{};
  // The first element spells out the pair type that the brace lists after it convert to. Swapping
  // rows and columns leaves the four corners as they are, so the dot at row 12, column 7 is the
  // one that catches a mix-up.
  for (auto [row, column] : {std::pair{0, 0}, {0, 23}, {23, 0}, {23, 23}, {12, 7}}) {
    SetDot(&pattern, row, column);
  }
  return pattern;
}

TEST(DotPattern, KeepsThePrintersByteLayout) {
  DotPattern pattern = CornerPattern();
  // Column 0: dots at rows 0 and 23, the top one in the high bit of its first byte.
  EXPECT_EQ(pattern[0], 0x80);
  EXPECT_EQ(pattern[2], 0x01);
  // A column takes three bytes, eight rows to a byte: row 12 of column 7 is in byte 7 * 3 + 12 / 8
  // = 22, at bit 0x80 >> 12 % 8 = 0x08.
  EXPECT_EQ(pattern[7 * 3 + 1], 0x08) << "row 12 is the fifth bit of the second byte";
  EXPECT_EQ(pattern[23 * 3], 0x80);
  std::string rows;
  AppendPatternRows(pattern, &rows);
  EXPECT_EQ(rows.substr(0, 25), "#......................#\n");
  DotPattern back{};
  // A written row is 24 marks and an LF, so row r starts at byte r * 25 and the 24 bytes taken
  // leave the LF out.
  for (int row = 0; row < kPatternDots; ++row) {
    ASSERT_TRUE(ReadPatternRow(std::string_view(rows).substr(row * 25, 24), row, &back));
  }
  EXPECT_EQ(back, pattern);
  EXPECT_FALSE(ReadPatternRow("#.#", 0, &back));
  EXPECT_FALSE(ReadPatternRow("#......................x", 0, &back));
}

TEST(UserChars, LooksUpBothWaysAndGivesTheCodeAfterTheHighest) {
  auto chars = std::make_unique<UserChars>();
  const DotPattern pattern = CornerPattern();
  EXPECT_EQ(chars->NextCode(), 0xAAA1);
  ASSERT_TRUE(chars->Set(0xAAA1, U'镕', &pattern));
  // The codes go in out of order, and by code point the characters sort 喆, 堃, 镕, the reverse of
  // their codes, so the two look-ups need different orders.
  ASSERT_TRUE(chars->Set(0xAAA3, U'喆', nullptr));
  ASSERT_TRUE(chars->Set(0xAAA2, U'堃', nullptr));
  EXPECT_FALSE(chars->Set(0xAAA1, U'玥', nullptr)) << "a code given twice";
  EXPECT_FALSE(chars->Set(0xAAA4, U'镕', nullptr)) << "a character with two codes";
  EXPECT_FALSE(chars->Set(0xA9A1, U'玥', nullptr)) << "no code of the user-defined rows";
  EXPECT_EQ(chars->size(), 3);
  EXPECT_EQ(chars->CodeOf(U'镕'), 0xAAA1);
  EXPECT_EQ(chars->CodeOf(U'堃'), 0xAAA2);
  EXPECT_EQ(chars->CodeOf(U'喆'), 0xAAA3);
  EXPECT_EQ(chars->CodeOf(U'玥'), 0);
  EXPECT_EQ(chars->Character(0xAAA3), U'喆');
  EXPECT_EQ(chars->Utf8(0xAAA1), "镕");
  EXPECT_EQ(chars->Utf8(0xAAA4), "");
  ASSERT_NE(chars->Pattern(0xAAA1), nullptr);
  EXPECT_EQ(*chars->Pattern(0xAAA1), pattern);
  EXPECT_EQ(chars->Pattern(0xAAA2), nullptr);
  EXPECT_EQ(chars->NextCode(), 0xAAA4);
  // A gap left by hand is not filled: the next code is the one after the highest, across rows.
  ASSERT_TRUE(chars->Set(0xAAFE, U'玥', nullptr));
  EXPECT_EQ(chars->NextCode(), 0xABA1);
  ASSERT_TRUE(chars->Set(0xAFFE, U'珺', nullptr));
  EXPECT_EQ(chars->NextCode(), 0) << "the rows are used up";
}

TEST(UserChars, TheTextFormRoundTrips) {
  const DotPattern pattern = CornerPattern();
  std::string text = UserCharsHeader() + FormatUserChar(0xAAA1, U'镕', &pattern) +
                     FormatUserChar(0xAAA2, U'𠮷', nullptr);
  EXPECT_NE(text.find("AAA1 镕 U+9555\n#......................#\n"), std::string::npos) << text;
  auto chars = std::make_unique<UserChars>();
  UserCharsError error;
  ASSERT_TRUE(ParseUserChars(text, Tables(), chars.get(), &error)) << error.line << error.message;
  EXPECT_EQ(chars->size(), 2);
  EXPECT_EQ(*chars->Pattern(0xAAA1), pattern);
  EXPECT_EQ(chars->CodeOf(U'𠮷'), 0xAAA2);
  EXPECT_EQ(chars->Pattern(0xAAA2), nullptr);
  // Written on Windows, with a byte-order mark, CR LF and blanks at line ends: the same table.
  std::string windows = "\xEF\xBB\xBF";
  for (char c : text) windows += c == '\n' ? std::string(" \r\n") : std::string(1, c);
  // This reads into the table that the first parse filled. It works because parsing empties the
  // table first; otherwise 0xAAA1 would be in it already.
  ASSERT_TRUE(ParseUserChars(windows, Tables(), chars.get(), &error))
      << error.line << error.message;
  EXPECT_EQ(*chars->Pattern(0xAAA1), pattern);
}

TEST(UserChars, ATextThatIsNoTableIsRefusedWithItsLine) {
  const std::string rows = [] {
    std::string r;
    AppendPatternRows(CornerPattern(), &r);
    return r;
  }();
  struct Case {
    const char* name;
    std::string text;
    int64_t line;
    const char* message;
  } cases[] = {
      {"a code given twice", "AAA1 镕\nAAA1 喆\n", 2, "0xAAA1 is given twice"},
      {"a character with two codes", "AAA1 镕\n\nAAA2 镕\n", 3, "U+9555 has two codes"},
      {"a code outside the rows", "A9A1 镕\n", 1, "not a code of the user-defined rows"},
      {"a character GB2312 has", "AAA1 信\n", 1, "GB2312 has it"},
      {"ASCII", "AAA1 x\n", 1, "ASCII"},
      {"a print-control character", "AAA1 \xEE\x80\x81\n", 1, "meaning of its own"},
      {"no character", "AAA1  \n", 1, "an entry begins with its code"},
      {"bytes that are not UTF-8", "AAA1 \xD6\xD0\n", 1, "no character in UTF-8"},
      {"the wrong U+ number", "AAA1 镕 U+9556\n", 1, "only its U+9555"},
      {"a pattern too short", "AAA1 镕\n" + rows.substr(25), 1, "has 23 rows"},
      {"a pattern too long", "AAA1 镕\n" + rows + rows.substr(0, 25), 26, "one more"},
      {"a row with another mark", "AAA1 镕\n" + rows.substr(0, 25) + "#..x\n", 3, "24 marks"},
      {"rows without an entry", rows, 1, "an entry begins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chars = std::make_unique<UserChars>();
    UserCharsError error;
    EXPECT_FALSE(ParseUserChars(c.text, Tables(), chars.get(), &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    // The cases with a repeated code or character begin with a good entry, so this also shows that
    // nothing read before the error stays.
    EXPECT_EQ(chars->size(), 0) << "nothing half read";
  }
}

}  // namespace
}  // namespace xj
