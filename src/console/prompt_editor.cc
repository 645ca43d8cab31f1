// The prompt-line editor and the number reader on top of it.
#include "console/prompt_editor.h"

namespace xj {

namespace {

// A tab stays 0x09 in the text but is shown as this one byte, so it takes a single cell and
// rubbing it out steps back one column like other characters.
constexpr uint8_t kTabEcho = 0x06;

// The byte a stored text byte shows on the screen.
uint8_t EchoOf(uint8_t stored) { return stored == 0x09 ? kTabEcho : stored; }

// Edits one line, starting empty whatever the buffer held. The buffer has the typed bytes and
// remaining_ tells how many more fit, but whether the last character is one or two bytes is read
// back from the screen, so stored bytes and echoed cells must stay in step.
class Editor {
 public:
  Editor(Console& console, PromptBuffer& buffer)
      : console_(console), buffer_(buffer), capacity_(buffer.capacity()), remaining_(capacity_) {}

  EditEnd Run(bool& exitRequested) {
    for (;;) {
      KeyInput key = console_.ReadKey(false);
      uint8_t high = key.code >> 8;
      uint8_t low = key.code & 0xFF;
      // The order of these tests matters. A lead byte such as 0xD0 has bit 0x10 set and would pass
      // for an extended key, and so would F1 (0x103B), so both are handled before the 0x1C test.
      if (key.doubleByte) {
        if (remaining_ < 2) {
          console_.Beep();
          continue;
        }
        Store(high);
        Store(low);
        console_.TeletypeChar(key.code);
      } else if (IsF1(key)) {
        // Keys stored before F1 have already replaced text bytes: with "old" in the buffer, typing
        // "typed" and then F1 leaves text() as "typ".
        exitRequested = true;
        return EditEnd::kF1;
      } else if ((high & 0x1C) != 0) {
        // Extended keys and keys typed with Ctrl or Alt: only the Left arrow has a meaning.
        if (IsExtendedKey(key) && low == 0x4B) {
          RubOut();
        } else {
          console_.Beep();
        }
      } else if (low == 0x08) {
        RubOut();
      } else if (low == 0x0D) {
        // The CR is not counted. With the largest capacity, 255, it lands at index 257, the last
        // byte of the buffer.
        buffer_.bytes[2 + Typed()] = 0x0D;
        buffer_.bytes[1] = static_cast<uint8_t>(Typed());
        return EditEnd::kEnter;
      } else if (low < 0x20 && low != 0x09) {
        console_.Beep();
      } else if (remaining_ < 1) {
        // Enter and rub-out are tested earlier, so they still work on a full line.
        console_.Beep();
      } else {
        Store(low);
        console_.TeletypeChar(EchoOf(low));
      }
    }
  }

 private:
  int Typed() const { return capacity_ - remaining_; }
  void Store(uint8_t b) {
    buffer_.bytes[2 + Typed()] = b;
    --remaining_;
  }
  // Needs at least one typed byte; with none it would return the count byte.
  uint8_t LastByte() const { return buffer_.bytes[2 + Typed() - 1]; }

  // Gives back one byte, then looks at the cell before the cursor. If that cell belongs to a pair,
  // RemovePair gives back the second byte.
  void RubOut() {
    if (remaining_ == capacity_) {
      console_.Beep();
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
      // A broken pair is treated as a pair. The snapped move has already put the cursor on the
      // first cell, as RemovePair needs.
      if (cell.kind != MarkedCell::kSingle) {
        RemovePair();
        return;
      }
      // When a double-byte character did not fit in column 79, that cell does not show the removed
      // byte, which is then in column 78. The comparison uses the echoed form because a tab is
      // shown as 0x06.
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
  // on the first of them.
  void RemovePair() {
    // RubOut has already given back one byte; the check keeps remaining_ from passing the
    // capacity.
    if (remaining_ < capacity_) ++remaining_;
    ScreenPos first = console_.GetCursor();
    console_.TeletypeChar(' ');
    console_.TeletypeChar(' ');
    console_.SetCursor(first);
  }

  Console& console_;
  PromptBuffer& buffer_;
  int capacity_;
  int remaining_;
};

}  // namespace

EditEnd EditPromptLine(Console& console, PromptBuffer& buffer, bool& exitRequested) {
  return Editor(console, buffer).Run(exitRequested);
}

NumberInput ReadNumber(Console& console, PromptBuffer& numberBuffer, bool& exitRequested) {
  ScreenPos start = console.GetCursor();
  for (;;) {
    numberBuffer.set_capacity(70);
    if (EditPromptLine(console, numberBuffer, exitRequested) == EditEnd::kF1) {
      console.SetCursor(start);
      return NumberInput{true, 0};
    }
    // Only an empty line gives 1. A line of spaces has a count above 0, skips the digit loop and
    // gives 0.
    if (numberBuffer.count() == 0) {
      console.SetCursor(start);
      return NumberInput{false, 1};
    }
    std::string_view text = numberBuffer.text();
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    uint32_t value = 0;
    bool bad = false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') {
        bad = true;
        break;
      }
      value = value * 10 + static_cast<uint32_t>(c - '0');
      // Checked after each digit, so value is at most 65535 * 10 + 9 before it is refused and
      // cannot wrap in 32 bits.
      if (value > 0xFFFF) {
        bad = true;
        break;
      }
    }
    if (!bad) {
      console.SetCursor(start);
      return NumberInput{false, static_cast<uint16_t>(value)};
    }
    console.TeletypeChar(0x07);
    console.SetCursor(start);
  }
}

MarkedCell ReadMarkedCell(Console& console, ScreenPos pos) {
  ScreenPos keep = console.GetCursor();
  SnappedPos at = console.SetCursorSnapped(pos);
  MarkedCell cell;
  Video& video = console.video();
  cell.first = video.ReadCell().ch;
  // Kind 1 marks the first byte of a pair and kind 2 the second; a first byte without a second
  // after it is a broken pair.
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
