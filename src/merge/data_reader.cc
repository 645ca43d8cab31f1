// The data-file record reader.
#include "merge/data_reader.h"

#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr uint8_t kComma = 0x2C;
constexpr uint8_t kApostrophe = 0x27;
constexpr uint8_t kCr = text::kCarriageReturn;
constexpr uint8_t kLf = text::kLineFeed;

}  // namespace

void DataReader::TakeNextField(VariableValue& value) {
  value.Clear();
  if (recordEnded_) {
    errors_.ShowError(kRecordTooShort);
    return;
  }
  // A field during which the data ran out after a refill is no longer in the buffer: read the
  // buffer again from the block where it starts.
  if (io_.dataPlaceKept()) io_.ReturnToDataPlace();
  at_ = io_.dataPos();
  refilled_ = false;
  quoteWarned_ = true;
  lengthWarned_ = false;
  size_t start = at_;
  uint32_t startBlock = static_cast<uint32_t>(io_.dataFirstBlock() + start / kBlockSize);
  uint16_t startOffset = static_cast<uint16_t>(start % kBlockSize);

  FieldEnd end = ReadField(value);
  switch (end) {
    case FieldEnd::kComma:
      recordEnded_ = false;
      io_.SetDataPos(at_);
      break;
    case FieldEnd::kRecord:
      recordEnded_ = true;
      io_.SetDataPos(at_);
      break;
    case FieldEnd::kRanOut:
      // The position stays at the field's start, so the next copy reads the same field again.
      recordEnded_ = true;
      if (refilled_) {
        io_.KeepDataPlace(startBlock, startOffset);
      } else {
        io_.SetDataPos(start);
      }
      break;
  }
}

DataReader::FieldEnd DataReader::ReadField(VariableValue& value) {
  // Also a buffer that holds nothing more (an empty data file) must not be read from.
  if (at_ >= io_.dataEnd()) {
    if (!io_.RefillDataBuffer()) return FieldEnd::kRanOut;
    refilled_ = true;
    at_ = 0;
  }
  if (Byte() == kApostrophe) {
    if (!Step()) return FieldEnd::kRanOut;
    return ReadQuoted(value);
  }
  return ReadUnquoted(value);
}

DataReader::FieldEnd DataReader::ReadUnquoted(VariableValue& value) {
  for (;;) {
    uint8_t b = Byte();
    if (text::StartsPair(b)) {
      // A lead byte with nothing after it at the end of the data is no character and is dropped.
      if (!Step()) return FieldEnd::kRanOut;
      StorePair(value, b, Byte());
    } else if (b == kComma) {
      return Step() ? FieldEnd::kComma : FieldEnd::kRanOut;
    } else if (b == kCr) {
      if (!Step()) {
        Store(value, b);
        return FieldEnd::kRanOut;
      }
      uint8_t next = Byte();
      if (next == kLf) return Step() ? FieldEnd::kRecord : FieldEnd::kRanOut;
      // A lone CR is data, and so is what follows it, whatever it is: a byte, or a two-byte
      // character as a whole, so that its second byte is never taken for the start of another.
      Store(value, b);
      if (text::StartsPair(next)) {
        if (!Step()) return FieldEnd::kRanOut;
        StorePair(value, next, Byte());
      } else {
        Store(value, next);
      }
    } else {
      Store(value, b);
    }
    if (!Step()) return FieldEnd::kRanOut;
  }
}

DataReader::FieldEnd DataReader::ReadQuoted(VariableValue& value) {
  for (;;) {
    uint8_t b = Byte();
    if (text::StartsPair(b)) {
      if (!Step()) return FieldEnd::kRanOut;
      StorePair(value, b, Byte());
    } else if (b == kApostrophe) {
      if (!Step()) return FieldEnd::kRanOut;
      return ReadAfterQuote();
    } else {
      Store(value, b);
    }
    if (!Step()) return FieldEnd::kRanOut;
  }
}

DataReader::FieldEnd DataReader::ReadAfterQuote() {
  for (;;) {
    uint8_t b = Byte();
    if (b == kComma) return Step() ? FieldEnd::kComma : FieldEnd::kRanOut;
    if (b == kCr) {
      bool more = Step();
      if (more && Byte() == kLf) return Step() ? FieldEnd::kRecord : FieldEnd::kRanOut;
      WarnAfterQuote();
      // A lone CR is dropped together with what follows it: a byte, or a two-byte character
      // whole.
      if (!more) return FieldEnd::kRanOut;
      if (text::StartsPair(Byte()) && !Step()) return FieldEnd::kRanOut;
      if (!Step()) return FieldEnd::kRanOut;
      continue;
    }
    WarnAfterQuote();
    // A two-byte character is dropped as one unit.
    if (text::StartsPair(b) && !Step()) return FieldEnd::kRanOut;
    if (!Step()) return FieldEnd::kRanOut;
  }
}

bool DataReader::Step() {
  ++at_;
  if (at_ < io_.dataEnd()) return true;
  if (!io_.RefillDataBuffer()) return false;
  refilled_ = true;
  at_ = 0;
  return true;
}

void DataReader::Store(VariableValue& value, uint8_t b) {
  if (lengthWarned_) return;
  if (value.length > kMaxValueBytes - 1) {
    Overflow();
    return;
  }
  value.Push(b);
}

void DataReader::StorePair(VariableValue& value, uint8_t lead, uint8_t trail) {
  if (lengthWarned_) return;
  if (value.length > kMaxValueBytes - 2) {
    Overflow();
    return;
  }
  value.Push(lead);
  value.Push(trail);
}

void DataReader::WarnAfterQuote() {
  if (!quoteWarned_) return;
  quoteWarned_ = false;
  errors_.ShowError(kBadAfterQuote);
}

void DataReader::Overflow() {
  lengthWarned_ = true;
  errors_.ShowError(kValueTooLong);
}

}  // namespace xj
