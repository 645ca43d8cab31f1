// The copy reader: delivers a copy file to the print ways byte by byte from records of 513 bytes,
// and reads single records for page print. A record that cannot be read is tried again a few
// times, with a message on the screen, before the reader gives up on the copy.
#ifndef XJ_PRINT_COPY_READER_H_
#define XJ_PRINT_COPY_READER_H_

#include <array>
#include <cstdint>

#include "console/console.h"
#include "platform/dos.h"
#include "platform/file_services.h"

namespace xj {

/// What `NextTextByte` delivers.
enum class TextByteKind {
  kByte,        ///< The next byte of the text.
  kEnd,         ///< The text has ended.
  kReadFailed,  ///< A record could not be read in all its attempts; the copy cannot go on.
};

/// One result of `NextTextByte`.
struct TextByte {
  TextByteKind kind = TextByteKind::kEnd;
  uint8_t byte = 0;
};

/// How the record error message is written at the cursor.
enum class RecordErrorDisplay {
  kWithAttribute,  ///< Every character with attribute 0x07, no wrap (general and fold print).
  kDisplayString,  ///< As DOS display-string writes it (page print).
};

/// Reads the copy file being printed.
class CopyReader {
 public:
  /// Bytes of one record of the copy file.
  static constexpr uint16_t kRecordLength = 513;
  /// Reads of one record made before the reader gives up.
  static constexpr int kReadAttempts = 5;

  /// Reads through `dos` and writes its message through `console`; both must outlive the reader.
  CopyReader(Dos& dos, Console& console) : dos_(dos), console_(console) {}
  CopyReader(const CopyReader&) = delete;
  CopyReader& operator=(const CopyReader&) = delete;

  /// Starts on a copy file: `printFileHandle` := handle, `recordNumber` := 0.
  void Start(uint16_t handle);
  /// Makes the reader fresh: its next request reads record 1 (`ResetCopyReader`).
  void ResetCopyReader();
  /// The next byte of the text, or its end, or the failure of a record.
  TextByte NextTextByte();
  /// Reads record `number` into `block()`, trying again after a failure, with the message written
  /// once; the outcome is `kFailed` only when every attempt failed.
  RecordRead ReadBlock(uint32_t number, RecordErrorDisplay display);

  /// The record last read.
  const std::array<uint8_t, kRecordLength>& block() const { return block_; }
  /// Number of the record last read (0 before the first).
  uint32_t recordNumber() const { return recordNumber_; }
  /// Sets the number of the record last read.
  void set_recordNumber(uint32_t number) { recordNumber_ = number; }

 private:
  Dos& dos_;
  Console& console_;
  uint16_t printFileHandle_ = 0;
  uint32_t recordNumber_ = 0;
  std::array<uint8_t, kRecordLength> block_{};
  uint16_t blockCount_ = 0;  ///< Bytes delivered by the last read.
  uint16_t nextIndex_ = 0;   ///< Index of the next byte to hand out.
  bool lastBlockShort_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_COPY_READER_H_
