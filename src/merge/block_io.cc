// The merge's block input and output and the disk-full dialogue.
#include "merge/block_io.h"

#include <algorithm>
#include <string_view>

#include "platform/file_services.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

static_assert(kLastBlock == LastRecord(kBlockSize), "a block is a record of 128 bytes");

}  // namespace

BlockRead BlockIo::ReadBlocks(uint16_t handle, uint32_t firstBlock, std::span<uint8_t> buffer,
                              size_t destination, RunFile file) {
  BlockRead result{destination, firstBlock, false};
  size_t room = destination < buffer.size() ? (buffer.size() - destination) / kBlockSize : 0;
  while (room > 0 && !result.endOfFile) {
    // Every block up to the last one came in full, so the file goes on past what file positions
    // reach: reading it as ended would cut it without a word.
    if (result.nextBlock > kLastBlock) FileTooLarge(file);
    const auto blocks =
        static_cast<uint16_t>(std::min<size_t>(room, kLastBlock - result.nextBlock + 1));
    // The run of blocks in one transfer. It stops at the first block that is not read in full,
    // which ends the file; a refused read counts as a short one that brought nothing.
    RecordsRead read =
        ReadRecords(dos_, handle, result.nextBlock, kBlockSize, blocks, &buffer[result.end]);
    result.end += read.count;
    result.nextBlock += static_cast<uint32_t>(read.count / kBlockSize);
    result.endOfFile = read.ended;
    room -= blocks;
  }
  return result;
}

bool BlockIo::FillDataFrom(uint32_t block) {
  BlockRead read = ReadBlocks(files_.dataHandle(), block, data_, 0, RunFile::kData);
  dataFirstBlock_ = block;
  dataNextBlock_ = read.nextBlock;
  dataEnd_ = read.end;
  dataEof_ = read.endOfFile;
  dataPos_ = 0;
  return read.end > 0;
}

bool BlockIo::StartDataInput() {
  dataPlaceKept_ = false;
  return !FillDataFrom(1);
}

bool BlockIo::RefillDataBuffer() {
  if (dataEof_) return false;
  BlockRead read = ReadBlocks(files_.dataHandle(), dataNextBlock_, data_, 0, RunFile::kData);
  dataEof_ = read.endOfFile;
  // A read that brought nothing left the buffer as it was: its bytes stay valid, so that a field
  // that ends with the data can be read from it again.
  if (read.end == 0) return false;
  dataFirstBlock_ = dataNextBlock_;
  dataNextBlock_ = read.nextBlock;
  dataEnd_ = read.end;
  dataPos_ = 0;
  return true;
}

void BlockIo::KeepDataPlace(uint32_t block, uint16_t offset) {
  dataPlaceKept_ = true;
  keptBlock_ = block;
  keptOffset_ = offset;
}

bool BlockIo::ReturnToDataPlace() {
  dataPlaceKept_ = false;
  FillDataFrom(keptBlock_);
  // The kept place lay inside the data that was read before, so it is there again; a file that
  // shrank in between leaves the position at the end of what could be read.
  if (keptOffset_ >= dataEnd_) {
    dataPos_ = dataEnd_;
    return false;
  }
  dataPos_ = keptOffset_;
  return true;
}

void BlockIo::SetDataPos(size_t pos) { dataPos_ = std::min(pos, dataEnd_); }

bool BlockIo::StartMasterInput() {
  BlockRead read = ReadBlocks(files_.masterHandle(), 1, master_, 0, RunFile::kMaster);
  masterNextBlock_ = read.nextBlock;
  masterEnd_ = read.end;
  masterEof_ = read.endOfFile;
  return read.end == 0;
}

bool BlockIo::RefillMasterBuffer(size_t readPos) {
  readPos = std::min(readPos, masterEnd_);
  size_t kept = masterEnd_ - readPos;
  std::copy(master_.begin() + static_cast<std::ptrdiff_t>(readPos),
            master_.begin() + static_cast<std::ptrdiff_t>(masterEnd_), master_.begin());
  masterEnd_ = kept;
  // After a short block the file has no more bytes; reading that block again would bring its
  // bytes a second time.
  if (masterEof_) return false;
  BlockRead read =
      ReadBlocks(files_.masterHandle(), masterNextBlock_, master_, kept, RunFile::kMaster);
  masterNextBlock_ = read.nextBlock;
  masterEnd_ = read.end;
  masterEof_ = read.endOfFile;
  return read.end > kept;
}

