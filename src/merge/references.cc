// Variable references in body text: the name between two carets, collected byte by byte across
// line ends, and what it stands for.
#include "merge/references.h"

#include <algorithm>
#include <cstring>

#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCaret;

}  // namespace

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

void CollectNameByte(PassState& st, uint8_t byte, MergeMessages& errors) {
  if (st.nameLength < kMaxNameBytes) {
    st.name[st.nameLength++] = byte;
    return;
  }
  if (!st.nameWarned) {
    errors.ShowError(kBadVariableName);
    st.nameWarned = true;
  }
}

int CollectNameUpToCaret(PassState& st, const uint8_t* text, int pos, int n,
                         MergeMessages& errors) {
  // Names are short: a walk over their characters finds the caret.
  int caret = pos;
  while (caret < n && text[caret] != kCaret)
    caret += text::StartsPair(text[caret]) && caret + 1 < n ? 2 : 1;
  // The bytes up to the caret go into the name as one by one with `CollectNameByte`.
  const int kept = std::min(caret - pos, kMaxNameBytes - st.nameLength);
  std::memcpy(st.name.data() + st.nameLength, text + pos, static_cast<size_t>(kept));
  st.nameLength = static_cast<uint16_t>(st.nameLength + kept);
  if (caret - pos > kept) CollectNameByte(st, text[pos + kept], errors);
  return caret;
}

}  // namespace xj
