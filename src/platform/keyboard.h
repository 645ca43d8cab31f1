// The keyboard of the stand-in PC: BIOS key words (scan code high, character low), the key-waiting
// test and the shift-flag byte. A GB2312 character arrives as two key words whose character bytes
// are its lead and trail bytes, as the Chinese display system's input method delivers it.
#ifndef XJ_PLATFORM_KEYBOARD_H_
#define XJ_PLATFORM_KEYBOARD_H_

#include <cstdint>
#include <optional>

namespace xj {

/// BIOS key words of the keys the program and its hosts name.
namespace keys {
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF4 = 0x3E00;
constexpr uint16_t kF5 = 0x3F00;
constexpr uint16_t kF10 = 0x4400;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kInsert = 0x5200;
constexpr uint16_t kDelete = 0x5300;
constexpr uint16_t kF11 = 0x8500;
constexpr uint16_t kF12 = 0x8600;
constexpr uint16_t kCtrlC = 0x2E03;
constexpr uint16_t kCtrlBackslash = 0x2B1C;
constexpr uint16_t kShiftTab = 0x0F00;
/// The key word of function key n (1 to 12).
constexpr uint16_t Function(int n) {
  return n <= 10 ? static_cast<uint16_t>((0x3A + n) << 8) : (n == 11 ? kF11 : kF12);
}
}  // namespace keys

/// Shift-flag bits (BIOS keyboard 02h).
namespace shift {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace shift

/// The scan code of the key that types an ASCII character on a US keyboard, 0 when none does.
uint8_t ScanCodeOf(char ch);
/// The BIOS key word for a printable ASCII character or a control character.
uint16_t KeyWordOf(char ch);
/// The key word of Ctrl with a letter (Ctrl-A is 0x1E01).
uint16_t CtrlKeyWord(char letter);
/// The key word of Alt with a letter (Alt-A is 0x1E00).
uint16_t AltKeyWord(char letter);
/// The key word of function key n (1 to 12) with the shift keys of `shift_flags` held: Alt before
/// Ctrl before Shift, as the BIOS gives one word for each (Shift-F1 is 0x5400, Alt-F12 0x8C00).
uint16_t FunctionKeyWord(int n, uint8_t shift_flags);
/// The key word of a cursor or editing key (Left, Home, Insert, ...) with the shift keys held:
/// Ctrl and Alt have words of their own (Ctrl-Left is 0x7300), Shift keeps the plain word.
uint16_t CursorKeyWord(uint16_t plain, uint8_t shift_flags);

/// BIOS keyboard services.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for a key and takes it (keyboard 00h).
  virtual uint16_t ReadKey() = 0;
  /// Reports the key waiting, without taking it, or nothing (keyboard 01h).
  virtual std::optional<uint16_t> PeekKey() = 0;
  /// The shift-flag byte as it stands now (keyboard 02h).
  virtual uint8_t ShiftFlags() = 0;
};

}  // namespace xj

#endif  // XJ_PLATFORM_KEYBOARD_H_
