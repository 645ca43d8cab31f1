// The screen painter.
#include "host/terminal_painter.h"

#include <cstdio>

#include "host/status_row.h"
#include "host/text_columns.h"
#include "platform/screen_dump.h"

namespace xj {

namespace {

/// The place of a cell in what it shows, kept in the cell's key.
enum Place : uint64_t { kSingle = 1, kWideFirst, kWideSecond, kPlacedFirst, kPlacedSecond };

/// The key of a cell as drawn: glyph, attribute and place.
uint64_t Key(char32_t glyph, uint8_t attr, Place place) {
  return static_cast<uint64_t>(glyph) | static_cast<uint64_t>(attr) << 32 |
         static_cast<uint64_t>(place) << 40;
}

/// The colours of the host's status row: black on light grey.
constexpr uint8_t kStatusAttr = 0x70;

bool StartsWith(std::string_view term, std::string_view prefix) {
  return term.substr(0, prefix.size()) == prefix;
}

void AppendCup(int row, int col, std::string* out) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, col + 1);
  *out += text;
}

}  // namespace

CursorControls CursorControlsFor(std::string_view term, bool has_shape, bool has_colour) {
  CursorControls controls;
  if (StartsWith(term, "linux")) {
    // The console's cursor size: 2 an underline, 6 the whole cell, 0 its default.
    controls.block = "\x1b[?6c";
    controls.line = "\x1b[?2c";
    controls.reset_shape = "\x1b[?0c";
    return controls;
  }
  // PuTTY takes neither the shape nor the colour, whatever its description says.
  if (StartsWith(term, "putty")) return controls;
  static constexpr std::string_view kFamilies[] = {
      "xterm",     "rxvt",  "screen", "tmux", "vte",    "gnome", "konsole", "mlterm",
      "alacritty", "kitty", "foot",   "st-",  "mintty", "iterm", "wezterm",
  };
  bool known = false;
  for (std::string_view family : kFamilies) known = known || StartsWith(term, family);
  if (has_shape || known) {
    controls.block = "\x1b[2 q";
    controls.line = "\x1b[4 q";
    controls.reset_shape = "\x1b[0 q";
  }
  // kitty draws the character under a block cursor in the cell's foreground, the colour the
  // cursor would be given: there the cursor keeps the terminal's own colour, which shows it.
  controls.colour =
      (has_colour || known) && !StartsWith(term, "xterm-kitty") && !StartsWith(term, "kitty");
  return controls;
}

char32_t NarrowFrameGlyph(uint8_t byte) {
  switch (FrameGlyph(byte)) {
    case U'┌':
    case U'┐':
    case U'└':
    case U'┘':
      return U'+';
    case U'│':
      return U'|';
    case U'─':
      return U'-';
    default:
      return 0;
  }
}

std::string SmallWindowLine(int rows, int cols) {
  return "xinjian needs " + std::to_string(kScreenCols) + " x " + std::to_string(kProgramRows) +
         " (this window: " + std::to_string(cols) + " x " + std::to_string(rows) + ")";
}

ScreenPainter::Unit ScreenPainter::UnitAt(const CellVideo& video, int row, int col) const {
  const Cell& cell = video.At({row, col});
  Unit unit;
  unit.attr = cell.attr;
  switch (video.PartAt({row, col})) {
    case CellPart::kWhole: {
      char32_t narrow = look_.wide_ambiguous ? NarrowFrameGlyph(cell.ch) : 0;
      unit.glyph = narrow != 0 ? narrow : SingleCellGlyph(cell.ch);
      break;
    }
    case CellPart::kHalf:
      unit.glyph = U' ';
      break;
    case CellPart::kSecond:
      // Only the second byte of a pair that stands for no character is reached on its own.
      unit.glyph = U'?';
      break;
    case CellPart::kFirst: {
      const Cell& second = video.At({row, col + 1});
      char32_t cp = gb_.Decode(cell.ch, second.ch);
      if (cp == 0) {
        unit.glyph = U'?';
        break;
      }
      unit.glyph = cp;
      unit.width = 2;
      unit.second_attr = second.attr;
      unit.placed = !IsWideCharacter(cp);
      unit.keys[0] = Key(cp, cell.attr, unit.placed ? kPlacedFirst : kWideFirst);
      unit.keys[1] = Key(U' ', second.attr, unit.placed ? kPlacedSecond : kWideSecond);
      return unit;
    }
  }
  unit.keys[0] = Key(unit.glyph, cell.attr, kSingle);
  return unit;
}

