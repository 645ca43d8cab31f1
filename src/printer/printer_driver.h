// The printer driver: takes the print module's documents one block (usually one line) at a time,
// waits for a ready printer before each byte, expands tabs, passes line feeds and form feeds
// straight to the printer and hands everything else to the attribute line composer. It is the
// print module's one way to the printer port: the status, the bytes sent past the composer and
// the calls of the print job go through it too.
#ifndef XJ_PRINTER_PRINTER_DRIVER_H_
#define XJ_PRINTER_PRINTER_DRIVER_H_

#include <cstdint>

#include "platform/printer_port.h"
#include "printer/line_composer.h"
#include "printer/printer_io.h"

namespace xj {

/// How `PrintBlock` ended.
enum class PrintOutcome {
  kDone,     ///< Every byte of the block was handled.
  kStopped,  ///< A hook of the printer wait said stop; the rest of the block was not handled.
};

/// The printer driver with its column count and its composer; create one for the whole run.
class PrinterDriver {
 public:
  /// Prints through `port`, which must outlive the driver; `idle` is asked while the wait for a
  /// ready printer finds it not ready (none: poll without a pause and keep waiting).
  explicit PrinterDriver(PrinterPort& port, PrinterIdle idle = {});
  PrinterDriver(const PrinterDriver&) = delete;
  PrinterDriver& operator=(const PrinterDriver&) = delete;

  /// Starts a document: resets the composed line and the column count; prints nothing.
  void BeginDocument();
  /// Starts a print job: the printer is taken to be in its first mode, as a printer that starts
  /// a job on a fresh sheet is; prints nothing.
  void StartJob();

  /// Prints `count` bytes of text with control codes from `data`. A block that does not end with
  /// a carriage return (or ends with a control prefix) is printed all the same, and the print head
  /// is brought back to the column where its text ended. While the printer is not ready the wait
  /// asks the driver's idle hook and then `check`; when one says stop, the block ends there with
  /// nothing more sent (what it composed is dropped by the next block) and `kStopped` comes back.
  PrintOutcome PrintBlock(const uint8_t* data, uint16_t count, const PrinterCheck& check = {});

  /// Puts one byte on the printer port, past the composer and without waiting.
  void SendPrinterByte(uint8_t b);

  /// Reads the printer status (printer 02h), for the print module's own waits.
  uint8_t Status() { return port_.Status(); }
  /// The print job on the port: whether the printer holds every byte sent, and with `end_job`
  /// whether it accepted the whole job (`PrinterPort::TakeAll`).
  PrinterTake TakeAll(bool end_job) { return port_.TakeAll(end_job); }
  /// Tries a printer that failed again (`PrinterPort::Retry`).
  void Retry() { port_.Retry(); }
  /// Gives up the print job (`PrinterPort::Abandon`).
  void Abandon() { port_.Abandon(); }
  /// Says what the print job is (`PrinterPort::DescribeJob`).
  void DescribeJob(const PrintJobInfo& info) { port_.DescribeJob(info); }

  /// Waits until the printer has paper and is selected (true), or until the idle hook or `check`
  /// says stop (false).
  bool AwaitPrinterReady(const PrinterCheck& check = {});

  /// The columns used on the printed line as the driver counts them: every byte composed but a
  /// carriage return and the bytes of a printer command (wraps after 255).
  uint8_t columnCount() const { return columnCount_; }

  /// The letter of the printer mode that the printed lines left the printer in.
  uint8_t printerMode() const { return composer_.printedMode(); }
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
