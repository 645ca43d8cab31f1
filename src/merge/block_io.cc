// The merge's block input and output and the disk-full dialogue. The dialogue's texts are GB2312
// at run time (this file is compiled with a GB2312 execution character set).
#include "merge/block_io.h"

#include <algorithm>
#include <string_view>

#include "console/file_services.h"
#include "console/prompt_editor.h"

namespace xj {

namespace {

constexpr std::string_view kDiskFullPrompt = "磁盘满, 请输入欲删除的文件名(按PF1键, 则返回):$";
constexpr std::string_view kDiskFullWarning = "(切不可删除当前正在使用的主文件和数据文件)$";
constexpr uint8_t kPromptColours = 0x17;
constexpr int kDialogueRow = 19;
constexpr int kDialogueCol = 10;

}  // namespace

BlockRead BlockIo::ReadBlocks(uint16_t handle, uint16_t firstBlock, std::span<uint8_t> buffer,
                              size_t destination) {
  BlockRead result{destination, firstBlock, false};
  size_t blocks = destination < buffer.size() ? (buffer.size() - destination) / kBlockSize : 0;
  if (blocks == 0) return result;
  // The whole run of blocks in one transfer. It stops at the first block that is not read in
  // full, which ends the file; a refused read counts as a short one that brought nothing.
  RecordsRead read = ReadRecords(dos_, handle, firstBlock, kBlockSize,
                                 static_cast<uint16_t>(blocks), &buffer[destination]);
  result.end += read.count;
  result.nextBlock += read.count / kBlockSize;
  result.endOfFile = read.ended;
  return result;
}

bool BlockIo::FillDataFrom(uint16_t block) {
  BlockRead read = ReadBlocks(run_.dataHandle, block, data_, 0);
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
  BlockRead read = ReadBlocks(run_.dataHandle, dataNextBlock_, data_, 0);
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

void BlockIo::KeepDataPlace(uint16_t block, uint16_t offset) {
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
  BlockRead read = ReadBlocks(run_.masterHandle, 1, master_, 0);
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
  BlockRead read = ReadBlocks(run_.masterHandle, masterNextBlock_, master_, kept);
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

void BlockIo::PutBytes(const uint8_t* bytes, size_t count) {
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
  PutByte(0x0D);
  PutByte(0x0A);
}

void BlockIo::PutCrCrLf() {
  PutByte(0x0D);
  PutByte(0x0D);
  PutByte(0x0A);
}

void BlockIo::FlushOutput(FlushMode mode, size_t endMark) {
  size_t stop = output_.size();
  if (mode == FlushMode::kFinal) {
    endMark = std::min(endMark, output_.size());
    stop = (endMark + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::fill(output_.begin() + static_cast<std::ptrdiff_t>(endMark),
              output_.begin() + static_cast<std::ptrdiff_t>(stop), kEndMark);
  }
  uint16_t block = copyNextBlock_;
  size_t place = 0;
  while (place < stop) {
    // The blocks left in one transfer. A block not written in full is taken as a full disk:
    // after the dialogue the writing goes on from that block.
    RecordsWrite written =
        WriteRecords(dos_, run_.copyHandle, block, kBlockSize,
                     static_cast<uint16_t>((stop - place) / kBlockSize), &output_[place]);
    place += written.records * kBlockSize;
    block += written.records;
    if (!written.ok) DiskFullDialogue();
  }
  copyNextBlock_ = block;
}

void BlockIo::FinishCopy() {
  for (size_t i = 0; i < kBlockSize; ++i) PutByte(kEndMark);
  if (writePos_ != 0) FlushOutput(FlushMode::kFinal, writePos_);
  writePos_ = 0;
}

bool BlockIo::IsRunFile(std::string_view name) {
  std::string typed = dos_.Identify(name);
  if (typed.empty()) return false;
  if (typed == dos_.Identify(DosName(run_.masterName))) return true;
  if (run_.dataFileUsed && typed == dos_.Identify(DosName(run_.dataName))) return true;
  return typed == dos_.Identify(DosName(run_.copyName));
}

void BlockIo::DiskFullDialogue() {
  for (;;) {
    console_.ClearWindow({kDialogueRow, 0}, {kDialogueRow + 1, kScreenCols - 1}, 0x00);
    console_.WriteStringAt(kDiskFullPrompt, {kDialogueRow, kDialogueCol}, kPromptColours);
    ScreenPos answer = console_.GetCursor();
    console_.WriteStringAt(kDiskFullWarning, {kDialogueRow + 1, kDialogueCol}, kPromptColours);
    console_.SetCursorSnapped(answer);
    deleteName_.set_capacity(kNameCapacity);
    if (EditPromptLine(console_, deleteName_, run_.exitRequested) == EditEnd::kF1) {
      CloseFile(dos_, run_.copyHandle);
      DeleteFile(dos_, DosName(run_.copyName));
      if (run_.dataFileUsed) CloseFile(dos_, run_.dataHandle);
      CloseFile(dos_, run_.masterHandle);
      ExitToDos(dos_, 0);
    }
    std::string_view name = DosName(deleteName_);
    if (name.empty()) console_.Beep();
    // Deleting the run's own files would destroy its input or the copy being written.
    if (IsRunFile(name) || !DeleteFile(dos_, name).ok) {
      errors_.ShowError(kCannotDelete);
      continue;
    }
    console_.ClearWindow({kDialogueRow, 0}, {kDialogueRow + 1, kScreenCols - 1}, 0x00);
    return;
  }
}

}  // namespace xj
