/*
 * Runs the printer waits against scripted statuses and keys, and checks how each wait ends, which
 * message stands and what was read. The first five tests call the waiter directly; the last three
 * print a short text and see the wait as a whole copy meets it. Each status read uses up one
 * scripted status, and once the script is empty the printer reads as ready.
 */
#include "print/printer_waiter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

class PrinterWaitTest : public PrintingTest {
 protected:
  // Separate from the waiter behind `printing_`, so tests that print a copy ask `printing_`
  // whether the message was shown.
  PrinterWaiter wait_{driver_, ui_};
};

TEST_F(PrinterWaitTest, AReadyPrinterStartsAtOnceWithoutAKey) {
  EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
  EXPECT_FALSE(wait_.printerWaitShown());
  EXPECT_EQ(port_.status_reads, 1);
  EXPECT_EQ(ui_.keysTaken, 0);
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(PrinterWaitTest, TheMessageWaitsForErrorsPaperAndSelection) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  // The timeout bit is outside the mask 0x2C, so it does not hold up a start; not busy alone fails
  // because the selected bit is missing.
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
    // Only the first read gets this status. The next finds the printer ready, so `s` is the start
    // key; a ready case leaves it untaken.
    port_.scripted_status = {c.status};
    Keys("s");
    EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
    EXPECT_EQ(wait_.printerWaitShown(), !c.ready);
    EXPECT_EQ(ui_.keys.size(), c.ready ? 1u : 0u);
    ui_.keys.clear();
  }
}

TEST_F(PrinterWaitTest, KeysBeepWhileNotReadyAndOneKeyStartsOnceReady) {
  // Read 1 brings up the message, read 2 lets the poll take `x` and beep, read 3 finds no key
  // waiting, and read 4 is ready, so `s` starts: four reads, three pauses, one bell.
  port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut,
                           printer_status::kPaperOut};
  Keys(
      "<poll>x"
      "s");
  EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kGoOn);
  EXPECT_EQ(ui_.bells, 1);
  EXPECT_EQ(port_.status_reads, 4);
  EXPECT_TRUE(ui_.keys.empty());
  EXPECT_EQ(ui_.atKeys,
            (std::vector<PrintMessage>{PrintMessage::kNotReady, PrintMessage::kNotReady}))
      << "the message stands at both keys";
  EXPECT_EQ(ui_.idlesAtMessage, 3) << "a pause before every status read at the message";
}

TEST_F(PrinterWaitTest, CtrlCGivesUpWhileNotReadyOrAtTheStartKey) {
  // The first script gives up at the poll after the second paper-out status; the second has no key
  // waiting there, so its Ctrl-C answers the start key after the third read.
  for (std::string_view script : {"<poll><C-c>", "<C-c>"}) {
    SCOPED_TRACE(script);
    port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut};
    Keys(script);
    EXPECT_EQ(wait_.WaitForPrinter(), WaitEnd::kStop);
    EXPECT_TRUE(ui_.keys.empty());
    EXPECT_EQ(ui_.standing, PrintMessage::kNone) << "the message goes with its wait";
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
  EXPECT_EQ(ui_.keys.size(), 1u);
}

TEST_F(PrinterWaitTest, CtrlCAtTheMessageEndsTheCopyLoopExceptInPagePrint) {
  struct Case {
    std::string_view name;
    PrintWay way;
    std::string_view keys;
    bool stopped;
  };
  // A stop in page print ends only that copy, so it is not reported as stopped, though nothing is
  // printed either way.
  const Case kCases[] = {
      {"general", PrintWay::kGeneral, "<poll><C-c>", true},
      {"page", PrintWay::kPage, "<poll><C-c>", false},
      {"fold", PrintWay::kFold, "<poll><C-c>", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.scripted_status = {printer_status::kPaperOut, printer_status::kPaperOut};
    Keys(c.keys);
    EXPECT_EQ(PrintText(c.way, "abc\r\n"), c.stopped);
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(printing_.printerWaitShown());
    EXPECT_EQ(ui_.standing, PrintMessage::kNone)
        << "the message goes with its wait, before the next copy's questions";
  }
}

TEST_F(PrinterWaitTest, PrintingStartsAfterTheKeyWithTheMessageCleared) {
  port_.scripted_status = {printer_status::kPaperOut};
  Keys("s");
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  EXPECT_EQ(ui_.shown,
            (std::vector<PrintMessage>{PrintMessage::kNotReady, PrintMessage::kPrinting}));
  EXPECT_EQ(Printed().substr(0, 6), "\rabc\r\r");
}

TEST_F(PrinterWaitTest, NothingIsPrintedForF1AndAnEarlierStopIsForgotten) {
  // The printer is ready, so no wait takes this key: the stop test made while printing does.
  Keys("<poll><C-c>");
  EXPECT_TRUE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  port_.sent.clear();
  EXPECT_FALSE(PrintText(PrintWay::kNone, "abc\r\n"));
  EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace xj
