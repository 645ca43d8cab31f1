// Drawing of screen-text lists and the cell helpers of the print module's panels.
#include "print/screen_text.h"

#include <array>

#include "text/text_bytes.h"

namespace xj {
namespace {

using text::StartsPrintModulePair;

/// Room for a run of cells read from one row, with the byte a pair may add.
constexpr int kRowScratch = kScreenCols + 1;

/// The position `offset` cells after `pos` on the same row.
ScreenPos Offset(ScreenPos pos, int offset) { return {pos.row, pos.col + offset}; }

/// Cuts `count` bytes of text so that it holds no first byte without its second: a first byte
/// in the last place becomes a space.
void CutToWholeCharacters(uint8_t* bytes, int count) {
  int i = 0;
  while (i < count) {
    if (StartsPrintModulePair(bytes[i])) {
      if (i + 1 >= count) {
        bytes[i] = ' ';
        return;
      }
      i += 2;
    } else {
      ++i;
    }
  }
}

/// Writes `count` bytes of text from `pos`, pairs as one character each.
void WriteBytesAt(Console& console, ScreenPos pos, const uint8_t* bytes, int count,
                  uint8_t attribute) {
  int i = 0;
  while (i < count) {
    console.SetCursor(Offset(pos, i));
    if (StartsPrintModulePair(bytes[i]) && i + 1 < count) {
      console.PutCharAtCursor(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]), attribute);
      i += 2;
    } else {
      console.PutCharAtCursor(bytes[i], attribute);
      ++i;
    }
  }
}

}  // namespace

void DrawScreenText(Console& console, const TextAttributes& attributes, const uint8_t* list) {
  const uint8_t* p = list;
  while (*p != screen_text::kEndOfList) {
    if (*p == screen_text::kSkip) {
      ++p;
      continue;
    }
    console.SetCursor({p[0], p[1]});
    p += 2;
    for (; *p != screen_text::kEndOfLabel; ++p) PutCellAndAdvance(console, *p, attributes.label);
    ++p;
    for (; *p != screen_text::kEndOfRecord; ++p) PutCellAndAdvance(console, *p, attributes.value);
    ++p;
  }
}

void PutCellAndAdvance(Console& console, uint8_t byte, uint8_t attribute) {
  console.PutCharAtCursor(byte, attribute);
  ScreenPos at = console.GetCursor();
  if (at.col + 1 < kScreenCols) {
    console.SetCursor({at.row, at.col + 1});
  } else {
    console.SetCursor({at.row + 1, 0});
  }
}

int ReadCells(Console& console, ScreenPos pos, int count, uint8_t* destination) {
  ScreenPos keep = console.GetCursor();
  int stored = 0;
  int cell = 0;
  while (cell < count) {
    ScreenChar ch = console.ReadScreenChar(Offset(pos, cell));
    if (ch.doubleByte && ch.ch != 0) {
      destination[stored++] = static_cast<uint8_t>(ch.ch >> 8);
      destination[stored++] = static_cast<uint8_t>(ch.ch & 0xFF);
      cell += 2;
    } else {
      // A first byte with no second byte on its row is kept as the one byte it is.
      console.SetCursor(Offset(pos, cell));
      destination[stored++] = ch.doubleByte ? ReadCellByte(console) : static_cast<uint8_t>(ch.ch);
      cell += 1;
    }
  }
  console.SetCursor(keep);
  return stored;
}

void InsertBlankCell(Console& console, ScreenPos pos, int count, uint8_t attribute) {
  if (count <= 0) return;
  std::array<uint8_t, kRowScratch> scratch{};
  ReadCells(console, pos, count, scratch.data());
  CutToWholeCharacters(scratch.data(), count);
  console.SetCursor(pos);
  console.PutCharAtCursor(' ', attribute);
  WriteBytesAt(console, Offset(pos, 1), scratch.data(), count, attribute);
}

void DeleteCellBefore(Console& console, ScreenPos pos, int count, uint8_t attribute) {
  if (count <= 0) return;
  std::array<uint8_t, kRowScratch> scratch{};
  ReadCells(console, pos, count, scratch.data());
  // A pair whose second byte lies beyond the run stays where it is, whole.
  CutToWholeCharacters(scratch.data(), count);
  WriteBytesAt(console, Offset(pos, -1), scratch.data(), count, attribute);
  console.SetCursor(Offset(pos, count - 2));
  console.PutCharAtCursor(' ', attribute);
}

void WriteTextAt(Console& console, ScreenPos pos, const uint8_t* text, uint8_t attribute) {
  int i = 0;
  while (text[i] != screen_text::kEndOfRecord) {
    console.SetCursor(Offset(pos, i));
    // A first byte right before the end byte is shown alone: the end byte is no second byte.
    if (StartsPrintModulePair(text[i]) && text[i + 1] != screen_text::kEndOfRecord) {
      console.PutCharAtCursor(static_cast<uint16_t>(text[i] << 8 | text[i + 1]), attribute);
      i += 2;
    } else {
      console.PutCharAtCursor(text[i], attribute);
      ++i;
    }
  }
}

std::optional<int> TrimName(uint8_t* cells, int count) {
  int start = 0;
  while (start < count && cells[start] == ' ') ++start;
  if (start == count) return std::nullopt;
  int end = start;
  while (end < count && cells[end] != ' ') ++end;
  cells[end] = 0;
  return start;
}

void NewLine(Console& console) {
  console.TeletypeChar('\r');
  console.TeletypeChar('\n');
}

uint8_t ReadCellByte(Console& console) { return console.video().ReadCell().ch; }

}  // namespace xj
