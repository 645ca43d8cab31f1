// Block printing: the wait, the byte table and the end-of-block step.
#include "printer/printer_driver.h"

#include <utility>

#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kLineFeed;
using text::kNul;
using text::kSpace;
using text::kTab;
constexpr uint8_t kFormFeed = 0x0C;
constexpr int kTabWidth = 8;

}  // namespace

PrinterDriver::PrinterDriver(PrinterPort& port, PrinterIdle idle)
    : port_(port), idle_(std::move(idle)), composer_(port) {}

void PrinterDriver::BeginDocument() {
  composer_.ResetDocumentLine();
  columnCount_ = 0;
}

void PrinterDriver::StartJob() {
  composer_.StartJob();
  columnCount_ = 0;
}

PrintOutcome PrinterDriver::PrintBlock(const uint8_t* data, uint16_t count,
                                       const PrinterCheck& check) {
  if (count == 0) return PrintOutcome::kDone;
  composer_.ResetBlockLine();
  for (uint16_t i = 0; i < count; ++i) {
    if (!AwaitPrinterReady(check)) return PrintOutcome::kStopped;
    HandleByte(data[i]);
  }
  // Prints what the block left composed; the spaces take the print head back to the column
  // where the block's text ended, so that the next block goes on from there. When the block ends
  // with a control prefix that has no code, the first carriage return is taken as the code and a
  // second one prints the line, so that the block's text is not lost.
  const bool prefix_left = composer_.controlPending();
  composer_.ComposeByte(kCarriageReturn);
  if (prefix_left) composer_.ComposeByte(kCarriageReturn);
  for (int i = 0; i < columnCount_; ++i) SendPrinterByte(kSpace);
  return PrintOutcome::kDone;
}

void PrinterDriver::SendPrinterByte(uint8_t b) { xj::SendPrinterByte(port_, b); }

bool PrinterDriver::AwaitPrinterReady(const PrinterCheck& check) {
  return xj::AwaitPrinterReady(port_, idle_, check);
}

void PrinterDriver::HandleByte(uint8_t b) {
  switch (b) {
    case kCarriageReturn:
      columnCount_ = 0;
      composer_.ComposeByte(kCarriageReturn);
      break;
    case kTab:
      for (int n = kTabWidth - columnCount_ % kTabWidth; n > 0; --n) {
        composer_.ComposeByte(kSpace);
        ++columnCount_;
      }
      break;
    case kNul:
      composer_.ComposeByte(kSpace);
      ++columnCount_;
      break;
    case kFormFeed:
      SendPrinterByte(kFormFeed);
      columnCount_ = 0;
      break;
    case kLineFeed:
      SendPrinterByte(kLineFeed);
      break;
    default: {
      // A printer command moves nothing on paper: its bytes take no column.
      const bool command = composer_.IsPrinterCommandByte(b);
      composer_.ComposeByte(b);
      if (!command) ++columnCount_;
      break;
    }
  }
}

}  // namespace xj
