// The print module's screen line editor: one line of mixed Chinese and ASCII text typed into a run
// of cells on one row, in overwrite or insert mode, with Chinese characters always kept whole. The
// screen is the only store; the caller reads the cells back when the editing ends.
#ifndef XJ_PRINT_LINE_EDITOR_H_
#define XJ_PRINT_LINE_EDITOR_H_

#include <array>
#include <cstdint>

#include "console/console.h"

namespace xj {

/// The keys that end an editing besides F1; entries that hold no key are 0.
using ExitKeys = std::array<uint16_t, 10>;

/// Where the editor works: the row, the first cell of the run and its width in cells.
struct EditRun {
  int row = 0;
  int start = 0;
  int width = 0;
  uint8_t attribute = 0x07;  ///< The attribute of everything the editor writes.
};

/// The line editor and its insert mode, which lasts from one editing to the next.
class LineEditor {
 public:
  explicit LineEditor(Console& console) : console_(console) {}

  /// Lets the user edit the run and returns the key that ended it: an exit key as typed or F1.
  /// The user types into the `width` cells of the run; the cursor may rest on the cell after it.
  /// While it edits, the cursor is a block in insert mode and a line in overwrite mode; it is a
  /// line again afterwards.
  uint16_t EditLine(const EditRun& run, const ExitKeys& exitKeys);

  /// Off (overwrite) at program start; flipped by Insert.
  bool insertMode = false;

 private:
  /// Reads and acts on keys until an exit key or F1.
  uint16_t EditUntilExitKey(const ExitKeys& exitKeys);
  /// Shows the insert mode by the cursor's shape.
  void ShowMode() { console_.SetCursorShape(insertMode ? kBlockCursor : kLineCursor); }
  /// Moves the cells from the cursor to the end of the run one to the right and blanks the cursor
  /// cell; false (the cursor put after the run) when the cursor is past the run.
  bool InsertBlankAtCursor();
  void MoveLeft();
  void MoveRight();
  void RubOut();
  void Type(KeyInput key);
  /// True when a character of `keyWidth` cells can be typed at column `c`; otherwise beeps
  /// (with the cursor put right after the run when it stood beyond it).
  bool RoomToType(int c, int keyWidth);
  void TypeOverwriting(uint16_t ch, int keyWidth);
  void TypeInserting(uint16_t ch, int keyWidth);
  /// Whether the character at a column of the run's row is a double-byte one.
  bool DoubleByteAt(int col);
  /// Whether the cell at a column holds the second byte of a pair.
  bool SecondByteAt(int col);
  int Column() const { return console_.GetCursor().col; }
  void MoveTo(int col) { console_.SetCursor({run_.row, col}); }
  void PutAt(int col, uint16_t ch);

  Console& console_;
  EditRun run_;
  int lastCell_ = 0;  ///< The last cell the user types into.
};

}  // namespace xj

#endif  // XJ_PRINT_LINE_EDITOR_H_