void ScreenPainter::MoveTo(int row, int col, std::string* out) {
  if (row == row_ && col == col_) return;
  AppendCup(row, col, out);
  row_ = row;
  col_ = col;
}

void ScreenPainter::UseAttr(uint8_t attr, std::string* out) {
  if (attr == attr_) return;
  AppendSgr(look_.colours.For(attr), out);
  attr_ = attr;
}

void ScreenPainter::Draw(const Unit& unit, int row, int col, std::string* out) {
  MoveTo(row, col, out);
  if (unit.placed) {
    // Two blanks, then the character over the first: it takes one column or two, and the
    // cursor is put after the pair either way.
    UseAttr(unit.attr, out);
    out->push_back(' ');
    UseAttr(unit.second_attr, out);
    out->push_back(' ');
    AppendCup(row, col, out);
    UseAttr(unit.attr, out);
    AppendUtf8(out, unit.glyph);
    row_ = -1;
    col_ = -1;
    return;
  }
  UseAttr(unit.attr, out);
  AppendUtf8(out, unit.glyph);
  col_ += unit.width;
  // Without autowrap the cursor stays in the last column.
  if (col_ >= kScreenCols) col_ = -1;
}

void ScreenPainter::PaintCursor(const CellVideo& video, std::string* out) {
  const CursorShape shape = video.cursor_shape();
  if (!shape_known_ || shape != shape_) {
    const bool hidden = (shape.start & kCursorHiddenBit) != 0;
    *out += hidden ? "\x1b[?25l" : "\x1b[?25h";
    if (!hidden) *out += IsBlockCursor(shape) ? look_.cursor.block : look_.cursor.line;
    shape_ = shape;
    shape_known_ = true;
  }
  const ScreenPos cursor = video.GetCursor();
  if (look_.cursor.colour) {
    const Rgb colour = CursorColourFor(video.At(cursor).attr);
    if (!colour_known_ || !(colour == cursor_colour_)) {
      char text[32];
      std::snprintf(text, sizeof text, "\x1b]12;#%02x%02x%02x\x07", colour.r, colour.g, colour.b);
      *out += text;
      cursor_colour_ = colour;
      colour_known_ = true;
    }
  }
  MoveTo(cursor.row, cursor.col, out);
}

void ScreenPainter::Paint(const CellVideo& video, std::string_view status, int rows, int cols,
                          std::string* out) {
  if (rows < kProgramRows || cols < kScreenCols) {
    if (!small_ || !valid_ || rows != small_rows_ || cols != small_cols_) {
      *out += "\x1b[0m\x1b[H\x1b[2J";
      *out += LeadingColumns(SmallWindowLine(rows, cols), cols);
      small_ = true;
      valid_ = true;
      small_rows_ = rows;
      small_cols_ = cols;
      row_ = -1;
      attr_ = -1;
    }
    return;
  }
  if (small_) {
    small_ = false;
    valid_ = false;
  }
  if (!valid_) {
    *out += "\x1b[0m\x1b[H\x1b[2J";
    drawn_.fill(0);
    row_ = -1;
    col_ = -1;
    attr_ = -1;
    shape_known_ = false;
    colour_known_ = false;
  }
  for (int r = 0; r < kProgramRows; ++r) {
    for (int c = 0; c < kScreenCols;) {
      const Unit unit = UnitAt(video, r, c);
      uint64_t* drawn = &drawn_[r * kScreenCols + c];
      const bool same = drawn[0] == unit.keys[0] && (unit.width == 1 || drawn[1] == unit.keys[1]);
      if (!same) {
        Draw(unit, r, c, out);
        drawn[0] = unit.keys[0];
        if (unit.width == 2) drawn[1] = unit.keys[1];
      }
      c += unit.width;
    }
  }
  // The status row only where the window has a row below the program's.
  const bool inserting = CursorShowsInsert(video.cursor_shape());
  if (rows > kStatusRowIndex &&
      (!valid_ || status != drawn_status_ || inserting != drawn_inserting_)) {
    AppendCup(kStatusRowIndex, 0, out);
    UseAttr(kStatusAttr, out);
    *out += StatusLine(status, inserting);
    drawn_status_.assign(status);
    drawn_inserting_ = inserting;
    row_ = -1;
  }
  valid_ = true;
  PaintCursor(video, out);
}

}  // namespace xj
