// Page print: the page layout and the page-range gate.
#include "print/page_print.h"

#include <algorithm>
#include <array>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

using namespace text;

namespace {

/// The control code that ends the page (after the prefix).
constexpr uint8_t kPageBreakCode = 0x07;
constexpr int kTabWidth = 8;
/// Bytes of a pair that must not be cut, with the space that may fill the last column before it.
constexpr int kPairWithFiller = 3;

}  // namespace

bool PagePrint::Print(const PageRange& range) {
  startPage_ = range.start;
  stopLimit_ = range.stopLimit;
  bool completed = false;
  if (!pipeline_.WaitForPrinter()) {
    pipeline_.ShowPrinting();
    lastBodyLine_ = LastBodyLine();
    // The copy starts on a fresh line in the mode the copy before left, and the line count
    // follows that mode alone: how the copy before counted its own last line, which may never
    // have reached the printer, is over.
    keepLineExtra_ = true;
    lineExtra_ = TakesTwoLines(pipeline_.modes().text) ? 1 : 0;
    lineBytes_ = static_cast<uint16_t>(pipeline_.pendingLineBytes().size());
    pageNumber_ = 1;
    lineOnPage_ = 1;
    stopPassed_ = false;
    textEnded_ = false;
    TopMargin();
    for (uint32_t record = 1;; ++record) {
      pipeline_.set_recordNumber(record);
      const RecordRead read = pipeline_.ReadRecord(record, RecordErrorDisplay::kDisplayString);
      if (read.outcome == ReadOutcome::kFailed) break;  // ends the copy as Ctrl-C does
      int count = read.count;
      while (count > 0 && pipeline_.record()[count - 1] == kEndMark) --count;
      if (count > 0) PrintPageBlock(pipeline_.record().data(), count);
      if (read.outcome == ReadOutcome::kShort) textEnded_ = true;
      if (pipeline_.stopped()) break;
      if (stopPassed_) {
        completed = !pipeline_.stopped();
        break;
      }
      if (textEnded_) {
        FinishLastPage();
        completed = !pipeline_.stopped();
        break;
      }
    }
  }
  pageColumn_ = 0;
  return completed;
}

void PagePrint::StartJob() {
  lineExtra_ = 0;
  keepLineExtra_ = true;
  doubleByteToggle_ = false;
  symbolSecondNext_ = false;
}

void PagePrint::PrintPageBlock(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (pipeline_.PollStopKey() || b == kEndMark) {
      textEnded_ = true;
      return;
    }
    if (b == kNul) b = kSpace;
    const bool afterPrefix = pipeline_.previousByte() == kControlPrefix;
    if (afterPrefix && b == kPageBreakCode) {
      // A forced page break: the line ends, and the page with it.
      pipeline_.TakeByte(b);
      pageColumn_ = 0;
      EndPage();
      StartNextPage();
      TopMargin();
      LeftMargin();
      continue;
    }
    if (afterPrefix && InPrinterModeRange(b)) {
      // A code that selects no mode is an ordinary byte, its prefix dropped.
      if (const PrinterMode* mode = FindPrinterMode(b)) {
        pipeline_.TakeByte(b);
        PutModeCommand(*mode);
        continue;
      }
    } else if (b == kTab) {
      const int ml = P(kML);
      const int column = pageColumn_ != 0 ? pageColumn_ : ml;
      const int spaces = kTabWidth - ((column - ml) % kTabWidth + kTabWidth) % kTabWidth;
      for (int n = 0; n < spaces; ++n) PutPageChar(kSpace);
      continue;
    }
    const uint8_t previous = pipeline_.TakeByte(b);
    if (b == kControlPrefix) continue;
    // An attribute code goes to the driver with its prefix; both bytes count as columns.
    if (b < kFirstModeCode && previous == kControlPrefix) {
      KeepPairOnOneLine();
      PutPageChar(kControlPrefix);
    }
    // The second byte of a symbol code can lie in the range of first bytes; it goes with the
    // first and starts nothing.
    const bool symbolSecond = symbolSecondNext_;
    symbolSecondNext_ = false;
    if (IsGb2312Byte(b)) {
      doubleByteToggle_ = !doubleByteToggle_;
      if (doubleByteToggle_) KeepPairOnOneLine();
    } else if (StartsSymbolPair(b) && !symbolSecond) {
      symbolSecondNext_ = true;
      KeepPairOnOneLine();
    }
    PutPageChar(b);
  }
}

