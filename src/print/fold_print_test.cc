#include "print/fold_print.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

constexpr int kWidthA = 30;

class FoldPrintTest : public PrintingTest {
 protected:
  /// Prints `text` with fold print and returns the paper.
  std::vector<std::string> PrintFolded(std::string_view text) {
    EXPECT_FALSE(PrintText(PrintWay::kFold, text));
    return Paper(Printed());
  }
};

/// The byte stream of one sheet from its 55 left and right lines (shorter lists are padded with
/// empty lines), as the driver prints the blocks.
std::string Sheet(std::vector<std::string> left, std::vector<std::string> right, int width) {
  left.resize(55);
  right.resize(55);
  std::string s;
  for (int k = 0; k < 55; ++k) {
    if (k > 0) s += "\n";
    s += Pad(left[k], width) + Spaces(10) + Pad(right[k], width) + "\r\r";
  }
  return s + "\n\n\r\r" + Repeat("\n\r\r", 5);
}

std::vector<std::string> Numbered(int first, int last) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

TEST_F(FoldPrintTest, SixtyLinesFillTheLeftPageAndFiveRightLines) {
  EXPECT_FALSE(PrintText(PrintWay::kFold, NumberedLines(60)));
  EXPECT_EQ(Printed(), Sheet(Numbered(1, 55), Numbered(56, 60), kWidthA));
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(LineFeeds(Printed()), 61);
}

TEST_F(FoldPrintTest, ATextEndingRightAfterASheetGivesOneMoreSheetOfSpaces) {
  EXPECT_FALSE(PrintText(PrintWay::kFold, NumberedLines(110)));
  EXPECT_EQ(Printed(), Sheet(Numbered(1, 55), Numbered(56, 110), kWidthA) + Sheet({}, {}, kWidthA));
}

TEST_F(FoldPrintTest, LaysTheTextOutOnTheFoldLines) {
  const std::string zhong = Gb("中");
  struct Case {
    std::string_view name;
    std::string text;
    std::vector<std::string> left;
  };
  const Case kCases[] = {
      {"a line of exactly the width",
       std::string(30, 'a') + "\r\nb\r\n",
       {std::string(30, 'a'), "", "b"}},
      {"a long line goes on on the next line",
       std::string(35, 'a') + "\r\n",
       {std::string(30, 'a'), "aaaaa"}},
      {"a Chinese character at the last column",
       std::string(29, 'a') + zhong + "x\r\n",
       {std::string(29, 'a'), zhong + "x"}},
      {"control codes are removed",
       "a\xFF\x03"
       "b\xFF\x0B"
       "c\xFF\xFF\x03"
       "d\r\n",
       {"abcd"}},
      {"two CRs are one line end", "a\r\r\nb\r\n", {"a", "b"}},
      {"CR LF CR is two line ends", "a\r\n\rb\r\n", {"a", "", "b"}},
      {"a tab after three characters", "abc\td\r\n", {"abc     d"}},
      {"a byte 0 is a space", std::string("a\0b\r\n", 5), {"a b"}},
      {"a text without line end", "abc", {"abc"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.sent.clear();
    EXPECT_FALSE(PrintText(PrintWay::kFold, c.text));
    EXPECT_EQ(Printed(), Sheet(c.left, {}, kWidthA));
  }
}

TEST_F(FoldPrintTest, TheWidthChosenInTheMenuHoldsFromTheNextCopyOn) {
  foldWidth_ = 80;
  EXPECT_FALSE(PrintText(PrintWay::kFold, std::string(85, 'a') + "\r\n"));
  EXPECT_EQ(Printed(), Sheet({std::string(80, 'a'), "aaaaa"}, {}, 80));
}

TEST_F(FoldPrintTest, CtrlCWhileFillingPrintsNothing) {
  Keys("<poll>x<poll><C-c>");
  EXPECT_TRUE(PrintText(PrintWay::kFold, NumberedLines(5)));
  EXPECT_EQ(Printed(), "");
}

TEST_F(FoldPrintTest, CtrlCDuringASheetStopsAfterTheCurrentLine) {
  // Every text byte but the last line feed takes a key before the sheet is printed, then every
  // printed line takes one: Ctrl-C comes after the fourth line.
  const int fillingKeys = 110 * 3 - 1;
  Keys(Repeat("<poll>x", fillingKeys + 3) + "<poll><C-c>");
  EXPECT_TRUE(PrintText(PrintWay::kFold, Repeat("x\r\n", 120)));
  const std::vector<std::string> x(55, "x");
  const std::string sheet = Sheet(x, x, kWidthA);
  // The stop ends the print job, which gets the line feed of the fourth line.
  const size_t fourLines = 4 * (2 * kWidthA + 10 + 2) + 3;
  EXPECT_EQ(Printed(), sheet.substr(0, fourLines) + "\n");
  EXPECT_EQ(Pending(), "");
}

TEST_F(FoldPrintTest, CtrlCWhileTheDriverWaitsAtTheLastSheetsEndStopsTheCopyLoop) {
  // The driver reads the status before each byte of the sheet: 55 lines of the two pages, the
  // gutter, CR and LF, then six pairs LF CR. The paper runs out at the very last byte.
  const int sheetBytes = 55 * (2 * kWidthA + 10 + 2) + 6 * 2;
  PaperRunsOut port(ui_, 1 + sheetBytes - 1);
  PrinterDriver driver(port);
  Printing printing(dos_, driver, ui_, parameters_);
  EXPECT_TRUE(PrintWith(printing, PrintWay::kFold, "a\r\n"));
  EXPECT_EQ(LineFeeds(port.sent), 55 + 6);
  EXPECT_EQ(port.sent.back(), '\n');
  EXPECT_TRUE(ui_.keys.empty());
}

TEST_F(FoldPrintTest, ARecordThatKeepsFailingStopsAsCtrlCDoes) {
  dos_.failuresLeft = 1000;
  EXPECT_TRUE(PrintText(PrintWay::kFold, NumberedLines(3)));
  EXPECT_EQ(dos_.reads, PrintPipeline::kReadAttempts);
  EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace xj
