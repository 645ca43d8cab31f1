// Printer streams as the program makes them, for the emulator's tests and benchmark: the print
// module's line block handing lines to the real printer driver, which records what it sends on a
// recording printer port, with copies laid out by general print, by page print with the default
// parameters, and as fold-print sheets.
#ifndef XJ_PDF_TESTING_TEST_STREAMS_H_
#define XJ_PDF_TESTING_TEST_STREAMS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"
#include "printer/printer_driver.h"

namespace xj {

/// Page lines of general print and of page print with the default parameters.
constexpr int kDefaultPageLines = 66;
/// Page line (from 1) and column (from 0) of the page number with the default parameters.
constexpr int kDefaultPageNumberLine = 56;
constexpr int kDefaultPageNumberColumn = 33;
/// Most text lines of a copy that page print with the default parameters puts on one page.
constexpr int kPagePrintLinesPerCopy = 52;
/// Lines of a fold-print sheet and columns between its two pages.
constexpr int kFoldSheetLines = 55;
constexpr int kFoldGap = 10;

/// The printer stream of a print run.
class PrintStream {
 public:
  PrintStream();
  PrintStream(const PrintStream&) = delete;
  PrintStream& operator=(const PrintStream&) = delete;

  /// Appends a byte to the line block; a carriage return hands the block to the driver.
  void PutLineByte(uint8_t b);
  /// Appends bytes to the line block.
  void PutLineBytes(std::string_view bytes);
  /// Sends a byte straight to the printer port, past the driver.
  void PrintDirect(uint8_t b);
  /// Hands a block to the driver as it is.
  void PrintBlock(std::string_view block);

  /// Adds a copy printed by general print: the text unchanged, printer-mode codes as printer
  /// commands, and the paper fed to the next 66-line page at the end.
  void AddGeneralPrintCopy(std::string_view text);
  /// Adds a copy of at most `kPagePrintLinesPerCopy` page lines (each line within 80 columns, no
  /// TAB, ending in a one-line printer mode) printed by page print with the default parameters:
  /// one page of 66 lines with the footer and the page number 1 on line 56. Printer-mode codes
  /// become printer commands, and a line in a two-line mode counts two page lines.
  void AddPagePrintCopy(const std::vector<std::string>& lines);
  /// Adds one fold-print sheet of pages `width` columns wide: 55 lines of the left page's line,
  /// ten spaces and the right page's line (lines missing or short are filled with spaces), then
  /// six empty lines.
  void AddFoldSheet(const std::vector<std::string>& left, const std::vector<std::string>& right,
                    int width);

  /// Every byte the printer has received.
  const std::string& bytes() const { return port_.sent; }

 private:
  RecordingPrinterPort port_;
  PrinterDriver driver_;
  std::string block_;
  uint8_t previous_byte_ = 0;
  // Page print's count of the page lines a line takes: one more while `line_extra_`, which is
  // dropped at a line end when a one-line mode was selected on the line.
  bool line_extra_ = false;
  bool keep_line_extra_ = true;
};

}  // namespace xj

#endif  // XJ_PDF_TESTING_TEST_STREAMS_H_
