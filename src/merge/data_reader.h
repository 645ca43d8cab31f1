// Reads the fields of the data file one at a time for the @1 variables of a copy. A record is a
// line of comma-separated fields, each plain or quoted with apostrophes; a record serves one copy.
// Works in place in the data input buffer; a field that runs past the buffer continues after a
// refill, and a field during which the data ran out is read again, whole, by the next copy.
#ifndef XJ_MERGE_DATA_READER_H_
#define XJ_MERGE_DATA_READER_H_

#include <cstddef>
#include <cstdint>

#include "merge/block_io.h"
#include "merge/merge_messages.h"
#include "merge/variable_entry.h"

namespace xj {

/// The data-file record reader.
class DataReader {
 public:
  DataReader(BlockIo& io, MergeMessages& errors) : io_(io), errors_(errors) {}
  DataReader(const DataReader&) = delete;
  DataReader& operator=(const DataReader&) = delete;

  /// Starts a copy's record: its kind-1 variables take fields again.
  void StartRecord() { recordEnded_ = false; }
  /// Reads the next field into `value` (0 to 100 bytes), or, when the copy's record is used up,
  /// shows message 7 and makes the value empty.
  void TakeNextField(VariableValue& value);
  /// The current copy's record has been used up.
  bool recordEnded() const { return recordEnded_; }

 private:
  /// How reading one field ended.
  enum class FieldEnd {
    kComma,   ///< A comma: the record goes on.
    kRecord,  ///< CR LF: the record ends.
    kRanOut,  ///< The data ran out.
  };
  FieldEnd ReadField(VariableValue& value);
  FieldEnd ReadUnquoted(VariableValue& value);
  FieldEnd ReadQuoted(VariableValue& value);
  FieldEnd ReadAfterQuote();
  /// The byte at the read position.
  uint8_t Byte() const { return io_.dataBuffer()[at_]; }
  /// Steps over one byte, refilling the buffer when it is used up; false when the data ran out.
  bool Step();
  /// Stores a single byte when the value holds at most 99 bytes.
  void Store(VariableValue& value, uint8_t b);
  /// Stores a two-byte character when the value holds at most 98 bytes.
  void StorePair(VariableValue& value, uint8_t lead, uint8_t trail);
  /// Message 8, once per field, for bytes after the closing apostrophe.
  void WarnAfterQuote();
  /// Message 4, once per field, at the first byte or character that does not fit.
  void Overflow();

  BlockIo& io_;
  MergeMessages& errors_;
  bool recordEnded_ = false;
  bool quoteWarned_ = false;
  bool lengthWarned_ = false;  ///< Message 4 was shown; the rest of the field is dropped.
  bool refilled_ = false;      ///< The buffer was refilled during the current field.
  size_t at_ = 0;              ///< The read position inside the current field.
};

}  // namespace xj

#endif  // XJ_MERGE_DATA_READER_H_
