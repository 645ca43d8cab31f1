// The text screen of the stand-in PC: an 80 x 25 buffer of character and attribute cells with a
// cursor, the BIOS video operations on it, and the Chinese display system's cell query.
#ifndef XJ_PLATFORM_VIDEO_H_
#define XJ_PLATFORM_VIDEO_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace xj {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

/// A screen position, row and column counted from 0.
struct ScreenPos {
  int row = 0;
  int col = 0;
  bool operator==(const ScreenPos&) const = default;
};

/// One screen cell: the character byte and its colour attribute.
struct Cell {
  uint8_t ch = 0x20;
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

/// The cursor's shape as the BIOS sets it (video 01h): the first and last scan line of the eight
/// that a character cell has on a colour screen, and the bit of the first that hides the cursor.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  bool operator==(const CursorShape&) const = default;
};

/// The line at the bottom of the cell that a colour screen starts with.
constexpr CursorShape kLineCursor{6, 7};
/// A cursor that fills its cell.
constexpr CursorShape kBlockCursor{0, 7};
/// The bit of the first scan line that hides the cursor.
constexpr uint8_t kCursorHiddenBit = 0x20;

/// True when the cursor covers more than half of the cell's height: drawn as a block.
constexpr bool IsBlockCursor(CursorShape shape) {
  return (shape.start & kCursorHiddenBit) == 0 && shape.end >= shape.start &&
         shape.end - shape.start + 1 > 4;
}

/// How the display system shows a cell: its own record of the characters written, kept beside
/// the bytes that the program reads back. A character whose other half has been written over
/// shows as a blank, though its byte stays in the cell.
enum class CellPart : uint8_t {
  kWhole,   ///< A single-byte character.
  kFirst,   ///< The first byte of a double-byte character; its second byte is in the next cell.
  kSecond,  ///< The second byte of the character in the cell before.
  kHalf,    ///< A byte of 0x80 or above that is not part of a whole character.
};

/// What the display system's cell query reports about the cell under the cursor.
struct CellQuery {
  int kind = 0;      ///< 0 single-byte cell, 1 first byte of a pair, 2 second byte of a pair.
  uint8_t byte = 0;  ///< The byte held in the cell.
};

/// BIOS video services on page 0 and the display system's cell query.
class Video {
 public:
  virtual ~Video() = default;
  /// Moves the cursor (video 02h); positions are clamped to the screen.
  virtual void SetCursor(ScreenPos pos) = 0;
  /// Returns the cursor position (video 03h).
  virtual ScreenPos GetCursor() const = 0;
  /// Scrolls the window up by `lines`, filling with blanks in `attr`; 0 lines clears it (06h).
  virtual void ScrollUp(ScreenPos top_left, ScreenPos bottom_right, int lines, uint8_t attr) = 0;
  /// Returns the character and attribute under the cursor (08h).
  virtual Cell ReadCell() const = 0;
  /// Writes one character with an attribute at the cursor without moving it (09h, count 1).
  virtual void WriteCharAttr(uint8_t ch, uint8_t attr) = 0;
  /// Writes one character at the cursor keeping the cell's attribute, cursor stays (0Ah).
  virtual void WriteChar(uint8_t ch) = 0;
  /// Teletype output (0Eh): BEL rings, BS, CR and LF move, other bytes are written and the cursor
  /// advances with wrap at column 79 and a scroll of the whole screen past row 24. The display
  /// system keeps a double-byte character on one row: a lead byte that would fall in column 79
  /// leaves that cell blank and starts the next row.
  virtual void Teletype(uint8_t ch) = 0;
  /// Writes a string in one attribute from a position, cursor ends after it (13h, mode 1).
  virtual void WriteString(ScreenPos pos, std::string_view bytes, uint8_t attr) = 0;
  /// The display system's query about the cell under the cursor (48h).
  virtual CellQuery QueryCell() const = 0;
  /// Sets the cursor's shape (01h).
  virtual void SetCursorShape(CursorShape shape) = 0;
};

/// The real screen: the cell buffer that both hosts show and the tests read.
class CellVideo : public Video {
 public:
  CellVideo();
  void SetCursor(ScreenPos pos) override;
  ScreenPos GetCursor() const override { return cursor_; }
  void ScrollUp(ScreenPos top_left, ScreenPos bottom_right, int lines, uint8_t attr) override;
  Cell ReadCell() const override { return At(cursor_); }
  void WriteCharAttr(uint8_t ch, uint8_t attr) override;
  void WriteChar(uint8_t ch) override;
  void Teletype(uint8_t ch) override;
  void WriteString(ScreenPos pos, std::string_view bytes, uint8_t attr) override;
  CellQuery QueryCell() const override;
  void SetCursorShape(CursorShape shape) override;

  /// The cursor's shape as last set.
  CursorShape cursor_shape() const { return cursor_shape_; }
  /// How the display system shows the cell at a position.
  CellPart PartAt(ScreenPos pos) const { return parts_[pos.row * kScreenCols + pos.col]; }
  /// Returns the cell at a position.
  const Cell& At(ScreenPos pos) const { return cells_[pos.row * kScreenCols + pos.col]; }
  /// Returns the cell at a position for writing.
  Cell& At(ScreenPos pos) { return cells_[pos.row * kScreenCols + pos.col]; }
  /// Returns the bytes of one row, 80 of them.
  std::string_view RowBytes(int row, std::array<char, kScreenCols>* scratch) const;
  /// Number of bells rung since start.
  int bells() const { return bells_; }
  /// Called on every bell, so a terminal can ring its own.
  void set_bell_listener(std::function<void()> listener) { bell_listener_ = std::move(listener); }
  /// Counts changes, so a host can tell whether the screen needs to be drawn again.
  uint64_t generation() const { return generation_; }

 private:
  void Ring();
  void AdvanceCursor();
  /// Writes a cell and keeps the record of the characters shown: any byte written right after a
  /// byte of 0x80 or above in the cell before completes a double-byte character with it, and the
  /// other half of a character written over shows as half a character.
  void Put(ScreenPos pos, Cell cell);
  /// Marks as half a character the other half of the character at `index`.
  void BreakCharacterAt(int index);

  std::array<Cell, kScreenRows * kScreenCols> cells_;
  std::array<CellPart, kScreenRows * kScreenCols> parts_;
  int pendingFirst_ = -1;  ///< The cell of the byte last written when it may start a character.
  CursorShape cursor_shape_ = kLineCursor;
  ScreenPos cursor_;
  int bells_ = 0;
  bool trailPending_ = false;  ///< The last byte written by teletype was a lead byte.
  uint64_t generation_ = 0;
  std::function<void()> bell_listener_;
};

/// Classifies the cell at `col` of a row: walking from column 0, a byte of 0x80 or above and the
/// byte after it form one double-byte character.
CellQuery ClassifyRowCell(std::string_view row, int col);

}  // namespace xj

#endif  // XJ_PLATFORM_VIDEO_H_
