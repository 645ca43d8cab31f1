// Screen and keyboard services.
#include "console/console.h"

#include <algorithm>

#include "console/line_reader.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

// The rules of `ReadLine`: only Enter ends the line, F1 beeps, the key that fills the line beeps
// at once, a rub-out with nothing typed does nothing.
constexpr LineRules kReadLineRules{
    .f1Ends = false, .emptyRubOutBeeps = false, .fillingKeyBeeps = true};

}  // namespace

// Byte 1 takes the length, the text starts at byte 2 and a carriage return follows it. That is
// three bytes beyond the text, and the length must fit one byte. A 10-byte name puts the return at
// index 12 and needs 13 bytes. A text that does not fit returns false and leaves the buffer as it
// was.
bool PromptBuffer::Assign(std::string_view text) {
  if (text.size() > 255 || text.size() + 3 > bytes.size()) return false;
  std::copy(text.begin(), text.end(), bytes.begin() + 2);
  bytes[1] = static_cast<uint8_t>(text.size());
  bytes[2 + text.size()] = 0x0D;
  return true;
}

SnappedPos Console::SetCursorSnapped(ScreenPos pos) {
  video_.SetCursor(pos);
  SnappedPos result{video_.GetCursor(), false};
  // Kind 2 is the second half of a double-byte character. The query looks at the cursor's cell, so
  // the cursor has to be moved first and is then stepped back one column.
  if (video_.QueryCell().kind == 2) {
    result.pos.col -= 1;
    result.snapped = true;
    video_.SetCursor(result.pos);
  }
  return result;
}

void Console::ClearWindow(ScreenPos top_left, ScreenPos bottom_right, uint8_t attr) {
  // A scroll by 0 lines blanks the whole window, as in the BIOS call.
  video_.ScrollUp(top_left, bottom_right, 0, attr);
}

void Console::ScrollWindow(ScreenPos top_left, ScreenPos bottom_right, int lines, uint8_t attr) {
  video_.ScrollUp(top_left, bottom_right, lines, attr);
}

void Console::ClearScreen() {
  ClearWindow({0, 0}, {kLastProgramRow, kScreenCols - 1}, kClearScreenAttr);
  SetCursor(kClearScreenCursor);
}

void Console::BlankRowTail(int row, int first_col, int count) {
  ScreenPos keep = GetCursor();
  // The last column is left out whatever the count: with 80 columns, a start at 25 and a count of
  // 64 blanks columns 25 to 78.
  for (int c = first_col; c < first_col + count && c < kScreenCols - 1; ++c) {
    video_.SetCursor({row, c});
    video_.WriteChar(' ');
  }
  video_.SetCursor(keep);
}

void Console::TeletypeChar(uint16_t ch) {
  if (ch > 0xFF) video_.Teletype(static_cast<uint8_t>(ch >> 8));
  video_.Teletype(static_cast<uint8_t>(ch & 0xFF));
}

void Console::PutCharAtCursor(uint16_t ch, uint8_t attr) {
  auto put = [&](uint8_t b) {
    // Attribute 0 means "keep the cell's colours", so black on black cannot be asked for here.
    if (attr == 0) {
      video_.WriteChar(b);
    } else {
      video_.WriteCharAttr(b, attr);
    }
  };
  if (ch > 0xFF) {
    ScreenPos at = GetCursor();
    put(static_cast<uint8_t>(ch >> 8));
    video_.SetCursor({at.row, at.col + 1});
    put(static_cast<uint8_t>(ch & 0xFF));
    video_.SetCursor(at);
  } else {
    put(static_cast<uint8_t>(ch));
  }
}

void Console::WriteStringAt(std::string_view text, ScreenPos pos, uint8_t attr) {
  // Without a '$', find gives npos and substr then keeps the whole text.
  size_t dollar = text.find('$');
  video_.WriteString(pos, text.substr(0, dollar), attr);
}

