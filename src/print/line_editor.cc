// The screen line editor.
#include "print/line_editor.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "print/screen_text.h"

namespace xj {
namespace {

// A key code carries the scan code in its high byte and the character in its low byte. The
// Backspace key is told from Ctrl-H, which gives the same character 0x08, by its scan code alone.
constexpr uint8_t kBackspaceChar = 0x08;
constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kInsertScan = 0x52;
constexpr uint8_t kLeftScan = 0x4B;
constexpr uint8_t kRightScan = 0x4D;
constexpr uint8_t kF1Scan = 0x3B;
constexpr uint8_t kFirstPrintable = 0x20;

uint8_t CharByte(KeyInput key) { return static_cast<uint8_t>(key.code & 0xFF); }
uint8_t ScanByte(KeyInput key) { return static_cast<uint8_t>(key.code >> 8); }

}  // namespace

uint16_t LineEditor::EditLine(const EditRun& run, const ExitKeys& exitKeys) {
  run_ = run;
  // A run with start 10 and width 8 has its last typeable cell at 17; column 18 is only a resting
  // place for the cursor.
  lastCell_ = run.start + run.width - 1;
  MoveTo(run.start);
  ShowMode();
  uint16_t key = EditUntilExitKey(exitKeys);
  console_.SetCursorShape(kLineCursor);
  return key;
}

uint16_t LineEditor::EditUntilExitKey(const ExitKeys& exitKeys) {
  for (;;) {
    KeyInput key = console_.ReadRawKey(false);
    if (key.doubleByte) {
      Type(key);
      continue;
    }
    // The exit list is searched before the control characters are refused, so Enter can end the
    // editing. A 0x08 character never does, even when listed, and a key code of 0 matches the
    // unused entries of the list.
    if (CharByte(key) != kBackspaceChar &&
        std::find(exitKeys.begin(), exitKeys.end(), key.code) != exitKeys.end()) {
      return key.code;
    }
    if (CharByte(key) == 0) {
      switch (ScanByte(key)) {
        case kInsertScan:
          insertMode = !insertMode;
          ShowMode();
          break;
        case kLeftScan:
          MoveLeft();
          break;
        case kRightScan:
          MoveRight();
          break;
        case kF1Scan:
          return keys::kF1;
        default:
          console_.Beep();
      }
    } else if (CharByte(key) == kBackspaceChar) {
      if (ScanByte(key) == kBackspaceScan) {
        RubOut();
      } else {
        console_.Beep();
      }
    } else if (CharByte(key) < kFirstPrintable) {
      console_.Beep();
    } else {
      Type(key);
    }
  }
}

bool LineEditor::DoubleByteAt(int col) {
  return console_.ReadScreenChar({run_.row, col}).doubleByte;
}

bool LineEditor::SecondByteAt(int col) {
  ScreenPos keep = console_.GetCursor();
  // The cell query works at the cursor, so the cursor is moved there and put back for the callers.
  console_.SetCursor({run_.row, col});
  bool second = console_.video().QueryCell().kind == 2;
  console_.SetCursor(keep);
  return second;
}

void LineEditor::PutAt(int col, uint16_t ch) {
  MoveTo(col);
  console_.PutCharAtCursor(ch, run_.attribute);
}

bool LineEditor::InsertBlankAtCursor() {
  int c = Column();
  if (c > lastCell_) {
    MoveTo(lastCell_ + 1);
    return false;
  }
  // With the cursor at 10 and the last cell at 17, seven cells move and what stood in 17 is lost.
  InsertBlankCell(console_, {run_.row, c}, lastCell_ - c, run_.attribute);
  MoveTo(c);
  return true;
}

void LineEditor::MoveLeft() {
  int c = Column();
  if (c <= run_.start) {
    console_.Beep();
    return;
  }
  // The range check comes first, so that a step of two never lands before the run.
  int step = c - 2 >= run_.start && SecondByteAt(c - 1) ? 2 : 1;
  MoveTo(c - step);
}

void LineEditor::MoveRight() {
  int c = Column();
  if (c > lastCell_) {
    console_.Beep();
    return;
  }
  int step = DoubleByteAt(c) ? 2 : 1;
  MoveTo(std::min(c + step, lastCell_ + 1));
}

void LineEditor::RubOut() {
  int c = Column();
  if (c <= run_.start) {
    console_.Beep();
    return;
  }
  // Counts the cells from the cursor through the one after the run: 6 for column 13 when the last
  // cell is 17.
  int count = lastCell_ - c + 2;
  if (c - 2 >= run_.start && SecondByteAt(c - 1)) {
    // Both halves become spaces before anything shifts. With the pair in 11 and 12 and the cursor
    // at 13, the two deletions bring the text from 13 to 11.
    PutAt(c - 2, ' ');
    PutAt(c - 1, ' ');
    DeleteCellBefore(console_, {run_.row, c}, count, run_.attribute);
    DeleteCellBefore(console_, {run_.row, c - 1}, count, run_.attribute);
    MoveTo(c - 2);
  } else {
    DeleteCellBefore(console_, {run_.row, c}, count, run_.attribute);
    MoveTo(c - 1);
  }
}

void LineEditor::Type(KeyInput key) {
  uint16_t ch = key.doubleByte ? key.code : CharByte(key);
  int keyWidth = key.doubleByte ? 2 : 1;
  if (insertMode) {
    TypeInserting(ch, keyWidth);
  } else {
    TypeOverwriting(ch, keyWidth);
  }
}

bool LineEditor::RoomToType(int c, int keyWidth) {
  if (c > lastCell_) {
    MoveTo(lastCell_ + 1);
    console_.Beep();
    return false;
  }
  // A pair needs two cells inside the run, so at the last cell it is refused and nothing changes.
  if (keyWidth == 2 && c + 1 > lastCell_) {
    console_.Beep();
    return false;
  }
  return true;
}

void LineEditor::TypeOverwriting(uint16_t ch, int keyWidth) {
  int c = Column();
  if (!RoomToType(c, keyWidth)) return;
  if (!DoubleByteAt(c)) {
    if (keyWidth == 2) {
      // The pair needs one more cell: typed at 11, it opens a blank at 12, and the last cell's
      // content falls off.
      MoveTo(c + 1);
      InsertBlankAtCursor();
    }
  } else {
    PutAt(c, ' ');
    PutAt(c + 1, ' ');
    // One cell replaces two, so the rest of the run closes up by one; a pair over a pair shifts
    // nothing.
    if (keyWidth == 1 && c + 2 <= lastCell_ + 1) {
      DeleteCellBefore(console_, {run_.row, c + 2}, lastCell_ - c, run_.attribute);
    }
  }
  PutAt(c, ch);
  MoveTo(c + keyWidth);
}

void LineEditor::TypeInserting(uint16_t ch, int keyWidth) {
  int c = Column();
  if (!RoomToType(c, keyWidth)) return;
  // Each pass leaves the cursor at the same column, so a pair opens two adjacent blanks and pushes
  // two cells off the end.
  for (int i = 0; i < keyWidth; ++i) {
    if (!InsertBlankAtCursor()) {
      console_.Beep();
      return;
    }
  }
  PutAt(c, ch);
  MoveTo(c + keyWidth);
}

}  // namespace xj
