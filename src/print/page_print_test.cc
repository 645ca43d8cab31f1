#include "print/page_print.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

constexpr int kPaperLines = 66;

class PagePrintTest : public PrintingTest {
 protected:
  /// Sets PW, ML and MR and the text width the parameter check derives from them.
  void SetWidth(uint16_t pw, uint16_t ml, uint16_t mr) {
    parameters_.values[kPW] = pw;
    parameters_.values[kML] = ml;
    parameters_.values[kMR] = mr;
    parameters_.textWidth = static_cast<uint8_t>(pw - ml - mr);
  }
  /// Sets PL and MB and the body end the parameter check derives from them.
  void SetLength(uint16_t pl, uint16_t mb) {
    parameters_.values[kPL] = pl;
    parameters_.values[kMB] = mb;
    parameters_.bodyEnd = static_cast<uint8_t>(pl - mb + 1);
  }
  /// Prints `text` with page print over all pages.
  std::vector<std::string> PrintAll(std::string_view text) {
    EXPECT_FALSE(PrintText(PrintWay::kPage, text));
    return Paper(Printed());
  }
  /// The page number as the paper shows it at column 33.
  static std::string NumberLine(int page) { return Spaces(33) + std::to_string(page); }
};

TEST_F(PagePrintTest, DefaultsGiveBodyLinesOneTo53AndTheNumberOnLine56) {
  EXPECT_FALSE(PrintText(PrintWay::kPage, "ab\r\ncd\r\n"));
  // The footer text is 68 zero bytes, which the driver prints as spaces; the page number is put
  // over the footer on the same line.
  const std::string expected =
      "ab\r\r"
      "\ncd\r\r" +
      Repeat("\n\r\r", 50) +            // lines 3 to 53
      Repeat("\n\r\r", 3) +             // 54, 55, 56
      "\n" + Spaces(5 + 68) + "\r\r" +  // the footer
      Spaces(33) + "1 \r\r" +           // the number
      Repeat("\n\r\r", 10) +            // 57 to 66
      "\n\r\r";                         // to page 2
  EXPECT_EQ(Printed(), expected);
  EXPECT_EQ(Pending(), "");
}

TEST_F(PagePrintTest, EveryPageTakesExactlyPlLinesOfPaper) {
  const std::vector<std::string> paper = PrintAll(NumberedLines(110));
  // 53 body lines a page: pages 1 and 2 full, 4 lines on page 3.
  ASSERT_EQ(LineFeeds(Printed()), 3 * kPaperLines);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page + 1);
    const int top = page * kPaperLines;
    EXPECT_EQ(paper[top], "L" + std::to_string(page * 53 + 1));
    EXPECT_EQ(paper[top + 52], page < 2 ? "L" + std::to_string(page * 53 + 53) : "");
    EXPECT_EQ(paper[top + 53], "");
    EXPECT_EQ(paper[top + 55], NumberLine(page + 1));
    EXPECT_EQ(paper[top + 65], "");
  }
  EXPECT_EQ(paper[2 * kPaperLines + 3], "L110");
}

TEST_F(PagePrintTest, ATextEndingWithTheBodyStillGetsTheNextPageFilledOut) {
  const std::vector<std::string> paper = PrintAll(NumberedLines(53));
  ASSERT_EQ(LineFeeds(Printed()), 2 * kPaperLines);
  EXPECT_EQ(paper[52], "L53");
  EXPECT_EQ(paper[kPaperLines], "");
  EXPECT_EQ(paper[kPaperLines + 55], NumberLine(2));
}

TEST_F(PagePrintTest, PrintsOnlyThePagesOfTheRange) {
  Range(2, 2);
  EXPECT_FALSE(PrintText(PrintWay::kPage, NumberedLines(120)));
  const std::vector<std::string> paper = Paper(Printed());
  EXPECT_EQ(paper[0], "L54");
  EXPECT_EQ(paper[52], "L106");
  EXPECT_EQ(paper[55], NumberLine(2));
  // Page 3 is not printed: the line feed that would start it waits in the line block.
  EXPECT_EQ(LineFeeds(Printed()), kPaperLines - 1);
  EXPECT_EQ(Pending(), "\n");
}

