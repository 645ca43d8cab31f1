// The printer wait and the stop key.
#include "print/printer_waiter.h"

namespace xj {

namespace {

constexpr bool IsCtrlC(uint16_t key) { return (key & 0xFF) == kCtrlC; }

}  // namespace

bool PrinterWaiter::WaitForPrinter() {
  printerWaitShown_ = false;
  while (!ReadyToStart(port_.Status())) {
    if (!printerWaitShown_) {
      DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
      DrawScreenText(console_, attributes_, lists_.PrinterNotReady());
      printerWaitShown_ = true;
    } else if (console_.KeyWaiting()) {
      if (IsCtrlC(console_.keyboard().ReadKey())) return true;
      console_.Beep();
    }
    if (idle_) idle_();
  }
  if (!printerWaitShown_) return false;
  return IsCtrlC(console_.keyboard().ReadKey());
}

bool PrinterWaiter::PollStopKey() {
  if (!console_.KeyWaiting()) return false;
  return IsCtrlC(console_.keyboard().ReadKey());
}

}  // namespace xj
