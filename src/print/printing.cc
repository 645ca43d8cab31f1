// The entry of the print ways, and the end of every copy within the run's print job.
#include "print/printing.h"

namespace xj {

Printing::Printing(Dos& dos, PrinterDriver& driver, PrintUi& ui, const PrintParameters& parameters)
    : ui_(ui),
      pipeline_(dos, driver, ui),
      general_(pipeline_),
      page_(pipeline_, parameters),
      fold_(pipeline_) {}

PrintResult Printing::PrintCopy(const PrintChoice& choice, const PrintRequest& request) {
  PrintResult result;
  // Nothing printed is nothing stopped.
  if (choice.way == PrintWay::kNone) return result;
  if (!pipeline_.jobOpen()) {
    pipeline_.StartJob({choice.way == PrintWay::kFold ? FoldLetterOf(choice.foldWidth) : '\0'});
    page_.StartJob();
  }
  // Page print stops only the copy; the others end the run with it.
  const bool stopEndsRun = choice.way != PrintWay::kPage;
  const PageRange range = choice.way == PrintWay::kPage ? ui_.AskPageRange() : PageRange{};
  if (!PrintOnce(choice, request.copyHandle, range)) {
    // What the stopped copy left unfinished never reaches the next copy or the next job.
    pipeline_.DropUnfinishedCopy();
    result.stopped = stopEndsRun;
    // Giving up a printer that is not ready gives up the job it would have had to take.
    if (result.stopped && pipeline_.gaveUp()) {
      result.job = pipeline_.AbandonJob();
    } else if (result.stopped || request.endsJob) {
      result.job = pipeline_.EndJob();
    }
    return result;
  }
  if (request.endsJob) {
    result.job = pipeline_.EndJob();
    result.printed = true;
    result.stopped = result.job == JobEnd::kNotAccepted && stopEndsRun;
    return result;
  }
  if (!pipeline_.TakeCopy()) {
    result.job = JobEnd::kNotAccepted;
    result.stopped = true;
    return result;
  }
  result.printed = true;
  return result;
}

bool Printing::PrintOnce(const PrintChoice& choice, uint16_t copyHandle, const PageRange& range) {
  pipeline_.StartCopy(copyHandle);
  switch (choice.way) {
    case PrintWay::kGeneral:
      return general_.Run();
    case PrintWay::kPage:
      return page_.Print(range);
    case PrintWay::kFold:
      return fold_.Run(choice.foldWidth);
    case PrintWay::kNone:
      break;
  }
  return true;
}

}  // namespace xj
