// Collecting printed lines for the printer driver.
#include "print/line_block.h"

#include <algorithm>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kEndMark;
using text::kLineFeed;
constexpr uint8_t kGroupSeparator = 0x1D;

/// The bytes that go out together from `b` on: a printer-mode command (ESC, 'I' and its letter),
/// the control prefix 0xFF with its code, a double-byte character, or a single byte.
constexpr int UnitLength(uint8_t b) {
  if (b == kPrinterEscape) return kModeCommandLength;
  return text::StartsPair(b) ? 2 : 1;
}

}  // namespace

void LineBlock::PutLineByte(uint8_t b) {
  if (count_ == kCapacity && b != kCarriageReturn) EndFullLine();
  bytes_[count_++] = b == kGroupSeparator ? kEndMark : b;
  if (b == kCarriageReturn) {
    out_(bytes_.data(), count_);
    count_ = 0;
  }
}

void LineBlock::DropUnfinishedLine() { count_ = count_ > 0 && bytes_[0] == kLineFeed ? 1 : 0; }

void LineBlock::EndFullLine() {
  // The line ends here as the driver's own early print ends a line longer than its buffers: a
  // carriage return, and a line feed in front of the rest, so that nothing is printed over the
  // line's start.
  const int kept = IncompleteTail();
  std::array<uint8_t, kModeCommandLength - 1> tail{};
  std::copy(bytes_.begin() + (count_ - kept), bytes_.begin() + count_, tail.begin());
  const int sent = count_ - kept;
  bytes_[sent] = kCarriageReturn;
  out_(bytes_.data(), static_cast<uint16_t>(sent + 1));
  ++linesEnded_;
  bytes_[0] = kLineFeed;
  std::copy(tail.begin(), tail.begin() + kept, bytes_.begin() + 1);
  count_ = static_cast<uint16_t>(1 + kept);
}

int LineBlock::IncompleteTail() const {
  // The block always starts on a whole unit: after a carriage return, or with the byte that a
  // full block kept back.
  int start = 0;
  int i = 0;
  while (i < count_) {
    start = i;
    i += UnitLength(bytes_[i]);
  }
  return i > count_ ? count_ - start : 0;
}

}  // namespace xj
