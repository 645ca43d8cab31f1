// The printer protocol: what the program sends a printer beyond the text, and what xinjian-pdf
// reads as a printer. A code after the text's control prefix selects one of 16 printer modes; it
// goes to the printer as ESC 'I' and the mode's letter, and a line printed in a two-line mode
// (double height) takes two lines of paper. The sub-line step ESC '%' '5' NUL LF moves the paper
// a third of a line, between the upper, main and lower lines of sub- and superscript. The header
// depends on nothing, so that the print module, the printer driver and the emulator read one
// table.
#ifndef XJ_PROTOCOL_PRINTER_PROTOCOL_H_
#define XJ_PROTOCOL_PRINTER_PROTOCOL_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace xj {

/// The escape byte that starts a printer command.
constexpr uint8_t kPrinterEscape = 0x1B;
/// The byte after the escape in a printer-mode command, ESC 'I' and the mode's letter.
constexpr uint8_t kPrinterModeSelect = 'I';
/// Bytes of a printer-mode command.
constexpr int kModeCommandLength = 3;
/// The byte after the escape in the sub-line step.
constexpr uint8_t kSubLineSelect = '%';
/// The printer sequence between two sub-lines: ESC '%' '5' NUL LF.
constexpr std::array<uint8_t, 5> kSubLineStep = {kPrinterEscape, kSubLineSelect, '5', 0x00, 0x0A};

/// One row of the printer-mode table.
struct PrinterMode {
  uint8_t code = 0;    ///< The code after the text's control prefix.
  uint8_t letter = 0;  ///< The letter of the printer command.
  uint8_t lines = 1;   ///< Lines of paper a printed line takes in this mode.
};

/// The 16 printer modes.
// clang-format off
inline constexpr std::array<PrinterMode, 16> kPrinterModeTable = {{
    {0x08, 'A', 1}, {0x09, 'B', 1}, {0x0B, 'C', 2}, {0x0C, 'D', 2},
    {0x0E, 'E', 1}, {0x0F, 'F', 1}, {0x11, 'G', 2}, {0x12, 'H', 2},
    {0x13, 'I', 1}, {0x14, 'J', 1}, {0x15, 'K', 2}, {0x16, 'L', 2},
    {0x17, 'M', 1}, {0x18, 'N', 1}, {0x19, 'O', 2}, {0x1A, 'P', 2},
}};
// clang-format on

/// The mode a printer is in when it is switched on.
constexpr uint8_t kStartModeLetter = 'A';

/// The codes after the prefix that the print ways look up in the table (0x08 to 0x1A); the codes
/// below are the printer driver's attribute codes.
constexpr uint8_t kFirstModeCode = 0x08;
/// The last code after the prefix that the print ways look up in the table.
constexpr uint8_t kLastModeCode = 0x1A;

/// True for the codes that the print ways look up in the table after a prefix; some of them
/// select no mode.
constexpr bool InPrinterModeRange(uint8_t code) {
  return code >= kFirstModeCode && code <= kLastModeCode;
}

/// The mode selected by `code` after a prefix, or null when the code selects none.
constexpr const PrinterMode* FindPrinterMode(uint8_t code) {
  for (const PrinterMode& mode : kPrinterModeTable) {
    if (mode.code == code) return &mode;
  }
  return nullptr;
}

/// The mode of a command's letter, or null when the letter names none.
constexpr const PrinterMode* FindModeOfLetter(uint8_t letter) {
  for (const PrinterMode& mode : kPrinterModeTable) {
    if (mode.letter == letter) return &mode;
  }
  return nullptr;
}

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
      bool startsInAOneLineMode = false;
      for (const PrinterMode& mode : kPrinterModeTable) {
        const PrinterMode& one = OneLineMode(mode);
        if (one.lines != 1 || one.letter != mode.letter - (mode.lines == 2 ? 2 : 0)) return false;
        if (!InPrinterModeRange(mode.code)) return false;
        if (mode.letter == kStartModeLetter && mode.lines == 1) startsInAOneLineMode = true;
      }
      return startsInAOneLineMode;
    }(),
    "every two-line mode has a one-line mode two rows before it, every code is looked up, and "
    "the printer starts in a one-line mode of the table");

}  // namespace xj

#endif  // XJ_PROTOCOL_PRINTER_PROTOCOL_H_
