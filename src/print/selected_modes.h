// The printer modes the print ways have selected, which the printer keeps from one copy to the
// next.
#ifndef XJ_PRINT_SELECTED_MODES_H_
#define XJ_PRINT_SELECTED_MODES_H_

#include "protocol/printer_protocol.h"

namespace xj {

/// The printer modes the print ways have selected; null for none since the program started (the
/// printer's own mode, of one line).
struct SelectedModes {
  /// The mode the text selected last: the printer prints the text in it.
  const PrinterMode* text = nullptr;
  /// The mode last sent to the printer: page print puts its own lines in a one-line mode.
  const PrinterMode* printer = nullptr;
};

}  // namespace xj

#endif  // XJ_PRINT_SELECTED_MODES_H_
