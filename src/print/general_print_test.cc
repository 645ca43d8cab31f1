#include "print/general_print.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

/// The closing feed of `n` line feed and carriage return pairs.
std::string Feed(int n) { return Repeat("\n\r", n); }

struct Case {
  std::string_view name;
  std::string text;
  std::string printed;
  std::string pending;  ///< What stays in the line block for the next copy.
};

const Case kCases[] = {
    {"three lines", "one\r\ntwo\r\nthree\r\n",
     "\r"
     "one\r\r"
     "\ntwo\r\r"
     "\nthree\r\r" +
         Feed(63),
     "\n"},
    {"66 lines make a whole page", NumberedLines(66),
     [] {
       std::string s = "\rL1\r\r";
       for (int i = 2; i <= 66; ++i) s += "\nL" + std::to_string(i) + "\r\r";
       return s + Feed(66);
     }(),
     "\n"},
    // The closing feed's first line feed moves the paper past a last line without its own.
    {"no carriage return", "abc", "\rabc\r\r" + Feed(66), ""},
    {"a last line without carriage return", "one\r\nabc", "\rone\r\r\nabc\r\r" + Feed(65), ""},
    {"a carriage return without line feed", "abc\r", "\rabc\r\r" + Feed(65), ""},
    {"0x1A inside the text is skipped",
     "ab\x1A\x1A"
     "cd\r\n",
     "\rabcd\r\r" + Feed(65), "\n"},
    {"a two-line printer mode",
     "\xFF\x0B"
     "ab\r\n",
     "\r\x1BI"
     "Cab\r\r" +
         Feed(65),
     "\n"},
    {"a prefix before the prefix",
     "\xFF\xFF\x0B"
     "ab\r\n",
     "\r\x1BI"
     "Cab\r\r" +
         Feed(65),
     "\n"},
    {"an attribute code goes to the driver",
     "a\xFF\x03"
     "b\xFF\x03"
     "c\r\n",
     "\rabc\r _ \r\r" + Feed(65), "\n"},
    {"a prefix before a letter is dropped", "x\xFF\x41y\r\n", "\rxAy\r\r" + Feed(65), "\n"},
    {"a code without a mode goes alone", "x\xFF\x10y\r\n", "\rx\x10y\r\r" + Feed(65), "\n"},
    {"0x1D reaches the driver as 0x1A",
     "a\x1D"
     "b\r\n",
     "\ra\x1A"
     "b\r\r" +
         Feed(65),
     "\n"},
    {"a soft line end is one line", "one\r\r\ntwo\r\n",
     "\rone\r\r"
     "\r\r"
     "\ntwo\r\r" +
         Feed(64),
     "\n"},
};

class GeneralPrintTest : public PrintingTest {};

TEST_F(GeneralPrintTest, PrintsEachCopyUnchangedAndFeedsToTheNextPage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.sent.clear();
    Printing printing(dos_, driver_, ui_, parameters_);
    EXPECT_FALSE(PrintWith(printing, PrintWay::kGeneral, c.text));
    EXPECT_EQ(Printed(), c.printed);
    std::span<const uint8_t> pending = printing.pendingLineBytes();
    EXPECT_EQ(std::string(pending.begin(), pending.end()), c.pending);
  }
}

TEST_F(GeneralPrintTest, TheLineFeedHeldBackGoesOutWithTheNextCopysFirstLine) {
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "one\r\n"));
  port_.sent.clear();
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "two\r\n"));
  EXPECT_EQ(Printed(), "\r\ntwo\r\r" + Feed(65));
}

TEST_F(GeneralPrintTest, ALastLineWithoutLineEndStaysWithItsOwnCopy) {
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "one\r\nabc"));
  EXPECT_EQ(LineFeeds(Printed()), 66);
  port_.sent.clear();
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "two\r\n"));
  EXPECT_EQ(Printed(), "\rtwo\r\r" + Feed(65));
}

TEST_F(GeneralPrintTest, ShowsThePrintingMessage) {
  PrintText(PrintWay::kGeneral, "x\r\n");
  EXPECT_EQ(ui_.shown, std::vector<PrintMessage>{PrintMessage::kPrinting});
}

TEST_F(GeneralPrintTest, CtrlCStopsAtOnceAndOtherKeysAreDropped) {
  // One key is taken at every text byte: the keys before Ctrl-C let five bytes through. The stop
  // ends the run and its print job, which gets the line feed its last line owes and no more.
  Keys(Repeat("<poll>x", 5) + "<poll><C-c>");
  EXPECT_TRUE(PrintText(PrintWay::kGeneral, "abc\r\ndef\r\n"));
  EXPECT_EQ(Printed(), "\rabc\r\r\n");
  EXPECT_EQ(Pending(), "");
  EXPECT_TRUE(ui_.keys.empty());
}

