// The printing of one copy: the print ways' data area and the entry that hands a finished copy
// file to general, page or fold print, as the key that ended the print menu chose.
#ifndef XJ_PRINT_PRINTING_H_
#define XJ_PRINT_PRINTING_H_

#include <cstdint>

#include "console/console.h"
#include "platform/dos.h"
#include "platform/printer_port.h"
#include "print/fold_print.h"
#include "print/general_print.h"
#include "print/page_print.h"
#include "print/print_parameters.h"
#include "print/print_request.h"
#include "print/print_shared.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "printer/printer_driver.h"
#include "printer/printer_io.h"

namespace xj {

/// The print ways and their data (one instance, for the whole program).
class Printing {
 public:
  /// Everything given must outlive the printing; the parameters, the lists and the fold width are
  /// read at every copy as the menu left them. `idle` is called between two status reads while
  /// the printer-not-ready message waits, `pause` while the printer is still taking a copy.
  Printing(Console& console, Dos& dos, PrinterDriver& driver, PrinterPort& port,
           const PrintParameters& parameters, const ScreenLists& lists,
           const TextAttributes& attributes, const uint16_t& foldWidth, PrinterIdle idle = {},
           PrinterIdle pause = {});
  Printing(const Printing&) = delete;
  Printing& operator=(const Printing&) = delete;

  /// Starts a document, takes the copy file's handle and prints it in the way `printChoice`
  /// names: F1 nothing, F2 general print, F3 page print, any other key fold print; then waits
  /// until the printer has taken the copy, and with `endsJob` ends the print job. A printer that
  /// fails on the way gets the printer-not-ready message; when trying it again began a new job,
  /// the copy is printed again from its start, as it would have been printed. The copy file
  /// stays open.
  PrintResult PrintCopy(uint16_t printChoice, uint16_t copyHandle, bool endsJob = false);
  /// Ends the print job of the run, if one is going on.
  void EndPrintJob() { shared_.wait.EndJob(); }

  /// Set when general or fold print was stopped with Ctrl-C or could not read the copy: the
  /// merge makes no further copies. Page print always leaves it clear.
  bool stopRequested = false;

  /// Whether the last wait for the printer showed the printer-not-ready message.
  bool printerWaitShown() const { return shared_.wait.printerWaitShown(); }
  /// The bytes waiting in the line block for the next line's carriage return.
  std::span<const uint8_t> pendingLineBytes() const { return shared_.lineBlock.pending(); }

 private:
  /// What a copy takes over from the one before it, kept so that it can be printed again.
  struct CopyStart {
    LineBlock::Saved lineBlock;
    uint8_t previousByte;
    SelectedModes modes;
    LineComposer::Carried composer;
    PagePrint::Carried page;
  };
  CopyStart Save() const;
  void Restore(const CopyStart& start);
  /// Prints the copy once in the chosen way; true when it was printed to its end.
  bool PrintOnce(uint16_t printChoice, uint16_t copyHandle);

  PrinterDriver& driver_;
  PrintShared shared_;
  GeneralPrint general_;
  PagePrint page_;
  FoldPrint fold_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_H_
