// Screen and keyboard services over the stand-in PC's BIOS: cursor placement, clearing, writing
// characters and "$"-strings with attributes, decimal numbers, the bell, reading keys (with GB2312
// characters as one key) and reading a line. No service keeps state between calls.
#ifndef XJ_CONSOLE_CONSOLE_H_
#define XJ_CONSOLE_CONSOLE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/keys.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace xj {

/// Result of `SetCursorSnapped`.
struct SnappedPos {
  ScreenPos pos;
  bool snapped = false;  ///< The cursor moved left onto the first byte of a double-byte character.
};

/// Result of `ReadScreenChar`: a character in 16-bit form.
struct ScreenChar {
  uint16_t ch = 0;
  bool doubleByte = false;
};

/// The input buffer of the line readers: capacity byte, count byte, text, CR.
struct PromptBuffer {
  std::array<uint8_t, 258> bytes{};
  /// Text bytes allowed.
  uint8_t capacity() const { return bytes[0]; }
  /// Sets the number of text bytes allowed (at most 255).
  void set_capacity(uint8_t c) { bytes[0] = c; }
  /// Bytes typed, as set when the input ended with Enter.
  uint8_t count() const { return bytes[1]; }
  /// The typed text (count bytes).
  std::string_view text() const {
    return std::string_view(reinterpret_cast<const char*>(&bytes[2]), bytes[1]);
  }
  /// Replaces the text (for tests and for names formed by the program); returns false if too long.
  bool Assign(std::string_view text);
};

/// The 16-byte colour table: entries 0 to 7 foreground 0 to 7, entries 8 to 15 background.
constexpr std::array<uint8_t, 16> kColourTable = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                  0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
/// An attribute made of foreground entry `fg` and background entry 8 + `bg` of the colour table.
constexpr uint8_t Colour(int fg, int bg) { return kColourTable[fg] | kColourTable[8 + bg]; }

/// The last row the program writes; the row below it is never written.
constexpr int kLastProgramRow = 23;
/// The colours of a cleared screen: light grey on black.
constexpr uint8_t kClearScreenAttr = Colour(7, 0);
/// Where `ClearScreen` leaves the cursor.
constexpr ScreenPos kClearScreenCursor = {1, 0};

/// The screen and keyboard services.
class Console {
 public:
  Console(Video& video, Keyboard& keyboard) : video_(video), keyboard_(keyboard) {}

  /// The cursor position on page 0.
  ScreenPos GetCursor() const { return video_.GetCursor(); }
  /// Moves the cursor.
  void SetCursor(ScreenPos pos) { video_.SetCursor(pos); }
  /// Sets the cursor's shape: a line, or a block that fills the cell.
  void SetCursorShape(CursorShape shape) { video_.SetCursorShape(shape); }
  /// Moves the cursor, then onto the first byte when the cell holds the second byte of a pair.
  SnappedPos SetCursorSnapped(ScreenPos pos);
  /// Blanks a rectangle with an attribute; the cursor does not move.
  void ClearWindow(ScreenPos top_left, ScreenPos bottom_right, uint8_t attr);
  /// Scrolls a rectangle up by `lines`, blanking the freed rows with an attribute.
  void ScrollWindow(ScreenPos top_left, ScreenPos bottom_right, int lines, uint8_t attr);
  /// Clears rows 0 to 23 with attribute 0x07 and puts the cursor at row 1, column 0.
  void ClearScreen();
  /// Writes the blanks of a row from `first_col` for `count` cells, never into column 79 or
  /// beyond; the cells keep their colours and the cursor stays.
  void BlankRowTail(int row, int first_col, int count);

  /// Rings the bell (BEL by teletype).
  void Beep() { video_.Teletype(0x07); }
  /// Writes a character by teletype: both bytes of a double-byte character, else the low byte.
  void TeletypeChar(uint16_t ch);
  /// Writes a character at the cursor without moving it; attribute 0 keeps the cells' colours.
  void PutCharAtCursor(uint16_t ch, uint8_t attr);
  /// Writes a "$"-string (the bytes before the first '$') from a position in one attribute; the
  /// cursor ends after it.
  void WriteStringAt(std::string_view text, ScreenPos pos, uint8_t attr);
  /// Writes a "$"-string at the cursor as DOS display-string does, or, given an attribute per
  /// character, with those attributes and no wrap at column 79.
  void WriteDollarString(std::string_view text, const uint8_t* attrs = nullptr);
  /// Writes an unsigned value in decimal at the cursor, without leading zeros.
  void WriteDecimal(uint16_t value);

  /// Reads a key as `ShiftKeyCode` (shift state high, character or scan code low).
  KeyInput ReadKey(bool echo);
  /// Reads a key as the BIOS `KeyCode`.
  KeyInput ReadRawKey(bool echo);
  /// True when a key is waiting to be read.
  bool KeyWaiting() { return keyboard_.PeekKey().has_value(); }
  /// Reads a line at the cursor into a buffer, echoing it, until Enter.
  void ReadLine(PromptBuffer& buffer);
  /// Reads the character shown at a position; the cursor stays where it was.
  ScreenChar ReadScreenChar(ScreenPos pos);

  /// The video services underneath.
  Video& video() { return video_; }
  /// The keyboard underneath.
  Keyboard& keyboard() { return keyboard_; }

 private:
  KeyInput ReadKeyWord(bool echo, bool shift_code);
  void Echo(const KeyInput& key, uint16_t raw_word);

  Video& video_;
  Keyboard& keyboard_;
};

/// Puts a '$' right after the n text bytes of a counted text (length byte n first) and returns
/// the index of the '$'.
size_t TerminateCounted(uint8_t* counted);

}  // namespace xj

#endif  // XJ_CONSOLE_CONSOLE_H_
