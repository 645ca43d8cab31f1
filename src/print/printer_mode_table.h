// The printer-mode table: the codes that, after the control prefix 0xFF, select a printer mode.
// Such a code goes to the printer as the command ESC 'I' and the mode's letter; page print also
// counts how many page lines a printed line takes in that mode.
#ifndef XJ_PRINT_PRINTER_MODE_TABLE_H_
#define XJ_PRINT_PRINTER_MODE_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "printer/line_composer.h"

namespace xj {

/// One row of the printer-mode table.
struct PrinterMode {
  uint8_t code = 0;    ///< The code after the prefix.
  uint8_t letter = 0;  ///< The letter of the printer command.
  uint8_t lines = 1;   ///< Page lines a printed line takes in this mode.
};

/// The 16 printer modes.
inline constexpr std::array<PrinterMode, 16> kPrinterModeTable = {{
    {0x08, 'A', 1},
    {0x09, 'B', 1},
    {0x0B, 'C', 2},
    {0x0C, 'D', 2},
    {0x0E, 'E', 1},
    {0x0F, 'F', 1},
    {0x11, 'G', 2},
    {0x12, 'H', 2},
    {0x13, 'I', 1},
    {0x14, 'J', 1},
    {0x15, 'K', 2},
    {0x16, 'L', 2},
    {0x17, 'M', 1},
    {0x18, 'N', 1},
    {0x19, 'O', 2},
    {0x1A, 'P', 2},
}};

/// The mode selected by `code`, or null when the code selects none.
constexpr const PrinterMode* FindPrinterMode(uint8_t code) {
  for (const PrinterMode& mode : kPrinterModeTable) {
    if (mode.code == code) return &mode;
  }
  return nullptr;
}

/// True for the codes that the print ways look up in the table after a prefix (0x08 to 0x1A).
constexpr bool InPrinterModeRange(uint8_t code) { return code >= 0x08 && code <= 0x1A; }

/// Whether a mode prints a line on two lines of paper; none (the printer's own mode) does not.
constexpr bool TakesTwoLines(const PrinterMode* mode) {
  return mode != nullptr && mode->lines == 2;
}

/// The one-line mode beside a two-line mode in the table, two rows before it: A for C, B for D,
/// E for G and so on. A one-line mode is its own.
constexpr const PrinterMode& OneLineMode(const PrinterMode& mode) {
  for (size_t i = 0; i < kPrinterModeTable.size(); ++i) {
    if (kPrinterModeTable[i].code == mode.code && mode.lines == 2 && i >= 2) {
      return kPrinterModeTable[i - 2];
    }
  }
  return mode;
}
static_assert(
    [] {
      for (const PrinterMode& mode : kPrinterModeTable) {
        const PrinterMode& one = OneLineMode(mode);
        if (one.lines != 1 || one.letter != mode.letter - (mode.lines == 2 ? 2 : 0)) return false;
      }
      return true;
    }(),
    "every two-line mode has a one-line mode two rows before it");

/// The printer modes the print ways have selected; null for none since the program started (the
/// printer's own mode, of one line).
struct SelectedModes {
  /// The mode the text selected last: the printer prints the text in it.
  const PrinterMode* text = nullptr;
  /// The mode last sent to the printer: page print puts its own lines in a one-line mode.
  const PrinterMode* printer = nullptr;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINTER_MODE_TABLE_H_
