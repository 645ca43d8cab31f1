// The printer driver: takes the print module's documents one block (usually one line) at a time,
// waits for a ready printer before each byte, expands tabs, passes line feeds and form feeds
// straight to the printer and hands everything else to the attribute line composer.
#ifndef XJ_PRINTER_PRINTER_DRIVER_H_
#define XJ_PRINTER_PRINTER_DRIVER_H_

#include <cstdint>

#include "platform/printer_port.h"
#include "printer/line_composer.h"
#include "printer/printer_io.h"

namespace xj {

/// The printer driver with its column count and its composer; create one for the whole run.
class PrinterDriver {
 public:
  /// Prints through `port`, which must outlive the driver; `idle` is called while the wait for a
  /// ready printer finds it not ready (none: poll without a pause).
  explicit PrinterDriver(PrinterPort& port, PrinterIdle idle = {});
  PrinterDriver(const PrinterDriver&) = delete;
  PrinterDriver& operator=(const PrinterDriver&) = delete;

  /// Starts a document: resets the composed line and the column count; prints nothing.
  void BeginDocument();

  /// Prints `count` bytes of text with control codes from `data`; always returns 0. A block that
  /// does not end with a carriage return (or ends with a control prefix) is printed all the same,
  /// and the print head is brought back to the column where its text ended.
  int PrintBlock(const uint8_t* data, uint16_t count);

  /// Puts one byte on the printer port, past the composer and without waiting.
  void SendPrinterByte(uint8_t b);

  /// Waits until the printer has paper and is selected.
  void AwaitPrinterReady();

  /// The columns used on the printed line as the driver counts them (wraps after 255).
  uint8_t columnCount() const { return columnCount_; }

  /// The composer, for looking at its state.
  const LineComposer& composer() const { return composer_; }

 private:
  /// Handles one byte of a block after the wait.
  void HandleByte(uint8_t b);

  PrinterPort& port_;
  PrinterIdle idle_;
  LineComposer composer_;
  uint8_t columnCount_ = 0;
};

}  // namespace xj

#endif  // XJ_PRINTER_PRINTER_DRIVER_H_
