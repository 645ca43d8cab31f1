// The print ways' shared services and the one stop of the copy being printed.
#include "print/print_shared.h"

#include <utility>

namespace xj {

// The line block and the driver's check call back through the captured `this`, so the object must
// stay at one address.
PrintShared::PrintShared(const PrintDevices& devices, const ScreenLists& lists,
                         const TextAttributes& attributes, PrinterWaits waits)
    : console_(devices.console),
      driver_(devices.driver),
      port_(devices.port),
      lists_(lists),
      attributes_(attributes),
      reader_(devices.dos, devices.console),
      lineBlock_([this](const uint8_t* bytes, uint16_t count) { PrintLine(bytes, count); }),
      wait_(devices.console, devices.port, lists, attributes, std::move(waits.idle),
            std::move(waits.pause)),
      lineCheck_([this](uint8_t status) { return wait_.WhilePrinting(status); }) {}

// Assigns the outcome instead of adding to it, so a stop left by the copy before is forgotten.
bool PrintShared::WaitForPrinter() {
  stopped_ = wait_.WaitForPrinter() == WaitEnd::kStop;
  return stopped_;
}

// Once the copy is stopped no key is taken, so later keys stay for whoever asks next.
bool PrintShared::PollStopKey() {
  if (!stopped_ && wait_.PollStopKey()) stopped_ = true;
  return stopped_;
}

// Text and printer mode start at the same table entry, so neither counts as changed yet.
void PrintShared::StartJob() {
  lineBlock_.Clear();
  previousByte_ = 0;
  stopped_ = false;
  linesPrinted_ = false;
  const PrinterMode* first = FindModeOfLetter(kStartModeLetter);
  modes_ = {first, first};
}

void PrintShared::DropUnfinishedCopy() {
  lineBlock_.DropUnfinishedLine();
  previousByte_ = 0;
}

void PrintShared::ShowPrinting() {
  DrawScreenText(console_, attributes_, lists_.BlankBars21To23());
  DrawScreenText(console_, attributes_, lists_.Printing());
}

// The line counts as printed before the driver takes it, even when the driver then stops; after
// that stop, later lines return at once.
void PrintShared::PrintLine(const uint8_t* bytes, uint16_t count) {
  if (stopped_) return;
  linesPrinted_ = true;
  if (driver_.PrintBlock(bytes, count, lineCheck_) == PrintOutcome::kStopped) stopped_ = true;
}

}  // namespace xj
