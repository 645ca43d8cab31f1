// A keyboard that hands the printed bytes on before the program waits for a key, so that a
// printer file holds everything printed while the program waits for the user.
#ifndef XJ_HOST_FLUSHING_KEYBOARD_H_
#define XJ_HOST_FLUSHING_KEYBOARD_H_

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/printer_target.h"

namespace xj {

/// Hands on what the printer has collected before every wait for a key.
class PrinterFlushingKeyboard : public Keyboard {
 public:
  /// `inner` and `printer` must outlive this keyboard.
  PrinterFlushingKeyboard(Keyboard& inner, HostPrinterPort& printer)
      : inner_(inner), printer_(printer) {}

  uint16_t ReadKey() override {
    printer_.Flush();
    return inner_.ReadKey();
  }
  std::optional<uint16_t> PeekKey() override { return inner_.PeekKey(); }
  uint8_t ShiftFlags() override { return inner_.ShiftFlags(); }

 private:
  Keyboard& inner_;
  HostPrinterPort& printer_;
};

}  // namespace xj

#endif  // XJ_HOST_FLUSHING_KEYBOARD_H_