void PagePrint::PutModeCommand(const PrinterMode& mode) {
  // The command goes on the next line when this one is full, as a character would.
  if (pageColumn_ >= parameters_.textWidth || !HasRoom(kModeCommandLength)) EndLine();
  const uint8_t extra = static_cast<uint8_t>(mode.lines - 1);
  // A line in a two-line mode takes two lines of the body: selected on the last body line,
  // where only one is left, the mode starts the next page.
  if (extra != 0 && lineExtra_ == 0 && lineOnPage_ >= lastBodyLine_) EndLine();
  // The line starts in the mode it is counted in, also when this command leaves that mode.
  KeepTextMode();
  sendingModeCommand_ = true;
  PutPageChar(kPrinterEscape);
  PutPageChar(kPrinterModeSelect);
  PutPageChar(mode.letter);
  sendingModeCommand_ = false;
  pipeline_.SelectTextMode(mode);
  if (PagePrinted()) pipeline_.SentMode(mode);
  lineExtra_ |= extra;
  keepLineExtra_ = extra != 0;
}

void PagePrint::KeepPairOnOneLine() {
  // The pair and a space before it must fit in the line block.
  MakeRoom(kPairWithFiller);
  // A space fills the last column, so that the pair starts on the next line.
  if (pageColumn_ + 1 >= parameters_.textWidth) PutPageChar(kSpace);
}

// A line never fills the line block, which would end the paper line on its own: the block holds
// the line with its margin, a printer-mode command that selects the text's mode again, and the
// carriage return.
bool PagePrint::HasRoom(int bytes) const {
  const int margin = pageColumn_ == 0 ? P(kML) : 0;
  return lineBytes_ + bytes + margin + kModeCommandLength + 1 <= PrintPipeline::kLineCapacity;
}

void PagePrint::MakeRoom(int bytes) {
  if (!HasRoom(bytes)) EndLine();
}

void PagePrint::PutPageChar(uint8_t b) {
  const bool lineEnd = b == kLineFeed || b == kCarriageReturn;
  if (pageColumn_ >= parameters_.textWidth || (!lineEnd && !HasRoom(1))) {
    // The line is full: it ends here, and a space at the break is dropped.
    EndLine();
    if (b == kSpace) return;
  }
  if (!sendingModeCommand_) KeepTextMode();
  switch (b) {
    case kLineFeed:
      // The driver sends a line feed at once, before the line in front of it, which it prints
      // at its carriage return: a line that the text ends with a line feed alone is ended with a
      // carriage return first, so that it is printed on the line it is counted on.
      if (lineBytes_ != 0) PageOut(kCarriageReturn);
      LineFeed();
      break;
    case kCarriageReturn:
      pageColumn_ = 0;
      PageOut(kCarriageReturn);
      break;
    default:
      if (pageColumn_ == 0) LeftMargin();
      PageOut(b);
      if (!sendingModeCommand_) ++pageColumn_;
      break;
  }
}

void PagePrint::EndLine() {
  KeepTextMode();
  pageColumn_ = 0;
  PageOut(kCarriageReturn);
  LineFeed();
}

void PagePrint::LineFeed() {
  pageColumn_ = 0;
  if (AdvanceLine()) {
    // The page's own line ends have moved the paper on; the next page starts at once.
    TopMargin();
    LeftMargin();
    return;
  }
  LeftMargin();
  PageOut(kLineFeed);
}

void PagePrint::PageOut(uint8_t b) {
  lineBytes_ = b == kCarriageReturn ? 0 : static_cast<uint16_t>(lineBytes_ + 1);
  if (pageNumber_ < startPage_) return;
  if (pageNumber_ >= stopLimit_) {
    stopPassed_ = true;
    return;
  }
  pipeline_.PutLineByte(b);
}

void PagePrint::LeftMargin() {
  for (int i = 0; i < P(kML); ++i) {
    PageOut(kSpace);
    ++pageColumn_;
  }
}

void PagePrint::TopMargin() {
  if (lineOnPage_ <= P(kMT)) SelectOneLineMode();
  for (; lineOnPage_ <= P(kMT); ++lineOnPage_) {
    HeaderOut();
    PageOut(kCarriageReturn);
    PageOut(kLineFeed);
  }
}

void PagePrint::HeaderOut() {
  if (lineOnPage_ != P(kHeaderLine)) return;
  for (int i = 0; i < P(kHeaderColumn); ++i) PageOut(kSpace);
  for (int i = 0; i < kHeaderFooterLength; ++i) PageOut(parameters_.headerText[i]);
}

