// A keyboard that types a key script: the headless host's `--keys FILE` and the tests' keys.
// The script is UTF-8 text, one key press per character, with <Name> tokens for special keys.
#ifndef XJ_PLATFORM_SCRIPT_KEYBOARD_H_
#define XJ_PLATFORM_SCRIPT_KEYBOARD_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312.h"
#include "platform/keyboard.h"

namespace xj {

/// One key press of a script.
struct ScriptKey {
  uint16_t word = 0;  ///< The BIOS key word.
  uint8_t shift = 0;  ///< The shift-flag byte while the key is down.
  bool poll = false;  ///< The key is already waiting while the program is busy.
  bool operator==(const ScriptKey&) const = default;
};

/// Parses a key script. On a malformed token or a character GB2312 lacks, returns false and sets
/// `error` to a message that names the line and column (both from 1).
bool ParseKeyScript(std::string_view script, const Gb2312& gb, std::vector<ScriptKey>* keys,
                    std::string* error);

/// Types the keys of a script. A key is pressed only when the program waits for one, except a
/// key marked poll, which a key-waiting test also sees. When the keys run out while the program
/// waits, the program ends (`EndProgram`) with `ProgramExit{3, true}`.
class ScriptKeyboard : public Keyboard {
 public:
  ScriptKeyboard() = default;
  explicit ScriptKeyboard(std::vector<ScriptKey> keys) { Append(std::move(keys)); }
  /// Adds keys at the end of the script (taking them over when no key is left).
  void Append(std::vector<ScriptKey> keys);
  /// Adds plain key words at the end of the script.
  void AppendWords(std::initializer_list<uint16_t> words);

  uint16_t ReadKey() override;
  std::optional<uint16_t> PeekKey() override;
  uint8_t ShiftFlags() override { return shift_; }

  /// Keys not yet taken.
  size_t remaining() const { return keys_.size() - next_; }
  /// Keys taken so far.
  int taken() const { return taken_; }

 private:
  std::vector<ScriptKey> keys_;  // the keys taken so far stay in front of `next_`
  size_t next_ = 0;
  uint8_t shift_ = 0;
  int taken_ = 0;
};

}  // namespace xj

#endif  // XJ_PLATFORM_SCRIPT_KEYBOARD_H_
