/*
 * Shows the messages through a real `Console` on an in-memory screen with scripted keys, then
 * reads back the cells, the bell count and the result. The expected texts are UTF-8 while the
 * messages are GB2312, so `Gb2312` converts one or the other before they are compared. A key is
 * queued before each message, since showing one reads a key.
 */
#include "app/error_messages.h"

#include <gtest/gtest.h>

#include "platform/memory_dos.h"
#include "platform/screen_dump.h"
#include "platform/script_keyboard.h"

namespace xj {
namespace {

class ErrorMessagesTest : public testing::Test {
 protected:
  void SetUp() override { messages_.BuildErrorTable(); }
  Gb2312 gb_;
  CellVideo video_;
  ScriptKeyboard keyboard_;
  // Declared after the screen and keyboard it is built on, and before the messages that refer to
  // it.
  Console console_{video_, keyboard_};
  ErrorMessages messages_{console_};
};

TEST_F(ErrorMessagesTest, EveryCodeShowsItsTextOnRow23InBrownOnRed) {
  constexpr std::string_view kExpected[13] = {
      "磁盘上没有此文件, 请按任一键返回",
      "@3行中的置换变量和置换值之间没有逗号,请按任一键继续",
      "正文中的置换变量未定义,请按任一键继续",
      "置换值的内容超长,请按任一键继续",
      "置换变量的个数大于所规定的个数(100),请按任一键返回",
      "有@1形变量,但无数据文件.请按任一键返回",
      "数据文件中的记录场的个数少于@1型变量的个数,请按任一键返回",
      "数据文件中的下引号后不是逗号或回车,请按任一键继续",
      "@2后的提示信息超长或无下引号,请按任一键继续",
      "主文件或数据文件长度为零,请按任一键返回",
      "置换变量超长或括号不完整,或长度为零,请按任一键继续",
      "磁盘上没有此文件,请按任一键返回",
      "产生文件错,请按任一键退出",
  };
  // Old text in the message columns must not show through a shorter message.
  video_.WriteString({23, 0}, std::string(58, 'x'), 0x17);
  // The 'x' row is the old text for code 1 only; each later code is written over the message
  // before it.
  for (int code = 1; code <= 13; ++code) {
    keyboard_.AppendWords({keys::kEnter});
    int bells = video_.bells();
    EXPECT_FALSE(messages_.ShowError(static_cast<ErrorCode>(code)));
    EXPECT_EQ(video_.bells(), bells + 1);
    EXPECT_EQ(RowToUtf8(video_, 23, gb_), kExpected[code - 1]) << "code " << code;
    std::string gbtext;
    ASSERT_TRUE(gb_.FromUtf8(kExpected[code - 1], &gbtext));
    EXPECT_EQ(messages_.Text(code), gbtext + "$");
    for (size_t c = 0; c < gbtext.size(); ++c) {
      ASSERT_EQ(video_.At({23, static_cast<int>(c)}).attr, 0x46) << "code " << code;
    }
    // Columns 0 to 57 held old text, so the cell right after the message shows that the rest was
    // cleared and that the '$' was not drawn there.
    if (gbtext.size() < 58) {
      EXPECT_EQ(video_.At({23, static_cast<int>(gbtext.size())}).attr, 0x00);
    }
  }
  EXPECT_EQ(messages_.Text(7).size(), 57u + 1) << "the longest message fills columns 0 to 56";
}

TEST_F(ErrorMessagesTest, TheMessagesForAFileTooLargeAreShownTheSameWay) {
  const std::pair<ErrorCode, std::string_view> kTooLarge[] = {
      {kMasterTooLarge, "主文件超过4G字节, 无法处理,请按任一键退出"},
      {kDataTooLarge, "数据文件超过4G字节, 无法处理,请按任一键退出"},
      {kCopyTooLarge, "拷贝文件超过4G字节, 无法写完,请按任一键退出"},
  };
  // Both ways to the text are checked: the one drawn on the screen and the one `MessageText`
  // returns, each without the '$'.
  for (const auto& [code, text] : kTooLarge) {
    keyboard_.AppendWords({keys::kEnter});
    EXPECT_FALSE(messages_.ShowError(code));
    EXPECT_EQ(RowToUtf8(video_, 23, gb_), text);
    EXPECT_EQ(video_.At({23, 0}).attr, 0x46);
    EXPECT_EQ(gb_.ToUtf8(std::string(ErrorMessages::MessageText(code))), text);
  }
}

TEST_F(ErrorMessagesTest, F1AtAMessageIsTold) {
  keyboard_.AppendWords({keys::kF1});
  // The other tests answer with Enter and expect false; only F1 gives true.
  EXPECT_TRUE(messages_.ShowError(kValueTooLong));
}

}  // namespace
}  // namespace xj
