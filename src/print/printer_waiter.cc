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
  switch (WaitWithMessage(PrinterReady, status)) {
    case WaitEnd::kGoOn:
      DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
      DrawScreenText(console_, attributes_, lists_.Printing());
      return PrinterWait::kKeepWaiting;
    case WaitEnd::kRestart:
      restartPending_ = true;
      return PrinterWait::kStop;
    case WaitEnd::kStop:
      break;
  }
  return PrinterWait::kStop;
}

WaitEnd PrinterWaiter::TakeCopy(bool end_job) {
  for (;;) {
    switch (port_.TakeAll(end_job)) {
      case PrinterTake::kTaken:
        return WaitEnd::kGoOn;
      case PrinterTake::kPending:
        if (PollStopKey()) {
          port_.Abandon();
          return WaitEnd::kStop;
        }
        if (pause_) pause_();
        break;
      case PrinterTake::kFailed: {
        const WaitEnd end = WaitWithMessage(ReadyToStart);
        if (end == WaitEnd::kStop) port_.Abandon();
        if (end != WaitEnd::kGoOn) return end;
        // The printer took up again where it stopped: the rest of the copy goes out, and the
        // printing row comes back while it does.
        DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
        DrawScreenText(console_, attributes_, lists_.Printing());
        break;
      }
    }
  }
}

void PrinterWaiter::EndJob() {
  for (;;) {
    switch (port_.TakeAll(true)) {
      case PrinterTake::kTaken:
        return;
      case PrinterTake::kFailed:
        port_.Abandon();
        return;
      case PrinterTake::kPending:
        if (PollStopKey()) {
          port_.Abandon();
          return;
        }
        if (pause_) pause_();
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
  if (ready(status)) return WaitEnd::kGoOn;
  DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
  DrawScreenText(console_, attributes_, lists_.PrinterNotReady());
  printerWaitShown_ = true;
  bool restarted = false;
  for (;;) {
    if (AwaitsRetry(status)) {
      // A printer that failed does not come back by itself: every key tries it again, and the
      // key after which it is ready starts printing.
      if (GiveUpAt(console_.keyboard().ReadKey(), &restarted)) return WaitEnd::kStop;
      status = port_.Status();
      if (ready(status)) return restarted ? WaitEnd::kRestart : WaitEnd::kGoOn;
      console_.Beep();
      continue;
    }
    // A printer that is off line or out of paper comes back by itself; keys beep meanwhile.
    if (idle_) idle_();
    if (console_.KeyWaiting()) {
      if (GiveUpAt(console_.keyboard().ReadKey(), &restarted)) return WaitEnd::kStop;
      console_.Beep();
    }
    status = port_.Status();
    if (ready(status)) break;
  }
  // Ready once the message stood: one more key starts printing.
  if (GiveUpAt(console_.keyboard().ReadKey(), &restarted)) return WaitEnd::kStop;
  return restarted ? WaitEnd::kRestart : WaitEnd::kGoOn;
}

bool PrinterWaiter::GiveUpAt(uint16_t key, bool* restarted) {
  if (IsCtrlC(key)) {
    // The message belongs to the wait: it goes when the wait ends.
    DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
    return true;
  }
  if (port_.Retry() == PrinterRetry::kRestarted) *restarted = true;
  return false;
}

}  // namespace xj
