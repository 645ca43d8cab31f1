// The console cells of the screen: colours as they are, pairs over two cells with the halves'
// marks, and what a console that writes every cell is given instead.
#include "host/console_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace xj {
namespace {

TEST(ConsoleRowOf, GivesEveryCellItsCharacterAndItsAttributeByteAsItIs) {
  Gb2312 gb;
  CellVideo video;
  // 信 in brown on red, a frame corner, a pair that stands for nothing, and half a character.
  video.WriteString({3, 0}, "\xD0\xC5\x01\x80\xB0x", 0x46);
  video.SetCursor({3, 6});
  video.WriteCharAttr('\xBC', 0x1F);
  struct Case {
    SecondHalf second;
    char16_t second_cell;
  };
  const Case kCases[] = {{SecondHalf::kSameCharacter, u'信'}, {SecondHalf::kZeroWidth, 0x200B}};
  for (const Case& c : kCases) {
    const ConsoleRow row = ConsoleRowOf(video, 3, gb, c.second);
    EXPECT_EQ(row[0], (ConsoleCell{u'信', 0x46 | kConsoleLeadingHalf}));
    EXPECT_EQ(row[1], (ConsoleCell{c.second_cell, 0x46 | kConsoleTrailingHalf}));
    EXPECT_EQ(row[2], (ConsoleCell{u'┌', 0x46}));
    EXPECT_EQ(row[3], (ConsoleCell{u'?', 0x46})) << "a pair that stands for nothing";
    EXPECT_EQ(row[4], (ConsoleCell{u'?', 0x46}));
    EXPECT_EQ(row[5], (ConsoleCell{u'x', 0x46}));
    EXPECT_EQ(row[6], (ConsoleCell{u' ', 0x1F})) << "half a character shows a blank";
    EXPECT_EQ(row[79], (ConsoleCell{u' ', 0x07}));
  }
}

TEST(ConsoleRowOf, ShowsTheTitleScreensBytesAsTheDumpDoes) {
  // Each cell shows the character the screen dump shows for it.
  Gb2312 gb;
  CellVideo video;
  video.WriteString({0, 0}, std::string_view("\x02\x05\x06 ab\0c", 8), 0x17);
  const ConsoleRow row = ConsoleRowOf(video, 0, gb, SecondHalf::kSameCharacter);
  const std::u16string expected = u"┐│─ ab c";
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row[i].ch, expected[i]) << i;
}

TEST(ConsoleStatusRow, FitsTheTextInTheRowInItsColours) {
  const ConsoleRow row =
      ConsoleStatusRow(" 信件处理 | printer: PRINTER.OUT", SecondHalf::kZeroWidth);
  EXPECT_EQ(row[0], (ConsoleCell{u' ', kConsoleStatusAttr}));
  EXPECT_EQ(row[1], (ConsoleCell{u'信', kConsoleStatusAttr | kConsoleLeadingHalf}));
  EXPECT_EQ(row[2], (ConsoleCell{0x200B, kConsoleStatusAttr | kConsoleTrailingHalf}));
  EXPECT_EQ(row[10].ch, u'|');
  EXPECT_EQ(row[79], (ConsoleCell{u' ', kConsoleStatusAttr}));
  // A wide character that would reach past the last cell is left out.
  const ConsoleRow full = ConsoleStatusRow(std::string(79, 'x') + "信", SecondHalf::kSameCharacter);
  EXPECT_EQ(full[78].ch, u'x');
  EXPECT_EQ(full[79], (ConsoleCell{u' ', kConsoleStatusAttr}));
}

}  // namespace
}  // namespace xj
