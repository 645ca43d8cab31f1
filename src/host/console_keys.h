// Turns the key events of the Windows console (ReadConsoleInputW) into BIOS key words: function,
// cursor and editing keys by their virtual key with the shift keys held, Esc, Enter, Tab and
// Backspace by theirs, Ctrl and Alt with a letter, other characters with the key's scan code,
// and the UTF-16 that an input method (or a paste) delivers as GB2312 pairs, through the table
// the terminal uses. Fed one event at a time, so it is tested on every system.
#ifndef XJ_HOST_CONSOLE_KEYS_H_
#define XJ_HOST_CONSOLE_KEYS_H_

#include <cstdint>
#include <deque>

#include "platform/gb2312.h"

namespace xj {

/// The console's flags of the shift keys and locks in a key event (dwControlKeyState).
namespace console_state {
constexpr uint32_t kRightAlt = 0x0001;
constexpr uint32_t kLeftAlt = 0x0002;
constexpr uint32_t kRightCtrl = 0x0004;
constexpr uint32_t kLeftCtrl = 0x0008;
constexpr uint32_t kShift = 0x0010;
constexpr uint32_t kNumLock = 0x0020;
constexpr uint32_t kCapsLock = 0x0080;
constexpr uint32_t kEnhanced = 0x0100;  ///< A key of the grey block, not of the keypad.
}  // namespace console_state

/// The virtual keys the decoder names (the Windows VK_ codes).
namespace virtual_key {
constexpr uint16_t kBack = 0x08;
constexpr uint16_t kTab = 0x09;
constexpr uint16_t kReturn = 0x0D;
constexpr uint16_t kShift = 0x10;
constexpr uint16_t kControl = 0x11;
constexpr uint16_t kMenu = 0x12;    ///< Alt.
constexpr uint16_t kCancel = 0x03;  ///< Ctrl-Break.
constexpr uint16_t kEscape = 0x1B;
constexpr uint16_t kPrior = 0x21;
constexpr uint16_t kNext = 0x22;
constexpr uint16_t kEnd = 0x23;
constexpr uint16_t kHome = 0x24;
constexpr uint16_t kLeft = 0x25;
constexpr uint16_t kUp = 0x26;
constexpr uint16_t kRight = 0x27;
constexpr uint16_t kDown = 0x28;
constexpr uint16_t kInsert = 0x2D;
constexpr uint16_t kDelete = 0x2E;
constexpr uint16_t kF1 = 0x70;
constexpr uint16_t kF12 = 0x7B;
constexpr uint16_t kPacket = 0xE7;  ///< A character that no key typed: an input method's.
}  // namespace virtual_key

/// The facts of one console key event (KEY_EVENT_RECORD).
struct ConsoleKeyEvent {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  uint16_t scan = 0;
  char16_t ch = 0;
  uint32_t state = 0;
};

/// A key word with the shift flags that go with it.
struct ConsoleKey {
  uint16_t word = 0;
  uint8_t shift = 0;
  bool operator==(const ConsoleKey&) const = default;
};

/// The BIOS shift-flag byte of a key event's state.
uint8_t ShiftFlagsOfConsoleState(uint32_t state);

/// Decodes console key events, one at a time, into key words.
class ConsoleKeyDecoder {
 public:
  explicit ConsoleKeyDecoder(const Gb2312& gb) : gb_(gb) {}

  /// Takes one key event; returns false when it typed a character that GB2312 lacks (the host
  /// rings the bell), true otherwise.
  bool Feed(const ConsoleKeyEvent& event);
  /// Puts the Ctrl-C key in, as the console's Ctrl-C or Ctrl-Break handler delivers it.
  void PushCtrlC();
  /// Keys decoded and not yet taken.
  std::deque<ConsoleKey>& keys() { return keys_; }

 private:
  /// A character typed, with the shift flags and the scan code of its key; false when GB2312
  /// lacks it.
  bool Character(char32_t ch, uint8_t shift, uint8_t scan);

  const Gb2312& gb_;
  std::deque<ConsoleKey> keys_;
  char16_t high_surrogate_ = 0;
};

}  // namespace xj

#endif  // XJ_HOST_CONSOLE_KEYS_H_
