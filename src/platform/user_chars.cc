// The user-defined characters in memory and the text form of their table.
#include "platform/user_chars.h"

#include <algorithm>
#include <cstdio>

namespace xj {

namespace {

constexpr char kComment = ';';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Private-use characters that CheckUserChar refuses as reserved.
constexpr char32_t kPrintControlFirst = 0xE000;
constexpr char32_t kPrintControlLast = 0xE0FF;
constexpr char32_t kByteOrderMarkCharacter = 0xFEFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCharacter = 0x10FFFF;

// At least four digits, more where needed: U+9555, but U+20000.
std::string UnicodeText(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(cp));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number of `digits` hexadecimal digits at the start of `text`, or -1.
long ReadHex(std::string_view text, size_t digits) {
  // Looks at the first `digits` characters only; what follows them is for the caller to check.
  if (text.size() < digits) return -1;
  long value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Whether a line begins an entry: four hexadecimal digits and a blank.
bool BeginsEntry(std::string_view line) {
  return ReadHex(line, 4) >= 0 && line.size() > 4 && (line[4] == ' ' || line[4] == '\t');
}

// Whether a line after an entry's first line is a row of its pattern: any line but an empty
// one, a comment and the next entry.
bool IsPatternRow(std::string_view line) {
  // The marks '#' and '.' are not hexadecimal digits, so a proper row is never taken for an entry.
  // A malformed line after an entry does count as a row, and ReadPatternRow then rejects it.
  return !line.empty() && line.front() != kComment && !BeginsEntry(line);
}

// Also drops '\r', so that a file with Windows line ends reads the same.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

// The first reason that applies is the one reported. Character 0 is refused with the control
// characters, which leaves 0 free to mean "no character" in UserChars.
UserCharRefusal CheckUserChar(char32_t cp, const Gb2312& gb) {
  if (cp < 0x80 || (cp >= 0x80 && cp < 0xA0)) return UserCharRefusal::kAscii;
  if ((cp >= kPrintControlFirst && cp <= kPrintControlLast) || cp == kByteOrderMarkCharacter ||
      cp == kReplacementCharacter || (cp >= 0xD800 && cp <= 0xDFFF) || cp > kLastCharacter) {
    return UserCharRefusal::kReserved;
  }
  // EncodeText gives 0 for a character GB2312 does not have; one it does have must keep its
  // standard code.
  if (gb.EncodeText(cp) != 0) return UserCharRefusal::kInGb2312;
  return UserCharRefusal::kNone;
}

// The texts are written to follow "cannot have a user-defined code: ". There is no default case,
// so that compilers can warn about an enumerator without a text.
std::string_view RefusalText(UserCharRefusal refusal) {
  switch (refusal) {
    case UserCharRefusal::kNone:
      return "it can have a code";
    case UserCharRefusal::kAscii:
      return "it is ASCII or a control character";
    case UserCharRefusal::kInGb2312:
      return "GB2312 has it";
    case UserCharRefusal::kReserved:
      return "the converter gives it a meaning of its own";
  }
  return "";
}

std::string CodeText(uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(code));
  return text;
}

// The view points into this object's own array, so it must not be used after the table is cleared
// or destroyed.
std::string_view UserChars::Utf8(uint16_t code) const {
  if (!IsUserCharCode(code)) return {};
  const int slot = UserCharSlot(code);
  return std::string_view(utf8_[slot].data(), utf8_size_[slot]);
}

// by_character_ holds slots, not characters, and its first count_ elements are sorted by the
// character in each slot, which allows a binary search. The result 0 means that the character has
// no code.
uint16_t UserChars::CodeOf(char32_t cp) const {
  const auto end = by_character_.begin() + count_;
  const auto it =
      std::lower_bound(by_character_.begin(), end, cp,
                       [this](uint16_t slot, char32_t key) { return chars_[slot] < key; });
  return it != end && chars_[*it] == cp ? UserCharCodeOfSlot(*it) : 0;
}

// Null both for a code outside the user-defined rows and for an entry without a pattern. The
// pointer leads into this object and lives no longer than it.
const DotPattern* UserChars::Pattern(uint16_t code) const {
  if (!IsUserCharCode(code)) return nullptr;
  const int slot = UserCharSlot(code);
  return has_pattern_[slot] ? &patterns_[slot] : nullptr;
}

// Counts on from the highest slot and does not fill gaps: with AAA1 and AAA3 in use the next is
// AAA4, so a code whose entry was deleted below the highest is not given to another character. The
// result is 0 once the last slot is used, even if gaps remain.
uint16_t UserChars::NextCode() const {
  return highest_slot_ + 1 < kUserCharCodes ? UserCharCodeOfSlot(highest_slot_ + 1) : 0;
}

// Refuses a code outside the rows, character 0, a code in use and a character that has a code. The
// tests come before any change, so a refused call leaves the table as it was.
bool UserChars::Set(uint16_t code, char32_t cp, const DotPattern* pattern) {
  if (!IsUserCharCode(code) || cp == 0 || Character(code) != 0 || CodeOf(cp) != 0) return false;
  const int slot = UserCharSlot(code);
  chars_[slot] = cp;
  has_pattern_[slot] = pattern != nullptr;
  patterns_[slot] = pattern != nullptr ? *pattern : DotPattern{};
  std::string utf8;
  AppendUtf8(&utf8, cp);
  // UTF-8 takes at most four bytes for a character, and their number is kept beside them because
  // no closing zero is stored.
  std::copy(utf8.begin(), utf8.end(), utf8_[slot].begin());
  utf8_size_[slot] = static_cast<uint8_t>(utf8.size());
  // Keep the slots ordered by character: the new one goes in before the first larger one.
  const auto end = by_character_.begin() + count_;
  const auto at = std::lower_bound(by_character_.begin(), end, cp,
                                   [this](uint16_t s, char32_t key) { return chars_[s] < key; });
  // Copies from the back because the ranges overlap. There is room for one more, since a free slot
  // was found above. With 喆 in slot 0 and 镕 in slot 1, adding 堃 in slot 2 turns the order 0, 1
  // into 0, 2, 1.
  std::copy_backward(at, end, end + 1);
  *at = static_cast<uint16_t>(slot);
  ++count_;
  highest_slot_ = std::max(highest_slot_, slot);
  return true;
}

void UserChars::Clear() { *this = UserChars(); }

// An entry is stored only once its end is seen: at a blank line, a comment, the next entry or the
// end of the text. Until then `code` is not 0 and the pattern rows gather in `pattern`. On failure
// the table is left empty, never half filled.
bool ParseUserChars(std::string_view text, const Gb2312& gb, UserChars* chars,
                    UserCharsError* error) {
  chars->Clear();
  // Some editors put this mark at the start of UTF-8 files; left in place, it would spoil the
  // first line.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // The entry being read: its code, character and the pattern rows so far.
  uint16_t code = 0;
  char32_t cp = 0;
  int64_t entry_line = 0;
  int rows = 0;
  DotPattern pattern{};
  // Returns false so that callers can end with `return fail(...)`. Messages that ask the table for
  // something are built before the call, because it clears the table.
  auto fail = [&](int64_t line, std::string message) {
    *error = UserCharsError{line, std::move(message)};
    chars->Clear();
    return false;
  };
  auto finish_entry = [&]() {
    if (code == 0) return true;
    // A comment or blank line in the middle of a pattern ends the entry: after 10 rows this
    // reports 10 rows, at the entry's own line.
    if (rows != 0 && rows != kPatternDots) {
      return fail(entry_line, "the pattern of " + CodeText(code) + " has " + std::to_string(rows) +
                                  " rows; it needs 24, or none");
    }
    if (!chars->Set(code, cp, rows == kPatternDots ? &pattern : nullptr)) {
      // The code's range and the character were checked when the line was read, so only two causes
      // are left: the code is taken, or the character has another code.
      const bool code_taken = chars->Character(code) != 0;
      return fail(entry_line, code_taken
                                  ? CodeText(code) + " is given twice"
                                  : UnicodeText(cp) + " has two codes, " +
                                        CodeText(chars->CodeOf(cp)) + " and " + CodeText(code));
    }
    code = 0;
    return true;
  };
  int64_t number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a line end.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimEnd(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    // With no entry open, a stray row falls through to the check for an entry and is refused
    // there.
    if (code != 0 && IsPatternRow(line)) {
      // The count is tested first, so that ReadPatternRow is never asked for row 24 of the rows 0
      // to 23.
      if (rows == kPatternDots || !ReadPatternRow(line, rows, &pattern)) {
        return fail(number, rows == kPatternDots
                                ? "a pattern has 24 rows; this is one more"
                                : "a pattern row has 24 marks, '#' for a dot and '.' for none");
      }
      ++rows;
      continue;
    }
    if (!finish_entry()) return false;
    if (line.empty() || line.front() == kComment) continue;
    // An entry: "AAA1 镕", perhaps followed by "U+9555".
    const long value = ReadHex(line, 4);
    // A failed ReadHex gives -1, and BeginsEntry is false in that case, so `value` is used only
    // when it is a real number.
    if (!BeginsEntry(line)) {
      return fail(number, "an entry begins with its code, such as AAA1, a blank and the character");
    }
    code = static_cast<uint16_t>(value);
    if (!IsUserCharCode(code)) {
      return fail(number, CodeText(code) +
                              " is not a code of the user-defined rows 0xAAA1 to "
                              "0xAFFE");
    }
    std::string_view rest = line.substr(5);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    size_t at = 0;
    bool bad = false;
    cp = rest.empty() ? 0 : NextUtf8(rest, &at, &bad);
    if (rest.empty() || bad)
      return fail(number, "the entry of " + CodeText(code) +
                              " has no "
                              "character in UTF-8 after its code");
    std::string_view after = rest.substr(at);
    while (!after.empty() && (after.front() == ' ' || after.front() == '\t'))
      after.remove_prefix(1);
    if (!after.empty()) {
      // The U+ number is optional but must match, which catches an edit that changed only one of
      // the two. The rest of the line is read as digits: "U+9555" after 镕 gives 0x9555, its
      // character, while "U+9555 x" gives -1, which equals no character.
      const long named = after.starts_with("U+") ? ReadHex(after.substr(2), after.size() - 2) : -1;
      if (named != static_cast<long>(cp)) {
        return fail(number, "after the character of " + CodeText(code) + " comes " +
                                std::string(after) + ", where only its " + UnicodeText(cp) +
                                " may stand");
      }
    }
    // The same test as in UserCharTable::Add, so that a table written by hand cannot hold what Add
    // would refuse.
    if (UserCharRefusal refusal = CheckUserChar(cp, gb); refusal != UserCharRefusal::kNone) {
      return fail(number, UnicodeText(cp) + " cannot have a user-defined code: " +
                              std::string(RefusalText(refusal)));
    }
    // Kept because a wrong row count or a duplicate is noticed only on a later line but is
    // reported at the entry.
    entry_line = number;
    rows = 0;
    pattern = DotPattern{};
  }
  // No line follows the last entry to close it, so it is stored here.
  return finish_entry();
}

// Each line must be blank or begin with ';', because ParseUserChars reads this text back at the
// top of the file.
std::string UserCharsHeader() {
  return "; xinjian's user-defined characters: the codes of GB2312 rows 0xAA to 0xAF.\n"
         "; Each entry is a line with the code, the character and its U+ number, and the\n"
         "; character's 24 x 24 dot pattern for the printer: 24 rows of 24 marks, '#' for a dot\n"
         "; and '.' for none. Draw a pattern by hand where the font has none (an entry without\n"
         "; rows prints blank). Never give a code to another character: the files that hold\n"
         "; it would change. Lines that begin with ';' are comments.\n"
         "\n";
}

// Writes what ParseUserChars reads: "AAA1 镕 U+9555", then the pattern rows if there are any, then
// a blank line that closes the entry.
std::string FormatUserChar(uint16_t code, char32_t cp, const DotPattern* pattern) {
  char head[8];
  std::snprintf(head, sizeof(head), "%04X ", static_cast<unsigned>(code));
  std::string text = head;
  AppendUtf8(&text, cp);
  text += ' ';
  text += UnicodeText(cp);
  text += '\n';
  if (pattern != nullptr) AppendPatternRows(*pattern, &text);
  text += "\n";
  return text;
}

}  // namespace xj
