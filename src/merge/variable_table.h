// The variable table: up to 100 variables of the current copy in the order their names were
// first declared, found by exact byte comparison of their names.
#ifndef XJ_MERGE_VARIABLE_TABLE_H_
#define XJ_MERGE_VARIABLE_TABLE_H_

#include <array>
#include <string_view>

#include "merge/merge_messages.h"
#include "merge/variable_entry.h"

namespace xj {

/// Most variables one copy may declare.
constexpr int kMaxVariables = 100;

/// The variables of the copy being made.
class VariableTable {
 public:
  /// Reports a full table through `errors`, which must outlive the table.
  explicit VariableTable(MergeMessages& errors) : errors_(errors) {}

  /// Empties the table.
  void ClearVariables() { entryCount_ = 0; }
  /// The row of a name (1 to 40 bytes), appended with an empty value when new; null when the
  /// table is full, after message 5.
  VariableEntry* FindOrAddVariable(std::string_view name);
  /// The row of a name, or null when no row has it.
  const VariableEntry* LookupVariable(std::string_view name) const;

 private:
  MergeMessages& errors_;
  /// Rows in use.
  int entryCount_ = 0;
  /// The rows.
  std::array<VariableEntry, kMaxVariables> rows_{};
};

}  // namespace xj

#endif  // XJ_MERGE_VARIABLE_TABLE_H_
