// The two printer-port calls the printer driver makes: one byte out, and the wait for a printer
// that has paper and is on line before each byte of a block is handled. The wait asks its hooks
// after every status read that found the printer not ready, and any of them can end it.
#ifndef XJ_PRINTER_PRINTER_IO_H_
#define XJ_PRINTER_PRINTER_IO_H_

#include <cstdint>
#include <functional>

#include "platform/printer_port.h"

namespace xj {

/// What a hook of the printer wait says after a status read that found the printer not ready.
enum class PrinterWait { kKeepWaiting, kStop };

/// Called between two status reads that found the printer not ready: it may give up the
/// processor, and it says whether to keep waiting. An empty hook keeps waiting without a pause.
using PrinterIdle = std::function<PrinterWait()>;

/// Asked after a status read that found the printer not ready, with the status it found; it says
/// whether to keep waiting. An empty check keeps waiting.
using PrinterCheck = std::function<PrinterWait(uint8_t status)>;

/// Puts one byte on the printer port; whatever the port would answer is ignored.
inline void SendPrinterByte(PrinterPort& port, uint8_t b) { port.Send(b); }

/// Whether a printer status lets the driver go on: paper present (0x20 clear) and selected (0x10
/// set). The busy and error bits do not count.
constexpr bool PrinterReady(uint8_t status) {
  return (status & printer_status::kOutOfPaper) == 0 && (status & printer_status::kSelected) != 0;
}

/// Reads the printer status until `PrinterReady`; after every read that was not, asks `idle` and
/// then `check` with that status. Returns true when the printer is ready, false when a hook said
/// stop.
bool AwaitPrinterReady(PrinterPort& port, const PrinterIdle& idle, const PrinterCheck& check = {});

}  // namespace xj

#endif  // XJ_PRINTER_PRINTER_IO_H_
