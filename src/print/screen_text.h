// The print module's screen texts and the small screen helpers its panels share. A screen text is
// a list of records, each a row, a column, a label text ended by 0x00 and a value text ended by
// 0xFF, the list ended by 0xFE; a record start of 0xFF is skipped. The helpers write a cell and
// move on, read a run of cells into memory, open and close a one-cell gap in a run, write a text
// ended by 0xFF, and cut a name out of a row of cells.
#ifndef XJ_PRINT_SCREEN_TEXT_H_
#define XJ_PRINT_SCREEN_TEXT_H_

#include <cstdint>
#include <optional>

#include "console/console.h"

namespace xj {

/// Bytes with a meaning in a screen-text list.
namespace screen_text {
constexpr uint8_t kEndOfList = 0xFE;
constexpr uint8_t kSkip = 0xFF;
constexpr uint8_t kEndOfLabel = 0x00;
constexpr uint8_t kEndOfRecord = 0xFF;
}  // namespace screen_text

/// The attributes of the label texts and of the value texts (`labelAttribute`, `valueAttribute`).
struct TextAttributes {
  uint8_t label = 0x17;
  uint8_t value = 0x07;
};

/// The label attribute of the menu (foreground 7 on background 1).
constexpr uint8_t kLabelAttribute = Colour(7, 1);
/// The value attribute (foreground 7 on background 0).
constexpr uint8_t kValueAttribute = Colour(7, 0);
/// The label attribute of the function-key line (foreground 7 on background 4).
constexpr uint8_t kFunctionKeyAttribute = Colour(7, 4);

/// Draws every record of a list; the cursor ends after the last cell written.
void DrawScreenText(Console& console, const TextAttributes& attributes, const uint8_t* list);
/// Writes one byte in the cell at the cursor and moves the cursor on, past column 79 to the next
/// row.
void PutCellAndAdvance(Console& console, uint8_t byte, uint8_t attribute);
/// Copies the bytes shown in `count` cells from `pos` into `destination` and returns how many were
/// stored: one more than `count` when the last cell holds the first byte of a pair, so the
/// destination needs room for `count` + 1 bytes. The cursor stays where it was.
int ReadCells(Console& console, ScreenPos pos, int count, uint8_t* destination);
/// Moves the `count` cells from `pos` one cell to the right, the cell after them lost, and writes
/// a space at `pos`; a pair cut by the end of the run leaves a space, never half a character.
void InsertBlankCell(Console& console, ScreenPos pos, int count, uint8_t attribute);
/// Moves the `count` − 1 cells from `pos` one cell to the left over the cell before `pos` and
/// writes a space in the cell they have left (at `pos` + `count` − 2).
void DeleteCellBefore(Console& console, ScreenPos pos, int count, uint8_t attribute);
/// Writes a text ended by 0xFF from `pos`, a pair of bytes from 0x81 to 0xFA and the byte after as
/// one character over two cells.
void WriteTextAt(Console& console, ScreenPos pos, const uint8_t* text, uint8_t attribute);
/// Finds the first word in `count` bytes of cells, ends it with a 0 byte (written at the latest at
/// `cells[count]`, so the row needs `count` + 1 bytes) and returns its start; none when the bytes
/// are all spaces.
std::optional<int> TrimName(uint8_t* cells, int count);
/// Teletype output of a carriage return and a line feed.
void NewLine(Console& console);
/// The character byte in the cell under the cursor, whatever kind of cell it is.
uint8_t ReadCellByte(Console& console);
/// True for the ASCII digits.
constexpr bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace xj

#endif  // XJ_PRINT_SCREEN_TEXT_H_
