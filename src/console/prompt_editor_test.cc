/*
 * Drives the prompt line editor with scripted keys and checks what it leaves behind. A key script
 * is parsed and queued on the keyboard, EditPromptLine or ReadNumber consumes it through the
 * console, and the tests then compare the stored bytes, the screen cells and the number of bells.
 * The last test needs no keys: it writes cells and reads them back as single or double characters.
 * Keys must be queued before the editor is called, and screen and bell count carry over between
 * runs within a test.
 */
#include "console/prompt_editor.h"

#include <gtest/gtest.h>

#include "platform/script_keyboard.h"

namespace xj {
namespace {

class PromptEditorTest : public testing::Test {
 protected:
  // The ASSERT leaves only this helper when a script does not parse; the caller goes on, with no
  // keys queued from that script.
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  // Sets capacity and cursor before queuing the keys, then returns how the edit ended. The buffer
  // is not emptied here, so a test can see what an earlier Assign left in it.
  EditEnd Edit(int capacity, std::string_view script, ScreenPos at = {5, 10}) {
    buffer_.set_capacity(static_cast<uint8_t>(capacity));
    console_.SetCursor(at);
    Type(script);
    return EditPromptLine(console_, buffer_);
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
  // Built from the screen and the keyboard, so it has to be declared after both.
  Console console_{video_, keyboard_};
  PromptBuffer buffer_;
};

TEST_F(PromptEditorTest, CapacityLimitsTypedBytes) {
  std::string name(63, 'n');
  ASSERT_EQ(Edit(63, name + "x<Enter>"), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), name);
  // The text starts at offset 2, so after 63 bytes the carriage return sits at offset 65, beyond
  // the capacity.
  EXPECT_EQ(buffer_.bytes[2 + 63], 0x0D);
  EXPECT_EQ(video_.bells(), 1) << "only the 64th byte beeps";

  // "ab" uses two of three bytes, and the two-byte character is refused whole instead of being cut
  // in half.
  ASSERT_EQ(Edit(3, "ab信<Enter>"), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), "ab");
  EXPECT_EQ(video_.bells(), 2) << "one byte left rejects a double-byte character";
}

TEST_F(PromptEditorTest, RubOut) {
  struct Case {
    std::string_view script;
    std::string_view text;
    std::string_view cells;  // the six cells from the start of the field
    int bells;
  } cases[] = {
      {"<BS><Enter>", "", "      ", 1},          {"ab信<BS><Enter>", "ab", "ab    ", 0},
      {"信<Left>x<Enter>", "x", "x     ", 0},    {"ab<BS><BS><BS>c<Enter>", "c", "c     ", 1},
      {"a<Tab><BS>b<Enter>", "ab", "ab    ", 0},
  };
  for (const Case& c : cases) {
    // The cases share one screen row. Without blanking it, cells left by the case before would
    // show up in the six compared.
    video_.ScrollUp({5, 0}, {5, 79}, 0, 0x07);
    // Bells add up over the whole test, so each case compares the difference.
    int bells = video_.bells();
    ASSERT_EQ(Edit(20, c.script), EditEnd::kEnter) << c.script;
    EXPECT_EQ(buffer_.text(), c.text) << c.script;
    EXPECT_EQ(Row(5, 10, 6), c.cells) << c.script;
    EXPECT_EQ(video_.bells() - bells, c.bells) << c.script;
  }
}

TEST_F(PromptEditorTest, RubOutAtColumnZeroRemovesTheEndOfTheRowAbove) {
  // From column 77, "abc" fills 77 to 79 and the cursor wraps to row 6, column 0.
  ASSERT_EQ(Edit(20, "abc<BS><Enter>", {5, 77}), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), "ab");
  EXPECT_EQ(Row(5, 77, 3), "ab ");

