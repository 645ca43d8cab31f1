// The merge engine's questions and messages on the console: a typed variable's prompt on row 17
// and its answer on row 18 through whole sessions, messages 2 and 6 kept on row 22, and the
// disk-full question on rows 19 and 20 in the prompt colours.
#include "app/console_merge_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/session_copies.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

using testing_support::CopyFileText;
using testing_support::RunCopies;

// True when the program waits for the first key of a typed variable's answer.
bool AtAnswer(const CellVideo& v) { return v.GetCursor() == ScreenPos{18, 0}; }

// Runs two copies per case and records the screen when the first key of an answer is about to be
// read. Later keys of the answer find the cursor further right and record nothing, so two records
// mean one question per copy.
TEST(Declarations, ATypedVariableIsAskedOnRow17And18ForEveryCopy) {
  struct Case {
    std::string_view name;
    std::string line;
    std::string prompt;  // row 17 as UTF-8
    uint8_t attr;        // the prompt's colours
    // Screen columns, not characters: two Chinese characters and a colon take 2 * 2 + 1 = 5.
    int prompt_cols;
  } cases[] = {
      {"prompt text", "@2 'Name:'who", "Name:", 0x04, 5},
      {"prompt text with Chinese characters", "@2 '\xD0\xD5\xC3\xFB:'who", "姓名:", 0x04, 5},
      {"the name as prompt", "@2 who", "who", 0x15, 3},
  };
  for (const Case& c : cases) {
    HeadlessSession s;
    struct Seen {
      std::string row17, row18;
      std::vector<uint8_t> attrs;
      // The colours of the cell just past the prompt, which must differ from the prompt's own.
      uint8_t after;
    };
    std::vector<Seen> seen;
    s.set_on_key_read([&](const CellVideo& v) {
      if (!AtAnswer(v)) return;
      Seen one{s.Row(17), s.Row(18), {}, v.At({17, c.prompt_cols}).attr};
      for (int col = 0; col < c.prompt_cols; ++col) one.attrs.push_back(v.At({17, col}).attr);
      seen.push_back(one);
    });
    // The answers are typed in copy order. The declaration line leaves no line in the copy, so the
    // copy holds just the answer in place of ^who^.
    RunCopies(s, {c.line + "\r\n^who^\r\n\x1A", "", 2, "first<Enter>second<Enter>"});
    EXPECT_EQ(CopyFileText(s, "LETTER.001"), "first\r\n") << c.name;
    EXPECT_EQ(CopyFileText(s, "LETTER.002"), "second\r\n") << c.name;
    ASSERT_EQ(seen.size(), 2u) << c.name;
    for (const Seen& one : seen) {
      EXPECT_EQ(one.row17, c.prompt) << c.name;
      EXPECT_EQ(one.row18, "") << c.name << ": the last answer is blanked";
      EXPECT_EQ(one.attrs, std::vector<uint8_t>(c.prompt_cols, c.attr)) << c.name;
      EXPECT_NE(one.after, c.attr) << c.name;
    }
    EXPECT_TRUE(s.messages().empty()) << c.name;
  }
}

// Drives the interface directly, without a session. The members are built in the order declared,
// and the later ones hold references to the earlier, so the order must stay.
class ConsoleMergeUiTest : public testing::Test {
 protected:
  void SetUp() override { errors_.BuildErrorTable(); }
  // Queues keys, so it must come before the call that reads them. A script that fails to parse
  // ends this function only; the test goes on with the failure recorded.
  void Type(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, gb_, &keys, &error)) << error;
    keyboard_.Append(keys);
  }
  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  Console console_{video_, keyboard_};
  ErrorMessages errors_{console_};
  ConsoleMergeUi ui_{console_, errors_};
};

