// File input and output of a merge in 128-byte blocks through three fixed buffers: the master
// file and the data file are read block by block into an input buffer each, and every byte of a
// copy file goes through one output buffer that is written in whole blocks. A block write that
// fails is taken as a full disk: the user names a file to delete and the block is written again,
// or F1 gives up, removes the unfinished copy file and ends the program.
#ifndef XJ_MERGE_BLOCK_IO_H_
#define XJ_MERGE_BLOCK_IO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "merge/merge_messages.h"
#include "merge/run_files.h"
#include "platform/dos.h"
#include "text/text_bytes.h"

namespace xj {

/// Bytes in a block, the record length of every merge file transfer.
constexpr size_t kBlockSize = 128;
/// Size of the master input buffer (152 blocks).
constexpr size_t kMasterBufferSize = 19456;
/// Size of the data input buffer (40 blocks).
constexpr size_t kDataBufferSize = 5120;
/// Size of the output buffer (72 blocks).
constexpr size_t kOutputBufferSize = 9216;
using text::kEndMark;

/// Result of `ReadBlocks`.
struct BlockRead {
  size_t end = 0;          ///< Index after the last byte read.
  uint32_t nextBlock = 1;  ///< Number of the first block not read in full.
  bool endOfFile = false;  ///< A block came back short (0 to 127 bytes) or the read failed.
};

/// The files of a run, as named in the message for a file too large.
enum class RunFile { kMaster, kData, kCopy };

/// The number of the last block a file can have: its bytes end at 4 GiB.
constexpr uint32_t kLastBlock = 33554432;

/// How much of the output buffer `FlushOutput` writes.
enum class FlushMode {
  kFull,   ///< All 72 blocks.
  kFinal,  ///< The blocks up to the one holding the last byte before the end mark.
};

/// The merge's file buffers and the disk-full dialogue.
class BlockIo {
 public:
  /// Reads and writes the files of `messages.files()` and asks through `messages`, which must
  /// outlive the buffers.
  explicit BlockIo(MergeMessages& messages)
      : messages_(messages), files_(messages.files()), dos_(files_.dos()) {}
  BlockIo(const BlockIo&) = delete;
  BlockIo& operator=(const BlockIo&) = delete;

  /// Reads consecutive blocks of a file from `firstBlock` on into `buffer` from index
  /// `destination` on, as long as a whole block still fits before the buffer's end.
  /// `file` names the file for the message when it reaches past the last block a file can have;
  /// the program then ends.
  BlockRead ReadBlocks(uint16_t handle, uint32_t firstBlock, std::span<uint8_t> buffer,
                       size_t destination, RunFile file);

  /// Fills the data input buffer from block 1; returns true (empty) when no byte was read.
  bool StartDataInput();
  /// Fills the data input buffer again from `dataNextBlock` unless the file has been read to its
  /// end, with `dataPos` at the buffer's start; returns false when no byte came, and then leaves
  /// the buffer's bytes and positions as they were.
  bool RefillDataBuffer();
  /// Keeps a place in the data file (block and offset in it) to which the data input returns.
  void KeepDataPlace(uint32_t block, uint16_t offset);
  /// True while a kept data place waits for `ReturnToDataPlace`.
  bool dataPlaceKept() const { return dataPlaceKept_; }
  /// Reads the data input buffer again from the kept place's block, puts `dataPos` on the kept
  /// place and forgets it; returns false when the data there could not be read again.
  bool ReturnToDataPlace();
  /// Sets the read position in the data input buffer (at most `dataEnd`).
  void SetDataPos(size_t pos);

  /// Fills the master input buffer from block 1; returns true (empty) when no byte was read.
  bool StartMasterInput();
  /// Moves the unread master bytes from `readPos` to `masterEnd` to the buffer's start and fills
  /// the buffer behind them from `masterNextBlock` on; the read position is then the buffer's
  /// start. Returns false when no new byte came (the master file has been read to its end).
  bool RefillMasterBuffer(size_t readPos);

