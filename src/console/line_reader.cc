// The line-reading core and the cell reader that its rub-out relies on.
#include "console/line_reader.h"

namespace xj {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kTabEcho = 0x06;

// The byte a stored text byte shows on the screen.
uint8_t EchoOf(uint8_t stored) { return stored == kTab ? kTabEcho : stored; }

class LineReader {
 public:
  LineReader(Console& console, PromptBuffer& buffer, const LineRules& rules)
      : console_(console),
        buffer_(buffer),
        rules_(rules),
        capacity_(buffer.capacity()),
        remaining_(capacity_) {}

  EditEnd Run() {
    for (;;) {
      KeyInput key = console_.ReadKey(false);
      switch (NameShiftKey(key)) {
        case Key::kDoubleByte:
          StoreChar(key.code, 2);
          break;
        case Key::kCharacter:
          StoreChar(key.code & 0xFF, 1);
          break;
        case Key::kF1:
          if (rules_.f1Ends) return EditEnd::kF1;
          console_.Beep();
          break;
        case Key::kBackspace:
        case Key::kLeft:
          RubOut();
          break;
        case Key::kEnter:
          buffer_.bytes[2 + Typed()] = kCarriageReturn;
          buffer_.bytes[1] = static_cast<uint8_t>(Typed());
          return EditEnd::kEnter;
        default:
          // Esc, Ctrl-C and other control keys, keys typed with Ctrl or Alt, other extended keys.
          console_.Beep();
          break;
      }
    }
  }

 private:
  int Typed() const { return capacity_ - remaining_; }
  void Store(uint8_t b) {
    buffer_.bytes[2 + Typed()] = b;
    --remaining_;
  }
  uint8_t LastByte() const { return buffer_.bytes[2 + Typed() - 1]; }

  // Stores a character of `size` bytes and echoes it, or beeps when it does not fit.
  void StoreChar(uint16_t ch, int size) {
    if (remaining_ < size) {
      console_.Beep();
      return;
    }
    if (size == 2) {
      Store(static_cast<uint8_t>(ch >> 8));
      Store(static_cast<uint8_t>(ch & 0xFF));
      console_.TeletypeChar(ch);
    } else {
      Store(static_cast<uint8_t>(ch));
      console_.TeletypeChar(EchoOf(static_cast<uint8_t>(ch)));
    }
    if (remaining_ == 0 && rules_.fillingKeyBeeps) console_.Beep();
  }

  void RubOut() {
    if (remaining_ == capacity_) {
      if (rules_.emptyRubOutBeeps) console_.Beep();
      return;
    }
    uint8_t removed = LastByte();
    ++remaining_;
    ScreenPos cursor = console_.GetCursor();
    ScreenPos target;
    if (cursor.col != 0) {
      target = {cursor.row, cursor.col - 1};
    } else {
      // The input ran on to a new row: the character to remove ends the row above.
      SnappedPos end = console_.SetCursorSnapped({cursor.row - 1, kScreenCols - 1});
      MarkedCell cell = ReadMarkedCell(console_, end.pos);
      if (cell.kind != MarkedCell::kSingle) {
        RemovePair();
        return;
      }
      target = cell.first == EchoOf(removed) ? end.pos : ScreenPos{end.pos.row, end.pos.col - 1};
    }
    SnappedPos at = console_.SetCursorSnapped(target);
    if (at.snapped) {
      RemovePair();
      return;
    }
    console_.TeletypeChar(' ');
    console_.SetCursor(at.pos);
  }

  // Removes the other byte of a double-byte character and blanks its two cells; the cursor is
  // on the first of them. The rub-out follows the screen, but never drops more bytes than were
  // typed.
  void RemovePair() {
    if (remaining_ < capacity_) ++remaining_;
    ScreenPos first = console_.GetCursor();
    console_.TeletypeChar(' ');
    console_.TeletypeChar(' ');
    console_.SetCursor(first);
  }

  Console& console_;
  PromptBuffer& buffer_;
  const LineRules& rules_;
  int capacity_;
  int remaining_;
};

}  // namespace

EditEnd ReadLineWith(Console& console, PromptBuffer& buffer, const LineRules& rules) {
  return LineReader(console, buffer, rules).Run();
}

MarkedCell ReadMarkedCell(Console& console, ScreenPos pos) {
  ScreenPos keep = console.GetCursor();
  SnappedPos at = console.SetCursorSnapped(pos);
  MarkedCell cell;
  Video& video = console.video();
  cell.first = video.ReadCell().ch;
  if (video.QueryCell().kind != 1) {
    cell.kind = MarkedCell::kSingle;
  } else {
    video.SetCursor({at.pos.row, at.pos.col + 1});
    CellQuery next = video.QueryCell();
    cell.second = next.byte;
    cell.kind = next.kind == 2 ? MarkedCell::kDouble : MarkedCell::kBrokenPair;
  }
  console.SetCursor(keep);
  return cell;
}

}  // namespace xj
