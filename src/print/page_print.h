// Page print (menu key F3): the copy is laid out on pages of PL lines with a top margin that may
// carry the header, a body wrapped at a fixed width behind a left margin, and a bottom margin
// that may carry the footer and the page number. Every copy is printed in the page range the user
// named for it; pages outside it are laid out but not printed.
#ifndef XJ_PRINT_PAGE_PRINT_H_
#define XJ_PRINT_PAGE_PRINT_H_

#include <cstdint>

#include "print/print_parameters.h"
#include "print/print_pipeline.h"
#include "print/print_ui.h"
#include "print/selected_modes.h"

namespace xj {

/// Page print.
class PagePrint {
 public:
  /// Prints with `pipeline` and `parameters`, which must outlive this.
  PagePrint(PrintPipeline& pipeline, const PrintParameters& parameters)
      : pipeline_(pipeline), parameters_(parameters) {}

  /// Prints the copy that the pipeline has been started on, in the page range `range`; true when
  /// it was laid out to its end or to the end of the range, false when the user stopped or the
  /// copy could not be read. A stop ends only this copy.
  bool Print(const PageRange& range);

  /// Starts a print job: the line count and the double-byte toggle start afresh, as on a new
  /// sheet with the printer in its first mode.
  void StartJob();

 private:
  void PrintPageBlock(const uint8_t* bytes, int count);
  /// Puts the printer-mode command the text selects.
  void PutModeCommand(const PrinterMode& mode);
  /// Ends the line first when the two bytes about to be put would be cut by its end.
  void KeepPairOnOneLine();
  /// Whether `bytes` more bytes of text fit on the line without filling the line block.
  bool HasRoom(int bytes) const;
  /// Ends the line first when `bytes` more bytes of text would not fit in the line block.
  void MakeRoom(int bytes);
  void PutPageChar(uint8_t b);
  void PageOut(uint8_t b);
  /// Ends the line where it stands, as when it is full.
  void EndLine();
  void LineFeed();
  void LeftMargin();
  void TopMargin();
  void HeaderOut();
  bool AdvanceLine();
  /// Ends the page from the line the print head is on: that line's end, blank lines to the end
  /// of the body, and the bottom margin, down to the first line of the next page.
  void EndPage();
  /// Counts the next page and starts it at its first line.
  void StartNextPage();
  void FooterOut();
  void PageNumberOut();
  void FinishLastPage();
  /// The last line of a page that holds body text.
  uint16_t LastBodyLine() const;
  /// Whether what is laid out now reaches the printer: the page is in the range.
  bool PagePrinted() const { return pageNumber_ >= startPage_ && pageNumber_ < stopLimit_; }
  /// Sends a printer-mode command; the printer is in that mode from here on.
  void SendMode(const PrinterMode& mode);
  /// Has the printer print the text in the mode the text selected, after lines of the page's own.
  void KeepTextMode();
  /// Puts the page's own lines in a one-line mode, so that each moves the paper one line.
  void SelectOneLineMode();

  uint16_t P(ParameterIndex i) const { return parameters_[i]; }

  PrintPipeline& pipeline_;
  const PrintParameters& parameters_;

  uint16_t startPage_ = 1;
  uint16_t stopLimit_ = PageRange{}.stopLimit;
  uint16_t pageNumber_ = 1;
  uint16_t lineOnPage_ = 1;
  uint16_t lastBodyLine_ = 0;
  uint8_t pageColumn_ = 0;
  /// Bytes laid out on the line since its carriage return, whether its page is printed or not.
  uint16_t lineBytes_ = 0;
  uint8_t lineExtra_ = 0;
  bool keepLineExtra_ = true;
  bool sendingModeCommand_ = false;
  bool pageEnded_ = false;
  bool doubleByteToggle_ = false;
  /// The byte just put was the first byte of a full-width symbol code.
  bool symbolSecondNext_ = false;
  bool stopPassed_ = false;
  bool textEnded_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PAGE_PRINT_H_
