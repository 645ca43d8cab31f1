/*
 * Draws the lists of a freshly built ScreenLists onto an in-memory cell screen and checks the
 * characters and attributes that result. Each test draws through console_ and reads the cells back
 * from video_. Covered are the whole menu picture, the table bytes that can be changed in place,
 * and a set of messages and blanking bars.
 */
#include "print/screen_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "print/testing/menu_screen_golden.h"

namespace xj {
namespace {

class ScreenListsTest : public testing::Test {
 protected:
  std::string Row(int row) { return RowToUtf8(video_, row, gb_); }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  // Declared after video_ and keyboard_, since members are built in declaration order and the
  // console takes both.
  Console console_{video_, keyboard_};
  ScreenLists lists_;
  TextAttributes attributes_;
};

TEST_F(ScreenListsTest, TheMenuListsDrawTheMenuScreen) {
  DrawScreenText(console_, attributes_, lists_.ParameterTitle());
  DrawScreenText(console_, attributes_, lists_.ParameterTable());
  DrawScreenText(console_, attributes_, lists_.HeaderFooterLabels());
  DrawScreenText(console_, {kFunctionKeyAttribute, kValueAttribute}, lists_.FunctionKeys());
  EXPECT_EQ(ScreenToUtf8(video_, gb_), kFreshMenuScreen);
  // Byte stops counting at kCapacity, so a full area looks the same as an overflowed one. One byte
  // left over proves that nothing was dropped.
  EXPECT_LE(lists_.used(), ScreenLists::kCapacity - 1);
  // Spot checks around the attribute changes: the first label covers columns 2 to 24 and its value
  // starts at 25, while column 72 on row 3 is the third digit of field 5.
  struct Case {
    ScreenPos pos;
    uint8_t attr;
  } cases[] = {
      {{1, 2}, 0x17},   {{1, 24}, 0x17}, {{1, 25}, 0x07},  {{1, 33}, 0x07},  {{3, 72}, 0x07},
      {{13, 0}, 0x07},  {{12, 0}, 0x17}, {{18, 13}, 0x07}, {{19, 47}, 0x17}, {{19, 48}, 0x07},
      {{19, 53}, 0x07}, {{9, 79}, 0x17}, {{23, 0}, 0x47},  {{23, 67}, 0x47},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(video_.At(c.pos).attr, c.attr) << c.pos.row << "," << c.pos.col;
  }
}

TEST_F(ScreenListsTest, FieldDigitsAndTheFoldLetterAreTheCellsTheTableShows) {
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterField field = FieldOf(i);
    for (int d = 0; d < field.width; ++d) lists_.FieldDigits(i)[d] = static_cast<uint8_t>('a' + i);
  }
  lists_.SetFoldLetter('D');
  DrawScreenText(console_, attributes_, lists_.ParameterTable());
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterField field = FieldOf(i);
    // This must still be the last space of the lead, so a digit offset that is one too low shows
    // up here.
    EXPECT_EQ(video_.At({field.cells.row, field.cells.col - 1}).ch, ' ') << i;
    for (int d = 0; d < field.width; ++d) {
      EXPECT_EQ(video_.At({field.cells.row, field.cells.col + d}).ch, 'a' + i) << i;
    }
  }
  EXPECT_EQ(video_.At({19, 51}).ch, 'D');
  EXPECT_EQ(lists_.FoldLetter(), 'D');
}

TEST_F(ScreenListsTest, MessagesAndBarsSitWhereTheyBelong) {
  struct Case {
    const uint8_t* list;
    int row;
    std::string_view text;
  } cases[] = {
      {lists_.ParameterError(), 8, "                      参数设置中有错！"},
      {lists_.ParameterFilePrompt(), 21, "输入打印参数文件名(或按<换行>键):"},
      {lists_.CannotOpenParameterFile(), 22, "打印参数文件无法打开！"},
      {lists_.NotParameterFile(), 22, "该文件不是打印参数文件！"},
      {lists_.FileIoError(), 11, "                      文件读写时I/O错！请按任意键退出。"},
      {lists_.PrinterNotReady(), 22,
       "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键."},
      {lists_.Printing(), 23, "正在打印！  如要停止打印请按<Ctrl>+<C>键。"},
  };
  for (const Case& c : cases) {
    // Assigns into the same object, so console_ goes on drawing where Row reads, and no earlier
    // message remains.
    video_ = CellVideo();
    DrawScreenText(console_, attributes_, c.list);
    EXPECT_EQ(Row(c.row), c.text);
  }
  struct Bar {
    const uint8_t* list;
    int first_row;
    int last_row;
    int spaces;
  } bars[] = {
      {lists_.BlankBar8(), 8, 8, 72},         {lists_.BlankBar21(), 21, 21, 46},
      {lists_.BlankBar22(), 22, 22, 39},      {lists_.BlankBar23(), 23, 23, 73},
      {lists_.BlankBars21To23(), 21, 23, 78},
  };
  for (const Bar& bar : bars) {
    for (int row = 0; row < kScreenRows; ++row) {
      // The filler differs from a cleared cell in both character and attribute, so a bar of the
      // wrong length or row is caught. BlankBar22, for example, must clear columns 0 to 38 and
      // leave 39 alone.
      for (int col = 0; col < kScreenCols; ++col) video_.At({row, col}) = Cell{'#', 0x17};
    }
    DrawScreenText(console_, attributes_, bar.list);
    for (int row = 0; row < kScreenRows; ++row) {
      bool covered = row >= bar.first_row && row <= bar.last_row;
      for (int col = 0; col < kScreenCols; ++col) {
        Cell expected = covered && col < bar.spaces ? Cell{' ', 0x07} : Cell{'#', 0x17};
        ASSERT_EQ(video_.At({row, col}), expected) << bar.spaces << " " << row << "," << col;
      }
    }
  }
}

}  // namespace
}  // namespace xj
