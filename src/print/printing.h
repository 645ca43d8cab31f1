// The printing of one copy: the print ways' data area and the entry that hands a finished copy
// file to general, page or fold print, as the print menu chose.
#ifndef XJ_PRINT_PRINTING_H_
#define XJ_PRINT_PRINTING_H_

#include <cstdint>
#include <span>

#include "print/fold_print.h"
#include "print/general_print.h"
#include "print/line_block.h"
#include "print/page_print.h"
#include "print/print_devices.h"
#include "print/print_parameters.h"
#include "print/print_request.h"
#include "print/print_shared.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "print/selected_modes.h"
#include "printer/line_composer.h"

namespace xj {

/// The print ways and their data (one instance, for the whole program).
class Printing {
 public:
  /// Everything given must outlive the printing; the parameters and the lists are read at every
  /// copy as the menu left them.
  Printing(const PrintDevices& devices, const PrintParameters& parameters, const ScreenLists& lists,
           const TextAttributes& attributes, PrinterWaits waits = {});
  Printing(const Printing&) = delete;
  Printing& operator=(const Printing&) = delete;

  /// Starts a document, takes the copy file's handle and prints it in the way `choice` names
  /// (nothing for `PrintWay::kNone`); then waits until the printer has taken the copy, and when
  /// the request says so ends the print job. A printer that fails on the way gets the
  /// printer-not-ready message; when trying it again began a new job, the copy is printed again
  /// from its start, as it would have been printed. The copy file stays open.
  PrintResult PrintCopy(const PrintChoice& choice, const PrintRequest& request);
  /// Ends the print job of the run, if one is going on.
  void EndPrintJob() { shared_.wait().EndJob(); }

  /// Whether the last wait for the printer showed the printer-not-ready message.
  bool printerWaitShown() const { return shared_.wait().printerWaitShown(); }
  /// The bytes waiting in the line block for the next line's carriage return.
  std::span<const uint8_t> pendingLineBytes() const { return shared_.lineBlock().pending(); }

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
  bool PrintOnce(const PrintChoice& choice, uint16_t copyHandle);

  PrinterDriver& driver_;
  PrintShared shared_;
  GeneralPrint general_;
  PagePrint page_;
  FoldPrint fold_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_H_
