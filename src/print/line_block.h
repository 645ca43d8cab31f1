// The line block: collects the bytes of one printed line and hands them on to be printed at the
// line's carriage return. Bytes after the last carriage return stay in it for the next hand-over,
// also from one copy to the next of a print job.
#ifndef XJ_PRINT_LINE_BLOCK_H_
#define XJ_PRINT_LINE_BLOCK_H_

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace xj {

/// Takes the bytes of one line (or of the first piece of a longer line) to print.
using BlockOut = std::function<void(const uint8_t* bytes, uint16_t count)>;

/// The bytes of the line being printed.
class LineBlock {
 public:
  /// Bytes the block holds.
  static constexpr int kCapacity = 256;

  /// Hands its lines to `out`.
  explicit LineBlock(BlockOut out) : out_(std::move(out)) {}
  LineBlock(const LineBlock&) = delete;
  LineBlock& operator=(const LineBlock&) = delete;

  /// Appends a byte (0x1D is stored as 0x1A); a carriage return hands the block over.
  /// A line longer than the block ends its paper line when a byte arrives with the block full:
  /// the block goes out with a carriage return, less the start of a last character, control code
  /// or printer-mode command that would be cut, and the next block starts with a line feed, so
  /// that the rest of the line follows at column 0 of the next paper line.
  void PutLineByte(uint8_t b);

  /// The bytes waiting for the next hand-over.
  std::span<const uint8_t> pending() const { return {bytes_.data(), count_}; }
  /// Paper lines the block has ended itself, for lines longer than the block (it wraps).
  uint16_t linesEnded() const { return linesEnded_; }

  /// Empties the block, as a new print job starts.
  void Clear() { count_ = 0; }
  /// Drops what a copy that was stopped left of its unfinished line; a line feed that the last
  /// printed line still owes the paper stays.
  void DropUnfinishedLine();

 private:
  /// Number of bytes at the end of a full block that belong with the next byte to come.
  int IncompleteTail() const;
  /// Ends the paper line of a full block and keeps what starts the next one.
  void EndFullLine();

  BlockOut out_;
  /// The bytes, with room for the carriage return that ends a full block.
  std::array<uint8_t, kCapacity + 1> bytes_{};
  uint16_t count_ = 0;
  uint16_t linesEnded_ = 0;
};

}  // namespace xj

#endif  // XJ_PRINT_LINE_BLOCK_H_
