// The variable table.
#include "merge/variable_table.h"

#include <algorithm>
#include <cstring>

namespace xj {

namespace {

// The first bytes tell most names apart before their lengths and bytes are compared.
bool SameName(const VariableEntry& row, std::string_view name) {
  if (row.nameLength != name.size()) return false;
  return name.empty() || (row.name[0] == static_cast<uint8_t>(name[0]) &&
                          std::memcmp(row.name.data(), name.data(), name.size()) == 0);
}

}  // namespace

VariableEntry* VariableTable::FindOrAddVariable(std::string_view name) {
  for (int i = 0; i < entryCount; ++i) {
    if (SameName(rows[i], name)) return &rows[i];
  }
  if (entryCount >= kMaxVariables) {
    errors_.ShowError(kTooManyVariables);
    return nullptr;
  }
  VariableEntry& row = rows[entryCount++];
  size_t n = std::min<size_t>(name.size(), kMaxNameBytes);
  std::copy_n(name.begin(), n, row.name.begin());
  row.name[n] = 0;
  row.nameLength = static_cast<uint8_t>(n);
  row.value.Clear();
  return &row;
}

const VariableEntry* VariableTable::LookupVariable(std::string_view name) const {
  for (int i = 0; i < entryCount; ++i) {
    if (SameName(rows[i], name)) return &rows[i];
  }
  return nullptr;
}

}  // namespace xj
