// Turns what the terminal delivers (ncurses function-key codes and UTF-8 characters) into BIOS
// key words, with GB2312 characters as two keys. Fed one event at a time, so it is tested
// without a terminal.
#ifndef XJ_HOST_TERMINAL_KEYS_H_
#define XJ_HOST_TERMINAL_KEYS_H_

#include <cstdint>
#include <deque>

#include "platform/gb2312.h"

namespace xj {

/// A key word with the shift flags that go with it.
struct TerminalKey {
  uint16_t word = 0;
  uint8_t shift = 0;
  bool operator==(const TerminalKey&) const = default;
};

/// What the decoder made of an event.
enum class DecodeResult { kKeys, kIgnored, kMissingCharacter, kResize };

/// Decodes terminal input events into key words.
class TerminalKeyDecoder {
 public:
  explicit TerminalKeyDecoder(const Gb2312& gb) : gb_(gb) {}
  /// A function key as ncurses reports it (KEY_F(1), KEY_LEFT, ...).
  DecodeResult FunctionKey(int code);
  /// A character; `after_escape` when it came right after an ESC (Alt held).
  DecodeResult Character(char32_t ch, bool after_escape = false);
  /// A lone ESC.
  void Escape() { keys_.push_back({0x011B, 0}); }
  /// Keys decoded and not yet taken.
  std::deque<TerminalKey>& keys() { return keys_; }

 private:
  const Gb2312& gb_;
  std::deque<TerminalKey> keys_;
};

}  // namespace xj

#endif  // XJ_HOST_TERMINAL_KEYS_H_
