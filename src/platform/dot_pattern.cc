// Dot patterns and their text rows.
#include "platform/dot_pattern.h"

#include <algorithm>

namespace xj {

// Tests a pattern for dots and converts between its packed bytes and its text rows, one character
// for each dot position.
bool IsBlankPattern(const DotPattern& pattern) {
  return std::all_of(pattern.begin(), pattern.end(), [](uint8_t b) { return b == 0; });
}

void AppendPatternRows(const DotPattern& pattern, std::string* out) {
  for (int row = 0; row < kPatternDots; ++row) {
    for (int column = 0; column < kPatternDots; ++column) {
      out->push_back(HasDot(pattern, row, column) ? kDotMark : kNoDotMark);
    }
    out->push_back('\n');
  }
}

// Dots are only added, never cleared, so the row should start blank. A wrong mark ends the reading
// with the dots before it already set.
bool ReadPatternRow(std::string_view text, int row, DotPattern* pattern) {
  if (text.size() != static_cast<size_t>(kPatternDots)) return false;
  for (int column = 0; column < kPatternDots; ++column) {
    if (text[column] == kDotMark) {
      SetDot(pattern, row, column);
    } else if (text[column] != kNoDotMark) {
      return false;
    }
  }
  return true;
}

}  // namespace xj