void Console::WriteDollarString(std::string_view text, const uint8_t* attrs) {
  text = text.substr(0, text.find('$'));
  if (attrs == nullptr) {
    // DOS display-string goes through the console device, which expands tabs to stops of 8.
    for (char c : text) {
      if (c == '\t') {
        // At least one blank is written, so a tab in column 8 goes on to 16, and one in column 5
        // writes three.
        do {
          video_.Teletype(' ');
        } while (GetCursor().col % 8 != 0);
      } else {
        video_.Teletype(static_cast<uint8_t>(c));
      }
    }
    return;
  }
  // `attrs` must hold one attribute for each byte before the '$'. The cursor is advanced by hand
  // and does not wrap to the next row.
  for (size_t i = 0; i < text.size(); ++i) {
    video_.WriteCharAttr(static_cast<uint8_t>(text[i]), attrs[i]);
    ScreenPos at = GetCursor();
    video_.SetCursor({at.row, at.col + 1});
  }
}

void Console::WriteDecimal(uint16_t value) {
  static constexpr uint16_t kDivisors[] = {10000, 1000, 100, 10, 1};
  bool started = false;
  for (uint16_t d : kDivisors) {
    int digit = value / d;
    value = static_cast<uint16_t>(value % d);
    // Leading zeros are skipped, but the last digit is written regardless: 305 gives "305" and 0
    // gives "0".
    if (digit != 0 || started || d == 1) {
      TeletypeChar(static_cast<uint16_t>('0' + digit));
      started = true;
    }
  }
}

KeyInput Console::ReadKeyWord(bool echo, bool shift_code) {
  uint16_t word = keyboard_.ReadKey();
  KeyInput key;
  if (text::StartsPair(static_cast<uint8_t>(word & 0xFF))) {
    // The input method delivers a double-byte character as two keys.
    uint16_t second = keyboard_.ReadKey();
    // The first key becomes the high byte, so 0xD0 then 0xC5 gives 0xD0C5.
    key.code = static_cast<uint16_t>((word & 0xFF) << 8 | (second & 0xFF));
    key.doubleByte = true;
  } else if (!shift_code) {
    key.code = word;
  } else {
    // Bit 0x10, Scroll Lock in the BIOS flags, is cleared so that it can mark keys without a
    // character. Unshifted F1, word 0x3B00, becomes 0x103B, and Enter, 0x1C0D, becomes 0x000D.
    uint8_t flags = keyboard_.ShiftFlags() & static_cast<uint8_t>(~0x10);
    if ((word & 0xFF) == 0) {
      key.code = static_cast<uint16_t>((flags | 0x10) << 8 | (word >> 8));
    } else {
      key.code = static_cast<uint16_t>(flags << 8 | (word & 0xFF));
    }
  }
  if (echo) Echo(key, word);
  return key;
}

void Console::Echo(const KeyInput& key, uint16_t raw_word) {
  if (key.doubleByte) {
    TeletypeChar(key.code);
  } else {
    // The raw word is used because key.code may carry shift flags in its high byte, which
    // TeletypeChar would write as a character.
    video_.Teletype(static_cast<uint8_t>(raw_word & 0xFF));
  }
}

KeyInput Console::ReadKey(bool echo) { return ReadKeyWord(echo, true); }

KeyInput Console::ReadRawKey(bool echo) { return ReadKeyWord(echo, false); }

void Console::ReadLine(PromptBuffer& buffer) { ReadLineWith(*this, buffer, kReadLineRules); }

ScreenChar Console::ReadScreenChar(ScreenPos pos) {
  ScreenPos keep = GetCursor();
  SnappedPos at = SetCursorSnapped(pos);
  ScreenChar result;
  uint8_t first = video_.ReadCell().ch;
  if (!text::StartsPair(static_cast<uint8_t>(first))) {
    result.ch = first;
  } else {
    video_.SetCursor({at.pos.row, at.pos.col + 1});
    CellQuery q = video_.QueryCell();
    result.doubleByte = true;
    // A lead byte with no second half beside it gives code 0 with doubleByte still true, so
    // callers must expect that pair.
    result.ch = q.kind == 2 ? static_cast<uint16_t>(first << 8 | q.byte) : 0;
  }
  SetCursorSnapped(keep);
  return result;
}

// The '$' goes right behind the text, so the buffer needs two bytes more than the count. For a
// count of 2 it is written at index 3, and that index is returned.
size_t TerminateCounted(uint8_t* counted) {
  size_t n = counted[0];
  counted[1 + n] = '$';
  return 1 + n;
}

}  // namespace xj