TEST_F(GeneralPrintTest, CtrlCWhileTheDriverWaitsForPaperStopsTheCopy) {
  struct StopCase {
    std::string_view name;
    std::string text;
    int readyReads;  ///< Status reads that find paper: one before printing, one per byte after.
    std::string printed;
  };
  const StopCase kStops[] = {
      {"at the second line", "abc\r\ndef\r\nghi\r\n", 1 + 4, "\rabc\r\r"},
      // Nothing of the text comes after the last line: the closing feed is not sent either.
      {"at the last line", "abc\r\ndef\r", 1 + 4 + 4, "\rabc\r\r\n"},
  };
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(c.name);
    ui_.keys.clear();
    PaperRunsOut port(ui_, c.readyReads);
    PrinterDriver driver(port);
    Printing printing(dos_, driver, ui_, parameters_);
    EXPECT_TRUE(PrintWith(printing, PrintWay::kGeneral, c.text));
    EXPECT_EQ(port.sent, c.printed);
    EXPECT_TRUE(ui_.keys.empty());
  }
}

TEST_F(GeneralPrintTest, ARecordThatFailsOnceIsReadAgain) {
  dos_.failuresLeft = 1;
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  EXPECT_EQ(Printed(), "\rabc\r\r" + Feed(65));
  EXPECT_EQ(ui_.recordErrors, std::vector<RecordErrorDisplay>{RecordErrorDisplay::kWithAttribute});
}

TEST_F(GeneralPrintTest, ARecordThatKeepsFailingStopsPrintingAfterFiveAttempts) {
  dos_.failuresLeft = 1000;
  EXPECT_TRUE(PrintText(PrintWay::kGeneral, "abc\r\n"));
  EXPECT_EQ(dos_.reads, PrintPipeline::kReadAttempts);
  EXPECT_EQ(Printed(), "\r");
  EXPECT_EQ(ui_.recordErrors.size(), 1u) << "said once for the record";
}

TEST_F(GeneralPrintTest, ACopyOfMoreThan65535RecordsIsPrintedToItsEnd) {
  // End-of-file bytes inside the text are skipped, so the tail of a copy of some 33 MB follows
  // its head.
  const std::string filler(size_t{65536} * PrintPipeline::kRecordLength - 6, '\x1A');
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, "head\r\n" + filler + "tail\r\n"));
  EXPECT_EQ(Printed(), "\rhead\r\r\ntail\r\r" + Feed(64));
}

TEST_F(GeneralPrintTest, ALineAcrossTwoRecordsIsPrintedWhole) {
  const std::string across = "bcdefghijklmnopqrstuvwxyz";
  std::string text = Repeat(std::string(98, 'a') + "\r\n", 5) + across + "\r\n";
  ASSERT_LT(size_t{500}, size_t{PrintPipeline::kRecordLength});
  ASSERT_GT(text.size(), size_t{PrintPipeline::kRecordLength});
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, text));
  std::vector<std::string> paper = Paper(Printed());
  ASSERT_GE(paper.size(), 6u);
  EXPECT_EQ(paper[4], std::string(98, 'a'));
  EXPECT_EQ(paper[5], across);
  EXPECT_EQ(LineFeeds(Printed()), 65);
}

TEST_F(GeneralPrintTest, ALineLongerThanTheLineBlockGoesOnToTheNextPaperLine) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  EXPECT_FALSE(PrintText(PrintWay::kGeneral, line + "\r\nz\r\n"));
  const PrintedPaper paper = PrintOnPaper(Printed() + Pending());
  // No character is struck over another: the rest of the line starts a paper line of its own,
  // at column 0.
  EXPECT_EQ(paper.overstrikes, 0);
  EXPECT_EQ(paper.Line(0), line.substr(0, PrintPipeline::kLineCapacity));
  EXPECT_EQ(paper.Line(1), line.substr(PrintPipeline::kLineCapacity));
  EXPECT_EQ(paper.Line(2), "z");
  // The closing feed counts that line: the next copy starts at the top of the next page.
  EXPECT_EQ(paper.LinesMoved(), GeneralPrint::kPageLines);
  EXPECT_EQ(Pending(), "\n");
}

}  // namespace
}  // namespace xj
