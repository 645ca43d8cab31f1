// The page-print parameters: the 13 numeric values as the menu's parameter check last accepted
// them, the header and footer texts with their end bytes, and the two bytes derived from the
// values for page print. The digit texts of the 13 fields live in the menu's screen texts.
#ifndef XJ_PRINT_PRINT_PARAMETERS_H_
#define XJ_PRINT_PRINT_PARAMETERS_H_

#include <array>
#include <cstdint>

namespace xj {

/// Index of each numeric parameter, in screen, file and value order.
enum ParameterIndex : uint8_t {
  kPL = 0,
  kMT = 1,
  kMB = 2,
  kML = 3,
  kMR = 4,
  kPW = 5,
  kLS = 6,
  kPC = 7,
  kPageNumberLine = 8,
  kHeaderColumn = 9,
  kHeaderLine = 10,
  kFooterColumn = 11,
  kFooterLine = 12,
};

/// Number of numeric parameters.
constexpr int kParameterCount = 13;
/// Bytes of the header and of the footer text, each followed by one end byte.
constexpr int kHeaderFooterLength = 68;

/// A header or footer text and its end byte.
using HeaderFooterText = std::array<uint8_t, kHeaderFooterLength + 1>;

/// The page-print parameters (one instance, for the whole program).
struct PrintParameters {
  /// The 13 values, indexed by `ParameterIndex`; the defaults hold at program start.
  std::array<uint16_t, kParameterCount> values = {66, 0, 14, 0, 0, 80, 0, 33, 56, 5, 1, 5, 56};
  /// The header text and its end byte (0 in a fresh program, 0xFF once shown).
  HeaderFooterText headerText{};
  /// The footer text and its end byte.
  HeaderFooterText footerText{};
  /// PL - MB + 1: the page line after the last body line, written by the parameter check.
  uint8_t bodyEnd = 53;
  /// PW - ML - MR: the columns of a page line, margins counted, written by the parameter check.
  uint8_t textWidth = 80;

  /// The value of one parameter.
  uint16_t operator[](ParameterIndex i) const { return values[i]; }
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_PARAMETERS_H_
