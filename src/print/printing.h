// The printing of the copies of a run: the print pipeline and the three print ways on it, and the
// entry that hands a finished copy file to general, page or fold print as the print menu chose.
// The copies of one run make one print job, which the pipeline starts afresh and ends on the next
// sheet, handed to the printer and waited for until the printer has accepted all of it or the
// user gives it up.
#ifndef XJ_PRINT_PRINTING_H_
#define XJ_PRINT_PRINTING_H_

#include <cstdint>
#include <span>

#include "platform/dos.h"
#include "print/fold_print.h"
#include "print/general_print.h"
#include "print/page_print.h"
#include "print/print_parameters.h"
#include "print/print_pipeline.h"
#include "print/print_request.h"
#include "print/print_ui.h"
#include "printer/printer_driver.h"

namespace xj {

/// The print ways and their data (one instance, for the whole program).
class Printing {
 public:
  /// Reads the copies through `dos`, prints through `driver` and asks the person through `ui`;
  /// the parameters are read at every copy as the menu left them. All must outlive the printing.
  Printing(Dos& dos, PrinterDriver& driver, PrintUi& ui, const PrintParameters& parameters);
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
  JobEnd EndPrintJob() { return pipeline_.EndJob(); }
  /// Gives up the open print job without a wait, as the program ends.
  JobEnd AbandonPrintJob() { return pipeline_.AbandonJob(); }

  /// Whether the last wait for the printer showed the printer-not-ready message.
  bool printerWaitShown() const { return pipeline_.printerWaitShown(); }
  /// The bytes waiting in the line block for the next line's carriage return.
  std::span<const uint8_t> pendingLineBytes() const { return pipeline_.pendingLineBytes(); }

 private:
  /// Prints the copy once in the chosen way; true when it was printed to its end.
  bool PrintOnce(const PrintChoice& choice, uint16_t copyHandle, const PageRange& range);

  PrintUi& ui_;
  PrintPipeline pipeline_;
  GeneralPrint general_;
  PagePrint page_;
  FoldPrint fold_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTING_H_
