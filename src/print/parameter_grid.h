// The grid of the 13 page-print parameters on the menu screen: the editor that moves over the
// fields and takes digits straight into their screen cells, the reading of the values back from
// the screen, and the check of the values against their ranges.
#ifndef XJ_PRINT_PARAMETER_GRID_H_
#define XJ_PRINT_PARAMETER_GRID_H_

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "print/print_parameters.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"

namespace xj {

/// The bytes page print derives from the values, as far as a check got before it failed or
/// passed: the check of PL and MB gives `bodyEnd`, the one of PW, ML and MR `textWidth`.
struct DerivedBytes {
  /// PL - MB + 1: the page line after the last body line.
  std::optional<uint8_t> bodyEnd;
  /// PW - ML - MR: the columns of a page line, margins counted.
  std::optional<uint8_t> textWidth;
};

/// What a turn of the grid gives the menu to keep in the parameters.
struct GridTurn {
  /// The function key that ended the turn.
  uint16_t key = 0;
  /// The 13 values, when a check passed and they were taken.
  std::optional<std::array<uint16_t, kParameterCount>> values;
  /// The derived bytes of the turn's last check that got to them.
  DerivedBytes derived;
};

/// What one check of the fields found.
struct ParameterCheck {
  /// Every value lies in its range.
  bool passed = false;
  /// The derived bytes of the checks that passed before one failed, or of all of them.
  DerivedBytes derived;
};

/// The parameter grid over the screen and the table's records.
class ParameterGrid {
 public:
  /// Edits on `console` and keeps the digits in `lists`, which must outlive the grid.
  ParameterGrid(Console& console, ScreenLists& lists) : console_(console), lists_(lists) {}

  /// The grid's turn in the menu: edits until F1, or until F2 to F5 with values that pass the
  /// check, which are then taken.
  GridTurn ParameterGridPanel();
  /// Edits the fields from the first cell of field 0; returns the function key F1 to F5 that
  /// ended it.
  uint16_t EditParameterGrid();
  /// Copies the fields into the records and checks them; on a failure beeps and shows the error
  /// message on row 8.
  ParameterCheck ValidateParameters();
  /// Copies each field's cells into its digit cells in the table's records.
  void CopyFieldsToRecords();
  /// The value a field's cells show: digits read from the right, spaces skipped, anything else
  /// giving 0.
  uint16_t FieldValue(int index);
  /// The values of the 13 fields.
  std::array<uint16_t, kParameterCount> CollectFieldValues();

 private:
  void Draw(const uint8_t* list) { DrawScreenText(console_, lists_.attributes(), list); }

  Console& console_;
  ScreenLists& lists_;
};

}  // namespace xj

#endif  // XJ_PRINT_PARAMETER_GRID_H_
