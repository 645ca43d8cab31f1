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

  std::array<Cell, kScreenRows * kScreenCols> cells_;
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
