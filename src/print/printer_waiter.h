// The waits for the printer: before a print way starts, while the driver finds the printer not
// ready in the middle of a copy, at the end of a copy until the printer holds it, and at the end of
// the print job until the printer has accepted it. A printer that reports a fault gets the
// printer-not-ready message: a key tries it again and starts printing once it is ready, Ctrl-C
// gives up. Also the Ctrl-C test that the print ways make while they print.
#ifndef XJ_PRINT_PRINTER_WAITER_H_
#define XJ_PRINT_PRINTER_WAITER_H_

#include <cstdint>

#include "platform/printer_port.h"
#include "print/print_ui.h"
#include "printer/printer_driver.h"
#include "printer/printer_io.h"

namespace xj {

/// Whether a printer status lets printing start: no I/O error, paper present, bit 2 clear
/// (mask 0x2C) and the printer selected (0x10).
constexpr bool ReadyToStart(uint8_t status) {
  constexpr uint8_t kNotReadyBits = 0x04 | printer_status::kIoError | printer_status::kOutOfPaper;
  return (status & kNotReadyBits) == 0 && (status & printer_status::kSelected) != 0;
}

/// Whether a printer status says the printer failed and comes back only when it is tried again.
constexpr bool AwaitsRetry(uint8_t status) { return status == printer_status::kFailed; }

/// How a wait for the printer ended.
enum class WaitEnd {
  kGoOn,  ///< The printer is ready, or has taken the copy or the job: printing goes on.
  kStop,  ///< The user gave up with Ctrl-C.
};

/// The printer waits and the stop key.
class PrinterWaiter {
 public:
  /// Reads the printer through `driver` and asks the person through `ui`; both must outlive the
  /// waiter.
  PrinterWaiter(PrinterDriver& driver, PrintUi& ui) : driver_(driver), ui_(ui) {}

  /// Waits until the printer is ready to start a copy. When it was not, the printer-not-ready
  /// message stands on row 22 until the wait ends: keys beep while the printer is not ready (a
  /// printer that failed is tried again at every key), and once it is ready one key starts.
  WaitEnd WaitForPrinter();
  /// Asked by the driver after a status read found the printer not ready in the middle of a
  /// copy, with that status: a printer that reports a fault gets the message and the wait, and the
  /// printing message comes back when it ends; one that is only busy is waited for quietly. Says
  /// stop when the user gave up.
  PrinterWait WhilePrinting(uint8_t status);
  /// Waits until the printer holds every byte sent for the copy; with `end_job` it ends the print
  /// job and waits until the printer has accepted it. A printer that fails gets the message and
  /// the wait; Ctrl-C there, or while the printer is still taking the job, gives up (the caller
  /// gives up the job).
  WaitEnd TakeCopy(bool end_job);
  /// Takes a waiting key, if any; returns true when it was Ctrl-C. Other keys are dropped.
  bool PollStopKey() { return ui_.TakeKey(false) == PrintKey::kCtrlC; }

  /// Whether the last wait showed the printer-not-ready message.
  bool printerWaitShown() const { return printerWaitShown_; }
  /// Whether the user gave up at the printer-not-ready message of the last wait.
  bool gaveUp() const { return gaveUp_; }

 private:
  /// Reads the status, and when it is not `ready`, shows the message and waits until it is and
  /// a key was pressed, or Ctrl-C.
  WaitEnd WaitWithMessage(bool (*ready)(uint8_t));
  /// The same with the status just read.
  WaitEnd WaitWithMessage(bool (*ready)(uint8_t), uint8_t status);
  /// Takes a key at the message: Ctrl-C gives up (true) and clears the message; any other key
  /// tries the printer again.
  bool GiveUpAt(PrintKey key);

  PrinterDriver& driver_;
  PrintUi& ui_;
  bool printerWaitShown_ = false;
  bool gaveUp_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTER_WAITER_H_
