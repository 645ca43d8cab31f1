// The generated pattern table, looked up by binary search over its characters.
#include "platform/cjk_patterns.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cjk_ideographs.h"

namespace xj {

namespace {

#include "cjk_patterns.inc"

// The 1 taken off is the string literal's closing null byte. FontPattern relies on this match to
// stay inside the data.
static_assert(sizeof(kPatternData) - 1 == kPatternCharacters.size() * kPatternBytes);

}  // namespace

bool IsCjkIdeograph(char32_t cp) {
  for (const auto& block : kIdeographBlocks) {
    // Both ends belong to the block; 0x4DC0, between the first two blocks, is no ideograph.
    if (cp >= block[0] && cp <= block[1]) return true;
  }
  return false;
}

bool FontPattern(char32_t cp, DotPattern* pattern) {
  // The search needs the characters in ascending order. It stops at the first one not below cp, so
  // a gap in the table shows only in the comparison that follows, and `pattern` is then left as it
  // was.
  auto it = std::lower_bound(kPatternCharacters.begin(), kPatternCharacters.end(), cp);
  if (it == kPatternCharacters.end() || *it != cp) return false;
  const size_t index = static_cast<size_t>(it - kPatternCharacters.begin());
  std::memcpy(pattern->data(), kPatternData + index * kPatternBytes, kPatternBytes);
  return true;
}

std::string_view FontPatternFamily() { return kPatternFont; }

size_t FontPatternCount() { return kPatternCharacters.size(); }

}  // namespace xj
