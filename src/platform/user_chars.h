// The office's own characters (造字) in memory: which character each code of the user-defined
// rows 0xAA to 0xAF stands for and its 24 x 24 dot pattern, in fixed-size arrays, so that a
// look-up in either direction allocates nothing. Also the table's text form, read and written
// here: a UTF-8 file of entries, each a line "AAA1 镕 U+9555" and the pattern's 24 rows.
#ifndef XJ_PLATFORM_USER_CHARS_H_
#define XJ_PLATFORM_USER_CHARS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dot_pattern.h"
#include "platform/gb2312.h"
#include "protocol/printer_protocol.h"

namespace xj {

/// Why a character cannot have a user-defined code.
enum class UserCharRefusal {
  kNone,      ///< It can.
  kAscii,     ///< ASCII or a control character: a single byte of its own.
  kInGb2312,  ///< GB2312 holds it: it has a code already.
  kReserved,  ///< A character the converter gives a meaning of its own (U+E000 to U+E0FF for
              ///< the print-control pairs, U+FEFF, U+FFFD) or no character at all.
};

/// Whether `cp` may get a user-defined code, by the tables of `gb`.
UserCharRefusal CheckUserChar(char32_t cp, const Gb2312& gb);
/// The reason in words, for a message ("GB2312 has it").
std::string_view RefusalText(UserCharRefusal refusal);

/// "0xAAA1" for a code in messages.
std::string CodeText(uint16_t code);

/// The characters of the user-defined rows and their patterns.
class UserChars {
 public:
  UserChars() = default;

  /// The character a code stands for, or 0 when the code is no entry.
  char32_t Character(uint16_t code) const {
    return IsUserCharCode(code) ? chars_[UserCharSlot(code)] : 0;
  }
  /// The character of a code in UTF-8, for the terminal and the console; empty when the code is
  /// no entry.
  std::string_view Utf8(uint16_t code) const;
  /// The code of a character, or 0 when the table does not hold it.
  uint16_t CodeOf(char32_t cp) const;
  /// The pattern of a code, or null when the code is no entry or its entry has no pattern.
  const DotPattern* Pattern(uint16_t code) const;
  /// Entries in the table.
  int size() const { return count_; }
  /// The code a new character gets: the one after the highest code in use (codes given up by
  /// hand are never given again), or 0 when the rows are used up to 0xAFFE.
  uint16_t NextCode() const;

  /// Makes `code` stand for `cp`, with `pattern` (null: none); false when the code is no
  /// user-defined code, or the code or the character is in the table already.
  bool Set(uint16_t code, char32_t cp, const DotPattern* pattern);
  /// Empties the table.
  void Clear();

 private:
  std::array<char32_t, kUserCharCodes> chars_{};
  std::array<DotPattern, kUserCharCodes> patterns_{};
  std::array<bool, kUserCharCodes> has_pattern_{};
  std::array<std::array<char, 4>, kUserCharCodes> utf8_{};
  std::array<uint8_t, kUserCharCodes> utf8_size_{};
  /// The slots in use, by character.
  std::array<uint16_t, kUserCharCodes> by_character_{};
  int count_ = 0;
  int highest_slot_ = -1;
};

/// Where and why the table's text cannot be read.
struct UserCharsError {
  int64_t line = 0;  ///< From 1; 0 for the whole text.
  std::string message;
};

/// Reads the table's text into `*chars` (emptied first); false with `*error` for a text that is
/// no table. The codes and characters must each be there once, the characters able to have a
/// code (`CheckUserChar`), and a pattern has 24 rows of 24 marks or is left out.
bool ParseUserChars(std::string_view text, const Gb2312& gb, UserChars* chars,
                    UserCharsError* error);

/// The text at the top of a new table: what it is and how to draw a pattern.
std::string UserCharsHeader();
/// The text of one entry: "AAA1 镕 U+9555" and the pattern's 24 rows (none without a pattern),
/// each line ended by LF, and an empty line after it.
std::string FormatUserChar(uint16_t code, char32_t cp, const DotPattern* pattern);

}  // namespace xj

#endif  // XJ_PLATFORM_USER_CHARS_H_
