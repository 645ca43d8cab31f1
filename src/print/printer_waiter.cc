// The printer waits and the stop key.
#include "print/printer_waiter.h"

namespace xj {

namespace {

constexpr bool IsCtrlC(uint16_t key) { return (key & 0xFF) == kCtrlC; }

}  // namespace

WaitEnd PrinterWaiter::WaitForPrinter() { return WaitWithMessage(ReadyToStart); }

PrinterWait PrinterWaiter::WhilePrinting(uint8_t status) {
  // A printer that is only busy, or off line without a fault, is waited for as the driver always
  // has: quietly, with Ctrl-C still heard.
  if (!ReportsFault(status)) return PollStopKey() ? PrinterWait::kStop : PrinterWait::kKeepWaiting;
  if (WaitWithMessage(PrinterReady, status) == WaitEnd::kStop) return PrinterWait::kStop;
  DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
  DrawScreenText(console_, attributes_, lists_.Printing());
  return PrinterWait::kKeepWaiting;
}

WaitEnd PrinterWaiter::TakeCopy(bool end_job) {
  for (;;) {
    switch (port_.TakeAll(end_job)) {
      case PrinterTake::kTaken:
        return WaitEnd::kGoOn;
      case PrinterTake::kPending:
        // The printer is still taking the job: Ctrl-C is heard, and the processor given up.
        if (PollStopKey()) return WaitEnd::kStop;
        if (pause_) pause_();
        break;
      case PrinterTake::kFailed:
        if (WaitWithMessage(ReadyToStart) == WaitEnd::kStop) return WaitEnd::kStop;
        // The printer takes up the job again, and the printing row comes back while it does.
        DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
        DrawScreenText(console_, attributes_, lists_.Printing());
        break;
    }
  }
}

bool PrinterWaiter::PollStopKey() {
  if (!console_.KeyWaiting()) return false;
  return IsCtrlC(console_.keyboard().ReadKey());
}

WaitEnd PrinterWaiter::WaitWithMessage(bool (*ready)(uint8_t)) {
  return WaitWithMessage(ready, port_.Status());
}

WaitEnd PrinterWaiter::WaitWithMessage(bool (*ready)(uint8_t), uint8_t status) {
  printerWaitShown_ = false;
  gaveUp_ = false;
  if (ready(status)) return WaitEnd::kGoOn;
  DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
  DrawScreenText(console_, attributes_, lists_.PrinterNotReady());
  printerWaitShown_ = true;
  for (;;) {
    // The status is read again before a key is looked at: a printer that comes ready meanwhile
    // starts with the next key.
    if (idle_) idle_();
    status = port_.Status();
    if (ready(status)) break;
    if (AwaitsRetry(status)) {
      // A printer that failed does not come back by itself: every key tries it again, and the
      // key after which it is ready starts printing.
      if (GiveUpAt(console_.keyboard().ReadKey())) return WaitEnd::kStop;
      if (ready(port_.Status())) return WaitEnd::kGoOn;
      console_.Beep();
      continue;
    }
    // A printer that is off line or out of paper comes back by itself; keys beep meanwhile.
    if (console_.KeyWaiting()) {
      if (GiveUpAt(console_.keyboard().ReadKey())) return WaitEnd::kStop;
      console_.Beep();
    }
  }
  // Ready once the message stood: one more key starts printing.
  if (GiveUpAt(console_.keyboard().ReadKey())) return WaitEnd::kStop;
  return WaitEnd::kGoOn;
}

bool PrinterWaiter::GiveUpAt(uint16_t key) {
  if (IsCtrlC(key)) {
    gaveUp_ = true;
    // The message belongs to the wait: it goes when the wait ends.
    DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
    return true;
  }
  port_.Retry();
  return false;
}

}  // namespace xj
