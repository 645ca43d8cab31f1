// The open variable name of the pass state, collected byte by byte across line ends.
#include "merge/pass_state.h"

#include <algorithm>
#include <cstring>

#include "text/text_bytes.h"

namespace xj {

void PassState::CollectNameByte(uint8_t byte, MergeMessages& errors) {
  if (nameLength_ < kMaxNameBytes) {
    name_[nameLength_++] = byte;
    return;
  }
  if (!nameWarned_) {
    errors.ShowError(kBadVariableName);
    nameWarned_ = true;
  }
}

int PassState::CollectName(const uint8_t* text, int pos, int n, MergeMessages& errors) {
  // Names are short: a walk over their characters finds the caret.
  int caret = pos;
  while (caret < n && text[caret] != text::kCaret)
    caret += text::StartsPair(text[caret]) && caret + 1 < n ? 2 : 1;
  // The bytes up to the caret go into the name as one by one with `CollectNameByte`.
  const int kept = std::min(caret - pos, kMaxNameBytes - nameLength_);
  std::memcpy(name_.data() + nameLength_, text + pos, static_cast<size_t>(kept));
  nameLength_ = static_cast<uint16_t>(nameLength_ + kept);
  if (caret - pos > kept) CollectNameByte(text[pos + kept], errors);
  return caret;
}

}  // namespace xj
