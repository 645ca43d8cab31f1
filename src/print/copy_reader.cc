// Record reading for the print ways.
#include "print/copy_reader.h"

#include <string_view>

namespace xj {

namespace {

constexpr std::string_view kRecordError = "ERROR IN READING RECORD! ";
constexpr uint8_t kMessageAttribute = 0x07;

/// One attribute per character of the record error message.
constexpr std::array<uint8_t, kRecordError.size()> kRecordErrorAttributes = [] {
  std::array<uint8_t, kRecordError.size()> attributes{};
  attributes.fill(kMessageAttribute);
  return attributes;
}();

}  // namespace

// Buffered bytes and their counters are left alone; `ResetCopyReader` drops them, and without it
// `NextTextByte` hands them out first.
void CopyReader::Start(uint16_t handle) {
  printFileHandle_ = handle;
  recordNumber_ = 0;
}

void CopyReader::ResetCopyReader() {
  recordNumber_ = 0;
  blockCount_ = 0;
  nextIndex_ = 0;
  lastBlockShort_ = false;
}

// Bytes come from `block_` until it is used up, then the next record is read. A text of 1000 bytes
// gives 513 from record 1 and 487 from record 2; the short record marks the end without a third
// read.
TextByte CopyReader::NextTextByte() {
  if (nextIndex_ < blockCount_) return {TextByteKind::kByte, block_[nextIndex_++]};
  if (lastBlockShort_) {
    lastBlockShort_ = false;
    return {TextByteKind::kEnd, 0};
  }
  ++recordNumber_;
  RecordRead read = ReadBlock(recordNumber_, RecordErrorDisplay::kWithAttribute);
  if (read.outcome == ReadOutcome::kFailed) {
    blockCount_ = 0;
    nextIndex_ = 0;
    return {TextByteKind::kReadFailed, 0};
  }
  lastBlockShort_ = read.outcome == ReadOutcome::kShort;
  blockCount_ = read.count;
  nextIndex_ = 0;
  if (blockCount_ == 0) {
    // A text of 1026 bytes ends here, as record 3 delivers nothing. The flag is dropped so the end
    // is not told twice.
    lastBlockShort_ = false;
    return {TextByteKind::kEnd, 0};
  }
  return {TextByteKind::kByte, block_[nextIndex_++]};
}

// Overwrites `block_` but not `recordNumber_` or the byte counters, which stay the caller's
// concern.
RecordRead CopyReader::ReadBlock(uint32_t number, RecordErrorDisplay display) {
  RecordRead read;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    read = ReadRecord(dos_, printFileHandle_, number, kRecordLength, block_.data());
    if (read.outcome != ReadOutcome::kFailed) return read;
    if (attempt == 0) {
      console_.WriteDollarString(kRecordError, display == RecordErrorDisplay::kWithAttribute
                                                   ? kRecordErrorAttributes.data()
                                                   : nullptr);
    }
  }
  return read;
}

}  // namespace xj
