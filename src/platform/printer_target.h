// Printer ports on the host: the printer output goes to a file, to a printer device or into a
// command's input, and the printer status comes from what that target can tell. Also the stand-in
// for a printer that starts off line.
#ifndef XJ_PLATFORM_PRINTER_TARGET_H_
#define XJ_PLATFORM_PRINTER_TARGET_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/printer_port.h"

namespace xj {

/// The target the host prints to when the user names none: a file in the working directory.
inline constexpr char kDefaultPrinterTarget[] = "LPT1.PRN";

/// Receives a one-line message about a printer target that stopped working.
using PrinterReport = std::function<void(const std::string& message)>;

/// A printer port on the host. Bytes sent are collected in a fixed buffer and handed on when it
/// is full, after a form feed, at `Flush` and when the port is destroyed, so that every target
/// receives the same bytes; a device or a command, whose status tells whether it takes them, also
/// gets them at every status read.
class PrinterTarget : public PrinterPort {
 public:
  /// Hands on the bytes collected so far.
  virtual void Flush() = 0;
};

/// Opens a printer target:
/// - `|command`: the bytes go into the input of `/bin/sh -c command`; the port is ready while the
///   command runs and takes its input, and not ready once it has ended or failed to start, which
///   is reported once through `report`;
/// - the path of a character device: the bytes are written to it; the status is the device's own
///   where it reports one (parallel-port status), else ready while it takes the bytes;
/// - any other path: a file the bytes are appended to (created when missing); always ready.
/// Returns null with `*error` set when the target cannot be opened.
std::unique_ptr<PrinterTarget> OpenPrinterTarget(const std::string& target, PrinterReport report,
                                                 std::string* error);

/// Turns a parallel-port status as the host's printer device reports it (busy inverted, error and
/// acknowledge active low) into BIOS printer status bits.
uint8_t BiosStatusOfLpStatus(int lp_status);

/// A printer that is out of paper and off line for its first status reads, and then the printer
/// behind it.
class OfflinePrinterPort : public PrinterPort {
 public:
  /// Answers the first `offline_reads` status reads as out of paper, then passes on to `inner`,
  /// which must outlive this port.
  OfflinePrinterPort(PrinterPort& inner, int offline_reads)
      : inner_(inner), offline_reads_(offline_reads) {}

  void Send(uint8_t byte) override { inner_.Send(byte); }
  uint8_t Status() override {
    if (offline_reads_ > 0) {
      --offline_reads_;
      return printer_status::kPaperOut;
    }
    return inner_.Status();
  }

 private:
  PrinterPort& inner_;
  int offline_reads_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_TARGET_H_
