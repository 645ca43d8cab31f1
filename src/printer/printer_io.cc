// The wait for a ready printer.
#include "printer/printer_io.h"

namespace xj {

bool AwaitPrinterReady(PrinterPort& port, const PrinterIdle& idle, const PrinterIdle& check) {
  while (!PrinterReady(port.Status())) {
    if (idle && idle() == PrinterWait::kStop) return false;
    if (check && check() == PrinterWait::kStop) return false;
  }
  return true;
}

}  // namespace xj