TEST_F(PagePrintTest, AStartPageBeyondTheLastPagePrintsNothing) {
  Range(5);
  EXPECT_FALSE(PrintText(PrintWay::kPage, NumberedLines(60)));
  EXPECT_EQ(Printed(), "");
}

TEST_F(PagePrintTest, ATabAfterTheLeftMarginStopsEveryEightColumns) {
  SetWidth(80, 3, 0);
  const std::vector<std::string> paper = PrintAll("\tx\r\nab\tc\r\n");
  EXPECT_EQ(paper[0], Spaces(3 + 8) + "x");
  EXPECT_EQ(paper[1], Spaces(3) + "ab" + Spaces(6) + "c");
}

TEST_F(PagePrintTest, ALineWrapsAtTheTextWidthAndDropsASpaceAtTheBreak) {
  SetWidth(80, 2, 0);  // 78 columns with the margin: 76 of text
  const std::vector<std::string> paper =
      PrintAll(std::string(76, 'a') + " bc" + std::string(75, 'd') + "ef\r\n");
  EXPECT_EQ(paper[0], Spaces(2) + std::string(76, 'a'));
  EXPECT_EQ(paper[1], Spaces(2) + "bc" + std::string(74, 'd'));
  EXPECT_EQ(paper[2], Spaces(2) + "def");
  EXPECT_EQ(LineFeeds(Printed()), kPaperLines);
}

TEST_F(PagePrintTest, AChineseCharacterDoesNotStartInTheLastColumn) {
  const std::string zhong = Gb("中");
  const std::vector<std::string> paper = PrintAll(std::string(79, 'a') + zhong + "\r\n");
  EXPECT_EQ(paper[0], std::string(79, 'a'));
  EXPECT_EQ(paper[1], zhong);
}

TEST_F(PagePrintTest, NeitherASymbolCodeNorAnAttributeCodeIsCutAtTheRightEdge) {
  const std::string a79(79, 'a');
  const std::vector<std::string> paper = PrintAll(a79 + "\x82\x4B\r\n");
  EXPECT_EQ(paper[0], a79);
  EXPECT_EQ(paper[1], "\x82\x4B");
  // A symbol whose second byte is itself in the range of first bytes fits the last two columns
  // and is kept whole.
  for (std::string_view symbol : {"\x81\x81", "\x82\x9D"}) {
    SCOPED_TRACE(testing::PrintToString(symbol));
    port_.sent.clear();
    const std::vector<std::string> two =
        PrintAll(std::string(78, 'a') + std::string(symbol) + "b\r\n");
    EXPECT_EQ(two[0], std::string(78, 'a') + std::string(symbol));
    EXPECT_EQ(two[1], "b");
  }
  // The prefix would fall in the last column: the underlined b starts the next line, and the
  // driver prints its underline pass.
  port_.sent.clear();
  PrintAll(a79 +
           "\xFF\x03"
           "b\xFF\x03\r\n");
  const std::string lines = a79 + " \r\r" + "\nb\r_\r\r";
  EXPECT_EQ(Printed().substr(0, lines.size()), lines);
}

TEST_F(PagePrintTest, ALineOfExactlyTheWidthIsFollowedByABlankLine) {
  const std::vector<std::string> paper = PrintAll(std::string(80, 'a') + "\r\nb\r\n");
  EXPECT_EQ(paper[0], std::string(80, 'a'));
  EXPECT_EQ(paper[1], "");
  EXPECT_EQ(paper[2], "b");
}

