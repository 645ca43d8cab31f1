// Variable references in body text: what the name between two carets stands for, shared by the
// plain copying of lines and the re-flow (the pass state collects the name).
#ifndef XJ_MERGE_REFERENCES_H_
#define XJ_MERGE_REFERENCES_H_

#include <string_view>

#include "merge/merge_messages.h"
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

}  // namespace xj

#endif  // XJ_MERGE_REFERENCES_H_