TEST_F(ConsoleMergeUiTest, AMessageKeptMovesUpToRow22) {
  struct Case {
    ErrorCode code;
    bool kept;
  } cases[] = {{kNoCommaInConstant, true}, {kNoDataFile, true}, {kBadVariableName, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Removes the message that the case before left on the screen.
    console_.ClearScreen();
    video_.WriteString({21, 0}, "row 21", 0x07);
    // Fills columns 0 to 57, the part of row 22 that a kept message replaces.
    video_.WriteString({22, 0}, std::string(58, 'o'), 0x07);
    video_.WriteString({22, 60}, "right 22", 0x07);
    video_.WriteString({23, 60}, "right 23", 0x17);
    Type("<Enter>");
    EXPECT_FALSE(ui_.ShowMessage(c.code));
    if (c.kept) ui_.KeepMessage();
    std::string shown_at = RowToUtf8(video_, c.kept ? 22 : 23, gb_);
    std::string expected = gb_.ToUtf8(std::string(ErrorMessages::MessageText(c.code)));
    // Only the start is compared, because the text at column 60 follows the message on the same
    // row.
    EXPECT_TRUE(shown_at.starts_with(expected)) << shown_at;
    EXPECT_EQ(RowToUtf8(video_, 21, gb_), "row 21");
    EXPECT_EQ(video_.At({22, 60}).ch, 'r') << "columns from 58 on stay";
    EXPECT_EQ(video_.At({23, 60}).ch, 'r');
    if (c.kept) {
      // The message takes its colours along: row 22 was filled in 0x07 before.
      EXPECT_EQ(video_.At({22, 0}).attr, 0x46);
      // Columns 0 to 57 were blanked by the scroll and 58 and 59 were never written, which makes
      // the 60 spaces.
      EXPECT_EQ(RowToUtf8(video_, 23, gb_), std::string(60, ' ') + "right 23");
      EXPECT_EQ(video_.At({23, 0}).attr, 0x00);
    }
  }
}

// Leaving the message with Enter gives false, as the test above checks; F1 gives true.
TEST_F(ConsoleMergeUiTest, F1AtAMessageIsTold) {
  Type("<F1>");
  EXPECT_TRUE(ui_.ShowMessage(kEmptyFile));
}

TEST_F(ConsoleMergeUiTest, TheDiskFullQuestionStandsOnRows19And20InThePromptColours) {
  // Rows 19 and 20 hold old text that the question must clear.
  video_.WriteString({19, 0}, std::string(80, 'x'), 0x07);
  video_.WriteString({20, 0}, std::string(80, 'y'), 0x07);
  std::string prompt, warning;
  // In GB2312 a Chinese character has two bytes and fills two columns, so size() is also the width
  // on the screen: 46 for the prompt, which covers columns 10 to 55 and puts the typed name at 56.
  ASSERT_TRUE(gb_.FromUtf8("磁盘满, 请输入欲删除的文件名(按PF1键, 则返回):", &prompt));
  ASSERT_TRUE(gb_.FromUtf8("(切不可删除当前正在使用的主文件和数据文件)", &warning));
  Type("FILLER<Enter>");
  FileName name;
  ASSERT_TRUE(ui_.AskFileToDelete(name));
  EXPECT_EQ(name.view(), "FILLER");
  EXPECT_EQ(RowToUtf8(video_, 19, gb_),
            "          磁盘满, 请输入欲删除的文件名(按PF1键, 则返回):FILLER");
  EXPECT_EQ(RowToUtf8(video_, 20, gb_), "          (切不可删除当前正在使用的主文件和数据文件)");
  for (int col = 0; col < kScreenCols; ++col) {
    const bool in_prompt = col >= 10 && col < 10 + static_cast<int>(prompt.size());
    const bool in_warning = col >= 10 && col < 10 + static_cast<int>(warning.size());
    // Beyond the prompt row 19 holds the typed name, so its colours there are not compared. Row 20
    // is compared over its whole width.
    if (col < 10 || in_prompt) {
      EXPECT_EQ(video_.At({19, col}).attr, in_prompt ? 0x17 : 0x00) << "row 19, column " << col;
    }
    EXPECT_EQ(video_.At({20, col}).attr, in_warning ? 0x17 : 0x00) << "row 20, column " << col;
  }
  ui_.EndDiskFullQuestion();
  for (int row : {19, 20}) {
    for (int col = 0; col < kScreenCols; ++col) {
      // The whole width is checked, so the typed name must go along with the question. The first
      // wrong cell ends the test.
      ASSERT_EQ(video_.At({row, col}), (Cell{0x20, 0x00})) << row << "," << col;
    }
  }
  // F1 comes after two typed characters, so a name already begun does not count as an answer.
  Type("FI<F1>");
  EXPECT_FALSE(ui_.AskFileToDelete(name)) << "F1 gives up";
}

}  // namespace
}  // namespace xj
