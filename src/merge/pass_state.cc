// The open variable name of the pass state, collected byte by byte across line ends.
#include "merge/pass_state.h"

#include <algorithm>
#include <cstring>

#include "text/text_bytes.h"

namespace xj {

void PassState::CollectNameByte(uint8_t byte, MergeMessages& errors) {
  if (name_.length < kMaxNameBytes) {
    name_.bytes[name_.length++] = byte;
    return;
  }
  if (!name_.warned) {
    errors.ShowError(kBadVariableName);
    name_.warned = true;
  }
}

int PassState::CollectName(const uint8_t* text, int pos, int n, MergeMessages& errors) {
  // Names are short: a walk over their characters finds the caret.
  int caret = pos;
  while (caret < n && text[caret] != text::kCaret)
    caret += text::StartsPair(text[caret]) && caret + 1 < n ? 2 : 1;
  // The bytes up to the caret go into the name as one by one with `CollectNameByte`.
  const int kept = std::min(caret - pos, kMaxNameBytes - name_.length);
  std::memcpy(name_.bytes.data() + name_.length, text + pos, static_cast<size_t>(kept));
  name_.length = static_cast<uint16_t>(name_.length + kept);
  if (caret - pos > kept) CollectNameByte(text[pos + kept], errors);
  return caret;
}

}  // namespace xj