void BlockIo::StartCopyOutput() {
  writePos_ = 0;
  copyNextBlock_ = 1;
}

void BlockIo::PutByte(uint8_t byte) {
  output_[writePos_++] = byte;
  if (writePos_ == output_.size()) {
    FlushOutput(FlushMode::kFull, writePos_);
    writePos_ = 0;
  }
}

void BlockIo::PutBytesAndFlush(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    size_t n = std::min(count, output_.size() - writePos_);
    std::copy_n(bytes, n, output_.begin() + static_cast<std::ptrdiff_t>(writePos_));
    writePos_ += n;
    bytes += n;
    count -= n;
    if (writePos_ == output_.size()) {
      FlushOutput(FlushMode::kFull, writePos_);
      writePos_ = 0;
    }
  }
}

void BlockIo::PutCrLf() {
  static constexpr uint8_t kCrLf[] = {text::kCarriageReturn, text::kLineFeed};
  PutBytes(kCrLf, sizeof kCrLf);
}

void BlockIo::PutCrCrLf() {
  static constexpr uint8_t kCrCrLf[] = {text::kCarriageReturn, text::kCarriageReturn,
                                        text::kLineFeed};
  PutBytes(kCrCrLf, sizeof kCrCrLf);
}

void BlockIo::FlushOutput(FlushMode mode, size_t endMark) {
  size_t stop = output_.size();
  if (mode == FlushMode::kFinal) {
    endMark = std::min(endMark, output_.size());
    stop = (endMark + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::fill(output_.begin() + static_cast<std::ptrdiff_t>(endMark),
              output_.begin() + static_cast<std::ptrdiff_t>(stop), kEndMark);
  }
  uint32_t block = copyNextBlock_;
  size_t place = 0;
  while (place < stop) {
    // A block past the last one a file can have cannot be written, whatever is deleted.
    if (block > kLastBlock) FileTooLarge(RunFile::kCopy);
    const auto blocks = static_cast<uint16_t>(
        std::min<size_t>((stop - place) / kBlockSize, kLastBlock - block + 1));
    // The blocks left in one transfer. A block not written in full is taken as a full disk:
    // after the dialogue the writing goes on from that block.
    RecordsWrite written =
        WriteRecords(dos_, files_.copyHandle(), block, kBlockSize, blocks, &output_[place]);
    place += written.records * kBlockSize;
    block += written.records;
    if (!written.ok) DiskFullDialogue();
  }
  copyNextBlock_ = block;
}

void BlockIo::FinishCopy() {
  static constexpr auto kEndMarks = [] {
    std::array<uint8_t, kBlockSize> marks{};
    marks.fill(kEndMark);
    return marks;
  }();
  PutBytes(kEndMarks.data(), kEndMarks.size());
  if (writePos_ != 0) FlushOutput(FlushMode::kFinal, writePos_);
  writePos_ = 0;
}

void BlockIo::FileTooLarge(RunFile file) {
  constexpr ErrorCode kTooLarge[] = {kMasterTooLarge, kDataTooLarge, kCopyTooLarge};
  messages_.ShowError(kTooLarge[static_cast<int>(file)], RunEnd::kFileTooLarge);
  files_.Exit(RunEnd::kFileTooLarge);
}

void BlockIo::DiskFullDialogue() {
  for (;;) {
    if (!messages_.ui().AskFileToDelete(deleteName_)) files_.Exit(RunEnd::kF1AtDeletePrompt);
    std::string_view name = deleteName_.view();
    if (name.empty()) messages_.Beep();
    // Deleting the run's own files would destroy its input or the copy being written.
    if (files_.DesignatesRunFile(name) || !DeleteFile(dos_, name).ok) {
      // F1 at the message gives up as F1 at the prompt does: no unfinished copy is left.
      messages_.ShowError(kCannotDelete, RunEnd::kF1AtDeletePrompt);
      continue;
    }
    messages_.ui().EndDiskFullQuestion();
    return;
  }
}

}  // namespace xj
