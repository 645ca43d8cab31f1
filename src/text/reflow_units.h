// The units of re-flowed text: the single-byte characters after which a cut is allowed, and the
// closing marks that travel with the unit before them. Shared by the program's re-flow and the
// converter's layout of paragraphs, so that both cut alike.
#ifndef XJ_TEXT_REFLOW_UNITS_H_
#define XJ_TEXT_REFLOW_UNITS_H_

#include <algorithm>
#include <array>
#include <cstdint>

namespace xj {

/// Whether a cut is allowed after this single-byte character: a space or , . ? ! ; : > ] } ) ".
inline bool IsBreakChar(uint8_t b) {
  switch (b) {
    case ' ':
    case ',':
    case '.':
    case '?':
    case '!':
    case ';':
    case ':':
    case '>':
    case ']':
    case '}':
    case ')':
    case '"':
      return true;
    default:
      return false;
  }
}

/// Whether this single-byte closing mark is taken together with the unit before it.
inline bool IsAsciiClosing(uint8_t b) { return b != ' ' && IsBreakChar(b); }

/// Whether this two-byte closing mark is taken together with the unit before it; after a
/// variable value 〕 takes the place of ］.
inline bool IsDoubleClosing(uint8_t lead, uint8_t trail, bool after_variable) {
  static constexpr std::array<uint16_t, 12> kMain = {0x824B, 0x8142, 0x825A, 0x8259,
                                                     0x8240, 0x8141, 0x825E, 0x8150,
                                                     0x829D, 0x827C, 0x8248, 0x8156};
  static constexpr std::array<uint16_t, 12> kAfterVariable = {0x824B, 0x8142, 0x825A, 0x8259,
                                                              0x8240, 0x8141, 0x825E, 0x8150,
                                                              0x829D, 0x8152, 0x8248, 0x8156};
  uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  const auto& list = after_variable ? kAfterVariable : kMain;
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace xj

#endif  // XJ_TEXT_REFLOW_UNITS_H_