  /// Starts the output of a copy file: the write position at the buffer's start, block 1 next.
  void StartCopyOutput();
  /// Puts one byte of the copy file; a full buffer is written whole.
  void PutByte(uint8_t byte);
  /// Puts bytes of the copy file, as `PutByte` one after the other would.
  void PutBytes(const uint8_t* bytes, size_t count) {
    // Most runs fit in the buffer without filling it: one copy, nothing written.
    if (count < output_.size() - writePos_) {
      std::memcpy(output_.data() + writePos_, bytes, count);
      writePos_ += count;
      return;
    }
    PutBytesAndFlush(bytes, count);
  }
  /// Puts a hard line end, CR LF.
  void PutCrLf();
  /// Puts a soft line end, CR CR LF.
  void PutCrCrLf();
  /// Writes the output buffer to the copy file from `copyNextBlock` on: all of it, or in final
  /// mode the blocks up to the one holding the byte before `endMark`, padded with 0x1A.
  void FlushOutput(FlushMode mode, size_t endMark);
  /// Ends a copy file: 128 bytes 0x1A, then the final flush of what the buffer holds.
  void FinishCopy();

  /// The master input buffer; its valid bytes end at `masterEnd`.
  std::span<const uint8_t, kMasterBufferSize> masterBuffer() const { return master_; }
  /// Index after the last valid byte of the master input buffer.
  size_t masterEnd() const { return masterEnd_; }
  /// The next master block to read.
  uint32_t masterNextBlock() const { return masterNextBlock_; }
  /// The last master read came back short: the master file has been read to its end.
  bool masterEof() const { return masterEof_; }

  /// The data input buffer; its valid bytes end at `dataEnd`.
  std::span<const uint8_t, kDataBufferSize> dataBuffer() const { return data_; }
  /// Index after the last valid byte of the data input buffer.
  size_t dataEnd() const { return dataEnd_; }
  /// The next data block to read.
  uint32_t dataNextBlock() const { return dataNextBlock_; }
  /// Number of the data block that the buffer's start holds.
  uint32_t dataFirstBlock() const { return dataFirstBlock_; }
  /// The last data read came back short: the data file has been read to its end.
  bool dataEof() const { return dataEof_; }
  /// The read position in the data input buffer.
  size_t dataPos() const { return dataPos_; }

  /// The write position in the output buffer.
  size_t writePos() const { return writePos_; }
  /// The copy-file block at which the next flush starts.
  uint32_t copyNextBlock() const { return copyNextBlock_; }

 private:
  /// `PutBytes` for bytes that fill the buffer: each time it is full it is written whole.
  void PutBytesAndFlush(const uint8_t* bytes, size_t count);
  /// Reads the data input buffer from `block` on; false when no byte came.
  bool FillDataFrom(uint32_t block);
  /// Asks for a file to delete and deletes it; returns when a file was deleted. F1 removes the
  /// copy file and ends the program.
  void DiskFullDialogue();
  /// Tells that `file` reaches past the last block a file can have, and ends the program,
  /// removing the unfinished copy.
  [[noreturn]] void FileTooLarge(RunFile file);

  MergeMessages& messages_;
  RunFiles& files_;
  Dos& dos_;

  std::array<uint8_t, kMasterBufferSize> master_{};
  size_t masterEnd_ = 0;
  uint32_t masterNextBlock_ = 1;
  bool masterEof_ = false;

  std::array<uint8_t, kDataBufferSize> data_{};
  size_t dataEnd_ = 0;
  uint32_t dataNextBlock_ = 1;
  uint32_t dataFirstBlock_ = 1;
  bool dataEof_ = false;
  size_t dataPos_ = 0;
  bool dataPlaceKept_ = false;
  uint32_t keptBlock_ = 1;
  uint16_t keptOffset_ = 0;

  std::array<uint8_t, kOutputBufferSize> output_{};
  size_t writePos_ = 0;
  uint32_t copyNextBlock_ = 1;

  FileName deleteName_;
};

}  // namespace xj

#endif  // XJ_MERGE_BLOCK_IO_H_
