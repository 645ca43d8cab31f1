// The variable table.
#include "merge/variable_table.h"

#include <algorithm>

namespace xj {

namespace {

// Names are at most 40 bytes and most differ in their length or first byte: compared here byte
// by byte, without a library call for each row.
bool SameName(const VariableEntry& row, std::string_view name) {
  if (row.nameLength != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (row.name[i] != static_cast<uint8_t>(name[i])) return false;
  }
  return true;
}

}  // namespace

VariableEntry* VariableTable::FindOrAddVariable(std::string_view name) {
  for (int i = 0; i < entryCount_; ++i) {
    if (SameName(rows_[i], name)) return &rows_[i];
  }
  if (entryCount_ >= kMaxVariables) {
    errors_.ShowError(kTooManyVariables);
    return nullptr;
  }
  VariableEntry& row = rows_[entryCount_++];
  size_t n = std::min<size_t>(name.size(), kMaxNameBytes);
  std::copy_n(name.begin(), n, row.name.begin());
  row.name[n] = 0;
  row.nameLength = static_cast<uint8_t>(n);
  row.value.Clear();
  return &row;
}

const VariableEntry* VariableTable::LookupVariable(std::string_view name) const {
  for (int i = 0; i < entryCount_; ++i) {
    if (SameName(rows_[i], name)) return &rows_[i];
  }
  return nullptr;
}

}  // namespace xj