bool PagePrint::AdvanceLine() {
  pageEnded_ = false;
  // The line that ends takes two lines of paper when a two-line mode was in force on it; the
  // next takes two when one still is (a one-line mode selected on this line counts from the
  // next line on). The next line is part of the body when all of its lines are.
  const int next = lineOnPage_ + 1 + lineExtra_;
  const uint8_t nextExtra = keepLineExtra_ ? lineExtra_ : 0;
  if (next + nextExtra <= lastBodyLine_) {
    lineOnPage_ = static_cast<uint16_t>(next);
    lineExtra_ = nextExtra;
    keepLineExtra_ = true;
    return false;
  }
  EndPage();
  StartNextPage();
  return true;
}

// How the line ends of a page are counted. When the page ends, the line the print head is on
// has not been ended yet (its carriage return may be out). The page's own line ends, CR LF,
// follow: the first ends that line and moves the paper by the lines it takes, one or two, to
// line `lineOnPage_` + 1 + `lineExtra_`. The others are put in a one-line mode and move the paper
// one line each, the footer and the page number coming out on their lines of the bottom margin.
// The last brings the head to line PL + 1, the first line of the next page, so that every page,
// the last one included, advances the paper exactly PL lines. The LF of the last line end stays
// in the line block and goes out with the next page's first line.
void PagePrint::EndPage() {
  // The line that ends is printed in the mode it is counted in; the lines after it are the
  // page's own.
  KeepTextMode();
  SelectOneLineMode();
  int line = lineOnPage_ + 1 + lineExtra_;
  if (!keepLineExtra_) {
    keepLineExtra_ = true;
    lineExtra_ = 0;
  }
  const int pl = P(kPL);
  for (;; ++line) {
    PageOut(kCarriageReturn);
    PageOut(kLineFeed);
    lineOnPage_ = static_cast<uint16_t>(line);
    if (line > pl) break;
    if (line > lastBodyLine_) {
      FooterOut();
      PageNumberOut();
    }
  }
}

void PagePrint::StartNextPage() {
  lineOnPage_ = 1;
  pageEnded_ = true;
  ++pageNumber_;
}

void PagePrint::SendMode(const PrinterMode& mode) {
  PageOut(kPrinterEscape);
  PageOut(kPrinterModeSelect);
  PageOut(mode.letter);
  pipeline_.SentMode(mode);
}

void PagePrint::KeepTextMode() {
  const PrinterMode* text = pipeline_.modes().text;
  if (text == nullptr || pipeline_.modes().printer == text || !PagePrinted()) return;
  SendMode(*text);
}

void PagePrint::SelectOneLineMode() {
  const PrinterMode* printer = pipeline_.modes().printer;
  if (!TakesTwoLines(printer) || !PagePrinted()) return;
  SendMode(OneLineMode(*printer));
}

// The body ends at line `BodyEnd` (PL − MB + 1), and at PL when there is no bottom margin. A
// footer or page number line from PL − MB to that line ends the body just above it, so that it
// comes out on its own line.
uint16_t PagePrint::LastBodyLine() const {
  const int pl = P(kPL);
  int last = std::min<int>(parameters_.bodyEnd, pl);
  const int firstMarginLine = pl - P(kMB);
  int lowest = last + 1;
  for (ParameterIndex i : {kFooterLine, kPageNumberLine}) {
    const int line = P(i);
    if (line >= firstMarginLine && line <= last) lowest = std::min(lowest, line);
  }
  last = lowest - 1;
  // Values the parameter check let through always leave body lines; others are made to.
  return static_cast<uint16_t>(std::clamp(last, P(kMT) + 1, std::max(pl, P(kMT) + 1)));
}

void PagePrint::FooterOut() {
  if (lineOnPage_ != P(kFooterLine)) return;
  for (int i = 0; i < P(kFooterColumn); ++i) PageOut(kSpace);
  for (int i = 0; i < kHeaderFooterLength; ++i) PageOut(parameters_.footerText[i]);
  // The footer's line feed comes from the next line end, so a page number on the same line is
  // printed over it.
  PageOut(kCarriageReturn);
}

void PagePrint::PageNumberOut() {
  if (lineOnPage_ != P(kPageNumberLine)) return;
  for (int i = 0; i < P(kPC); ++i) PageOut(kSpace);
  if (pageNumber_ < startPage_ || pageNumber_ >= stopLimit_) return;
  std::array<uint8_t, 5> digits{};
  int n = 0;
  uint16_t value = pageNumber_;
  do {
    digits[n++] = static_cast<uint8_t>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  lineBytes_ = static_cast<uint16_t>(lineBytes_ + n + 1);
  while (n > 0) pipeline_.PutLineByte(digits[--n]);
  pipeline_.PutLineByte(kSpace);
}

void PagePrint::FinishLastPage() {
  EndPage();
  lineOnPage_ = 1;
  // Hands the last line feed to the printer.
  PageOut(kCarriageReturn);
}

}  // namespace xj
