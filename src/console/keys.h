// The program's key vocabulary: the keys its readers tell apart, named once for both forms in
// which the key readers return a key (the merge's `ShiftKeyCode` and the print module's BIOS
// `KeyCode`), on the key words of the platform keyboard. Every reader asks these names instead of
// testing raw codes.
#ifndef XJ_CONSOLE_KEYS_H_
#define XJ_CONSOLE_KEYS_H_

#include <cstdint>

#include "platform/keyboard.h"

namespace xj {

/// What the key readers return: a key code, or a double-byte character (lead byte high).
struct KeyInput {
  uint16_t code = 0;
  bool doubleByte = false;
};

/// The keys the readers tell apart.
enum class Key : uint8_t {
  kCharacter,   ///< A text byte: 0x20 and up, or Tab.
  kDoubleByte,  ///< A GB2312 character from the input method.
  kEnter,
  kBackspace,
  kEsc,
  kCtrlC,
  kControl,  ///< Any other byte below 0x20, or a character typed with Ctrl or Alt held.
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kOtherExtended,  ///< Any other key without a character (Alt with a letter among them).
};

namespace key_codes {

/// The `ShiftKeyCode` high-byte bit of a key without character (an extended key).
constexpr uint16_t kExtendedFlag = 0x1000;
/// The `ShiftKeyCode` high-byte bits of Ctrl and Alt.
constexpr uint16_t kCtrlAltFlags = (shift::kCtrl | shift::kAlt) << 8;

constexpr uint8_t CharOf(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
constexpr uint8_t ScanOf(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

/// Names an extended key by its scan code.
constexpr Key NameScan(uint8_t scan) {
  if (scan >= ScanOf(keys::kF1) && scan <= ScanOf(keys::kF10)) {
    return static_cast<Key>(static_cast<int>(Key::kF1) + (scan - ScanOf(keys::kF1)));
  }
  struct Named {
    uint16_t word;
    Key key;
  };
  constexpr Named kNamed[] = {
      {keys::kLeft, Key::kLeft},     {keys::kRight, Key::kRight}, {keys::kUp, Key::kUp},
      {keys::kDown, Key::kDown},     {keys::kHome, Key::kHome},   {keys::kEnd, Key::kEnd},
      {keys::kPgUp, Key::kPgUp},     {keys::kPgDn, Key::kPgDn},   {keys::kInsert, Key::kInsert},
      {keys::kDelete, Key::kDelete},
  };
  for (const Named& n : kNamed) {
    if (ScanOf(n.word) == scan) return n.key;
  }
  return Key::kOtherExtended;
}

/// Names a character byte below 0x80.
constexpr Key NameChar(uint8_t ch) {
  if (ch == CharOf(keys::kEnter)) return Key::kEnter;
  if (ch == CharOf(keys::kBackspace)) return Key::kBackspace;
  if (ch == CharOf(keys::kEsc)) return Key::kEsc;
  if (ch == CharOf(keys::kCtrlC)) return Key::kCtrlC;
  if (ch == CharOf(keys::kTab) || ch >= 0x20) return Key::kCharacter;
  return Key::kControl;
}

}  // namespace key_codes

/// Names a key read as `ShiftKeyCode` (`Console::ReadKey`). A character typed with Ctrl or Alt
/// held is a control key, except Ctrl-C; function and cursor keys keep their names whatever
/// shift keys are down.
constexpr Key NameShiftKey(KeyInput key) {
  if (key.doubleByte) return Key::kDoubleByte;
  if ((key.code & key_codes::kExtendedFlag) != 0)
    return key_codes::NameScan(key_codes::CharOf(key.code));
  Key named = key_codes::NameChar(key_codes::CharOf(key.code));
  if ((key.code & key_codes::kCtrlAltFlags) != 0 && named != Key::kCtrlC) return Key::kControl;
  return named;
}

/// Names a key read as the BIOS `KeyCode` (`Console::ReadRawKey`).
constexpr Key NameKeyCode(KeyInput key) {
  if (key.doubleByte) return Key::kDoubleByte;
  uint8_t ch = key_codes::CharOf(key.code);
  if (ch == 0) return key_codes::NameScan(key_codes::ScanOf(key.code));
  return key_codes::NameChar(ch);
}

/// The function key `n` (1 to 10).
constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::kF1) + n - 1); }

/// True when a `ShiftKeyCode` is F1, whatever shift or lock keys are down.
constexpr bool IsF1(KeyInput key) { return NameShiftKey(key) == Key::kF1; }
/// True when a `ShiftKeyCode` is the character key `c` itself (no function, cursor or Alt key).
constexpr bool IsCharKey(KeyInput key, char c) {
  return !key.doubleByte && (key.code & key_codes::kExtendedFlag) == 0 &&
         key_codes::CharOf(key.code) == static_cast<uint8_t>(c);
}

/// True when a `ShiftKeyCode` has no character (function keys, cursor keys, Alt combinations).
constexpr bool IsExtendedKey(KeyInput key) {
  return !key.doubleByte && (key.code & key_codes::kExtendedFlag) != 0;
}

}  // namespace xj

#endif  // XJ_CONSOLE_KEYS_H_
