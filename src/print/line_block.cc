// Collecting printed lines for the printer driver.
#include "print/line_block.h"

namespace xj {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kGroupSeparator = 0x1D;
constexpr uint8_t kEndOfFile = 0x1A;

/// A byte that the printer driver takes together with the byte after it: the control prefix
/// 0xFF with its code, and the first byte of a double-byte character with its second.
constexpr bool StartsPair(uint8_t b) { return b >= 0x80; }

}  // namespace

void LineBlock::PutLineByte(uint8_t b) {
  bytes_[count_++] = b == kGroupSeparator ? kEndOfFile : b;
  if (b == kCarriageReturn) {
    HandOver(count_);
    count_ = 0;
  } else if (count_ == kCapacity) {
    const int kept = IncompleteTail();
    HandOver(static_cast<uint16_t>(count_ - kept));
    if (kept != 0) bytes_[0] = bytes_[count_ - 1];
    count_ = static_cast<uint16_t>(kept);
  }
}

void LineBlock::HandOver(uint16_t count) {
  // After a stop at the driver's wait the rest of the copy is not printed: the printer is still
  // not ready, and every block would wait for it again.
  if (stopped_) return;
  if (driver_.PrintBlock(bytes_.data(), count, stopCheck_) == PrintOutcome::kStopped) {
    stopped_ = true;
  }
}

int LineBlock::IncompleteTail() const {
  // The block always starts on a whole unit: after a carriage return, or with the byte that a
  // full block kept back.
  int i = 0;
  while (i < count_) i += StartsPair(bytes_[i]) ? 2 : 1;
  return i > count_ ? 1 : 0;
}

}  // namespace xj
