// The check before a run: each master and data file fault found at its line, and nothing found
// in files the program reads without a message.
#include "convert/master_check.h"

#include <gtest/gtest.h>

#include "convert/testing/convert_testing.h"

namespace xj {
namespace {

// A master file in the program's form from UTF-8 lines.
std::string Master(std::string_view utf8) {
  // The converter supplies the CR LF at which `CheckMaster` splits lines, so the cases can be
  // written in UTF-8 with a plain LF. A failed conversion is reported by an EXPECT, since a
  // function that returns a value cannot hold an ASSERT.
  Converted c = RunToGb(utf8, FileKind::kMaster);
  EXPECT_TRUE(c.ok) << c.error.message;
  return c.output;
}

struct Expected {
  int64_t line;
  // A piece of the message, enough to tell which check spoke.
  std::string_view part;
};

// An ASSERT here returns from this helper alone, so the calling test still runs its remaining
// cases.
void ExpectFindings(const std::vector<Finding>& found, const std::vector<Expected>& expected,
                    std::string_view name) {
  // The sizes must agree before the loop below indexes both lists. The lambda is called on the
  // spot and, as part of the streamed message, runs just when the check fails, to print what was
  // found.
  ASSERT_EQ(found.size(), expected.size()) << name << ": " << [&] {
    std::string all;
    for (const Finding& f : found) all += std::to_string(f.line) + ": " + f.message + "\n";
    return all;
  }();
  // Findings are matched by position, so the order in which the checks report is part of what is
  // tested.
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].line, expected[i].line) << name << ": " << found[i].message;
    EXPECT_NE(found[i].message.find(expected[i].part), std::string::npos)
        << name << ": " << found[i].message;
  }
}

TEST(CheckMaster, FindsWhatWouldShowAMessageAtItsLine) {
  // Each text is one byte over its limit; `substr(1)` on the value and the prompt gives the
  // longest that passes without a finding, 100 and 78 bytes.
  const std::string k41(41, 'n');
  const std::string k101(101, 'v');
  const std::string k79(79, 'p');
  struct Case {
    std::string_view name;
    std::string utf8;
    std::vector<Expected> expected;
    size_t data_fields;
  } kCases[] = {
      {"the example letter is clean",
       "@1 姓名,城市\n@3 发信人,办公室\n@2 "
       "'请输入会议日期:'日期\n^姓名^：\n@R\n在^城市^，^日期^。\n"
       "^发信人^\n",
       {},
       2},
      {"a reference before its declaration",
       "^A^\n@3 A,x\n^A^\n",
       {{1, "^A^ is not declared before this line (message 3); it is declared on line 2"}},
       0},
      {"a reference never declared", "@3 A,x\nto ^B^ and ^A^\n", {{2, "^B^ is not declared"}}, 0},
      {"an empty reference", "a ^^ b\n", {{1, "empty name"}}, 0},
      {"a reference over 40 bytes",
       "@3 " + k41 + ",x\n^" + k41 + "^\n",
       {{1, "41 bytes"}, {2, "41 bytes"}},
       0},
      {"a caret not closed on its line",
       "@3 AB,x\nsee ^A\nB^ here\n",
       {{2, "not closed on its line"}},
       0},
      {"a caret never closed", "@3 A,x\nsee ^A\n", {{2, "never closed"}}, 0},
      {"a value over 100 bytes", "@3 V," + k101 + "\n", {{1, "101 bytes"}}, 0},
      {"a value of 100 bytes is fine", "@3 V," + k101.substr(1) + "\n", {}, 0},
      {"a prompt over 78 bytes", "@2 '" + k79 + "'P\n", {{1, "79 bytes"}}, 0},
      {"a prompt of 78 bytes is fine", "@2 '" + k79.substr(1) + "'P\n", {}, 0},
      {"a prompt without closing apostrophe",
       "@2 'abc\n",
       {{1, "an empty name"}, {1, "no closing apostrophe"}},
       0},
      {"@3 without comma", "@3 city\n", {{1, "no comma"}}, 0},
      {"empty @1 names", "@1 a,,b\n@1\n", {{1, "empty name"}, {2, "empty name"}}, 2},
      {"@1 names over several lines, one twice", "@1 A,B\nx\n@1 A\n^A^^B^\n", {}, 3},
  };
  // In the case of `see ^A` and `B^ here` the name joined over the line end is `AB`, which is
  // declared, so the open caret is the one finding. `@2 'abc` gives two: with no closing
  // apostrophe there is no name after it either.
  for (const Case& c : kCases) {
    MasterReport report = CheckMaster(Master(c.utf8), TestTables());
    ExpectFindings(report.findings, c.expected, c.name);
    EXPECT_EQ(report.data_fields, c.data_fields) << c.name;
  }
}

