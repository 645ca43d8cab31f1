// The two printer-port calls the printer driver makes: one byte out, and the wait for a printer
// that has paper and is on line before each byte of a block is handled.
#ifndef XJ_PRINTER_PRINTER_IO_H_
#define XJ_PRINTER_PRINTER_IO_H_

#include <cstdint>
#include <functional>

#include "platform/printer_port.h"

namespace xj {

/// Called between two status reads that found the printer not ready, so that the wait can give
/// up the processor; an empty hook makes the wait poll without a pause.
using PrinterIdle = std::function<void()>;

/// Puts one byte on the printer port; whatever the port would answer is ignored.
inline void SendPrinterByte(PrinterPort& port, uint8_t b) { port.Send(b); }

/// Whether a printer status lets the driver go on: paper present (0x20 clear) and selected (0x10
/// set). The busy and error bits do not count.
constexpr bool PrinterReady(uint8_t status) {
  return (status & printer_status::kOutOfPaper) == 0 && (status & printer_status::kSelected) != 0;
}

/// Reads the printer status until `PrinterReady`, calling `idle` after every read that was not;
/// there is no time-out and no way out.
void AwaitPrinterReady(PrinterPort& port, const PrinterIdle& idle);

}  // namespace xj

#endif  // XJ_PRINTER_PRINTER_IO_H_