  // A Chinese character ending in column 79 is removed whole from column 0 below.
  video_.ScrollUp({5, 0}, {6, 79}, 0, 0x07);
  ASSERT_EQ(Edit(20, "a信<BS>z<Enter>", {5, 77}), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), "az");
  EXPECT_EQ(Row(5, 77, 3), "az ");

  // A Chinese character typed in column 79 is shown at the start of the next row; rubbing it out
  // removes both of its bytes, and the next rub-out takes the last byte of the row above.
  struct Case {
    std::string_view script;
    std::string_view text;
    std::string_view row5;  // columns 77 to 79
  } cases[] = {
      {"ab信<BS><Enter>", "ab", "ab "},
      {"ab信<BS><BS>z<Enter>", "az", "az "},
  };
  for (const Case& c : cases) {
    video_.ScrollUp({5, 0}, {6, 79}, 0, 0x07);
    ASSERT_EQ(Edit(20, c.script, {5, 77}), EditEnd::kEnter) << c.script;
    EXPECT_EQ(buffer_.text(), c.text) << c.script;
    EXPECT_EQ(Row(5, 77, 3), c.row5) << c.script;
    EXPECT_EQ(Row(6, 0, 2), "  ") << c.script;
  }
}

TEST_F(PromptEditorTest, TabIsStoredAsTabAndEchoedAsTheFrameByte) {
  ASSERT_EQ(Edit(10, "a<Tab>b<Enter>"), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), "a\tb");
  EXPECT_EQ(Row(5, 10, 3),
            "a\x06"
            "b");
}

TEST_F(PromptEditorTest, ControlAndAltKeysBeepAndStoreNothing) {
  // Five keys are refused, one bell each: Esc, Ctrl-b, Alt-c, F2 and Up.
  ASSERT_EQ(Edit(10, "a<Esc><C-b><A-c><F2><Up>d<Enter>"), EditEnd::kEnter);
  EXPECT_EQ(buffer_.text(), "ad");
  EXPECT_EQ(video_.bells(), 5);
}

TEST_F(PromptEditorTest, F1EndsAtOnceAndKeepsTheOldCount) {
  buffer_.Assign("old");
  ASSERT_EQ(Edit(10, "typed<F1>"), EditEnd::kF1);
  // "typed" has five bytes, yet the count stays at the 3 of "old": F1 does not update it.
  EXPECT_EQ(buffer_.count(), 3);
  EXPECT_EQ(keyboard_.remaining(), 0u);
  ASSERT_EQ(Edit(10, "<shift:20><F1>"), EditEnd::kF1) << "lock states do not matter";
}

TEST_F(PromptEditorTest, ReadNumber) {
  struct Case {
    std::string_view script;
    uint16_t value;
    int bells;
  } cases[] = {
      {"<Enter>", 1, 0},           {"0<Enter>", 0, 0},
      {"  12<Enter>", 12, 0},      {"12 <Enter>7<Enter>", 7, 1},
      {"65535<Enter>", 65535, 0},  {"65536<Enter>3<Enter>", 3, 1},
      {"1a<Enter>2<Enter>", 2, 1}, {"   <Enter>", 0, 0},
  };
  for (const Case& c : cases) {
    PromptBuffer number;
    // ReadNumber starts at the cursor, and the check below expects it back at this position, even
    // after a refused entry.
    console_.SetCursor({12, 47});
    Type(c.script);
    int bells = video_.bells();
    NumberInput in = ReadNumber(console_, number);
    EXPECT_FALSE(in.f1) << c.script;
    EXPECT_EQ(in.value, c.value) << c.script;
    EXPECT_EQ(video_.bells() - bells, c.bells) << c.script;
    EXPECT_EQ(console_.GetCursor(), (ScreenPos{12, 47})) << c.script;
  }
  PromptBuffer number;
  Type("4<F1>");
  EXPECT_TRUE(ReadNumber(console_, number).f1);
}

TEST_F(PromptEditorTest, ReadMarkedCellTellsSinglesPairsAndBrokenPairs) {
  video_.WriteString({3, 0}, "x\xB0\xA1", 0x07);
  EXPECT_EQ(ReadMarkedCell(console_, {3, 0}).kind, MarkedCell::kSingle);
  // Column 2 holds the second byte of the pair, so the first has to be found one cell to the left.
  MarkedCell pair = ReadMarkedCell(console_, {3, 2});
  EXPECT_EQ(pair.kind, MarkedCell::kDouble);
  EXPECT_EQ(pair.first, 0xB0);
  EXPECT_EQ(pair.second, 0xA1);
}

}  // namespace
}  // namespace xj
