// The print module's streams, made by hand from its layout rules and sent through the driver.
#include "pdf/testing/test_streams.h"

#include <array>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kControlPrefix;
using text::kEndMark;
using text::kLineFeed;

// Page print with the default parameters: no top margin, body lines 1 to 53, a bottom margin of
// 14 lines with the footer (five spaces and the 68 bytes of an empty footer text) and the page
// number (33 spaces) both on line 56.
constexpr int kBodyEnd = 53;
constexpr int kBottomMargin = 14;
constexpr int kFooterColumn = 5;
constexpr int kFooterLength = 68;
constexpr int kFoldFeedLines = 6;

}  // namespace

PrintStream::PrintStream() : driver_(port_) { driver_.BeginDocument(); }

void PrintStream::PutLineByte(uint8_t b) {
  // The carriage return goes out as the last byte of its block. A line feed put after it therefore
  // waits in block_ until the next carriage return.
  block_.push_back(static_cast<char>(b));
  if (b == kCarriageReturn) {
    PrintBlock(block_);
    block_.clear();
  }
}

void PrintStream::PutLineBytes(std::string_view bytes) {
  for (char c : bytes) PutLineByte(static_cast<uint8_t>(c));
}

// Bytes still waiting in block_ are not sent first, so a direct byte overtakes them.
void PrintStream::PrintDirect(uint8_t b) { port_.Send(b); }

void PrintStream::PrintBlock(std::string_view block) {
  driver_.PrintBlock(reinterpret_cast<const uint8_t*>(block.data()),
                     static_cast<uint16_t>(block.size()));
}

void PrintStream::AddGeneralPrintCopy(std::string_view text) {
  driver_.BeginDocument();
  int page_line_count = 0;
  PrintDirect(kCarriageReturn);
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    // Skipped before previous_byte_ is set, so an end mark between a prefix and its code does not
    // part them.
    if (b == kEndMark) continue;
    if (b == kCarriageReturn) page_line_count = (page_line_count + 1) % kDefaultPageLines;
    // The prefix was held back when it was read, so a mode code replaces both bytes with the
    // printer command; a code in the range that names no mode goes out alone.
    if (previous_byte_ == kControlPrefix && InPrinterModeRange(b)) {
      previous_byte_ = b;
      if (const PrinterMode* mode = FindPrinterMode(b)) {
        PutLineByte(kPrinterEscape);
        PutLineByte(kPrinterModeSelect);
        PutLineByte(static_cast<uint8_t>(mode->letter));
      } else {
        PutLineByte(b);
      }
      continue;
    }
    const uint8_t previous = previous_byte_;
    previous_byte_ = b;
    // What becomes of the prefix depends on the next byte: it is put back only before a code below
    // kFirstModeCode. A prefix that ends the text stays in previous_byte_ and acts on the next
    // general print copy.
    if (b == kControlPrefix) continue;
    if (b < kFirstModeCode && previous == kControlPrefix) PutLineByte(kControlPrefix);
    PutLineByte(b);
  }
  // Text with two carriage returns leaves the count at 2, so 64 feeds complete the 66 lines.
  for (; page_line_count < kDefaultPageLines; ++page_line_count) {
    PrintDirect(kLineFeed);
    PrintDirect(kCarriageReturn);
  }
}

void PrintStream::AddPagePrintCopy(const std::vector<std::string>& lines) {
  driver_.BeginDocument();
  int line_on_page = 1;
  for (const std::string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      const auto b = static_cast<uint8_t>(line[i]);
      // A prefix at the very end of a line has no code after it and goes out as a plain byte.
      if (b != kControlPrefix || i + 1 == line.size()) {
        PutLineByte(b);
        continue;
      }
      const auto code = static_cast<uint8_t>(line[++i]);
      if (const PrinterMode* mode = FindPrinterMode(code)) {
        PutLineByte(kPrinterEscape);
        PutLineByte(kPrinterModeSelect);
        PutLineByte(static_cast<uint8_t>(mode->letter));
        // One two-line mode makes the whole line count two, while the last mode selected decides
        // whether that carries on. With C and then A on a line, it counts two and the next line
        // one; with C alone, the next line counts two as well.
        line_extra_ = line_extra_ || mode->lines == 2;
        keep_line_extra_ = mode->lines == 2;
      } else {
        PutLineByte(kControlPrefix);
        PutLineByte(code);
      }
    }
    PutLineByte(kCarriageReturn);
    PutLineByte(kLineFeed);
    line_on_page += 1 + (line_extra_ ? 1 : 0);
    if (!keep_line_extra_) {
      keep_line_extra_ = true;
      line_extra_ = false;
    }
  }
  // line_on_page is the line the paper stands at: three one-line lines leave it at 4, and 49 feeds
  // bring it to 53.
  for (; line_on_page < kBodyEnd; ++line_on_page) {
    PutLineByte(kCarriageReturn);
    PutLineByte(kLineFeed);
  }
  for (int i = 0; i < kBottomMargin; ++i) {
    PutLineByte(kCarriageReturn);
    PutLineByte(kLineFeed);
    ++line_on_page;
    // Reached on the third of the 14 feeds; the other 11 bring the count to 67, the first line of
    // the next page.
    if (line_on_page == kDefaultPageNumberLine) {
      PutLineBytes(std::string(kFooterColumn, ' '));
      PutLineBytes(std::string(kFooterLength, '\0'));
      // A carriage return without a line feed, so the page number goes on the same paper line as
      // the footer.
      PutLineByte(kCarriageReturn);
      PutLineBytes(std::string(kDefaultPageNumberColumn, ' '));
      PutLineBytes("1 ");
    }
  }
  // Sends the last line feed, which is still waiting in the block.
  PutLineByte(kCarriageReturn);
}

void PrintStream::AddFoldSheet(const std::vector<std::string>& left,
                               const std::vector<std::string>& right, int width) {
  auto page_line = [width](const std::vector<std::string>& page, int k) {
    std::string line = k < static_cast<int>(page.size()) ? page[k] : "";
    // Cuts a longer line as well as filling a short one, so the right page starts at the same
    // column on every line.
    line.resize(width, ' ');
    return line;
  };
  for (int k = 0; k < kFoldSheetLines; ++k) {
    PutLineBytes(page_line(left, k) + std::string(kFoldGap, ' ') + page_line(right, k));
    PutLineByte(kCarriageReturn);
    PutLineByte(kLineFeed);
  }
  for (int i = 0; i < kFoldFeedLines; ++i) {
    // The line feed comes first here so that the closing carriage return leaves nothing waiting in
    // the block.
    PutLineByte(kLineFeed);
    PutLineByte(kCarriageReturn);
  }
}

}  // namespace xj
