// The print module's entries.
#include "print/print_module.h"

namespace xj {

bool PrintModule::OpenPrintMenu() {
  driver_.BeginDocument();
  printChoice = print_choice::kExit;
  stopRequested = false;
  return stopRequested;
}

bool PrintModule::PrintCopy(PrintRequest& request) {
  stopRequested = false;
  request.stopped = stopRequested;
  return request.stopped;
}

}  // namespace xj
