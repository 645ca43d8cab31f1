// The first parallel printer port of the stand-in PC: one byte out, one status byte in (BIOS
// printer services 00h and 02h on printer 0).
#ifndef XJ_PLATFORM_PRINTER_PORT_H_
#define XJ_PLATFORM_PRINTER_PORT_H_

#include <cstdint>
#include <deque>
#include <string>

namespace xj {

/// BIOS printer status bits.
namespace printer_status {
constexpr uint8_t kTimeout = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
/// The status of a printer with paper, on line and idle.
constexpr uint8_t kReady = kSelected | kNotBusy;
/// The status of a printer that has run out of paper.
constexpr uint8_t kPaperOut = kOutOfPaper | kNotBusy;
}  // namespace printer_status

/// The printer port.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  /// Sends one byte to the printer (printer 00h); the status it would return is not reported.
  virtual void Send(uint8_t byte) = 0;
  /// Reads the printer status (printer 02h).
  virtual uint8_t Status() = 0;
};

/// Keeps every byte sent, and answers status reads from a script, so tests can compare streams
/// and make the printer wait.
class RecordingPrinterPort : public PrinterPort {
 public:
  void Send(uint8_t byte) override { sent.push_back(static_cast<char>(byte)); }
  uint8_t Status() override {
    ++status_reads;
    if (scripted_status.empty()) return printer_status::kReady;
    uint8_t s = scripted_status.front();
    scripted_status.pop_front();
    return s;
  }

  /// Every byte sent, in order.
  std::string sent;
  /// Status values for the next reads; once used up, the printer is ready.
  std::deque<uint8_t> scripted_status;
  /// Number of status reads made.
  int status_reads = 0;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_PORT_H_
