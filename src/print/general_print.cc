// General print.
#include "print/general_print.h"

#include <span>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

using namespace text;

namespace {

// True when the bytes after the copy's last carriage return are more than the line feed that
// goes out with the next copy's first line.
bool HoldsText(std::span<const uint8_t> pending) {
  return !pending.empty() && !(pending.size() == 1 && pending[0] == kLineFeed);
}

}  // namespace

bool GeneralPrint::Run() {
  if (pipeline_.WaitForPrinter()) return false;
  pipeline_.ShowPrinting();
  pipeline_.ResetCopyReader();
  pageLineCount_ = 0;
  // A line longer than the line block takes a paper line more for every piece after its first.
  const uint16_t linesEndedBefore = pipeline_.linesEnded();
  pipeline_.PrintDirect(kCarriageReturn);
  // A soft line end is CR CR LF: its second CR prints no line of its own, so only the first CR
  // of a run counts, and the closing feed ends at the top of a page.
  bool afterCarriageReturn = false;
  for (;;) {
    TextByte next = pipeline_.NextTextByte();
    if (next.kind == TextByteKind::kEnd) break;
    if (next.kind == TextByteKind::kReadFailed) {
      pipeline_.StopUnreadableCopy();
      return false;
    }
    const uint8_t b = next.byte;
    if (b == kEndMark) continue;
    if (b == kCarriageReturn && !afterCarriageReturn) {
      pageLineCount_ = static_cast<uint8_t>((pageLineCount_ + 1) % kPageLines);
    }
    afterCarriageReturn = b == kCarriageReturn;
    // Ctrl-C ends the copy here: nothing more is sent, and what the line block holds stays there.
    if (pipeline_.PollStopKey()) return false;
    PutTextByte(b);
  }
  // A stop at the driver's wait on the last line has met no stop test since.
  if (pipeline_.stopped()) return false;
  // A copy whose text ends without a carriage return (a variable name left open at the end of
  // the letter) prints its last line here: held over, it would print at the head of the next
  // copy's first line, or after the last copy not at all. No line feed follows it, so it is not
  // counted: the closing feed's first line feed moves the paper past it.
  if (HoldsText(pipeline_.pendingLineBytes())) {
    pipeline_.PutLineByte(kCarriageReturn);
    if (pipeline_.stopped()) return false;
  }
  const uint16_t piecesAfterFirst =
      static_cast<uint16_t>(pipeline_.linesEnded() - linesEndedBefore);
  pageLineCount_ = static_cast<uint8_t>((pageLineCount_ + piecesAfterFirst) % kPageLines);
  for (; pageLineCount_ < kPageLines; ++pageLineCount_) {
    pipeline_.PrintDirect(kLineFeed);
    pipeline_.PrintDirect(kCarriageReturn);
  }
  return true;
}

void GeneralPrint::PutTextByte(uint8_t b) {
  const uint8_t previous = pipeline_.TakeByte(b);
  if (previous == kControlPrefix && InPrinterModeRange(b)) {
    if (const PrinterMode* mode = FindPrinterMode(b)) {
      pipeline_.SelectTextMode(*mode);
      pipeline_.SentMode(*mode);
      pipeline_.PutLineByte(kPrinterEscape);
      pipeline_.PutLineByte(kPrinterModeSelect);
      pipeline_.PutLineByte(mode->letter);
    } else {
      pipeline_.PutLineByte(b);
    }
    return;
  }
  // The prefix waits for its code; an attribute code goes to the driver with its prefix, and any
  // other byte after a prefix goes alone.
  if (b == kControlPrefix) return;
  if (b < kFirstModeCode && previous == kControlPrefix) pipeline_.PutLineByte(kControlPrefix);
  pipeline_.PutLineByte(b);
}

}  // namespace xj
