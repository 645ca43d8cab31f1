// Key words of a US keyboard layout, as the BIOS reports them.
#include "platform/keyboard.h"

#include <string_view>

namespace xj {

namespace {

// Equal indexes in `plain` and `shifted` are the same key, and scan codes rise by one along a row.
// 'S' is at index 1 of its row, so its code is 0x1E + 1 = 0x1F.
struct ScanRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t first_scan;
};

// Rows of the keyboard with the scan code of their first key.
constexpr ScanRow kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

}  // namespace

uint8_t ScanCodeOf(char ch) {
  if (ch == ' ') return 0x39;
  for (const ScanRow& row : kRows) {
    size_t i = row.plain.find(ch);
    if (i == std::string_view::npos) i = row.shifted.find(ch);
    if (i != std::string_view::npos) return static_cast<uint8_t>(row.first_scan + i);
  }
  return 0;
}

uint16_t KeyWordOf(char ch) {
  // These keys must be taken before the control range below, or '\r' (13) would come out as
  // Ctrl-M, 0x320D.
  switch (ch) {
    case '\r':
      return keys::kEnter;
    case '\b':
      return keys::kBackspace;
    case '\t':
      return keys::kTab;
    case 0x1B:
      return keys::kEsc;
    default:
      break;
  }
  // Unsigned, so that a GB2312 byte such as 0xD0 gives 0x00D0 and its sign does not spread over
  // the scan code.
  uint8_t byte = static_cast<uint8_t>(ch);
  if (byte >= 1 && byte <= 26) return CtrlKeyWord(static_cast<char>('a' + byte - 1));
  return static_cast<uint16_t>(ScanCodeOf(ch) << 8 | byte);
}

uint16_t CtrlKeyWord(char letter) {
  // Setting bit 0x20 turns a capital into its small letter, so both cases give one key word.
  char lower = static_cast<char>(letter | 0x20);
  return static_cast<uint16_t>(ScanCodeOf(lower) << 8 | (lower - 'a' + 1));
}

uint16_t AltKeyWord(char letter) {
  char lower = static_cast<char>(letter | 0x20);
  return static_cast<uint16_t>(ScanCodeOf(lower) << 8);
}

}  // namespace xj
