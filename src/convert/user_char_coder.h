// The converter's way to the office's character table: gives a character that GB2312 lacks its
// code of the user-defined rows, adding a Chinese ideograph that is new with the font's pattern
// (unless new characters are refused), and gives a code back its character.
#ifndef XJ_CONVERT_USER_CHAR_CODER_H_
#define XJ_CONVERT_USER_CHAR_CODER_H_

#include <cstdint>
#include <functional>
#include <string>

#include "platform/user_char_table.h"

namespace xj {

/// Told of every character added to the table: the character, its code, whether it got the
/// font's pattern, and the table file.
using AddedCharSink =
    std::function<void(char32_t cp, uint16_t code, bool has_pattern, const std::string& file)>;

/// Codes of the user-defined rows for one conversion.
class UserCharCoder {
 public:
  /// Uses `table` (loaded), which must outlive the coder; `add_new` lets it add what is new,
  /// each addition told to `added`.
  UserCharCoder(UserCharTable& table, bool add_new, AddedCharSink added = nullptr);

  /// The code of `cp`, which GB2312 lacks: the table's, or a new one. 0 with `*why` (a sentence
  /// about the character, after its description) when it gets none.
  uint16_t CodeOf(char32_t cp, std::string* why);
  /// The character a code of the user-defined rows stands for, or 0.
  char32_t CharacterOf(uint16_t code) const { return table_.chars().Character(code); }
  /// The table file, for messages.
  const std::string& file() const { return table_.path(); }

 private:
  UserCharTable& table_;
  bool add_new_;
  AddedCharSink added_;
};

}  // namespace xj

#endif  // XJ_CONVERT_USER_CHAR_CODER_H_
