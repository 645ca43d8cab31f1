// Terminal input to BIOS key words.
#include "host/terminal_keys.h"

#include <curses.h>

#include "platform/keyboard.h"

namespace xj {

DecodeResult TerminalKeyDecoder::FunctionKey(int code) {
  struct Mapping {
    int curses;
    uint16_t word;
  };
  static constexpr Mapping kMappings[] = {
      {KEY_LEFT, keys::kLeft},  {KEY_RIGHT, keys::kRight},         {KEY_UP, keys::kUp},
      {KEY_DOWN, keys::kDown},  {KEY_HOME, keys::kHome},           {KEY_END, keys::kEnd},
      {KEY_PPAGE, keys::kPgUp}, {KEY_NPAGE, keys::kPgDn},          {KEY_IC, keys::kInsert},
      {KEY_DC, keys::kDelete},  {KEY_BACKSPACE, keys::kBackspace}, {KEY_ENTER, keys::kEnter},
      {KEY_BTAB, keys::kTab},
  };
  if (code == KEY_RESIZE) return DecodeResult::kResize;
  for (int n = 1; n <= 10; ++n) {
    if (code == KEY_F(n)) {
      keys_.push_back({keys::Function(n), 0});
      return DecodeResult::kKeys;
    }
  }
  for (const Mapping& m : kMappings) {
    if (code == m.curses) {
      keys_.push_back({m.word, 0});
      return DecodeResult::kKeys;
    }
  }
  return DecodeResult::kIgnored;
}

DecodeResult TerminalKeyDecoder::Character(char32_t ch, bool after_escape) {
  if (after_escape) {
    char32_t lower = ch | 0x20;
    if (lower >= 'a' && lower <= 'z') {
      keys_.push_back({AltKeyWord(static_cast<char>(lower)), shift::kAlt});
      return DecodeResult::kKeys;
    }
    Escape();
  }
  if (ch == '\r' || ch == '\n') {
    keys_.push_back({keys::kEnter, 0});
  } else if (ch == 0x7F || ch == 0x08) {
    keys_.push_back({keys::kBackspace, 0});
  } else if (ch == '\t') {
    keys_.push_back({keys::kTab, 0});
  } else if (ch == 0x1B) {
    Escape();
  } else if (ch >= 1 && ch <= 26) {
    keys_.push_back({CtrlKeyWord(static_cast<char>('a' + ch - 1)), shift::kCtrl});
  } else if (ch < 0x20) {
    return DecodeResult::kIgnored;
  } else if (ch < 0x7F) {
    keys_.push_back({KeyWordOf(static_cast<char>(ch)), 0});
  } else {
    uint16_t code = gb_.EncodeText(ch);
    if (code == 0) return DecodeResult::kMissingCharacter;
    // The input method's two keys: lead byte, then trail byte.
    keys_.push_back({static_cast<uint16_t>(code >> 8), 0});
    keys_.push_back({static_cast<uint16_t>(code & 0xFF), 0});
  }
  return DecodeResult::kKeys;
}

}  // namespace xj
