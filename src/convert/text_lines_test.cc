// The paragraph rule that decides soft and hard line ends in master files.
#include "convert/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace xj {
namespace {

// The paragraph rule over whole texts: one letter per line (M mark, E empty, O other), and the
// line ends it gives (s soft, h hard).
TEST(ParagraphRule, EndsTheParagraphAtAnEmptyLineAMarkOrTheEnd) {
  struct Case {
    std::string_view lines;
    std::string_view ends;
  } kCases[] = {
      {"OOO", "hhh"},          // no mark: no paragraph
      {"MOOOEO", "hsshhh"},    // the last line before the empty line is hard
      {"MOOO", "hssh"},        // the end of the text ends the paragraph
      {"MOOMOO", "hshhsh"},    // a mark ends the paragraph before it
      {"MEOO", "hhhh"},        // an empty line right after the mark: empty paragraph
      {"MO", "hh"},            // a paragraph of one line
      {"MOEEMOO", "hhhhhsh"},  // paragraphs one after the other
      {"EMMO", "hhhh"},        // a mark right after a mark
  };
  for (const Case& c : kCases) {
    auto kind = [](char letter) {
      return letter == 'M' ? LineKind::kMark : letter == 'E' ? LineKind::kEmpty : LineKind::kOther;
    };
    ParagraphRule rule;
    std::string ends;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      LineKind next = i + 1 < c.lines.size() ? kind(c.lines[i + 1]) : LineKind::kEnd;
      ends += rule.SoftEnd(kind(c.lines[i]), next) ? 's' : 'h';
    }
    EXPECT_EQ(ends, c.ends) << c.lines;
  }
}

}  // namespace
}  // namespace xj
