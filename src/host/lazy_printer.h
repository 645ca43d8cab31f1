// A printer port that opens its host target when it is first used, so that a command such as
// `|lp` is started only when something is printed, and a keyboard that hands the printed bytes on
// before the program waits for a key.
#ifndef XJ_HOST_LAZY_PRINTER_H_
#define XJ_HOST_LAZY_PRINTER_H_

#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/printer_target.h"

namespace xj {

/// Opens `target` on the first byte or status read. A target that cannot be opened is reported
/// once and the port then reports a printer that is not ready.
class LazyPrinterPort : public PrinterPort {
 public:
  LazyPrinterPort(std::string target, PrinterReport report)
      : target_(std::move(target)), report_(std::move(report)) {}

  void Send(uint8_t byte) override {
    if (PrinterPort* port = Open()) port->Send(byte);
  }
  uint8_t Status() override {
    PrinterPort* port = Open();
    return port ? port->Status() : static_cast<uint8_t>(printer_status::kIoError);
  }
  /// Hands on what the target has collected.
  void Flush() {
    if (port_) port_->Flush();
  }

 private:
  PrinterPort* Open() {
    if (!port_ && !failed_) {
      std::string error;
      port_ = OpenPrinterTarget(target_, report_, &error);
      if (!port_) {
        failed_ = true;
        if (report_) report_("printer " + target_ + ": " + error);
      }
    }
    return port_.get();
  }

  std::string target_;
  PrinterReport report_;
  std::unique_ptr<PrinterTarget> port_;
  bool failed_ = false;
};

/// A keyboard that hands on what the printer target has collected before it waits for a key, so
/// that the target holds everything printed while the program waits for the user.
class PrinterFlushingKeyboard : public Keyboard {
 public:
  /// `inner` and `printer` must outlive this keyboard.
  PrinterFlushingKeyboard(Keyboard& inner, LazyPrinterPort& printer)
      : inner_(inner), printer_(printer) {}

  uint16_t ReadKey() override {
    printer_.Flush();
    return inner_.ReadKey();
  }
  std::optional<uint16_t> PeekKey() override { return inner_.PeekKey(); }
  uint8_t ShiftFlags() override { return inner_.ShiftFlags(); }

 private:
  Keyboard& inner_;
  LazyPrinterPort& printer_;
};

}  // namespace xj

#endif  // XJ_HOST_LAZY_PRINTER_H_
