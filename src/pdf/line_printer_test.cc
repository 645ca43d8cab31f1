/*
 * Runs short byte streams through a LinePrinter and compares what reaches the page sink with
 * expected text. Print feeds a stream, finishes it and leaves the kept sheets, the final status
 * and the off-paper count in a PrintRun; Dump then turns the sheets into one line per mark. Good
 * streams and faulty ones each have a table, and the remaining tests cover off-paper strikes, the
 * mode letters, what follows a fault and a sink that refuses a sheet.
 */
#include "pdf/line_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace xj {
namespace {

using namespace std::string_literals;

/// Keeps a copy of every sheet, and fails from sheet `fail_at` on when asked.
class KeepingSink : public PageSink {
 public:
  bool TakePage(const PageGrid& page) override {
    // A refused sheet is not added, so the size stays put and every later call is refused too.
    // With 0 the test cannot match, since the left side is at least 1.
    if (static_cast<int>(pages.size()) + 1 == fail_at) return false;
    // The copy is needed because the grid belongs to the printer, which holds one sheet at a time
    // and reuses it.
    pages.push_back(page);
    return true;
  }
  std::string error() const override { return "the disk is full"; }

  std::vector<PageGrid> pages;
  int fail_at = 0;
};

// Lists what is on the sheets, one entry per strike or rule, as
// page:line.sub-line:column followed by the character (a byte as itself, a pair in hex), *count
// when struck more than once, ^ when double height; _ and - for the rules.
std::string Dump(const std::vector<PageGrid>& pages) {
  std::string out;
  char text[64];
  for (size_t p = 0; p < pages.size(); ++p) {
    const PageGrid& page = pages[p];
    for (int s = 0; s < page.subLines(); ++s) {
      for (int c = 0; c < page.paper().columns; ++c) {
        const Cell& cell = page.At(s, c);
        std::snprintf(text, sizeof(text), "%zu:%d.%d:%d ", p + 1, s / kSubLinesPerLine,
                      s % kSubLinesPerLine, c);
        for (const Strike& strike : cell.strikes) {
          // Record fills the entries from the front, so the first zero count ends the list.
          if (strike.count == 0) break;
          out += text;
          char code[16];
          // The pair test comes first; of the single bytes, 0x21 to 0x7E print as themselves and
          // the rest as two hex digits, so a frame byte 0x01 reads 01.
          if (IsDoubleByteCode(strike.code)) {
            std::snprintf(code, sizeof(code), "%04X", strike.code);
          } else if (strike.code > 0x20 && strike.code < 0x7F) {
            std::snprintf(code, sizeof(code), "%c", strike.code);
          } else {
            std::snprintf(code, sizeof(code), "%02X", strike.code);
          }
          out += code;
          if (strike.count > 1) out += "*" + std::to_string(strike.count);
          if (strike.tall) out += "^";
          out += "\n";
        }
        // Normal and tall rules give the same mark, so a dump cannot tell them apart. The s suffix
        // makes the literal a std::string, without which the char array could not be added to it.
        if (cell.rules & (rule::kUnderline | rule::kTallUnderline)) out += text + "_\n"s;
        if (cell.rules & (rule::kStrikeThrough | rule::kTallStrikeThrough)) out += text + "-\n"s;
      }
    }
    if (page.empty()) out += std::to_string(p + 1) + ": blank\n";
  }
  return out;
}

// The lines of a text in sorted order, so that the blank-sheet marks may stand anywhere.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text closed by a newline becomes an entry, which suits Dump because it ends each entry
  // with one. Repeated lines are kept, so a surplus mark still shows up as a difference.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Owns the sink, so the sheets outlive the printer that Print creates. Set fail_at on it before
// calling Print.
struct PrintRun {
  KeepingSink sink;
  StreamStatus status;
  int64_t off_paper = 0;
};

// The length comes from the view, so NUL bytes inside a stream are fed too. Finish runs even after
// Feed has stopped, to get the sheet under the head, and the status is read after it because a cut
// sequence is only found there.
void Print(std::string_view stream, const Paper& paper, PrintRun* run) {
  LinePrinter printer(paper, run->sink);
  printer.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  printer.Finish();
  run->status = printer.status();
  run->off_paper = printer.strikesOffPaper();
}

// The pages text has the format of Dump, in any line order. Without a paper the default one is
// used, which the case with 66 line feeds expects to be 66 lines long.
struct Case {
  std::string_view name;
  std::string stream;
  std::string pages;
  Paper paper = {};
};

// A hex escape swallows every hex digit after it, so "\x1C" must be closed before a following 2. A
// NUL is appended as a char, because a plain literal turned into a string would end there. In the
// rules case the space moves the head past column 0 without a mark, so the hyphen lands on b in
// column 1.
const Case kCases[] = {
    {"carriage return goes back to column 0", "ab\rc", "1:0.0:0 a\n1:0.0:0 c\n1:0.0:1 b\n"},
    {"line feed moves one line and keeps the column", "ab\ncd",
     "1:0.0:0 a\n1:0.0:1 b\n1:1.0:2 c\n1:1.0:3 d\n"},
    {"form feed starts the next sheet at column 0", "ab\fcd",
     "1:0.0:0 a\n1:0.0:1 b\n2:0.0:0 c\n2:0.0:1 d\n"},
    {"a character struck again over itself is counted", "ab\ra\ra", "1:0.0:0 a*3\n1:0.0:1 b\n"},
    {"underscores and hyphens become rules", "ab\r__\r -",
     "1:0.0:0 a\n1:0.0:0 _\n1:0.0:1 b\n"
     "1:0.0:1 _\n1:0.0:1 -\n"},
    {"the sub-line step moves a third of a line", "x\r\x1b%5"s + '\0' + "\ny",
     "1:0.0:0 x\n1:0.1:0 y\n"},
    {"a double-byte character takes two columns", "\xB0\xA1x\x81\x40",
     "1:0.0:0 B0A1\n"
     "1:0.0:2 x\n1:0.0:3 8140\n"},
    {"a lead byte without its trail byte prints alone", "\xB0\rx", "1:0.0:0 B0\n1:0.0:0 x\n"},
    {"backspace and tab move the head", "ab\bc\tz",
     "1:0.0:0 a\n1:0.0:1 b\n1:0.0:1 c\n"
     "1:0.0:8 z\n"},
    {"other control bytes print nothing and move nothing",
     "\x07\x0B\x0E\x1C\x7F"
     "x",
     "1:0.0:0 x\n"},
    {"an FS that begins no user-defined character prints nothing",
     "\x1C"
     "x\x1C\x1Cy",
     "1:0.0:0 x\n1:0.0:1 y\n"},
    {"a user-defined character's command prints nothing and moves nothing",
     "\x1C"
     "2\xAA\xA1" +
         std::string(72, '\xFF') + "\xAA\xA1",
     "1:0.0:0 AAA1\n"},
    {"frame bytes print", "\x01\x06", "1:0.0:0 01\n1:0.0:1 06\n"},
    {"a two-line mode prints double height and feeds two lines",
     "\x1bI"
     "Cab\ncd",
     "1:0.0:0 a^\n1:0.0:1 b^\n1:2.0:2 c^\n1:2.0:3 d^\n"},
    {"a line left for a one-line mode still feeds two lines",
     "\x1bI"
     "Ca\x1bI"
     "Ab\nc\nd",
     "1:0.0:0 a^\n1:0.0:1 b\n1:2.0:2 c\n1:3.0:3 d\n"},
    {"a two-line mode selected on a line makes it feed two lines",
     "a\x1bI"
     "C\nb",
     "1:0.0:0 a\n1:2.0:1 b^\n"},
    {"the sheet ends after its last line", std::string(66, '\n') + "x", "2:0.0:0 x\n1: blank\n"},
    {"sheets of a set number of lines",
     std::string(10, '\n') + "x",
     "2:0.0:0 x\n1: blank\n",
     {10, 80}},
    {"a blank sheet between form feeds is kept, a blank last one is not", "a\f\fb\f",
     "1:0.0:0 a\n2: blank\n3:0.0:0 b\n"},
    {"an empty stream gives one blank sheet", "", "1: blank\n"},
    {"characters right of the last column are not on the sheet",
     "abcdef",
     "1:0.0:0 a\n"
     "1:0.0:1 b\n",
     {66, 2}},
};

TEST(LinePrinterTest, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PrintRun run;
    Print(c.stream, c.paper, &run);
    EXPECT_EQ(run.status.outcome, StreamOutcome::kOk) << run.status.message;
    const std::string dump = Dump(run.sink.pages);
    EXPECT_EQ(SortedLines(dump), SortedLines(c.pages)) << dump;
  }
}

