// The print module's entries from the merge: the print menu, opened once per run for the copy
// ways with printing, and the printing of one finished copy in the way the menu chose. The module
// owns its data for the whole program: the parameters, the screen texts, the fold width, the
// parameter file's buffer and the print ways' areas. Its callers see only these entries; what
// the module holds is its own.
#ifndef XJ_PRINT_PRINT_MODULE_H_
#define XJ_PRINT_PRINT_MODULE_H_

#include <memory>

#include "console/console.h"
#include "platform/dos.h"
#include "print/console_print_ui.h"
#include "print/print_request.h"
#include "printer/printer_driver.h"

namespace xj {

class PrintMenu;
class ScreenLists;
struct PrintParameters;

/// The print module and its own data area.
class PrintModule {
 public:
  /// Asks on `console`, reads the copies and the parameter file through `dos` and prints through
  /// `driver`, all of which must outlive the module; `waits` says what the program does while the
  /// module waits for the printer. The data area is made here, once: nothing is allocated while
  /// printing.
  PrintModule(Console& console, Dos& dos, PrinterDriver& driver, PrinterWaits waits = {});
  ~PrintModule();
  PrintModule(const PrintModule&) = delete;
  PrintModule& operator=(const PrintModule&) = delete;

  /// Starts a document and runs the print menu; returns the way it chose (`PrintWay::kNone`
  /// when nothing is to be printed), which the copies of the run are printed in. A name that
  /// `inUse` says is in use is never taken as the parameter file.
  PrintWay OpenPrintMenu(const FileInUse& inUse = {});
  /// Prints the request's open copy file into the run's print job in the way the menu chose;
  /// tells whether the user stopped, whether the copy was printed to its end, and how the job
  /// ended when it did (after the run's last copy or a copy that ended the run).
  PrintResult PrintCopy(const PrintRequest& request);
  /// Ends the print job of a run whose printing ended before its last copy: hands it to the
  /// printer and waits until it is accepted or the user gives it up.
  JobEnd EndPrintRun();
  /// Gives up the print job of the run without a wait, as the program ends.
  JobEnd AbandonPrintRun();

  /// The way and fold width the menu last chose.
  const PrintChoice& choice() const { return choice_; }
  /// The page-print parameters as the menu last accepted them.
  const PrintParameters& parameters() const;
  /// The screen texts, with the parameter texts and the fold letter.
  const ScreenLists& lists() const;
  /// The menu, for looking at its state.
  const PrintMenu& menu() const;

 private:
  struct Data;

  PrinterDriver& driver_;
  PrintChoice choice_;
  std::unique_ptr<Data> data_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_MODULE_H_
