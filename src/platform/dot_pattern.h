// The 24 x 24 dot pattern of a user-defined character, in the byte layout of the printer's
// user-defined character command (24 columns from the left, 3 bytes each from the top, the top dot
// in the high bit), and its text form in the character table: 24 rows of 24 marks, '#' for a dot
// and '.' for none.
#ifndef XJ_PLATFORM_DOT_PATTERN_H_
#define XJ_PLATFORM_DOT_PATTERN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/printer_protocol.h"

namespace xj {

/// A pattern as the printer takes it.
using DotPattern = std::array<uint8_t, kPatternBytes>;

/// The mark of a dot in a pattern's text rows.
constexpr char kDotMark = '#';
/// The mark of a place without a dot.
constexpr char kNoDotMark = '.';

/// Whether the pattern has a dot at `row` and `column` (0 to 23 from the top left).
constexpr bool HasDot(const DotPattern& pattern, int row, int column) {
  return (pattern[PatternByteOf(row, column)] & PatternBitOf(row)) != 0;
}
/// Sets the dot at `row` and `column`.
constexpr void SetDot(DotPattern* pattern, int row, int column) {
  (*pattern)[PatternByteOf(row, column)] |= PatternBitOf(row);
}
/// Whether the pattern has no dot at all.
bool IsBlankPattern(const DotPattern& pattern);

/// Appends the 24 text rows of a pattern, each ended by LF.
void AppendPatternRows(const DotPattern& pattern, std::string* out);
/// Reads one text row (24 marks) into row `row` of `pattern`; false when it is no such row.
bool ReadPatternRow(std::string_view text, int row, DotPattern* pattern);

}  // namespace xj

#endif  // XJ_PLATFORM_DOT_PATTERN_H_