// On two columns, c, d, e and f miss the sheet, which makes 4. After the carriage return the first
// pair fills columns 0 and 1 and the second starts at column 2, adding 1: a pair counts once, not
// once per column.
TEST(LinePrinterTest, CharactersRightOfTheLastColumnAreCounted) {
  PrintRun run;
  Print("abcdef\r\xB0\xA1\xB0\xA1", {66, 2}, &run);
  EXPECT_EQ(run.off_paper, 4 + 1);
}

TEST(LinePrinterTest, EveryPrinterModeLetter) {
  const std::string two_line = "CDGHKLOP";
  for (char letter = 'A'; letter <= 'P'; ++letter) {
    SCOPED_TRACE(std::string(1, letter));
    PrintRun run;
    Print("\x1bI"s + letter + "\nx", {}, &run);
    ASSERT_EQ(run.status.outcome, StreamOutcome::kOk);
    const bool tall = two_line.find(letter) != std::string::npos;
    const int line = tall ? 2 : 1;
    const Cell& cell = run.sink.pages[0].At(line * kSubLinesPerLine, 0);
    EXPECT_EQ(cell.strikes[0].code, 'x');
    EXPECT_EQ(cell.strikes[0].tall, tall);
  }
}

// The offset counts from the start of this stream alone, and the message need only be a part of
// the reported one.
struct BadCase {
  std::string_view name;
  std::string stream;
  uint64_t offset;
  std::string_view message;
};

