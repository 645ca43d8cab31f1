// The names of copy files: the default name of a copy, from the master file's name and the copy
// counter, and the name under which a copy of way C that was not printed is kept. What the names
// are, apart from the screen that shows them and the files that get them.
#ifndef XJ_APP_COPY_NAMES_H_
#define XJ_APP_COPY_NAMES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xj {

/// Most bytes of the master name's stem that a copy name keeps.
constexpr size_t kMaxCopyNameStem = 58;
/// Room for a copy name: the stem, '.', and at most four hexadecimal digits.
using CopyNameBuffer = std::array<char, 64>;

/// The default copy name, formed in `out`: the master name up to its first '.' (at most 58
/// bytes, cut between characters), '.', and the counter in three hexadecimal digits, upper case
/// with leading zeros (a counter above 0xFFF gets four), or "000" for copy way C (`print_only`).
std::string_view FormDefaultCopyName(std::string_view master_name, uint16_t counter,
                                     bool print_only, CopyNameBuffer* out);

/// The name that copy way B gives copy `counter`, formed in `out`: a copy of way C is kept under
/// it until its print job has been accepted, and for good when the job is not.
inline std::string_view KeptCopyName(std::string_view master_name, uint16_t counter,
                                     CopyNameBuffer* out) {
  return FormDefaultCopyName(master_name, counter, false, out);
}

}  // namespace xj

#endif  // XJ_APP_COPY_NAMES_H_
