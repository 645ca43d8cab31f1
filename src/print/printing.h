// The printing of the copies of a run: the print ways' data area, the entry that hands a finished
// copy file to general, page or fold print, as the print menu chose, and the print job that the
// copies of one run make. A job starts afresh, as on a new sheet with the printer in its first
// mode, and ends on the next sheet: it is then handed to the printer and waited for until the
// printer has accepted all of it or the user gives it up.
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

  /// Starts a print job when none is open, takes the copy file's handle and prints it into the
  /// job in the way `choice` names (nothing for `PrintWay::kNone`); then waits until the printer
  /// holds the copy. The job ends, and is waited for, after the request's last copy and after a
  /// copy that ends the run. A printer that fails on the way gets the printer-not-ready message;
  /// Ctrl-C there stops the copy, and where that ends the run, gives up the whole job. The copy
  /// file stays open.
  PrintResult PrintCopy(const PrintChoice& choice, const PrintRequest& request);
  /// Ends the open print job, if there is one: hands it to the printer and waits until it is
  /// accepted or the user gives it up.
  JobEnd EndPrintJob();
  /// Gives up the open print job without a wait, as the program ends.
  JobEnd AbandonPrintJob();

  /// Whether the last wait for the printer showed the printer-not-ready message.
  bool printerWaitShown() const { return shared_.wait().printerWaitShown(); }
  /// The bytes waiting in the line block for the next line's carriage return.
  std::span<const uint8_t> pendingLineBytes() const { return shared_.lineBlock().pending(); }

 private:
  /// Starts a print job for copies printed as `choice` says.
  void StartJob(const PrintChoice& choice);
  /// Brings the paper to the top of the next sheet and the printer back to its first mode.
  void FinishJobOnPaper();
  /// Prints the copy once in the chosen way; true when it was printed to its end.
  bool PrintOnce(const PrintChoice& choice, uint16_t copyHandle);

  PrinterDriver& driver_;
  PrinterPort& port_;
  PrintShared shared_;
  GeneralPrint general_;
  PagePrint page_;
  FoldPrint fold_;
  bool jobOpen_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_H_
