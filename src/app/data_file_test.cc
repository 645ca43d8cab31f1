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
  std::string declaration = "@1 v1";
  std::string body = "[^v1^]";
  for (int v = 2; v <= variables; ++v) {
    declaration += ",v" + std::to_string(v);
    body += "[^v" + std::to_string(v) + "^]";
  }
  return declaration + "\r\n" + body + "\r\n\x1A";
}

struct Case {
  std::string label;
  std::string data;                              ///< The data file, spelled.
  int variables;                                 ///< Kind-1 variables per copy.
  std::vector<std::vector<std::string>> copies;  ///< The values each copy shows, spelled.
  std::vector<int> messages;                     ///< The messages shown, in order.
};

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
      std::snprintf(name, sizeof name, "LETTER.%03d", copy);
      std::optional<std::string> file = s.ReadFile(name);
      ASSERT_TRUE(file.has_value()) << name;
      bool whole_blocks = false;
      EXPECT_EQ(CopyText(*file, &whole_blocks), expected) << name;
      EXPECT_TRUE(whole_blocks) << name;
    }
    EXPECT_EQ(s.messages(), c.messages);
  }
}

TEST(DataFile, FieldsAndRecordsServeTheCopies) {
  RunCases({
      {"a record per copy",
       "Wang,Beijing↵Li,Shanghai↵",
       2,
       {{"Wang", "Beijing"}, {"Li", "Shanghai"}},
       {}},
      {"blanks kept at both ends", "Wang,␠Beijing␠↵", 2, {{"Wang", "␠Beijing␠"}}, {}},
      {"a comma inside quotes", "'Wang,␠Jr.',Beijing↵", 2, {{"Wang,␠Jr.", "Beijing"}}, {}},
      {"a byte after the closing quote",
       "'Wang'x,Beijing↵",
       2,
       {{"Wang", "Beijing"}},
       {kBadAfterQuote}},
      {"message 8 once per field", "'Wang'xy,Beijing↵", 2, {{"Wang", "Beijing"}}, {kBadAfterQuote}},
      {"a line end inside quotes", "'two↵lines',z↵", 2, {{"two↵lines", "z"}}, {}},
      {"a record short of fields", "Wang↵", 2, {{"Wang", ""}}, {kRecordTooShort}},
      {"surplus fields serve the next copy",
       "a,b,c↵d,e,f↵",
       2,
       {{"a", "b"}, {"c", ""}, {"d", "e"}},
       {kRecordTooShort}},
      {"the last field is read again", "x,y↵", 1, {{"x"}, {"y"}, {"y"}}, {}},
      {"a last record without a line end", "z", 1, {{"z"}, {"z"}}, {}},
      {"no closing quote", "'abc", 1, {{"abc"}}, {}},
      {"an empty first field", ",b↵", 2, {{"", "b"}}, {}},
      {"an apostrophe after a blank opens nothing", "x␠'y',z↵", 2, {{"x␠'y'", "z"}}, {}},
      {"a lone CR is data", "x␍y,z↵", 2, {{"x␍y", "z"}}, {}},
      {"the byte after a lone CR is data too", "x␍,z↵", 2, {{"x␍,z", ""}}, {kRecordTooShort}},
      {"a lone CR after the closing quote is dropped with its byte",
       "'x'␍q,z↵",
       2,
       {{"x", "z"}},
       {kBadAfterQuote}},
      {"the end mark after the last record is a value", "a↵^Z", 1, {{"a"}, {"^Z"}, {"^Z"}}, {}},
      {"messages come in the copies' order",
       "'a'x↵b↵'c'y,d↵",
       2,
       {{"a", ""}, {"b", ""}, {"c", "d"}},
       {kBadAfterQuote, kRecordTooShort, kRecordTooShort, kBadAfterQuote}},
  });
}

TEST(DataFile, ValuesHoldAtMost100Bytes) {
  const std::string k99(99, 'p');
  const std::string k100(100, 'p');
  RunCases({
      {"100 bytes fit", k100 + ",n↵", 2, {{k100, "n"}}, {}},
      {"the 101st byte is dropped", k100 + "q,n↵", 2, {{k100, "n"}}, {kValueTooLong}},
      {"no half character", k99 + "张,n↵", 2, {{k99, "n"}}, {kValueTooLong}},
      {"a character as bytes 99 and 100",
       std::string(98, 'p') + "张↵",
       1,
       {{std::string(98, 'p') + "张"}},
       {}},
      {"300 bytes: message once, next field after them",
       std::string(300, 'p') + ",n↵",
       2,
       {{k100, "n"}},
       {kValueTooLong}},
      {"a long quoted field", "'" + k100 + "qq',n↵", 2, {{k100, "n"}}, {kValueTooLong}},
  });
}

TEST(DataFile, FieldsCrossTheEndOfTheDataBuffer) {
  constexpr size_t kBuffer = 5120;
  // The first field fills the data buffer up to a few bytes short of its end, so that the
  // field after it runs across the refill.
  const std::string k100(100, 'h');
  auto head = [](size_t before_end) { return std::string(kBuffer - before_end, 'h'); };
  RunCases({
      {"an unquoted field", head(4) + ",abcdefgh↵", 2, {{k100, "abcdefgh"}}, {kValueTooLong}},
      {"a quoted field",
       head(4) + ",'ab,cdefgh',z↵",
       2,
       {{k100, "ab,cdefgh"}, {"z", ""}},
       {kValueTooLong, kRecordTooShort}},
      {"a CR LF split by the refill",
       head(3) + ",a↵b↵",
       2,
       {{k100, "a"}, {"b", ""}},
       {kValueTooLong, kRecordTooShort}},
      {"a two-byte character split by the refill",
       head(3) + ",a张b↵",
       2,
       {{k100, "a张b"}},
       {kValueTooLong}},
      {"a last field read again from before the refill",
       head(10) + ",the tail of the file",
       2,
       {{k100, "the tail of the file"}, {"the tail of the file", ""}},
       {kValueTooLong, kRecordTooShort}},
  });
}

}  // namespace
}  // namespace xj