TEST_F(PagePrintTest, APageBreakCodeStartsTheNextPage) {
  const std::vector<std::string> paper = PrintAll(
      "a\r\n\xFF\x07"
      "b\r\n");
  ASSERT_EQ(LineFeeds(Printed()), 2 * kPaperLines);
  EXPECT_EQ(paper[0], "a");
  EXPECT_EQ(paper[55], NumberLine(1));
  EXPECT_EQ(paper[kPaperLines], "b");
  EXPECT_EQ(paper[kPaperLines + 55], NumberLine(2));
}

TEST_F(PagePrintTest, EveryPageIsPlLinesOfPaperWhateverPrinterModesTheTextSelects) {
  const std::string twoLines = "\xFF\x0B";  // mode C
  const std::string oneLine = "\xFF\x08";   // mode A
  struct Case {
    std::string_view name;
    std::vector<std::string> copies;
    std::vector<std::pair<ParameterIndex, uint16_t>> values;
    PageRange range;           ///< The page range of every copy.
    std::vector<int> numbers;  ///< The page number on line 56 of each sheet (0: none).
    std::vector<std::pair<int, std::string>> shows;  ///< Paper lines from 0 and what they show.
  };
  const Case kCases[] = {
      // Every line counts two, and the blank lines and the bottom margin one each.
      {"at the start of a page",
       {twoLines + "TITLE\r\nline 2\r\nline 3\r\n"},
       {},
       {},
       {1},
       {{0, "TITLE"}, {1, ""}, {2, "line 2"}, {4, "line 3"}, {6, ""}}},
      // Lines start on page lines 1, 3, 5, ...: the 26th covers lines 51 and 52, and the 27th,
      // which would cover the last body line and the first of the margin, starts page 2.
      {"carried to the last body line",
       {twoLines + NumberedLines(30)},
       {},
       {},
       {1, 2},
       {{0, "L1"}, {50, "L26"}, {52, ""}, {66, "L27"}, {72, "L30"}}},
      // Selected on the last body line, where a line of two does not fit, the mode starts the
      // next page.
      {"selected on the last body line",
       {NumberedLines(52) + twoLines + "BIG" + oneLine + "\r\nafter\r\n"},
       {},
       {},
       {1, 2},
       {{51, "L52"}, {52, ""}, {66, "BIG"}, {67, ""}, {68, "after"}}},
      // The line that selects the one-line mode still counts two: lines 1, 3, then 5, 6, ...
      {"back to one line",
       {twoLines + "L1\r\nL2" + oneLine + "\r\n" + NumberedLines(60, 3)},
       {},
       {},
       {1, 2},
       {{0, "L1"}, {2, "L2"}, {4, "L3"}, {52, "L51"}, {66, "L52"}}},
      // The driver sends a line feed at once: page print ends the line in front of it first.
      {"a line ended by a line feed alone",
       {twoLines + "A" + oneLine + "\nB\r\nC\r\n"},
       {},
       {},
       {1},
       {{0, "A"}, {1, ""}, {2, "B"}, {3, "C"}}},
      {"across a forced page break",
       {twoLines + "A\r\n\xFF\x07" + "B\r\nC\r\n"},
       {},
       {},
       {1, 2},
       {{0, "A"}, {2, ""}, {66, "B"}, {68, "C"}}},
      {"across a forced page break inside a line",
       {twoLines + "A\xFF\x07" + "B\r\n"},
       {},
       {},
       {1, 2},
       {{0, "A"}, {66, "B"}}},
      // The printer keeps the mode: the next copy's lines count two from its first.
      {"into the next copy",
       {twoLines + "A\r\n", "B\r\nC\r\n"},
       {},
       {},
       {1, 1},
       {{0, "A"}, {66, "B"}, {68, "C"}}},
      {"into the next copy, ending with the body",
       {twoLines + NumberedLines(26), "B\r\n"},
       {},
       {},
       {1, 2, 1},
       {{50, "L26"}, {66, ""}, {132, "B"}}},
      // Without a bottom margin the body ends on line 66: a line of two starting there would
      // run onto the next sheet.
      {"with MB 0",
       {"x\r\n" + twoLines + NumberedLines(40)},
       {{kMB, 0}, {kFooterLine, 70}, {kPageNumberLine, 70}},
       {},
       {0, 0},
       {{0, "x"}, {1, "L1"}, {63, "L32"}, {65, ""}, {66, "L33"}}},
      {"with MB 0, selected on the last line",
       {NumberedLines(65) + "ab" + twoLines + "cd\r\n"},
       {{kMB, 0}, {kFooterLine, 70}, {kPageNumberLine, 70}},
       {},
       {0, 0},
       {{64, "L65"}, {65, "ab"}, {66, "cd"}}},
      // The page that selects the mode is not printed; the printer gets the mode all the same.
      {"on a page outside the range",
       {twoLines + NumberedLines(30)},
       {},
       {2, 3},
       {2},
       {{0, "L27"}, {2, "L28"}}},
      // The top margin is the page's own too.
      {"with a top margin",
       {twoLines + NumberedLines(30)},
       {{kMT, 3}},
       {},
       {1, 2},
       {{0, ""}, {3, "L1"}, {49, "L24"}, {51, "L25"}, {53, ""}, {66, ""}, {69, "L26"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    parameters_ = PrintParameters();
    for (const auto& [index, value] : c.values) parameters_.values[index] = value;
    SetLength(parameters_[kPL], parameters_[kMB]);
    RecordingPrinterPort port;
    PrinterDriver driver(port);
    Printing printing(dos_, driver, ui_, parameters_);
    for (const std::string& copy : c.copies) {
      ui_.ranges.push_back(c.range);
      EXPECT_FALSE(PrintWith(printing, PrintWay::kPage, copy));
    }
    EXPECT_EQ(printing.pendingLineBytes().size(), 0u);
    // The paper as the printer moves it, not the line feeds sent.
    const PrintedPaper paper = PrintOnPaper(port.sent);
    EXPECT_TRUE(paper.WholeLines());
    const int sheets = static_cast<int>(c.numbers.size());
    EXPECT_EQ(paper.LinesMoved(), sheets * kPaperLines);
    EXPECT_EQ(paper.overstrikes, 0);
    EXPECT_NE(port.sent.find("\x1BIC"), std::string::npos);
    for (const auto& [line, shows] : c.shows) EXPECT_EQ(paper.Line(line), shows) << line;
    // Every sheet has its page number on line 56.
    for (int sheet = 0; sheet < sheets; ++sheet) {
      const int number = c.numbers[sheet];
      if (number != 0) {
        EXPECT_EQ(paper.Line(sheet * kPaperLines + 55), NumberLine(number))
            << "sheet " << sheet + 1;
      }
    }
  }
}

TEST_F(PagePrintTest, ALineOfManyModeCodesEndsBeforeItFillsTheLineBlock) {
  // 40 one-line mode codes (three bytes each to the printer) among 175 columns at PW 181: more
  // bytes than the line block holds.
  SetWidth(181, 0, 0);
  std::string text;
  std::string columns;
  for (int i = 0; i < 175; ++i) {
    if (i % 4 == 0 && i < 160) text += "\xFF\x0E";
    const char c = static_cast<char>('A' + i % 26);
    text += c;
    columns += c;
  }
  EXPECT_FALSE(PrintText(PrintWay::kPage, text + "\r\nnext\r\n"));
  const PrintedPaper paper = PrintOnPaper(Printed());
  EXPECT_EQ(paper.overstrikes, 0);
  // The rest of the line follows at column 0 of the next paper line, which page print counts.
  ASSERT_FALSE(paper.Line(1).empty());
  EXPECT_EQ(paper.Line(0) + paper.Line(1), columns);
  EXPECT_EQ(paper.Line(2), "next");
  EXPECT_EQ(paper.LinesMoved(), kPaperLines);
  EXPECT_EQ(paper.Line(55), NumberLine(1));
}

TEST_F(PagePrintTest, TheHeaderComesOnItsLineOfTheTopMargin) {
  parameters_.values[kMT] = 3;
  parameters_.values[kHeaderLine] = 2;
  const std::string head = "HEAD";
  std::copy(head.begin(), head.end(), parameters_.headerText.begin());
  const std::vector<std::string> paper = PrintAll(NumberedLines(55));
  EXPECT_EQ(paper[0], "");
  EXPECT_EQ(paper[1], Spaces(5) + "HEAD");
  EXPECT_EQ(paper[2], "");
  EXPECT_EQ(paper[3], "L1");
  EXPECT_EQ(paper[52], "L50");  // the body ends on line 53 as without a top margin
  EXPECT_EQ(paper[kPaperLines + 1], Spaces(5) + "HEAD");
  EXPECT_EQ(paper[kPaperLines + 3], "L51");
  EXPECT_EQ(LineFeeds(Printed()), 2 * kPaperLines);
}

TEST_F(PagePrintTest, FooterAndNumberComeOnTheirLinesAnywhereInTheBottomMargin) {
  const std::string foot = "FOOT";
  std::copy(foot.begin(), foot.end(), parameters_.footerText.begin());
  struct Case {
    uint16_t footerLine;
    uint16_t numberLine;
    int lastBodyLine;
  };
  // The bottom margin of the defaults: lines 52 (PL - MB) to 66.
  const Case kCases[] = {{56, 56, 53}, {66, 60, 53}, {52, 66, 51}, {60, 53, 52}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.footerLine << " " << c.numberLine);
    port_.sent.clear();
    parameters_.values[kFooterLine] = c.footerLine;
    parameters_.values[kPageNumberLine] = c.numberLine;
    Printing printing(dos_, driver_, ui_, parameters_);
    PrintWith(printing, PrintWay::kPage, NumberedLines(60));
    const std::vector<std::string> paper = Paper(Printed());
    ASSERT_EQ(LineFeeds(Printed()), 2 * kPaperLines);
    EXPECT_EQ(paper[c.lastBodyLine - 1], "L" + std::to_string(c.lastBodyLine));
    EXPECT_EQ(paper[kPaperLines], "L" + std::to_string(c.lastBodyLine + 1));
    for (int page = 1; page <= 2; ++page) {
      const int top = (page - 1) * kPaperLines;
      if (c.footerLine == c.numberLine) {
        EXPECT_EQ(paper[top + c.footerLine - 1],
                  Spaces(5) + "FOOT" + Spaces(24) + "" + std::to_string(page));
      } else {
        EXPECT_EQ(paper[top + c.footerLine - 1], Spaces(5) + "FOOT");
        EXPECT_EQ(paper[top + c.numberLine - 1], NumberLine(page));
      }
    }
  }
}

TEST_F(PagePrintTest, WithoutABottomMarginTheBodyFillsThePage) {
  SetLength(66, 0);
  parameters_.values[kFooterLine] = 70;
  parameters_.values[kPageNumberLine] = 70;
  const std::vector<std::string> paper = PrintAll(NumberedLines(70));
  ASSERT_EQ(LineFeeds(Printed()), 2 * kPaperLines);
  EXPECT_EQ(paper[65], "L66");
  EXPECT_EQ(paper[kPaperLines], "L67");
}

TEST_F(PagePrintTest, ACopyOfMoreThan65535RecordsIsPrintedToItsEnd) {
  // Records of end-of-file bytes print nothing, so the tail of a copy of some 33 MB, which begins
  // record 65,537, shows after the head on the first page.
  const std::string filler(size_t{65536} * PrintPipeline::kRecordLength - 6, '\x1A');
  EXPECT_FALSE(PrintText(PrintWay::kPage, "head\r\n" + filler + "tail\r\n"));
  EXPECT_EQ(Printed().substr(0, 16), "head\r\r\ntail\r\r\n\r\r");
  EXPECT_TRUE(ui_.recordErrors.empty());
}

TEST_F(PagePrintTest, EachParameterMovesWhatItNames) {
  const std::string head = "HEAD";
  const std::string foot = "FOOT";
  const std::string a75 = std::string(75, 'a') + "\r\n";
  struct Case {
    std::string_view name;
    std::vector<std::pair<ParameterIndex, uint16_t>> values;
    std::string text;
    int paperLines;     ///< Lines of paper the copy takes.
    int line;           ///< A line of the paper, from 1...
    std::string shows;  ///< ...and what it shows.
  };
  const Case kCases[] = {
      // The footer shares the number's line: the number at column 10 comes right after it.
      {"the page-number column", {{kPC, 10}}, NumberedLines(2), 66, 56, Spaces(5) + foot + " 1"},
      {"the footer column",
       {{kFooterColumn, 20}, {kPageNumberLine, 60}},
       NumberedLines(2),
       66,
       56,
       Spaces(20) + foot},
      {"the header column", {{kMT, 1}, {kHeaderColumn, 0}}, NumberedLines(2), 66, 1, head},
      {"the header on the last top line",
       {{kMT, 3}, {kHeaderLine, 3}},
       NumberedLines(2),
       66,
       3,
       Spaces(5) + head},
      {"a header line below the top margin",
       {{kMT, 2}, {kHeaderLine, 3}},
       NumberedLines(2),
       66,
       3,
       "L1"},
      {"the right margin", {{kMR, 10}}, a75, 66, 2, "aaaaa"},
      {"both side margins", {{kML, 4}, {kMR, 6}}, a75, 66, 2, Spaces(4) + std::string(9, 'a')},
      {"line spacing changes nothing", {{kLS, 2}}, NumberedLines(2), 66, 2, "L2"},
      {"the paper length",
       {{kPL, 40}, {kMB, 5}, {kFooterLine, 38}, {kPageNumberLine, 39}},
       NumberedLines(2),
       40,
       39,
       Spaces(33) + "1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    port_.sent.clear();
    parameters_ = PrintParameters();
    std::copy(head.begin(), head.end(), parameters_.headerText.begin());
    std::copy(foot.begin(), foot.end(), parameters_.footerText.begin());
    for (const auto& [index, value] : c.values) parameters_.values[index] = value;
    SetWidth(parameters_[kPW], parameters_[kML], parameters_[kMR]);
    SetLength(parameters_[kPL], parameters_[kMB]);
    Printing printing(dos_, driver_, ui_, parameters_);
    EXPECT_FALSE(PrintWith(printing, PrintWay::kPage, c.text));
    const std::vector<std::string> paper = Paper(Printed());
    EXPECT_EQ(LineFeeds(Printed()), c.paperLines);
    ASSERT_GE(paper.size(), size_t(c.line));
    EXPECT_EQ(paper[c.line - 1], c.shows);
  }
}

TEST_F(PagePrintTest, CtrlCEndsOnlyThisCopy) {
  Keys(Repeat("<poll>x", 4) + "<poll><C-c>");
  EXPECT_FALSE(PrintText(PrintWay::kPage, "ab\r\ncd\r\n"));
  EXPECT_EQ(Printed(), "ab\r\r");
  EXPECT_EQ(Pending(), "\n");
  // The next copy is printed, its first line behind the line feed left over.
  port_.sent.clear();
  EXPECT_FALSE(PrintText(PrintWay::kPage, "ef\r\n"));
  EXPECT_EQ(Printed().substr(0, 7), "\nef\r\r\n\r");
}

TEST_F(PagePrintTest, ARecordThatKeepsFailingEndsOnlyThisCopy) {
  dos_.failuresLeft = 1000;
  EXPECT_FALSE(PrintText(PrintWay::kPage, "ab\r\n"));
  EXPECT_EQ(dos_.reads, PrintPipeline::kReadAttempts);
  EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace xj
