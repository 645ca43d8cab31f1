// The cell buffer behind the stand-in PC's text screen.
#include "platform/video.h"

#include <algorithm>

#include "text/text_bytes.h"

namespace xj {

CellVideo::CellVideo() {
  cells_.fill(Cell{0x20, 0x07});
  parts_.fill(CellPart::kWhole);
}

// A move ends a pair begun by teletype, so the next byte is judged afresh. `pendingFirst_` stays:
// a program that writes a lead byte, moves one column right and writes the second still gets a
// whole character.
void CellVideo::SetCursor(ScreenPos pos) {
  cursor_.row = std::clamp(pos.row, 0, kScreenRows - 1);
  cursor_.col = std::clamp(pos.col, 0, kScreenCols - 1);
  trailPending_ = false;
  ++generation_;
}

// Rows are filled from the top down, so each source row is read before it is overwritten:
// scrolling rows 5 to 9 by 2 copies 7, 8 and 9 to 5, 6 and 7, then blanks 8 and 9. A window with
// reversed corners changes nothing.
void CellVideo::ScrollUp(ScreenPos tl, ScreenPos br, int lines, uint8_t attr) {
  int top = std::clamp(tl.row, 0, kScreenRows - 1);
  int left = std::clamp(tl.col, 0, kScreenCols - 1);
  int bottom = std::clamp(br.row, 0, kScreenRows - 1);
  int right = std::clamp(br.col, 0, kScreenCols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  auto index = [](int r, int c) { return r * kScreenCols + c; };
  for (int r = top; r <= bottom; ++r) {
    int from = r + lines;
    if (from > bottom) {
      // `Put` also marks the halves left outside the window, which the copying below has to do by
      // hand.
      for (int c = left; c <= right; ++c) Put({r, c}, Cell{0x20, attr});
      continue;
    }
    // A character across a side of the window loses the half that moves or stays.
    if (left > 0 && parts_[index(r, left - 1)] == CellPart::kFirst) {
      parts_[index(r, left - 1)] = CellPart::kHalf;
    }
    if (right + 1 < kScreenCols && parts_[index(r, right + 1)] == CellPart::kSecond) {
      parts_[index(r, right + 1)] = CellPart::kHalf;
    }
    for (int c = left; c <= right; ++c) {
      cells_[index(r, c)] = cells_[index(from, c)];
      parts_[index(r, c)] = parts_[index(from, c)];
    }
    if (parts_[index(r, left)] == CellPart::kSecond) parts_[index(r, left)] = CellPart::kHalf;
    if (parts_[index(r, right)] == CellPart::kFirst) parts_[index(r, right)] = CellPart::kHalf;
  }
  // The byte waiting for its second may have moved or gone.
  pendingFirst_ = -1;
  ++generation_;
}

void CellVideo::BreakCharacterAt(int index) {
  const int col = index % kScreenCols;
  if (parts_[index] == CellPart::kFirst && col + 1 < kScreenCols) {
    parts_[index + 1] = CellPart::kHalf;
  } else if (parts_[index] == CellPart::kSecond && col > 0) {
    parts_[index - 1] = CellPart::kHalf;
  }
}

void CellVideo::Put(ScreenPos pos, Cell cell) {
  const int index = pos.row * kScreenCols + pos.col;
  // Has to come first: it reads the old part of this cell, which the code below replaces.
  BreakCharacterAt(index);
  cells_[index] = cell;
  // The column test keeps a pair on one row: index 80 follows 79, but is column 0 of the next row.
  if (pos.col > 0 && pendingFirst_ == index - 1) {
    // A first byte takes the byte after it along, whatever it is: the full-width marks' codes
    // 0x8140 to 0x829D have second bytes below 0x80.
    parts_[index - 1] = CellPart::kFirst;
    parts_[index] = CellPart::kSecond;
    pendingFirst_ = -1;
  } else if (!text::StartsPair(static_cast<uint8_t>(cell.ch))) {
    parts_[index] = CellPart::kWhole;
    pendingFirst_ = -1;
  } else {
    parts_[index] = CellPart::kHalf;
    pendingFirst_ = index;
  }
}

void CellVideo::WriteCharAttr(uint8_t ch, uint8_t attr) {
  Put(cursor_, Cell{ch, attr});
  ++generation_;
}

void CellVideo::WriteChar(uint8_t ch) {
  Put(cursor_, Cell{ch, At(cursor_).attr});
  ++generation_;
}

void CellVideo::Ring() {
  ++bells_;
  if (bell_listener_) bell_listener_();
}

void CellVideo::AdvanceCursor() {
  if (++cursor_.col >= kScreenCols) {
    cursor_.col = 0;
    if (++cursor_.row >= kScreenRows) {
      cursor_.row = kScreenRows - 1;
      // The new bottom row takes the colour of row 24's first cell, read before the scroll moves
      // it.
      uint8_t attr = At(cursor_).attr;
      ScrollUp({0, 0}, {kScreenRows - 1, kScreenCols - 1}, 1, attr);
    }
  }
}

void CellVideo::Teletype(uint8_t ch) {
  switch (ch) {
    case 0x07:
      Ring();
      return;
    case 0x08:
      if (cursor_.col > 0) --cursor_.col;
      break;
    case 0x0D:
      cursor_.col = 0;
      break;
    case 0x0A:
      if (++cursor_.row >= kScreenRows) {
        cursor_.row = kScreenRows - 1;
        ScrollUp({0, 0}, {kScreenRows - 1, kScreenCols - 1}, 1, At(cursor_).attr);
      }
      break;
    default:
      // A second byte can itself be 0x80 or above, so the flag is asked first; otherwise that byte
      // would start another pair.
      if (trailPending_) {
        trailPending_ = false;
      } else if (text::StartsPair(static_cast<uint8_t>(ch))) {
        // A pair is never split over two rows.
        if (cursor_.col == kScreenCols - 1) {
          // A lead byte due at row 3, column 79 goes to row 4, column 0 instead, and its second
          // byte to column 1.
          Put(cursor_, Cell{' ', At(cursor_).attr});
          AdvanceCursor();
        }
        trailPending_ = true;
      }
      Put(cursor_, Cell{ch, At(cursor_).attr});
      AdvanceCursor();
      break;
  }
  ++generation_;
}

void CellVideo::WriteString(ScreenPos pos, std::string_view bytes, uint8_t attr) {
  SetCursor(pos);
  for (char c : bytes) {
    Put(cursor_, Cell{static_cast<uint8_t>(c), attr});
    AdvanceCursor();
  }
  ++generation_;
}

// The view points into `*scratch`, which has to outlive it.
std::string_view CellVideo::RowBytes(int row, std::array<char, kScreenCols>* scratch) const {
  for (int c = 0; c < kScreenCols; ++c) (*scratch)[c] = static_cast<char>(At({row, c}).ch);
  return std::string_view(scratch->data(), scratch->size());
}

void CellVideo::SetCursorShape(CursorShape shape) {
  cursor_shape_ = shape;
  ++generation_;
}

CellQuery CellVideo::QueryCell() const {
  std::array<char, kScreenCols> scratch;
  // Judged from the row's bytes, not from `parts_`, so a byte shown as half a character can still
  // be reported as part of a pair.
  return ClassifyRowCell(RowBytes(cursor_.row, &scratch), cursor_.col);
}

// The walk starts at column 0 because a byte alone does not tell first from second: in 0xD0 0xC5
// 0x41, column 1 is kind 2 though 0xC5 could start a pair, and column 2 is kind 0. `col` must lie
// within the row.
CellQuery ClassifyRowCell(std::string_view row, int col) {
  int c = 0;
  while (c < col) {
    if (text::StartsPair(static_cast<uint8_t>(row[c])) && c + 1 < static_cast<int>(row.size())) {
      if (c + 1 == col) return CellQuery{2, static_cast<uint8_t>(row[col])};
      c += 2;
    } else {
      ++c;
    }
  }
  uint8_t byte = static_cast<uint8_t>(row[col]);
  // A lead byte at the end of the row has no second byte and counts as a single one.
  bool lead = text::StartsPair(byte) && col + 1 < static_cast<int>(row.size());
  return CellQuery{lead ? 1 : 0, byte};
}

}  // namespace xj
