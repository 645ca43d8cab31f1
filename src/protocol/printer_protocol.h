// The printer protocol: what the program sends a printer beyond the text, and what xinjian-pdf
// reads as a printer. A code after the text's control prefix selects one of 16 printer modes; it
// goes to the printer as ESC 'I' and the mode's letter, and a line printed in a two-line mode
// (double height) takes two lines of paper. The sub-line step ESC '%' '5' NUL LF moves the paper
// a third of a line, between the upper, main and lower lines of sub- and superscript. The
// user-defined character command FS '2' c1 c2 and 72 pattern bytes gives the printer the 24 x 24
// dot pattern of a code of the user-defined rows 0xAA to 0xAF. The header depends on nothing, so
// that the print module, the printer driver, the emulator and the character table read one
// protocol.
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

/// The byte that starts the user-defined character command: FS.
constexpr uint8_t kPrinterFs = 0x1C;
/// The byte after FS in the user-defined character command, FS '2' c1 c2 and the pattern.
constexpr uint8_t kUserCharDefine = '2';
/// Dots across and down a user-defined character's pattern.
constexpr int kPatternDots = 24;
/// Bytes of one column of a pattern: 24 dots, top dot in the high bit of the first byte.
constexpr int kPatternBytesPerColumn = kPatternDots / 8;
/// Bytes of a pattern: 24 columns from left to right, each 3 bytes from top to bottom, as a
/// 24-pin print head takes them.
constexpr int kPatternBytes = kPatternDots * kPatternBytesPerColumn;
/// Bytes of the whole command: FS, '2', the two bytes of the code and the pattern.
constexpr int kUserCharCommandLength = 4 + kPatternBytes;
/// The first and last lead byte of the user-defined rows, the rows GB2312 leaves unassigned.
constexpr uint8_t kUserCharFirstLead = 0xAA;
constexpr uint8_t kUserCharLastLead = 0xAF;
/// The first and last second byte of a code in the user-defined rows.
constexpr uint8_t kUserCharFirstTrail = 0xA1;
constexpr uint8_t kUserCharLastTrail = 0xFE;
/// Codes in the user-defined rows: 6 rows of 94.
constexpr int kUserCharCodes =
    (kUserCharLastLead - kUserCharFirstLead + 1) * (kUserCharLastTrail - kUserCharFirstTrail + 1);

/// Whether a two-byte code (lead byte high) lies in the user-defined rows.
constexpr bool IsUserCharCode(uint16_t code) {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  return lead >= kUserCharFirstLead && lead <= kUserCharLastLead && trail >= kUserCharFirstTrail &&
         trail <= kUserCharLastTrail;
}
/// The place of a user-defined code among the 564, from 0 (0xAAA1) to 563 (0xAFFE).
constexpr int UserCharSlot(uint16_t code) {
  return ((code >> 8) - kUserCharFirstLead) * (kUserCharLastTrail - kUserCharFirstTrail + 1) +
         ((code & 0xFF) - kUserCharFirstTrail);
}
/// The user-defined code at a place from 0 to 563.
constexpr uint16_t UserCharCodeOfSlot(int slot) {
  constexpr int kRow = kUserCharLastTrail - kUserCharFirstTrail + 1;
  return static_cast<uint16_t>((kUserCharFirstLead + slot / kRow) << 8 |
                               (kUserCharFirstTrail + slot % kRow));
}
/// The byte of a pattern that holds the dot at `row` and `column` (from the top left, 0 to 23).
constexpr int PatternByteOf(int row, int column) {
  return column * kPatternBytesPerColumn + row / 8;
}
/// The bit of that byte that holds the dot: the top dot of a byte is its high bit.
constexpr uint8_t PatternBitOf(int row) { return static_cast<uint8_t>(0x80 >> (row % 8)); }
static_assert(kUserCharCodes == 564 && UserCharSlot(0xAFFE) == kUserCharCodes - 1 &&
                  UserCharCodeOfSlot(UserCharSlot(0xABC3)) == 0xABC3 && IsUserCharCode(0xAAA1) &&
                  !IsUserCharCode(0xA9FE) && !IsUserCharCode(0xB0A1) && !IsUserCharCode(0xAAFF),
              "the user-defined rows are 0xAAA1 to 0xAFFE, 94 codes a row");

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
