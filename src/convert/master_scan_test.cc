// Master files read as the merge reads them: lines, declarations and the names of @1 fields.
#include "convert/master_scan.h"

#include <gtest/gtest.h>

namespace xj {
namespace {

TEST(MasterScan, SplitsLinesAsTheMergeReadsThem) {
  bool end_mark = false;
  // Splitting the literal after \x1A keeps the escape from taking the "af" of "after" as more hex
  // digits. 0xB0 pairs with the CR behind it, so the LF after that is an ordinary byte and the
  // line runs on to the next CR LF.
  std::vector<MasterLine> lines = SplitMasterLines(
      "a\r\r\nb\xB0\r\n\r\nc\rd\n\r\n\x1A"
      "after\r\n",
      &end_mark);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_TRUE(lines[0].soft);
  EXPECT_EQ(lines[1].text, "b\xB0\r\n") << "a pair takes the CR after its first byte";
  EXPECT_FALSE(lines[1].soft);
  EXPECT_EQ(lines[2].text, "c\rd\n") << "a CR or LF alone is an ordinary byte";
  EXPECT_EQ(lines[2].number, 3);
  EXPECT_TRUE(end_mark);
  // The flag is still true from the first call, so this also shows that a call which finds no end
  // mark writes false.
  SplitMasterLines("a\r\nno line end", &end_mark);
  EXPECT_FALSE(end_mark);
}

TEST(MasterScan, ReadsDeclarationsAsTheVariableTableDoes) {
  const std::string kLong(41, 'n');
  // The byte right after the kind is skipped whatever it is, so "@1xy,z" gives y and z. "@2" text
  // without apostrophes serves as both name and prompt.
  struct Case {
    std::string line;
    std::vector<std::string> names;
    int empty_names;
    std::string prompt_or_value;
  } kCases[] = {
      {"@1 NAME,CITY", {"NAME", "CITY"}, 0, ""},
      {"@1 a,,b", {"a", "b"}, 1, ""},
      {"@1xy,z", {"y", "z"}, 0, ""},
      {"@1", {}, 1, ""},
      {"@1 " + kLong, {kLong.substr(0, 40)}, 0, ""},
      {"@2 'Date:'DATE", {"DATE"}, 0, "Date:"},
      {"@2 who", {"who"}, 0, "who"},
      {"@2 'abc", {}, 1, "abc"},
      {"@3 city,Beijing, China", {"city"}, 0, "Beijing, China"},
      {"@3 city", {}, 0, ""},
  };
  for (const Case& c : kCases) {
    Declaration d = ReadDeclaration(c.line);
    std::vector<std::string> names;
    for (const DeclaredName& n : d.names) names.push_back(n.name);
    EXPECT_EQ(names, c.names) << c.line;
    EXPECT_EQ(d.empty_names, c.empty_names) << c.line;
    EXPECT_EQ(d.kind == text::VariableKind::kTyped ? d.prompt : d.value, c.prompt_or_value)
        << c.line;
  }
  EXPECT_TRUE(ReadDeclaration("@3 city").missing_comma);
  EXPECT_TRUE(ReadDeclaration("@2 'abc").prompt_unclosed);
  EXPECT_EQ(ReadDeclaration("@1 " + kLong).names[0].full_size, 41u);
}

// An @1 line after body text still counts, and CITY declared twice is listed twice. LATE stands
// behind the end mark and is not read.
TEST(MasterScan, DataFieldNamesFollowTheOrderOfTheMaster) {
  EXPECT_EQ(DataFieldNames("@3 S,x\r\n@1 CITY\r\nbody ^CITY^\r\n@1 NAME,CITY\r\n\x1A@1 LATE\r\n"),
            (std::vector<std::string>{"CITY", "NAME", "CITY"}));
}

TEST(MasterScan, TellsUnconvertedUtf8FromTheProgramsForm) {
  // A leading byte order mark alone does not make a text unconverted. D0 C5 fails as UTF-8,
  // because C5 cannot continue the sequence that D0 opens.
  struct Case {
    std::string_view bytes;
    bool unconverted;
  } kCases[] = {
      {"@1 姓名\n", true},
      {"\xEF\xBB\xBF"
       "abc\r\n",
       false},
      {"abc\ndef\n", true},
      {"abc\r\ndef\r\n\x1A", false},
      {"\xD0\xC5\x82\x4B\r\n\x1A", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(LooksUnconverted(c.bytes), c.unconverted) << c.bytes;
}

}  // namespace
}  // namespace xj
