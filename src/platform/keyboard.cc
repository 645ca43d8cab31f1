// Key words of a US keyboard layout, as the BIOS reports them.
#include "platform/keyboard.h"

#include <string_view>

namespace xj {

namespace {

// A run of keys with consecutive scan codes. Both strings list the same keys in the same order, so
// an index in either, added to first_scan, gives the scan code.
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
    // A shifted character comes from the same key: '~' is at index 11 of the third row, so 0x1E +
    // 11 = 0x29, as for '`'.
    if (i == std::string_view::npos) i = row.shifted.find(ch);
    if (i != std::string_view::npos) return static_cast<uint8_t>(row.first_scan + i);
  }
  return 0;
}

uint16_t KeyWordOf(char ch) {
  // These keys come first because Enter, Backspace and Tab share their bytes with Ctrl-M, Ctrl-H
  // and Ctrl-I; '\r' would otherwise give 0x320D.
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
  // Unsigned, so that a byte from 0x80 up does not sign-extend into the scan code half. Such a
  // byte has no key here and gets scan code 0.
  uint8_t byte = static_cast<uint8_t>(ch);
  if (byte >= 1 && byte <= 26) return CtrlKeyWord(static_cast<char>('a' + byte - 1));
  // Ctrl with @ \\ ] ^ _ types the control characters 0x00 and 0x1C to 0x1F.
  if (byte == 0x00 || (byte >= 0x1C && byte <= 0x1F)) {
    static constexpr char kKeys[] = {'2', '\\', ']', '6', '-'};
    // 0x1C to 0x1F land on indexes 1 to 4: 0x1E picks '6' and gives 0x071E.
    char key = kKeys[byte == 0 ? 0 : byte - 0x1B];
    return static_cast<uint16_t>(ScanCodeOf(key) << 8 | byte);
  }
  return static_cast<uint16_t>(ScanCodeOf(ch) << 8 | byte);
}

// Setting bit 0x20 folds capitals to small letters. Only letters are valid, and nothing checks
// this: 'C' gives 0x2E03.
uint16_t CtrlKeyWord(char letter) {
  char lower = static_cast<char>(letter | 0x20);
  return static_cast<uint16_t>(ScanCodeOf(lower) << 8 | (lower - 'a' + 1));
}

// The character byte stays 0, since Alt with a letter types no character.
uint16_t AltKeyWord(char letter) {
  char lower = static_cast<char>(letter | 0x20);
  return static_cast<uint16_t>(ScanCodeOf(lower) << 8);
}

uint16_t FunctionKeyWord(int n, uint8_t shift_flags) {
  if (n < 1 || n > 12) return 0;
  // The first scan codes of F1 to F10 and of F11 and F12: plain, Shift, Ctrl, Alt.
  static constexpr uint8_t kFirstOfTen[] = {0x3B, 0x54, 0x5E, 0x68};
  static constexpr uint8_t kFirstOfTwo[] = {0x85, 0x87, 0x89, 0x8B};
  // Column in both tables. Ctrl-F5 takes column 2: 0x5E + 4 = 0x62, so the word is 0x6200.
  int held = 0;
  if (shift_flags & shift::kAlt) {
    held = 3;
  } else if (shift_flags & shift::kCtrl) {
    held = 2;
  } else if (shift_flags & (shift::kLeftShift | shift::kRightShift)) {
    held = 1;
  }
  uint8_t scan = n <= 10 ? static_cast<uint8_t>(kFirstOfTen[held] + n - 1)
                         : static_cast<uint8_t>(kFirstOfTwo[held] + n - 11);
  return static_cast<uint16_t>(scan << 8);
}

// Matches the whole plain word; a key not in the table comes back unchanged, whatever is held.
uint16_t CursorKeyWord(uint16_t plain, uint8_t shift_flags) {
  struct Held {
    uint16_t plain;
    uint8_t ctrl_scan;
    uint8_t alt_scan;
  };
  static constexpr Held kHeld[] = {
      {keys::kHome, 0x77, 0x97},   {keys::kUp, 0x8D, 0x98},    {keys::kPgUp, 0x84, 0x99},
      {keys::kLeft, 0x73, 0x9B},   {keys::kRight, 0x74, 0x9D}, {keys::kEnd, 0x75, 0x9F},
      {keys::kDown, 0x91, 0xA0},   {keys::kPgDn, 0x76, 0xA1},  {keys::kInsert, 0x92, 0xA2},
      {keys::kDelete, 0x93, 0xA3},
  };
  for (const Held& h : kHeld) {
    if (h.plain != plain) continue;
    if (shift_flags & shift::kAlt) return static_cast<uint16_t>(h.alt_scan << 8);
    if (shift_flags & shift::kCtrl) return static_cast<uint16_t>(h.ctrl_scan << 8);
  }
  return plain;
}

}  // namespace xj