TEST(CheckData, CountsRecordsAndFindsThoseOfAnotherLength) {
  const std::string k101(101, 'x');
  struct Case {
    std::string_view name;
    // Raw bytes, not passed through the converter, so that end marks, lone CRs and halves of
    // characters reach the checker exactly as written.
    std::string data;
    size_t fields;
    int64_t records;
    std::vector<Expected> expected;
  } kCases[] = {
      {"records that fit", "Wang,Beijing\r\nLi,Shanghai\r\n", 2, 2, {}},
      {"a last record without line end", "Wang,Beijing\r\nLi,Shanghai", 2, 2, {}},
      {"quoted commas and line ends are data",
       "'Wang, Jr.',x\r\n'two\r\nlines',z\r\nLi,y\r\n",
       2,
       3,
       {}},
      {"a short record and a long one",
       "a,b\r\nc\r\nd,e,f\r\n",
       2,
       3,
       {{2, "record 2 has 1 field, a copy takes 2 (message 7"},
        {3, "record 3 has 3 fields, a copy takes 2 (the next copy"}}},
      {"a value over 100 bytes",
       "a," + k101 + "\r\n",
       2,
       1,
       {{1, "record 1, field 2: the value has 101 bytes"}}},
      {"bytes after a closing apostrophe",
       "'Wang'x,y\r\n",
       2,
       1,
       {{1, "record 1, field 1: bytes after the closing apostrophe"}}},
      {"a lone CR takes the comma after it", "x\r,z\r\n", 2, 1, {{1, "record 1 has 1 field"}}},
      // The data reader takes an end mark after the last record as the first value of one more.
      {"an end mark after the last record is one more record",
       "a,b\r\n\x1A\x1A",
       2,
       2,
       {{2,
         "the file ends with the DOS end mark 0x1A after its last record: the program reads "
         "it as record 2"},
        {2, "record 2 has 1 field, a copy takes 2 (message 7"}}},
      {"an end mark alone is a record too", "\x1A", 1, 1, {{1, "reads it as record 1"}}},
      {"an end mark in the last field is data of that field", "a,b\x1A", 2, 1, {}},
      // As the program reads them: the data runs out at a comma that is its last byte; a lone CR
      // takes a two-byte character after it whole; a first byte with nothing after it is dropped.
      {"a comma as the last byte ends the record",
       "a,b,",
       3,
       1,
       {{1, "record 1 has 2 fields, a copy takes 3 (message 7"}}},
      {"a lone CR takes the character after it whole", "x\r\xD5\xC5,z\r\n", 2, 1, {}},
      {"a lone first byte at the end is no byte of the value",
       std::string(100, 'v') + "\xD5",
       1,
       1,
       {}},
      {"an empty file", "", 2, 0, {}},
  };
  // In `x\r\xD5\xC5,z` the CR takes the two-byte character, so the comma still separates two
  // fields, whereas in `x\r,z` the comma itself is swallowed and one field is left. With 100 bytes
  // and a lone first byte after them the value counts as 100, just at the limit, so nothing is
  // found.
  for (const Case& c : kCases) {
    DataReport report = CheckData(c.data, c.fields);
    // An EXPECT, so that a wrong count does not keep the findings from being compared.
    EXPECT_EQ(report.records, c.records) << c.name;
    ExpectFindings(report.findings, c.expected, c.name);
  }
}

}  // namespace
}  // namespace xj
