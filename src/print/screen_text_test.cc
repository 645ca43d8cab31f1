/*
 * Runs the screen-text helpers through a real `Console` and compares the rows, attributes and
 * cursor left on a `CellVideo`. Expected rows are written as UTF-8, but positions and counts are
 * in cells, and a Chinese character takes two of them. Tests that draw more than one case start
 * each on a fresh `CellVideo`, so no case sees cells of the one before. `TrimName` is tested on
 * plain memory.
 */
#include "print/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

class ScreenTextTest : public testing::Test {
 protected:
  /// Writes GB2312 text (given as UTF-8) from a position, pairs as one character each.
  void Show(ScreenPos pos, std::string_view utf8) {
    std::string bytes;
    // A failed ASSERT returns from `Show` only; the calling test runs on.
    ASSERT_TRUE(gb_.FromUtf8(utf8, &bytes));
    // `WriteTextAt` takes no length and stops only at 0xFF, a value that GB2312 text never
    // contains.
    bytes.push_back(static_cast<char>(0xFF));
    WriteTextAt(console_, pos, reinterpret_cast<const uint8_t*>(bytes.data()), 0x07);
  }
  std::string Row(int row) { return RowToUtf8(video_, row, gb_); }
  std::vector<uint8_t> Bytes(std::string_view utf8) {
    std::string bytes;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(gb_.FromUtf8(utf8, &bytes));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  // Declared after `video_` and `keyboard_`, since members are initialised in declaration order
  // and this one is built from both.
  Console console_{video_, keyboard_};
};

TEST_F(ScreenTextTest, DrawsLabelsAndValuesInTheirAttributesAndSkipsALeadingSkipByte) {
  const uint8_t list[] = {3,   5,  'a', 'b', 0,   'c',  0xFF,  // label and value
                          4,   0,  0,   'v', 'w', 0xFF,        // empty label: value from column 0
                          5,   78, 'x', 'y', 'z', 0,    0xFF,  // runs on to the next row
                          0xFE};
  // 0xFF is a skip byte only where a record would start; inside a value it ends the record. Both
  // lists must therefore draw the same screen.
  std::vector<uint8_t> skipped = {0xFF};
  skipped.insert(skipped.end(), std::begin(list), std::end(list));
  const TextAttributes attributes{0x17, 0x07};
  for (const uint8_t* drawn : {list, static_cast<const uint8_t*>(skipped.data())}) {
    video_ = CellVideo();
    DrawScreenText(console_, attributes, drawn);
    EXPECT_EQ(Row(3), "     abc");
    EXPECT_EQ(video_.At({3, 6}).attr, 0x17);
    EXPECT_EQ(video_.At({3, 7}).attr, 0x07);
    EXPECT_EQ(Row(4), "vw");
    EXPECT_EQ(video_.At({4, 0}).attr, 0x07);
    EXPECT_EQ(video_.At({5, 79}).ch, 'y');
    EXPECT_EQ(video_.At({6, 0}).ch, 'z');
    // "xyz" is all label, its 0 coming after 'z', so the label attribute carries over the row
    // change.
    EXPECT_EQ(video_.At({6, 0}).attr, 0x17);
    EXPECT_EQ(console_.GetCursor(), (ScreenPos{6, 1})) << "the cursor ends after the last cell";
  }
}

TEST_F(ScreenTextTest, ReadCellsTakesTheSecondByteOfAPairThatTheLastCellStarts) {
  Show({2, 10}, "ab信c");
  console_.SetCursor({7, 7});
  struct Case {
    int count;
    std::string_view expected;
  } cases[] = {{3, "ab信"}, {4, "ab信"}, {5, "ab信c"}, {1, "a"}};
  // The pair 信 fills columns 12 and 13. A count of 3 ends on column 12, yet 4 bytes are stored; a
  // count of 4 gives the same bytes.
  for (const Case& c : cases) {
    std::vector<uint8_t> cells(c.count + 1, 0xEE);
    int stored = ReadCells(console_, {2, 10}, c.count, cells.data());
    // Cutting to the returned length makes the comparison check the count as well; a byte counted
    // but not stored would show as 0xEE.
    cells.resize(stored);
    EXPECT_EQ(cells, Bytes(c.expected)) << c.count;
    EXPECT_EQ(console_.GetCursor(), (ScreenPos{7, 7}));
  }
}

TEST_F(ScreenTextTest, InsertBlankCellNeverLeavesHalfACharacter) {
  struct Case {
    std::string_view before;
    int count;
    std::string_view after;
  } cases[] = {
      {"abc信d", 4, " abc d"},  // the pair cut at the end of the run becomes a space
      {"ab信cd", 4, " ab信d"},  // the cell after the run is overwritten
      {"abcd", 0, "abcd"},
  };
  for (const Case& c : cases) {
    video_ = CellVideo();
    Show({1, 0}, c.before);
    // In the first case 信 starts in column 3, the last of the run. Its first byte becomes a space,
    // which lands in column 4 over the old second half, and 'd' in column 5 is untouched.
    InsertBlankCell(console_, {1, 0}, c.count, 0x07);
    EXPECT_EQ(Row(1), c.after) << c.before << " " << c.count;
  }
}

TEST_F(ScreenTextTest, DeleteCellBeforePullsTheRunLeftAndBlanksTheCellItLeft) {
  struct Case {
    int col;
    int count;
    std::string_view after;
  } cases[] = {
      {2, 4, "a信d ef"},  // "信d" moves over 'b'; the cell at col + count - 2 becomes a space
      {2, 1, "a 信def"},  // count 1 moves nothing and blanks the cell before
      {2, 0, "ab信def"},
  };
  for (const Case& c : cases) {
    video_ = CellVideo();
    Show({1, 0}, "ab信def");
    // With column 2 and count 4, "信de" is written from column 1, then column 2 + 4 - 2 = 4 is
    // blanked. That removes the copied 'e', while the original stays in column 5.
    DeleteCellBefore(console_, {1, c.col}, c.count, 0x07);
    EXPECT_EQ(Row(1), c.after) << c.col << " " << c.count;
  }
}

TEST_F(ScreenTextTest, WriteTextAtStopsAtTheEndByteEvenAfterAFirstByte) {
  // A first byte right before the end byte (a 68th cell holding half a character).
  const uint8_t text[] = {'a', 0xD0, 0xFF, 'z', 0xFF};
  // Taking 0xFF as the second byte would step over the end to 'z'; the last 0xFF keeps even that
  // within the array.
  WriteTextAt(console_, {4, 0}, text, 0x07);
  EXPECT_EQ(video_.At({4, 0}).ch, 'a');
  EXPECT_EQ(video_.At({4, 1}).ch, 0xD0);
  EXPECT_EQ(video_.At({4, 2}).ch, ' ') << "nothing after the end byte is written";
}

TEST_F(ScreenTextTest, TrimNameCutsTheFirstWord) {
  struct Case {
    std::string_view cells;
    int start;  // -1: none
    std::string_view name;
  } cases[] = {
      {"                                        ", -1, ""},
      {"  AB CD", 2, "AB"},
      {"NAME", 0, "NAME"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cells(c.cells.begin(), c.cells.end());
    // Room for the ending 0: "NAME" fills its 4 cells, so the 0 goes to index 4, over this byte.
    cells.push_back(0xEE);
    std::optional<int> start = TrimName(cells.data(), static_cast<int>(c.cells.size()));
    if (c.start < 0) {
      EXPECT_FALSE(start.has_value()) << c.cells;
      continue;
    }
    ASSERT_TRUE(start.has_value()) << c.cells;
    EXPECT_EQ(*start, c.start);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cells[*start])), c.name);
  }
}

TEST_F(ScreenTextTest, PutCellAndAdvanceRunsOnToTheNextRowAndNewLineStartsOne) {
  console_.SetCursor({3, 79});
  PutCellAndAdvance(console_, 'q', 0x47);
  EXPECT_EQ(video_.At({3, 79}), (Cell{'q', 0x47}));
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{4, 0}));
  console_.SetCursor({5, 30});
  // The carriage return takes column 30 to 0, then the line feed takes row 5 to 6.
  NewLine(console_);
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{6, 0}));
  console_.SetCursor({6, 0});
  EXPECT_EQ(ReadCellByte(console_), ' ');
  // '/' and ':' are the ASCII neighbours of '0' and '9', so both ends of the range are checked.
  EXPECT_TRUE(IsDigit('0') && IsDigit('9') && !IsDigit('/') && !IsDigit(':'));
}

}  // namespace
}  // namespace xj
