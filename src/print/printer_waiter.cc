// The printer waits and the stop key.
#include "print/printer_waiter.h"

namespace xj {

WaitEnd PrinterWaiter::WaitForPrinter() { return WaitWithMessage(ReadyToStart); }

PrinterWait PrinterWaiter::WhilePrinting(uint8_t status) {
  // A printer that is only busy, or off line without a fault, is waited for as the driver always
  // has: quietly, with Ctrl-C still heard.
  if (!ReportsFault(status)) return PollStopKey() ? PrinterWait::kStop : PrinterWait::kKeepWaiting;
  if (WaitWithMessage(PrinterReady, status) == WaitEnd::kStop) return PrinterWait::kStop;
  ui_.Show(PrintMessage::kPrinting);
  return PrinterWait::kKeepWaiting;
}

WaitEnd PrinterWaiter::TakeCopy(bool end_job) {
  for (;;) {
    switch (driver_.TakeAll(end_job)) {
      case PrinterTake::kTaken:
        return WaitEnd::kGoOn;
      case PrinterTake::kPending:
        // The printer is still taking the job: Ctrl-C is heard, and the processor given up.
        if (PollStopKey()) return WaitEnd::kStop;
        ui_.Idle(false);
        break;
      case PrinterTake::kFailed:
        if (WaitWithMessage(ReadyToStart) == WaitEnd::kStop) return WaitEnd::kStop;
        // The printer takes up the job again, and the printing message comes back while it does.
        ui_.Show(PrintMessage::kPrinting);
        break;
    }
  }
}

WaitEnd PrinterWaiter::WaitWithMessage(bool (*ready)(uint8_t)) {
  return WaitWithMessage(ready, driver_.Status());
}

WaitEnd PrinterWaiter::WaitWithMessage(bool (*ready)(uint8_t), uint8_t status) {
  printerWaitShown_ = false;
  gaveUp_ = false;
  if (ready(status)) return WaitEnd::kGoOn;
  ui_.Show(PrintMessage::kNotReady);
  printerWaitShown_ = true;
  for (;;) {
    // The status is read again before a key is looked at: a printer that comes ready meanwhile
    // starts with the next key.
    ui_.Idle(true);
    status = driver_.Status();
    if (ready(status)) break;
    if (AwaitsRetry(status)) {
      // A printer that failed does not come back by itself: every key tries it again, and the
      // key after which it is ready starts printing.
      if (GiveUpAt(ui_.TakeKey(true))) return WaitEnd::kStop;
      if (ready(driver_.Status())) return WaitEnd::kGoOn;
      ui_.Refuse();
      continue;
    }
    // A printer that is off line or out of paper comes back by itself; keys beep meanwhile.
    if (const PrintKey key = ui_.TakeKey(false); key != PrintKey::kNone) {
      if (GiveUpAt(key)) return WaitEnd::kStop;
      ui_.Refuse();
    }
  }
  // Ready once the message stood: one more key starts printing.
  if (GiveUpAt(ui_.TakeKey(true))) return WaitEnd::kStop;
  return WaitEnd::kGoOn;
}

bool PrinterWaiter::GiveUpAt(PrintKey key) {
  if (key == PrintKey::kCtrlC) {
    gaveUp_ = true;
    // The message belongs to the wait: it goes when the wait ends.
    ui_.Show(PrintMessage::kNone);
    return true;
  }
  driver_.Retry();
  return false;
}

}  // namespace xj