// A wrong byte is reported at its own place, as X at 3 in the first case; a cut stream is reported
// at its length, as 4 for a, b, ESC, I.
const BadCase kBadCases[] = {
    {"an unknown printer command", "ab\x1bX", 3, "ESC 'X' is no printer command"},
    {"a mode letter outside A to P", "\x1bIZ", 2, "not a mode letter"},
    {"a broken sub-line step", "\x1b%6", 2, "needs '5'"},
    {"a sub-line step without its line feed", "\x1b%5"s + '\0' + "x", 4, "needs 0x0A"},
    {"a stream cut inside a printer command", "ab\x1bI", 4, "ends inside a printer command"},
    {"a stream cut inside a double-byte character", "ab\xB0", 3,
     "ends inside a double-byte character"},
};

TEST(LinePrinterTest, BadStreamsNameTheByteAndKeepTheSheetsBefore) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.name);
    PrintRun run;
    // The three bytes in front put x on a finished sheet and y on the one under the head, and
    // shift each expected offset by 3.
    Print("x\fy" + c.stream, {}, &run);
    EXPECT_EQ(run.status.outcome, StreamOutcome::kBadStream);
    EXPECT_EQ(run.status.offset, c.offset + 3);
    EXPECT_NE(run.status.message.find(c.message), std::string::npos) << run.status.message;
    // Stops the test here when a sheet is lacking, since the lines below index both.
    ASSERT_EQ(run.sink.pages.size(), 2u);
    EXPECT_EQ(run.sink.pages[0].At(0, 0).strikes[0].code, 'x');
    EXPECT_EQ(run.sink.pages[1].At(0, 0).strikes[0].code, 'y');
  }
}

TEST(LinePrinterTest, BytesAfterAFaultAreNotPrinted) {
  PrintRun run;
  // Had the bytes after X been taken, b would stand on the first sheet and the form feed would
  // have begun a second.
  Print("a\x1bXb\fc", {}, &run);
  ASSERT_EQ(run.sink.pages.size(), 1u);
  EXPECT_EQ(Dump(run.sink.pages), "1:0.0:0 a\n");
}

TEST(LinePrinterTest, ASheetThatCannotBeKeptStopsTheStream) {
  PrintRun run;
  run.sink.fail_at = 2;
  Print("a\fb\fc\fd", {}, &run);
  EXPECT_EQ(run.status.outcome, StreamOutcome::kOutputFailed);
  EXPECT_EQ(run.status.message, "the disk is full");
  // The bytes a, FF, b, FF have offsets 0 to 3. The first form feed hands over sheet 1 and the
  // second, at 3, meets the refusal.
  EXPECT_EQ(run.status.offset, 3u);
  EXPECT_EQ(run.sink.pages.size(), 1u);
}

}  // namespace
}  // namespace xj
