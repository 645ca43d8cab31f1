/*
 * Drives a `Console` with scripted keys and checks what it leaves in the cells, the cursor, the
 * bell count and the buffers. A test queues keys with `Type`, calls a service and compares the
 * screen through `Row` or single cells. googletest builds a new fixture for each test, so nothing
 * carries over between tests, while within one test the screen, bells and unread keys do.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "platform/script_keyboard.h"

namespace xj {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  std::string Row(int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c)
      s.push_back(static_cast<char>(video_.At({row, c}).ch));
    return s;
  }
  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  // Declared after `video_` and `keyboard_` because it holds references to both.
  Console console_{video_, keyboard_};
};

TEST_F(ConsoleTest, WriteDecimalHasNoLeadingZerosAndKeepsInnerOnes) {
  struct Case {
    uint16_t value;
    std::string_view digits;
  } cases[] = {{0, "0"}, {65535, "65535"}, {100, "100"}, {7, "7"}, {10001, "10001"}};
  // Row 3 is not cleared between cases: after 65535, writing 100 leaves "10035". So only the
  // expected digits are compared, and the cursor column shows that no more were written.
  for (const Case& c : cases) {
    console_.SetCursor({3, 0});
    console_.WriteDecimal(c.value);
    EXPECT_EQ(Row(3, 0, static_cast<int>(c.digits.size())), c.digits);
    EXPECT_EQ(console_.GetCursor().col, static_cast<int>(c.digits.size())) << c.value;
  }
}

TEST_F(ConsoleTest, ReadKeyFormsShiftKeyCodesAndReadRawKeyKeepsTheBiosWord) {
  Type("<F1><shift:20><F1><shift:00><Enter><F1><Enter>信x");
  KeyInput f1 = console_.ReadKey(false);
  EXPECT_FALSE(f1.doubleByte);
  EXPECT_EQ(f1.code, 0x103B);
  KeyInput numlock_f1 = console_.ReadKey(false);
  // The high byte joins the shift state 0x20 with the extended-key flag 0x10, and the low byte is
  // F1's scan code 0x3B. `IsF1` must see past the lock bit.
  EXPECT_EQ(numlock_f1.code, 0x303B);
  EXPECT_TRUE(IsF1(numlock_f1));
  EXPECT_EQ(console_.ReadKey(false).code, 0x000D);
  EXPECT_EQ(console_.ReadRawKey(false).code, 0x3B00);
  EXPECT_EQ(console_.ReadRawKey(false).code, 0x1C0D);
  KeyInput chinese = console_.ReadKey(false);
  EXPECT_TRUE(chinese.doubleByte);
  EXPECT_EQ(chinese.code, 0xD0C5);
  console_.SetCursor({2, 0});
  EXPECT_TRUE(IsCharKey(console_.ReadKey(true), 'x'));
  EXPECT_EQ(video_.At({2, 0}).ch, 'x') << "echo writes the key";
}

TEST_F(ConsoleTest, ReadLineStopsAtCapacityAndRubsOutChineseAsOneCharacter) {
  PromptBuffer buffer;
  buffer.set_capacity(5);
  console_.SetCursor({5, 0});
  Type(
      "12345"
      "6"
      "<Enter>");
  console_.ReadLine(buffer);
  EXPECT_EQ(buffer.text(), "12345");
  // Text starts at index 2, so the CR after five bytes lands at 2 + 5 = 7; it does not count
  // against the capacity.
  EXPECT_EQ(buffer.bytes[7], 0x0D);
  EXPECT_EQ(video_.bells(), 2) << "a bell right after the fifth byte and one for the sixth key";

  buffer.set_capacity(5);
  console_.SetCursor({6, 0});
  // The first rub-out finds nothing typed. The second gives back both bytes of the pair, as the
  // cursor snaps to its first cell, so "c" is stored and shown third.
  Type("<BS>ab信<BS>c<Enter>");
  console_.ReadLine(buffer);
  EXPECT_EQ(buffer.text(), "abc");
  EXPECT_EQ(Row(6, 0, 4), "abc ");

  buffer.set_capacity(4);
  console_.SetCursor({7, 0});
  int bells = video_.bells();
  Type("abc信<Enter>");
  console_.ReadLine(buffer);
  EXPECT_EQ(buffer.text(), "abc");
  EXPECT_EQ(video_.bells(), bells + 1) << "one byte left rejects a double-byte character";
}

TEST_F(ConsoleTest, ReadLineTakesOnlyEnterAsItsEndAndRubsOutAcrossTheRowEnd) {
  PromptBuffer buffer;
  buffer.set_capacity(10);
  console_.SetCursor({8, 77});
  // F1 and Esc beep; "abc" runs from column 77 into the next row, so the rub-out in column 0
  // removes the "c" at the end of row 8.
  Type("<F1>ab<Esc>c<BS><BS>x<Enter>");
  console_.ReadLine(buffer);
  EXPECT_EQ(buffer.text(), "ax");
  EXPECT_EQ(video_.bells(), 2);
  EXPECT_EQ(Row(8, 77, 3), "ax ");
  // "c" fills column 79 and the cursor wraps to row 9. The two rub-outs bring it back to column
  // 79, then 78, where "x" is written, leaving it at 79.
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{8, 79}));
}

TEST_F(ConsoleTest, PutCharAtCursorKeepsColoursWithAttributeZero) {
  console_.SetCursor({4, 10});
  video_.WriteCharAttr(' ', 0x17);
  console_.PutCharAtCursor('A', 0);
  EXPECT_EQ(video_.At({4, 10}), (Cell{'A', 0x17}));
  console_.PutCharAtCursor(0xB0A1, 0x46);
  EXPECT_EQ(video_.At({4, 10}), (Cell{0xB0, 0x46}));
  EXPECT_EQ(video_.At({4, 11}), (Cell{0xA1, 0x46}));
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{4, 10}));
}

TEST_F(ConsoleTest, ClearScreenLeavesRow24AndPutsTheCursorOnRow1) {
  video_.WriteString({24, 0}, "host", 0x70);
  video_.WriteString({23, 0}, "gone", 0x46);
  console_.ClearScreen();
  EXPECT_EQ(Row(24, 0, 4), "host");
  EXPECT_EQ(video_.At({23, 0}), (Cell{' ', 0x07}));
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{1, 0}));
}

TEST_F(ConsoleTest, SnappingAndReadScreenCharFollowThePairs) {
  // The literal is split because "\xA1b" would be read as one longer hex escape. The pair fills
  // columns 1 and 2.
  video_.WriteString({8, 0},
                     "a\xB0\xA1"
                     "b",
                     0x07);
  console_.SetCursor({0, 0});
  SnappedPos snapped = console_.SetCursorSnapped({8, 2});
  EXPECT_TRUE(snapped.snapped);
  EXPECT_EQ(snapped.pos, (ScreenPos{8, 1}));
  EXPECT_FALSE(console_.SetCursorSnapped({8, 1}).snapped);
  console_.SetCursor({1, 1});
  ScreenChar ch = console_.ReadScreenChar({8, 2});
  EXPECT_TRUE(ch.doubleByte);
  EXPECT_EQ(ch.ch, 0xB0A1);
  EXPECT_EQ(console_.ReadScreenChar({8, 3}).ch, 'b');
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{1, 1}));
}

TEST_F(ConsoleTest, BlankRowTailNeverWritesColumn79) {
  video_.WriteString({9, 70}, "0123456789", 0x17);
  // Twenty cells from column 72 would reach column 91; the blanks stop at 78, so seven are written
  // and the "9" stays.
  console_.BlankRowTail(9, 72, 20);
  EXPECT_EQ(Row(9, 70, 10), "01       9");
  EXPECT_EQ(video_.At({9, 75}).attr, 0x17);
}

TEST_F(ConsoleTest, WriteStringAtStopsAtTheDollar) {
  console_.WriteStringAt("abc$def", {10, 5}, 0x17);
  EXPECT_EQ(Row(10, 5, 4), "abc ");
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{10, 8}));
  // The fifth byte is room for the '$', which goes to index 1 + 3 = 4.
  uint8_t counted[5] = {3, 'x', 'y', 'z', 0};
  EXPECT_EQ(TerminateCounted(counted), 4u);
  EXPECT_EQ(counted[4], '$');
}

}  // namespace
}  // namespace xj
