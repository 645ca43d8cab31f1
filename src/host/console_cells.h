// The cells of the Windows console that show the stand-in PC's screen: what WriteConsoleOutputW
// is given for each of the 80 x 25 cells. The attribute byte is the console's own colour byte
// as it is; a GB2312 pair is its one character over its two cells, the first marked as the
// leading and the second as the trailing half, as the console takes a character two cells wide.
// Wine's console in a terminal writes every cell's character as it is, so there the second cell
// holds a zero-width space, which keeps the next cell in its column. Pure: tested on every system.
#ifndef XJ_HOST_CONSOLE_CELLS_H_
#define XJ_HOST_CONSOLE_CELLS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gb2312.h"
#include "platform/video.h"

namespace xj {

/// The console's mark of the first cell of a character two cells wide (COMMON_LVB_LEADING_BYTE).
constexpr uint16_t kConsoleLeadingHalf = 0x0100;
/// The console's mark of the second cell (COMMON_LVB_TRAILING_BYTE).
constexpr uint16_t kConsoleTrailingHalf = 0x0200;
/// The colours of the host's status row: black on light grey.
constexpr uint8_t kConsoleStatusAttr = 0x70;

/// One console cell: a UTF-16 character and the attribute word (colour byte and halves' marks).
struct ConsoleCell {
  char16_t ch = u' ';
  uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

/// One row of console cells.
using ConsoleRow = std::array<ConsoleCell, kScreenCols>;

/// What the second cell of a character two cells wide holds.
enum class SecondHalf {
  kSameCharacter,  ///< The character again, as Windows' console takes it.
  kZeroWidth,      ///< A zero-width space (U+200B), for a console that writes every cell.
};

/// The console cells of screen row `row`: a single byte as the character it shows (0x00 as a
/// blank, the frame bytes as box drawing, other control bytes as '?'), a pair as its character
/// in both cells with the halves' marks, a pair that stands for no character as '?' in each of
/// its cells, and a cell that holds half a character as a blank; each in its cell's colours.
ConsoleRow ConsoleRowOf(const CellVideo& video, int row, const Gb2312& gb, SecondHalf second);

/// The host's status row (`StatusLine`): UTF-8 `text` cut to the 80 cells (a wide character takes
/// two, with the halves' marks), blanks after it, in `kConsoleStatusAttr`.
ConsoleRow ConsoleStatusRow(std::string_view text, SecondHalf second);

}  // namespace xj

#endif  // XJ_HOST_CONSOLE_CELLS_H_
