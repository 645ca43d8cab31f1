// Variable references in body text: what the name between two carets stands for.
#include "merge/references.h"

namespace xj {

Substitution ResolveReference(std::string_view name, const VariableTable& table,
                              MergeMessages& errors) {
  if (name.empty()) {
    errors.ShowError(kBadVariableName);
    return {Substitution::kEmptyName, {}};
  }
  if (const VariableEntry* row = table.LookupVariable(name)) {
    return {Substitution::kValue, row->value.view()};
  }
  errors.ShowError(kUndeclaredVariable);
  return {Substitution::kUndeclared, {}};
}

}  // namespace xj
