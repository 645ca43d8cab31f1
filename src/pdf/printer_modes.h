// The printer modes of the emulated printer, selected with ESC 'I' and a letter A to P: the
// two-line modes print characters at double height, and a line printed in one of them takes two
// lines of paper; the other modes print at normal height.
#ifndef XJ_PDF_PRINTER_MODES_H_
#define XJ_PDF_PRINTER_MODES_H_

#include <array>

namespace xj {

/// One printer mode: its letter and the lines of paper a line printed in it takes.
struct PrinterMode {
  char letter;
  int lines;
};

/// The printer modes A to P.
// clang-format off
constexpr std::array<PrinterMode, 16> kPrinterModes = {{
    {'A', 1}, {'B', 1}, {'C', 2}, {'D', 2}, {'E', 1}, {'F', 1}, {'G', 2}, {'H', 2},
    {'I', 1}, {'J', 1}, {'K', 2}, {'L', 2}, {'M', 1}, {'N', 1}, {'O', 2}, {'P', 2},
}};
// clang-format on

/// The mode the printer is in when it is switched on.
constexpr char kStartMode = 'A';

/// The mode of a letter, or null when the letter names none.
constexpr const PrinterMode* FindPrinterMode(unsigned char letter) {
  for (const PrinterMode& mode : kPrinterModes) {
    if (static_cast<unsigned char>(mode.letter) == letter) return &mode;
  }
  return nullptr;
}

/// Whether the mode of a letter prints double height; false for a letter that names no mode.
constexpr bool IsTwoLineMode(unsigned char letter) {
  const PrinterMode* mode = FindPrinterMode(letter);
  return mode != nullptr && mode->lines == 2;
}

}  // namespace xj

#endif  // XJ_PDF_PRINTER_MODES_H_
