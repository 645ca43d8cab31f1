#include "print/printer_waiter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

constexpr std::string_view kNotReadyMessage =
    "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.";

class PrinterWaitTest : public PrintingTest {
 protected:
  PrinterWaiter wait_{console_, port_, lists_, attributes_};
};

TEST_F(PrinterWaitTest, AReadyPrinterStartsAtOnceWithoutAKey) {
  EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
  EXPECT_FALSE(wait_.printerWaitShown());
  EXPECT_EQ(port_.status_reads, 1);
  EXPECT_EQ(keyboard_.taken(), 0);
  EXPECT_EQ(Row(22), "");
}

TEST_F(PrinterWaitTest, TheMessageWaitsForErrorsPaperAndSelection) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  const Case kCases[] = {
      {printer_status::kReady, true},
      {printer_status::kSelected, true},
      {printer_status::kReady | printer_status::kTimeout, true},
      {printer_status::kReady | printer_status::kIoError, false},
      {printer_status::kReady | printer_status::kOutOfPaper, false},
      {printer_status::kReady | 0x04, false},
      {printer_status::kNotBusy, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.status});
    port_.scripted_status = {c.status};
    Keys("s");
    EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
    EXPECT_EQ(wait_.printerWaitShown(), !c.ready);
    EXPECT_EQ(keyboard_.remaining(), c.ready ? 1u : 0u);
    keyboard_ = ScriptKeyboard();
  }
}

TEST_F(PrinterWaitTest, KeysBeepWhileNotReadyAndOneKeyStartsOnceReady) {
  port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut,
                           printer_status::kPaperOut};
  Keys(
      "<poll>x"
      "s");
  EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
  EXPECT_EQ(video_.bells(), 1);
  EXPECT_EQ(port_.status_reads, 4);
  EXPECT_EQ(keyboard_.remaining(), 0u);
  EXPECT_EQ(Row(22), kNotReadyMessage);
  EXPECT_EQ(video_.At({22, 0}).attr, attributes_.label);
}

TEST_F(PrinterWaitTest, CtrlCGivesUpWhileNotReadyOrAtTheStartKey) {
  for (std::string_view script : {"<poll><C-c>", "<C-c>"}) {
    SCOPED_TRACE(script);
    port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut};
    Keys(script);
    EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kStop);
    EXPECT_EQ(keyboard_.remaining(), 0u);
  }
}

TEST_F(PrinterWaitTest, PollStopKeyTakesAWaitingKeyAndTellsCtrlC) {
  EXPECT_FALSE(wait_.PollStopKey());
  Keys(
      "<poll>a"
      "<poll><C-c>"
      "b");
  EXPECT_FALSE(wait_.PollStopKey());
  EXPECT_TRUE(wait_.PollStopKey());
  EXPECT_FALSE(wait_.PollStopKey());  // a key not yet pressed is not waiting
  EXPECT_EQ(keyboard_.remaining(), 1u);
}

TEST_F(PrinterWaitTest, CtrlCAtTheMessageEndsTheCopyLoopExceptInPagePrint) {
  struct Case {
    std::string_view name;
    PrintWay way;
    std::string_view keys;
    bool stopped;
  };
  const Case kCases[] = {
      {"general", PrintWay::kGeneral, "<poll><C-c>", true},
      {"page", PrintWay::kPage, "<Enter><Enter><poll><C-c>", false},
      {"fold", PrintWay::kFold, "<poll><C-c>", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut};
    Keys(c.keys);
    EXPECT_EQ(PrintText(c.way, "abc\r\n"), c.stopped);
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(printing_.printerWaitShown());
    EXPECT_EQ(Row(22), "") << "the message goes with its wait, before the next copy's questions";
  }
}

TEST_F(PrinterWaitTest, PrintingStartsAfterTheKeyWithTheMessageCleared) {
  port_.scripted_status = {printer_status::kPaperOut};
  Keys("s");
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  EXPECT_EQ(Row(22), "");
  EXPECT_EQ(Row(23), "正在打印！  如要停止打印请按<Ctrl>+<C>键。");
  EXPECT_EQ(Printed().substr(0, 6), "\rabc\r\r");
}

TEST_F(PrinterWaitTest, NothingIsPrintedForF1AndAnEarlierStopIsForgotten) {
  Keys("<poll><C-c>");
  EXPECT_TRUE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  port_.sent.clear();
  EXPECT_FALSE(PrintText(PrintWay::kNone, "abc\r\n"));
  EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace xj
