// Variable references in body text: the name between two carets, collected byte by byte across
// line ends, and what it stands for, shared by the plain copying of lines and the re-flow.
#ifndef XJ_MERGE_REFERENCES_H_
#define XJ_MERGE_REFERENCES_H_

#include <cstdint>
#include <string_view>

#include "merge/merge_messages.h"
#include "merge/pass_state.h"
#include "merge/variable_table.h"

namespace xj {

/// What a bracketed variable's reference becomes in the copy.
struct Substitution {
  enum Kind { kValue, kEmptyName, kUndeclared } kind = kValue;
  std::string_view value;  ///< The value, for kValue.
};

/// Looks a closed reference up, showing message 11 (empty name) or 3 (undeclared).
Substitution ResolveReference(std::string_view name, const VariableTable& table,
                              MergeMessages& errors);

/// Adds one byte to the open variable name: the first 40 are kept, the 41st shows message 11
/// once, later ones are dropped.
void CollectNameByte(PassState& st, uint8_t byte, MergeMessages& errors);

/// Adds the bytes of `text` from `pos` up to the next caret (or the end, `n`) to the open name,
/// two-byte characters whole; returns the position of the caret, or `n`.
int CollectNameUpToCaret(PassState& st, const uint8_t* text, int pos, int n, MergeMessages& errors);

}  // namespace xj

#endif  // XJ_MERGE_REFERENCES_H_
