// The print module's entries from the merge: the print menu, opened once per run for the copy
// ways with printing, and the printing of one finished copy. The menu and the print ways are not
// built yet: the menu ends as if F1 had been pressed, so no copy is printed.
#ifndef XJ_PRINT_PRINT_MODULE_H_
#define XJ_PRINT_PRINT_MODULE_H_

#include <cstdint>

#include "console/console.h"
#include "platform/dos.h"
#include "print/print_request.h"
#include "printer/printer_driver.h"

namespace xj {

/// The keys that can end the print menu.
namespace print_choice {
constexpr uint16_t kExit = 0x3B00;
constexpr uint16_t kGeneral = 0x3C00;
constexpr uint16_t kPage = 0x3D00;
constexpr uint16_t kFold = 0x3E00;
}  // namespace print_choice

/// The print module and its own data area.
class PrintModule {
 public:
  PrintModule(Console& console, Dos& dos, PrinterDriver& driver)
      : console_(console), dos_(dos), driver_(driver) {}

  /// Runs the print menu and leaves the key that ended it in `printChoice`; returns the stop flag.
  bool OpenPrintMenu();
  /// Prints the request's open copy file in the way `printChoice` names; sets the request's
  /// `stopped` flag when the user stopped printing and returns it.
  bool PrintCopy(PrintRequest& request);

  /// The key that ended the menu (F1 when nothing is to be printed).
  uint16_t printChoice = print_choice::kExit;
  /// Set when the user stopped printing with Ctrl-C.
  bool stopRequested = false;

 private:
  [[maybe_unused]] Console& console_;
  [[maybe_unused]] Dos& dos_;
  [[maybe_unused]] PrinterDriver& driver_;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_MODULE_H_
