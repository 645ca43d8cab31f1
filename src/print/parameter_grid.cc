// The parameter grid's editor, reading and check.
#include "print/parameter_grid.h"

#include <array>

#include "platform/keyboard.h"

namespace xj {
namespace {

/// The last field of the grid.
constexpr int kLastField = kParameterCount - 1;
/// Fields on one row: Up and Down move by this many.
constexpr int kFieldsPerRow = 2;
constexpr uint8_t kEnterChar = 0x0D;
constexpr uint8_t kRightScan = 0x4D;
constexpr uint8_t kLeftScan = 0x4B;
constexpr uint8_t kDownScan = 0x50;
constexpr uint8_t kUpScan = 0x48;

/// The limits the check holds the values to.
constexpr int kPaperLinesMin = 40;
constexpr int kPaperLinesMax = 72;
constexpr int kTopMarginMax = 10;
constexpr int kBottomMarginMax = 20;
constexpr int kPaperWidthMin = 80;
constexpr int kPaperWidthMax = 181;
constexpr int kSideMarginMax = 10;
constexpr int kPageNumberColumnMax = 181;

// The extended codes of F1 to F5 lie in order with a zero low byte, so the range test also needs
// the low byte to be zero: 0x3B01 lies between F1 and F2 but is no function key.
bool IsFunctionKey(KeyInput key) {
  return !key.doubleByte && key.code >= keys::kF1 && key.code <= keys::kF5 &&
         (key.code & 0xFF) == 0;
}

/// The scan code of an extended key, 0 for anything else.
uint8_t ExtendedScan(KeyInput key) {
  return !key.doubleByte && (key.code & 0xFF) == 0 ? static_cast<uint8_t>(key.code >> 8) : 0;
}

}  // namespace

// Edits and checks in turn until a check passes or F1 is pressed. F1 leaves without reading the
// fields, so `values` stays as constructed.
GridTurn ParameterGrid::ParameterGridPanel() {
  GridTurn turn;
  for (;;) {
    turn.key = EditParameterGrid();
    if (turn.key == keys::kF1) return turn;
    ParameterCheck check = ValidateParameters();
    // A failed check may still have derived these before it met the bad field. They stay in `turn`
    // for later rounds, so even an F1 return can carry them.
    if (check.derived.bodyEnd) turn.derived.bodyEnd = check.derived.bodyEnd;
    if (check.derived.textWidth) turn.derived.textWidth = check.derived.textWidth;
    if (!check.passed) continue;
    // No key is read between the check and this second reading of the screen, so these are the
    // values that passed.
    turn.values = CollectFieldValues();
    Draw(lists_.BlankBar8());
    return turn;
  }
}

// The screen cells are the sole store of what is typed. `index` and `fieldCell` track just the
// cursor, and a function key returns with the cells as they stand.
uint16_t ParameterGrid::EditParameterGrid() {
  int index = 0;
  int fieldCell = 0;
  auto go_to = [&](int next) {
    index = next;
    fieldCell = 0;
  };
  auto next_field = [&] { go_to(index == kLastField ? 0 : index + 1); };
  for (;;) {
    ParameterField field = FieldOf(index);
    ScreenPos first = field.cells;
    console_.SetCursor({first.row, first.col + fieldCell});
    KeyInput key = console_.ReadRawKey(false);
    uint8_t ch = static_cast<uint8_t>(key.code & 0xFF);
    if (IsFunctionKey(key)) return key.code;
    if (!key.doubleByte && IsDigit(ch)) {
      console_.PutCharAtCursor(ch, lists_.attributes().value);
      if (++fieldCell == field.width) next_field();
    } else if (!key.doubleByte && ch == kEnterChar) {
      // Digits typed from the left are moved to the right end of the field. In a field three wide
      // with one digit typed, the loop runs twice, at cells 0 and 1. With the cursor on the first
      // cell the field is left as it is.
      if (fieldCell > 0) {
        for (int cell = 0; cell < field.width - fieldCell; ++cell) {
          InsertBlankCell(console_, {first.row, first.col + cell}, fieldCell,
                          lists_.attributes().value);
        }
      }
      next_field();
    } else {
      switch (ExtendedScan(key)) {
        case kRightScan:
          if (fieldCell < field.width - 1) {
            ++fieldCell;
          } else {
            next_field();
          }
          break;
        case kLeftScan:
          if (fieldCell > 0) {
            --fieldCell;
          } else {
            go_to(index == 0 ? kLastField : index - 1);
          }
          break;
        case kDownScan:
          // The last row holds field 12 alone, so Down from 10 reaches 12, while 11 and 12 have
          // nothing below and beep.
          if (index + 1 < kLastField) {
            go_to(index + kFieldsPerRow);
          } else {
            console_.Beep();
          }
          break;
        case kUpScan:
          if (index >= kFieldsPerRow) {
            go_to(index - kFieldsPerRow);
          } else {
            console_.Beep();
          }
          break;
        default:
          console_.Beep();
      }
    }
  }
}

ParameterCheck ParameterGrid::ValidateParameters() {
  // The digit texts go to the records before the check, so they follow the screen even when it
  // fails.
  CopyFieldsToRecords();
  ParameterCheck result;
  auto check = [&]() {
    int pl = FieldValue(kPL);
    if (pl < kPaperLinesMin || pl > kPaperLinesMax) return false;
    int mt = FieldValue(kMT);
    if (mt > kTopMarginMax) return false;
    int mb = FieldValue(kMB);
    if (mb > kBottomMarginMax || pl - mt - mb < 0) return false;
    // One past PL - MB: 66 and 14 give 53. The limits keep it at 73 or less, within a byte.
    result.derived.bodyEnd = static_cast<uint8_t>(pl - mb + 1);
    int pw = FieldValue(kPW);
    if (pw < kPaperWidthMin || pw > kPaperWidthMax) return false;
    int ml = FieldValue(kML);
    if (ml > kSideMarginMax || pw - ml < 0) return false;
    int mr = FieldValue(kMR);
    if (mr > kSideMarginMax) return false;
    // The limits keep this between 60 and 181, so the cast loses nothing.
    result.derived.textWidth = static_cast<uint8_t>(pw - ml - mr);
    int pc = FieldValue(kPC);
    // Zero is refused, which also catches a blank or unreadable field, since FieldValue gives 0
    // for both.
    return pc <= kPageNumberColumnMax && pc != 0;
  };
  result.passed = check();
  if (result.passed) return result;
  console_.Beep();
  Draw(lists_.BlankBar8());
  Draw(lists_.ParameterError());
  return result;
}

void ParameterGrid::CopyFieldsToRecords() {
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterField field = FieldOf(i);
    // Field widths must not exceed these eight bytes.
    std::array<uint8_t, 8> cells{};
    ReadCells(console_, field.cells, field.width, cells.data());
    for (int d = 0; d < field.width; ++d) lists_.FieldDigits(i)[d] = cells[d];
  }
}

// Reads from the right, and a space does not raise the multiplier: "12 " and "1 2" both give 12. A
// byte that is neither digit nor space makes the whole field 0.
uint16_t ParameterGrid::FieldValue(int index) {
  ParameterField field = FieldOf(index);
  uint16_t value = 0;
  uint16_t multiplier = 1;
  for (int cell = field.width - 1; cell >= 0; --cell) {
    console_.SetCursor({field.cells.row, field.cells.col + cell});
    uint8_t byte = ReadCellByte(console_);
    if (IsDigit(byte)) {
      value = static_cast<uint16_t>(value + (byte - '0') * multiplier);
      multiplier = static_cast<uint16_t>(multiplier * 10);
    } else if (byte != ' ') {
      return 0;
    }
  }
  return value;
}

std::array<uint16_t, kParameterCount> ParameterGrid::CollectFieldValues() {
  std::array<uint16_t, kParameterCount> values{};
  for (int i = 0; i < kParameterCount; ++i) values[i] = FieldValue(i);
  return values;
}

}  // namespace xj
