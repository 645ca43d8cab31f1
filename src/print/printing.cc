// The entry of the print ways.
#include "print/printing.h"

#include <utility>

#include "platform/keyboard.h"

namespace xj {

Printing::Printing(Console& console, Dos& dos, PrinterDriver& driver, PrinterPort& port,
                   const PrintParameters& parameters, const ScreenLists& lists,
                   const TextAttributes& attributes, const uint16_t& foldWidth, PrinterIdle idle)
    : driver_(driver),
      shared_(console, dos, driver, port, lists, attributes, std::move(idle)),
      general_(shared_),
      page_(shared_, parameters),
      fold_(shared_, foldWidth) {}

bool Printing::PrintCopy(uint16_t printChoice, uint16_t copyHandle) {
  driver_.BeginDocument();
  shared_.reader.Start(copyHandle);
  switch (printChoice) {
    case keys::kF1:
      shared_.stopRequested = false;  // nothing is printed, so nothing is stopped
      break;
    case keys::kF2:
      general_.Run();
      break;
    case keys::kF3:
      page_.Run();
      break;
    default:
      fold_.Run();
      break;
  }
  stopRequested = shared_.stopRequested;
  return stopRequested;
}

}  // namespace xj
