// The wait for a ready printer before a print way starts, with its message and the key that
// starts printing, and the Ctrl-C test that the print ways make while they print.
#ifndef XJ_PRINT_PRINTER_WAITER_H_
#define XJ_PRINT_PRINTER_WAITER_H_

#include <cstdint>
#include <utility>

#include "console/console.h"
#include "platform/printer_port.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "printer/printer_io.h"

namespace xj {

/// The character of Ctrl-C in a key word.
constexpr uint8_t kCtrlC = 0x03;

/// Whether a printer status lets printing start: no I/O error, paper present, bit 2 clear
/// (mask 0x2C) and the printer selected (0x10).
constexpr bool ReadyToStart(uint8_t status) {
  constexpr uint8_t kNotReadyBits = 0x04 | printer_status::kIoError | printer_status::kOutOfPaper;
  return (status & kNotReadyBits) == 0 && (status & printer_status::kSelected) != 0;
}

/// The printer wait and the stop key.
class PrinterWaiter {
 public:
  /// Reads keys through `console`, the status from `port` and draws its message from `lists`;
  /// `idle` is called between two status reads that found the printer not ready. All of them
  /// must outlive the wait.
  PrinterWaiter(Console& console, PrinterPort& port, const ScreenLists& lists,
                const TextAttributes& attributes, PrinterIdle idle = {})
      : console_(console),
        port_(port),
        lists_(lists),
        attributes_(attributes),
        idle_(std::move(idle)) {}

  /// Waits until the printer is ready. When it was not, the printer-not-ready message stands on
  /// row 22 and one key is needed to start; returns true when the user stopped with Ctrl-C.
  bool WaitForPrinter();
  /// Takes a waiting key, if any; returns true when it was Ctrl-C. Other keys are dropped.
  bool PollStopKey();

  /// Whether the last wait showed the printer-not-ready message.
  bool printerWaitShown() const { return printerWaitShown_; }

 private:
  Console& console_;
  PrinterPort& port_;
  const ScreenLists& lists_;
  const TextAttributes& attributes_;
  PrinterIdle idle_;
  bool printerWaitShown_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTER_WAITER_H_
