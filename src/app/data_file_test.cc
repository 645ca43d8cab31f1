// The data file through whole copies: which field each copy's kind-1 variables get, seen in the
// copy files, and the messages the fields raise, in the order the copies show them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/error_messages.h"
#include "app/testing/session_copies.h"
#include "merge/testing/data_spelling.h"

namespace xj {
namespace {

using testing_support::CopyText;
using testing_support::Enters;
using testing_support::RunCopies;

using testing_support::Spell;

/// A master file that declares `variables` kind-1 names and shows each value in brackets.
std::string MasterFor(int variables) {
  // For two variables the result is "@1 v1,v2" and the body line "[^v1^][^v2^]". The brackets make
  // empty values and blanks at either end visible in the copy.
  std::string declaration = "@1 v1";
  std::string body = "[^v1^]";
  for (int v = 2; v <= variables; ++v) {
    declaration += ",v" + std::to_string(v);
    body += "[^v" + std::to_string(v) + "^]";
  }
  return declaration + "\r\n" + body + "\r\n\x1A";
}

// In the spelled texts ↵ is a CR LF, ␍ a lone CR, ␠ a blank and ^Z the end mark. The number of
// value lists in `copies` is also the number of copies the run makes.
struct Case {
  std::string label;
  std::string data;                              ///< The data file, spelled.
  int variables;                                 ///< Kind-1 variables per copy.
  std::vector<std::vector<std::string>> copies;  ///< The values each copy shows, spelled.
  std::vector<int> messages;                     ///< The messages shown, in order.
};

// Each case gets its own session, so no copy file or message carries over. One Enter is supplied
// for each expected message, as each waits for a key.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HeadlessSession s;
    int copies = static_cast<int>(c.copies.size());
    RunCopies(s, {MasterFor(c.variables), Spell(c.data), copies,
                  Enters(static_cast<int>(c.messages.size()))});
    for (int copy = 1; copy <= copies; ++copy) {
      std::string expected;
      for (const std::string& value : c.copies[copy - 1]) expected += "[" + Spell(value) + "]";
      expected += "\r\n";
      char name[32];
      // Decimal digits match the loop's hexadecimal names only up to copy 9; copy 10 would be
      // LETTER.00A. A case must therefore stay below ten copies.
      std::snprintf(name, sizeof name, "LETTER.%03d", copy);
      std::optional<std::string> file = s.ReadFile(name);
      // A missing file leaves the whole function, so the cases after it are not run.
      ASSERT_TRUE(file.has_value()) << name;
      bool whole_blocks = false;
      EXPECT_EQ(CopyText(*file, &whole_blocks), expected) << name;
      EXPECT_TRUE(whole_blocks) << name;
    }
    EXPECT_EQ(s.messages(), c.messages);
  }
}

// The field rules themselves are the data reader's (merge/data_reader_test.cc); a session shows
// how the records serve copy after copy, in the copy files, and the messages in the copies' order.
TEST(DataFile, RecordsServeTheCopiesAndTheirMessagesComeInTheCopiesOrder) {
  constexpr size_t kBuffer = 5120;
  const std::string k100(100, 'h');
  RunCases({
      {"a record per copy",
       "Wang,Beijing↵Li,Shanghai↵",
       2,
       {{"Wang", "Beijing"}, {"Li", "Shanghai"}},
       {}},
      {"surplus fields serve the next copy",
       "a,b,c↵d,e,f↵",
       2,
       {{"a", "b"}, {"c", ""}, {"d", "e"}},
       {kRecordTooShort}},
      {"the last field is read again", "x,y↵", 1, {{"x"}, {"y"}, {"y"}}, {}},
      {"messages come in the copies' order",
       "'a'x↵b↵'c'y,d↵",
       2,
       {{"a", ""}, {"b", ""}, {"c", "d"}},
       {kBadAfterQuote, kRecordTooShort, kRecordTooShort, kBadAfterQuote}},
      {"a last field read again from before the refill",
       std::string(kBuffer - 10, 'h') + ",the tail of the file",
       2,
       {{k100, "the tail of the file"}, {"the tail of the file", ""}},
       {kValueTooLong, kRecordTooShort}},
  });
}

}  // namespace
}  // namespace xj
