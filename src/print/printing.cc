// The entry of the print ways, and the end of every copy: the wait until the printer has taken
// it, and the copy printed again when a retry of a failed printer began a new job.
#include "print/printing.h"

#include <utility>

namespace xj {

Printing::Printing(const PrintDevices& devices, const PrintParameters& parameters,
                   const ScreenLists& lists, const TextAttributes& attributes, PrinterWaits waits)
    : driver_(devices.driver),
      shared_(devices, lists, attributes, std::move(waits)),
      general_(shared_),
      page_(shared_, parameters),
      fold_(shared_) {}

PrintResult Printing::PrintCopy(const PrintChoice& choice, const PrintRequest& request) {
  PrintResult result;
  // Nothing printed is nothing stopped.
  if (choice.way == PrintWay::kNone) return result;
  // Page print stops only the copy; the others end the run with it.
  const bool stopEndsRun = choice.way != PrintWay::kPage;
  if (choice.way == PrintWay::kPage) page_.AskPageRange();
  const CopyStart start = Save();
  for (;;) {
    shared_.wait().ClearRestart();
    const bool completed = PrintOnce(choice, request.copyHandle);
    if (shared_.wait().restartPending()) {
      Restore(start);
      continue;
    }
    if (!completed) {
      result.stopped = stopEndsRun;
      if (request.endsJob || result.stopped) shared_.wait().EndJob();
      return result;
    }
    switch (shared_.wait().TakeCopy(request.endsJob)) {
      case WaitEnd::kGoOn:
        result.taken = true;
        return result;
      case WaitEnd::kRestart:
        Restore(start);
        continue;
      case WaitEnd::kStop:
        result.stopped = stopEndsRun;
        return result;
    }
  }
}

bool Printing::PrintOnce(const PrintChoice& choice, uint16_t copyHandle) {
  driver_.BeginDocument();
  shared_.reader().Start(copyHandle);
  switch (choice.way) {
    case PrintWay::kGeneral:
      return general_.Run();
    case PrintWay::kPage:
      return page_.Print();
    case PrintWay::kFold:
      return fold_.Run(choice.foldWidth);
    case PrintWay::kNone:
      break;
  }
  return true;
}

Printing::CopyStart Printing::Save() const {
  return {shared_.lineBlock().Save(), shared_.previousByte(), shared_.modes(),
          driver_.composer().carried(), page_.carried()};
}

void Printing::Restore(const CopyStart& start) {
  shared_.lineBlock().Restore(start.lineBlock);
  shared_.TakeByte(start.previousByte);
  shared_.modes() = start.modes;
  driver_.RestoreCarried(start.composer);
  page_.set_carried(start.page);
}

}  // namespace xj
