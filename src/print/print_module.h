// The print module's entries from the merge: the print menu, opened once per run for the copy
// ways with printing, and the printing of one finished copy in the way the menu chose. The module
// owns its data for the whole program: the parameters, the screen texts, the fold width, the
// parameter file's buffer and the print ways' areas.
#ifndef XJ_PRINT_PRINT_MODULE_H_
#define XJ_PRINT_PRINT_MODULE_H_

#include <cstdint>

#include "console/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "print/print_menu.h"
#include "print/print_parameters.h"
#include "print/print_request.h"
#include "print/printing.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "printer/printer_driver.h"
#include "printer/printer_io.h"

namespace xj {

/// The keys that can end the print menu.
namespace print_choice {
constexpr uint16_t kExit = keys::kF1;
constexpr uint16_t kGeneral = keys::kF2;
constexpr uint16_t kPage = keys::kF3;
constexpr uint16_t kFold = keys::kF4;
}  // namespace print_choice

/// The print module and its own data area.
class PrintModule {
 public:
  /// Everything given must outlive the module; `idle` is called while the printer-not-ready
  /// message waits, `pause` while the printer is still taking a copy.
  PrintModule(Console& console, Dos& dos, PrinterDriver& driver, PrinterPort& port,
              PrinterIdle idle = {}, PrinterIdle pause = {});
  PrintModule(const PrintModule&) = delete;
  PrintModule& operator=(const PrintModule&) = delete;

  /// Runs the print menu and leaves the key that ended it in `printChoice`; returns the stop flag.
  /// A name that `inUse` says is in use is never taken as the parameter file.
  bool OpenPrintMenu(const FileInUse& inUse = {});
  /// Prints the request's open copy file in the way `printChoice` names and waits until the
  /// printer has taken it; tells whether the user stopped and whether the printer took it all.
  PrintResult PrintCopy(const PrintRequest& request);
  /// Ends the print job of a run whose printing ended before its last copy.
  void EndPrintRun() { printing_.EndPrintJob(); }
  /// Set when the user stopped printing with Ctrl-C.
  bool stopRequested() const { return printing_.stopRequested; }

  /// The key that ended the menu (F1 when nothing is to be printed).
  uint16_t printChoice = print_choice::kExit;
  /// Characters per line in each half of a fold-print sheet.
  uint16_t FoldWidth = kDefaultFoldWidth;

  /// The page-print parameters as the menu last accepted them.
  const PrintParameters& parameters() const { return parameters_; }
  /// The screen texts, with the parameter texts and the fold letter.
  const ScreenLists& lists() const { return lists_; }
  /// The menu, for looking at its state.
  const PrintMenu& menu() const { return menu_; }

 private:
  PrinterDriver& driver_;
  ScreenLists lists_;
  TextAttributes attributes_;
  PrintParameters parameters_;
  PrintMenu menu_;
  Printing printing_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_MODULE_H_
