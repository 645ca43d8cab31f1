// The entry of the print ways, the end of every copy, and the print job of a run: its start, its
// end on paper, its hand-over and the wait until the printer has accepted it.
#include "print/printing.h"

#include <utility>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

Printing::Printing(const PrintDevices& devices, const PrintParameters& parameters,
                   const ScreenLists& lists, const TextAttributes& attributes, PrinterWaits waits)
    : driver_(devices.driver),
      port_(devices.port),
      shared_(devices, lists, attributes, std::move(waits)),
      general_(shared_),
      page_(shared_, parameters),
      fold_(shared_) {}

PrintResult Printing::PrintCopy(const PrintChoice& choice, const PrintRequest& request) {
  PrintResult result;
  // Nothing printed is nothing stopped.
  if (choice.way == PrintWay::kNone) return result;
  if (!jobOpen_) StartJob(choice);
  // Page print stops only the copy; the others end the run with it.
  const bool stopEndsRun = choice.way != PrintWay::kPage;
  if (choice.way == PrintWay::kPage) page_.AskPageRange();
  if (!PrintOnce(choice, request.copyHandle)) {
    // What the stopped copy left unfinished never reaches the next copy or the next job.
    shared_.DropUnfinishedCopy();
    result.stopped = stopEndsRun;
    // Giving up a printer that is not ready gives up the job it would have had to take.
    if (result.stopped && shared_.wait().gaveUp()) {
      result.job = AbandonPrintJob();
    } else if (result.stopped || request.endsJob) {
      result.job = EndPrintJob();
    }
    return result;
  }
  if (request.endsJob) {
    result.job = EndPrintJob();
    result.printed = true;
    result.stopped = result.job == JobEnd::kNotAccepted && stopEndsRun;
    return result;
  }
  if (shared_.wait().TakeCopy(false) == WaitEnd::kStop) {
    // Giving up a printer that failed gives up the job, and the run with it.
    port_.Abandon();
    jobOpen_ = false;
    result.job = JobEnd::kNotAccepted;
    result.stopped = true;
    return result;
  }
  result.printed = true;
  return result;
}

JobEnd Printing::EndPrintJob() {
  if (!jobOpen_) return JobEnd::kEmpty;
  // A run stopped before its first line reached the printer sends no job.
  if (!shared_.linesPrinted()) {
    jobOpen_ = false;
    port_.Abandon();
    return JobEnd::kEmpty;
  }
  FinishJobOnPaper();
  // The job stays open until the wait has ended: a program that ends during it gives it up.
  const WaitEnd end = shared_.wait().TakeCopy(true);
  jobOpen_ = false;
  if (end == WaitEnd::kStop) {
    port_.Abandon();
    return JobEnd::kNotAccepted;
  }
  return JobEnd::kAccepted;
}

JobEnd Printing::AbandonPrintJob() {
  if (!jobOpen_) return JobEnd::kEmpty;
  jobOpen_ = false;
  port_.Abandon();
  return shared_.linesPrinted() ? JobEnd::kNotAccepted : JobEnd::kEmpty;
}

void Printing::StartJob(const PrintChoice& choice) {
  jobOpen_ = true;
  shared_.StartJob();
  driver_.StartJob();
  page_.StartJob();
  port_.DescribeJob({choice.way == PrintWay::kFold ? FoldLetterOf(choice.foldWidth) : '\0'});
}

void Printing::FinishJobOnPaper() {
  // The next job finds the printer in its first mode. It is selected before the last line feed:
  // that one still moves the paper as the mode of its line says, and the next line starts in the
  // first mode.
  if (driver_.printerMode() != kStartModeLetter) {
    shared_.PrintDirect(kPrinterEscape);
    shared_.PrintDirect(kPrinterModeSelect);
    shared_.PrintDirect(kStartModeLetter);
  }
  // The last line's line feed waits in the line block for the next line, which is in the next
  // job: it goes out now, and the job ends at the top of the next sheet.
  const bool owesLineFeed =
      !shared_.lineBlock().pending().empty() && shared_.lineBlock().pending()[0] == text::kLineFeed;
  shared_.lineBlock().Clear();
  if (owesLineFeed) shared_.PrintDirect(text::kLineFeed);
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

}  // namespace xj
