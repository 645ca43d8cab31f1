// The wait for a ready printer.
#include "printer/printer_io.h"

namespace xj {

bool AwaitPrinterReady(PrinterPort& port, const PrinterIdle& idle, const PrinterCheck& check) {
  for (uint8_t status = port.Status(); !PrinterReady(status); status = port.Status()) {
    if (idle && idle() == PrinterWait::kStop) return false;
    if (check && check(status) == PrinterWait::kStop) return false;
  }
  return true;
}

}  // namespace xj
