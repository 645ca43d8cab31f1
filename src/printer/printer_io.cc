// The wait for a ready printer.
#include "printer/printer_io.h"

namespace xj {

void AwaitPrinterReady(PrinterPort& port, const PrinterIdle& idle) {
  while (!PrinterReady(port.Status())) {
    if (idle) idle();
  }
}

}  // namespace xj
