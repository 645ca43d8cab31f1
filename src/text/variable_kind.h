// The kinds of variable a master file declares, each named by the digit after the '@' that
// starts its declaration line. The merge's declarations and the converter's checks read the
// digit by this one rule.
#ifndef XJ_TEXT_VARIABLE_KIND_H_
#define XJ_TEXT_VARIABLE_KIND_H_

#include <cstdint>
#include <optional>

namespace xj::text {

/// What a declaration line declares.
enum class VariableKind : uint8_t {
  kData = 1,      ///< "@1": each name takes the next field of the copy's data-file record.
  kTyped = 2,     ///< "@2": the value is typed for every copy, at a prompt.
  kConstant = 3,  ///< "@3": the value follows the name and a comma.
};

/// The start of a declaration line, before its digit.
constexpr char kDeclarationMark = '@';

/// The kind that the digit after a line's '@' declares; none for any other byte.
constexpr std::optional<VariableKind> KindOfDigit(char digit) {
  if (digit < '1' || digit > '3') return std::nullopt;
  return static_cast<VariableKind>(digit - '0');
}

}  // namespace xj::text

#endif  // XJ_TEXT_VARIABLE_KIND_H_
