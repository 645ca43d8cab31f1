// The print ways' person at the keyboard on the console: the messages of rows 21 to 23, the keys
// and the bell, the host's pauses, the record error at the cursor, and the page-range questions.
#include "print/console_print_ui.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"
#include "platform/video.h"
#include "print/screen_lists.h"

namespace xj {
namespace {

TEST(ParsePageNumberTest, ReadsTheLastFourOfFiveRightAlignedPlaces) {
  struct Case {
    std::string_view typed;
    std::optional<uint16_t> value;
  };
  const Case kCases[] = {
      {"7", 7},
      {"0042", 42},
      {"9999", 9999},
      {"12345", 2345},
      {" 12", 12},
      {"1 2", std::nullopt},
      {"12 ", std::nullopt},
      {"a1", std::nullopt},
      {"", 0},
      {"  ", 0},
      {"123456", std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParsePageNumber(c.typed), c.value) << "'" << c.typed << "'";
  }
}

class ConsolePrintUiTest : public testing::Test {
 protected:
  void Keys(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  std::string Row(int row) const { return RowToUtf8(video_, row, gb_); }

  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  ScreenLists lists_;
  int idles_ = 0;
  int pauses_ = 0;
  ConsolePrintUi ui_{console_,
                     lists_,
                     {[this] {
                        ++idles_;
                        return PrinterWait::kKeepWaiting;
                      },
                      [this] {
                        ++pauses_;
                        return PrinterWait::kKeepWaiting;
                      }}};
};

TEST_F(ConsolePrintUiTest, ShowsEachMessageOnItsRowWithTheOthersBlank) {
  struct Case {
    PrintMessage message;
    std::vector<std::string> rows;  // rows 21 to 23
  };
  const Case kCases[] = {
      {PrintMessage::kPrinting, {"", "", "正在打印！  如要停止打印请按<Ctrl>+<C>键。"}},
      {PrintMessage::kNotReady,
       {"", "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.", ""}},
      {PrintMessage::kNone, {"", "", ""}},
  };
  for (const Case& c : kCases) {
    ui_.Show(PrintMessage::kPrinting);
    ui_.Show(PrintMessage::kNotReady);
    ui_.Show(c.message);
    for (int row = 21; row <= 23; ++row) EXPECT_EQ(Row(row), c.rows[row - 21]) << row;
    if (c.message != PrintMessage::kNone) {
      const int row = c.message == PrintMessage::kPrinting ? 23 : 22;
      EXPECT_EQ(video_.At({row, 0}).attr, lists_.attributes().label);
    }
  }
}

TEST_F(ConsolePrintUiTest, TakesKeysWaitingOrWaitedForAndTellsCtrlC) {
  Keys("<poll>x<poll><C-c>y");
  EXPECT_EQ(ui_.TakeKey(false), PrintKey::kOther);
  EXPECT_EQ(ui_.TakeKey(false), PrintKey::kCtrlC);
  EXPECT_EQ(ui_.TakeKey(false), PrintKey::kNone) << "a key not yet pressed is not seen";
  EXPECT_EQ(ui_.TakeKey(true), PrintKey::kOther);
  ui_.Refuse();
  EXPECT_EQ(video_.bells(), 1);
  ui_.Idle(true);
  ui_.Idle(false);
  ui_.Idle(false);
  EXPECT_EQ(idles_, 1);
  EXPECT_EQ(pauses_, 2);
}

TEST_F(ConsolePrintUiTest, TheRecordErrorIsWrittenAtTheCursorAsThePrintWaySays) {
  struct Case {
    RecordErrorDisplay display;
    uint8_t attribute;  // of its first cell
  };
  const Case kCases[] = {{RecordErrorDisplay::kWithAttribute, 0x07},
                         {RecordErrorDisplay::kDisplayString, 0x1F}};
  for (const Case& c : kCases) {
    console_.ClearWindow({20, 0}, {20, kScreenCols - 1}, 0x1F);
    console_.SetCursor({20, 3});
    ui_.ShowRecordError(c.display);
    EXPECT_EQ(Row(20), "   ERROR IN READING RECORD!");
    EXPECT_EQ(video_.At({20, 3}).attr, c.attribute);
  }
}

TEST_F(ConsolePrintUiTest, AsksTheRangeOnRows21And22) {
  Keys("7<Enter>");
  // The keys run out at the second question.
  EXPECT_THROW(ui_.AskPageRange(), ProgramExit);
  EXPECT_EQ(Row(21), "开始打印页号(从头打印按<换行>键)?    7");
  EXPECT_EQ(video_.At({21, 0}).attr, 0x43);
  EXPECT_EQ(Row(22), "停止打印页号(打印到尾按<换行>键)?");
  EXPECT_EQ(video_.At({22, 0}).attr, 0x43);
  EXPECT_EQ(console_.GetCursor(), (ScreenPos{22, 37}));
}

TEST_F(ConsolePrintUiTest, TheRangeIsWhatWasTypedAndEveryPageWithoutAnAnswer) {
  struct Case {
    std::string_view keys;
    uint16_t start;
    uint16_t stopLimit;
  };
  const Case kCases[] = {
      {"<Enter><Enter>", 1, ConsolePrintUi::kLastPossiblePage + 1},
      {"2<Enter>2<Enter>", 2, 3},
      {"5<Enter><Enter>", 5, ConsolePrintUi::kLastPossiblePage + 1},
      // A page number with a space inside, or one too long, is asked again.
      {"1 2<Enter>2<Enter>12345<Enter>", 2, 2346},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    const PageRange range = ui_.AskPageRange();
    EXPECT_EQ(range.start, c.start);
    EXPECT_EQ(range.stopLimit, c.stopLimit);
    EXPECT_EQ(keyboard_.remaining(), 0u);
  }
}

TEST_F(ConsolePrintUiTest, AQuestionAskedAgainStartsOnACleanField) {
  // A refused start page, then a start page; a refused stop page, then the keys run out.
  Keys("ab<Enter>1<Enter>xyz<Enter>2");
  EXPECT_THROW(ui_.AskPageRange(), ProgramExit);
  EXPECT_EQ(Row(21), "开始打印页号(从头打印按<换行>键)?    1");
  EXPECT_EQ(Row(22), "停止打印页号(打印到尾按<换行>键)?    2");
}

TEST_F(ConsolePrintUiTest, TheQuestionsStartOnACleanRow23) {
  // The title screen's hint at the end of row 23 (" F1=返回到主命令表 " from column 58), which
  // a bar that ends inside its 令 would cut in half and leave 表 standing.
  video_.WriteString({23, 58}, " F1=\xB7\xB5\xBB\xD8\xB5\xBD\xD6\xF7\xC3\xFC\xC1\xEE\xB1\xED ",
                     0x4F);
  Keys("7<Enter>");
  EXPECT_THROW(ui_.AskPageRange(), ProgramExit);
  EXPECT_EQ(Row(23), "");
  for (int c = 0; c < kScreenCols; ++c) {
    EXPECT_EQ(video_.PartAt({23, c}), CellPart::kWhole) << c;
    EXPECT_EQ(video_.At({23, c}).attr, video_.At({23, 0}).attr) << c;
  }
}

}  // namespace
}  // namespace xj
