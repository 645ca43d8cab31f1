// The print module's entries and its data area.
#include "print/print_module.h"

#include <utility>

#include "print/print_menu.h"
#include "print/print_parameters.h"
#include "print/printing.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "printer/printer_driver.h"

namespace xj {

/// What the module owns: the screen texts and their attributes, the parameters, the menu over
/// them, the person at the keyboard while printing, and the print ways.
struct PrintModule::Data {
  Data(Console& console, Dos& dos, PrinterDriver& driver, PrinterWaits waits)
      : menu(console, dos, lists, parameters),
        ui(console, lists, std::move(waits)),
        printing(dos, driver, ui, parameters) {}

  ScreenLists lists;
  PrintParameters parameters;
  PrintMenu menu;
  ConsolePrintUi ui;
  Printing printing;
};

PrintModule::PrintModule(Console& console, Dos& dos, PrinterDriver& driver, PrinterWaits waits)
    : driver_(driver), data_(std::make_unique<Data>(console, dos, driver, std::move(waits))) {}

PrintModule::~PrintModule() = default;

PrintWay PrintModule::OpenPrintMenu(const FileInUse& inUse) {
  driver_.BeginDocument();
  choice_ = data_->menu.RunMenu(inUse);
  return choice_.way;
}

PrintResult PrintModule::PrintCopy(const PrintRequest& request) {
  return data_->printing.PrintCopy(choice_, request);
}

JobEnd PrintModule::EndPrintRun() { return data_->printing.EndPrintJob(); }

JobEnd PrintModule::AbandonPrintRun() { return data_->printing.AbandonPrintJob(); }

const PrintParameters& PrintModule::parameters() const { return data_->parameters; }

const ScreenLists& PrintModule::lists() const { return data_->lists; }

const PrintMenu& PrintModule::menu() const { return data_->menu; }

}  // namespace xj
