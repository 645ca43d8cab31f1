// The print module's entries.
#include "print/print_module.h"

namespace xj {

PrintModule::PrintModule(Console& console, Dos& dos, PrinterDriver& driver, PrinterPort& port,
                         PrinterIdle idle, PrinterIdle pause)
    : driver_(driver),
      menu_(console, dos, lists_, parameters_, attributes_, FoldWidth),
      printing_(console, dos, driver, port, parameters_, lists_, attributes_, FoldWidth,
                std::move(idle), std::move(pause)) {}

bool PrintModule::OpenPrintMenu(const FileInUse& inUse) {
  driver_.BeginDocument();
  printChoice = menu_.RunMenu(inUse);
  return printing_.stopRequested;
}

PrintResult PrintModule::PrintCopy(const PrintRequest& request) {
  return printing_.PrintCopy(printChoice, request.copyHandle, request.endsJob);
}

}  // namespace xj
