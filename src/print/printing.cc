// The entry of the print ways, and the end of every copy: the wait until the printer has taken
// it, and the copy printed again when a retry of a failed printer began a new job.
#include "print/printing.h"

#include <utility>

#include "platform/keyboard.h"

namespace xj {

Printing::Printing(Console& console, Dos& dos, PrinterDriver& driver, PrinterPort& port,
                   const PrintParameters& parameters, const ScreenLists& lists,
                   const TextAttributes& attributes, const uint16_t& foldWidth, PrinterIdle idle,
                   PrinterIdle pause)
    : driver_(driver),
      shared_(console, dos, driver, port, lists, attributes, std::move(idle), std::move(pause)),
      general_(shared_),
      page_(shared_, parameters),
      fold_(shared_, foldWidth) {}

PrintResult Printing::PrintCopy(uint16_t printChoice, uint16_t copyHandle, bool endsJob) {
  PrintResult result;
  if (printChoice == keys::kF1) {
    // Nothing is printed, so nothing is stopped.
    shared_.stopRequested = stopRequested = false;
    return result;
  }
  if (printChoice == keys::kF3) page_.AskPageRange();
  const CopyStart start = Save();
  for (;;) {
    shared_.wait.ClearRestart();
    const bool completed = PrintOnce(printChoice, copyHandle);
    if (shared_.wait.restartPending()) {
      Restore(start);
      continue;
    }
    // Page print stops only the copy; the others end the run with it.
    result.stopped = stopRequested = printChoice != keys::kF3 && !completed;
    if (!completed) {
      if (endsJob || result.stopped) shared_.wait.EndJob();
      return result;
    }
    switch (shared_.wait.TakeCopy(endsJob)) {
      case WaitEnd::kGoOn:
        result.taken = true;
        return result;
      case WaitEnd::kRestart:
        Restore(start);
        continue;
      case WaitEnd::kStop:
        result.stopped = stopRequested = printChoice != keys::kF3;
        return result;
    }
  }
}

bool Printing::PrintOnce(uint16_t printChoice, uint16_t copyHandle) {
  driver_.BeginDocument();
  shared_.reader.Start(copyHandle);
  switch (printChoice) {
    case keys::kF2:
      general_.Run();
      return !shared_.stopRequested;
    case keys::kF3:
      return page_.Print();
    default:
      fold_.Run();
      return !shared_.stopRequested;
  }
}

Printing::CopyStart Printing::Save() const {
  return {shared_.lineBlock.Save(), shared_.previousByte, shared_.modes,
          driver_.composer().carried(), page_.carried()};
}

void Printing::Restore(const CopyStart& start) {
  shared_.lineBlock.Restore(start.lineBlock);
  shared_.previousByte = start.previousByte;
  shared_.modes = start.modes;
  driver_.RestoreCarried(start.composer);
  page_.set_carried(start.page);
}

}  // namespace xj
