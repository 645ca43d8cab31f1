// Codes of the user-defined rows for the converter.
#include "convert/user_char_coder.h"

#include <utility>

#include "platform/cjk_patterns.h"

namespace xj {

UserCharCoder::UserCharCoder(UserCharTable& table, bool add_new, AddedCharSink added)
    : table_(table), add_new_(add_new), added_(std::move(added)) {}

uint16_t UserCharCoder::CodeOf(char32_t cp, std::string* why) {
  if (const uint16_t code = table_.chars().CodeOf(cp); code != 0) return code;
  const std::string add = "xinjian-convert chars add";
  if (!add_new_) {
    *why = "is not in GB2312 nor in the character table " + table_.path() +
           ", and --no-new-chars adds none (" + add + " adds it)";
    return 0;
  }
  // Only the characters of names and words are given codes on the way; anything else only when
  // asked for by name, as its pattern is then drawn by hand.
  if (!IsCjkIdeograph(cp)) {
    *why =
        "is not in GB2312, and only Chinese ideographs are added to the character table on "
        "the way (" +
        add + " adds any other, whose pattern you then draw in " + table_.path() + ")";
    return 0;
  }
  DotPattern pattern{};
  const bool has_pattern = FontPattern(cp, &pattern);
  AddedChar added;
  std::string error;
  if (!table_.Add(cp, has_pattern ? &pattern : nullptr, &added, &error)) {
    *why = "is not in GB2312 and cannot be added to the character table: " + error;
    return 0;
  }
  if (added.is_new && added_) added_(cp, added.code, added.has_pattern, table_.path());
  return added.code;
}

}  // namespace xj
