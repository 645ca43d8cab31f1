// The grid of the 13 page-print parameters on the menu screen: the editor that moves over the
// fields and takes digits straight into their screen cells, the reading of the values back from
// the screen, and the check of the values against their ranges.
#ifndef XJ_PRINT_PARAMETER_GRID_H_
#define XJ_PRINT_PARAMETER_GRID_H_

#include <cstdint>

#include "console/console.h"
#include "print/print_parameters.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"

namespace xj {

/// The parameter grid over the screen, the table's records and the parameters.
class ParameterGrid {
 public:
  ParameterGrid(Console& console, ScreenLists& lists, PrintParameters& parameters,
                TextAttributes& attributes)
      : console_(console), lists_(lists), parameters_(parameters), attributes_(attributes) {}

  /// The grid's turn in the menu: edits until F1, or until F2 to F5 with values that pass the
  /// check, which are then taken; returns the key.
  uint16_t ParameterGridPanel();
  /// Edits the fields from the first cell of field 0; returns the function key F1 to F5 that
  /// ended it.
  uint16_t EditParameterGrid();
  /// Copies the fields into the records and checks them; on a failure beeps and shows the error
  /// message on row 8. Writes `bodyEnd` and `textWidth` as the checks pass them.
  bool ValidateParameters();
  /// Copies each field's cells into its digit cells in the table's records.
  void CopyFieldsToRecords();
  /// The value a field's cells show: digits read from the right, spaces skipped, anything else
  /// giving 0.
  uint16_t FieldValue(int index);
  /// Takes the values of the 13 fields into the parameters.
  void CollectFieldValues();

 private:
  Console& console_;
  ScreenLists& lists_;
  PrintParameters& parameters_;
  TextAttributes& attributes_;
};

}  // namespace xj

#endif  // XJ_PRINT_PARAMETER_GRID_H_
