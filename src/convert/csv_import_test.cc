// A spreadsheet's CSV to the program's data file: quoting both ways, header rows, columns picked
// by name, and the rows and columns named in errors and warnings.
#include "convert/csv_import.h"

#include <gtest/gtest.h>

#include <string_view>

#include "convert/testing/convert_testing.h"

namespace xj {
namespace {

using std::string_view_literals::operator""sv;

// Leaves `encoding` at kFind and `stream` at false, so a test built on it also goes through the
// search for the encoding and takes the data file whole from `Finish`.
CsvOptions Options(char delimiter, bool header = false, std::vector<std::string> columns = {}) {
  CsvOptions options;
  options.delimiter = delimiter;
  options.header = header;
  options.columns = std::move(columns);
  return options;
}

// Gives expected values and column names in the program's form. The check is an EXPECT because an
// ASSERT needs a function that returns void.
std::string Gb(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(TestTables().FromUtf8(utf8, &out)) << utf8;
  return out;
}

TEST(CsvToData, WritesEachRowAsARecord) {
  const CsvOptions kComma;
  const CsvOptions kSemicolon = Options(';');
  const CsvOptions kTab = Options('\t');
  const CsvOptions kHeader = Options(',', true);
  // The input's delimiter decides where fields end, but the comma of the data file decides what
  // must be quoted. So with ';' the row `a;"b;c";1,5` gives `a,b;c,'1,5'`: the quoted semicolon
  // loses its quotes and the bare comma gains apostrophes.
  struct Case {
    std::string_view name;
    CsvOptions options;
    std::string_view csv;
    std::string data;
  } kCases[] = {
      {"plain fields, LF", kComma, "a,b\nc,d\n", "a,b\r\nc,d\r\n"},
      {"CR LF and no line end at the end", kComma, "a,b\r\nc,d", "a,b\r\nc,d\r\n"},
      {"quotes that need none are dropped", kComma, "\"a\",\"b c\"\n", "a,b c\r\n"},
      {"a comma inside quotes is quoted with apostrophes", kComma, "x,\"1, 2\"\n", "x,'1, 2'\r\n"},
      {"a line end inside quotes becomes CR LF and is quoted", kComma, "\"one\r\ntwo\",z\n",
       "'one\r\ntwo',z\r\n"},
      {"an LF inside quotes too", kComma, "\"one\ntwo\",z\n", "'one\r\ntwo',z\r\n"},
      {"doubled quotes stand for one", kComma, "\"say \"\"hi\"\"\",b\n", "say \"hi\",b\r\n"},
      {"an apostrophe inside stays unquoted", kComma, "O'Neil,b\n", "O'Neil,b\r\n"},
      {"empty fields and an empty quoted field", kComma, ",\"\",x\n", ",,x\r\n"},
      {"the byte-order mark is dropped", kComma,
       "\xEF\xBB\xBF"
       "a\n",
       "a\r\n"},
      {"blank lines are no rows", kComma, "a\n\n\nb\n", "a\r\nb\r\n"},
      {"a semicolon delimiter; commas are data", kSemicolon, "a;\"b;c\";1,5\n", "a,b;c,'1,5'\r\n"},
      {"a tab delimiter", kTab, "a\tb c\n", "a,b c\r\n"},
      {"the header row is not written", kHeader, "name,city\nWang,Beijing\n", "Wang,Beijing\r\n"},
      {"Chinese text and full-width marks in the program's codes", kComma, "张伟，先生,北京\n",
       Gb("张伟") + "\x82\x4B" + Gb("先生") + "," + Gb("北京") + "\r\n"},
  };
  for (const Case& c : kCases) {
    // The output must be the same at every chunk size, since a piece may end between CR and LF,
    // between two doubled quotes or inside the byte-order mark, where the converter has to carry
    // its state into the next `Feed`.
    for (size_t chunk : kChunkSizes) {
      Converted result = RunCsv(c.csv, c.options, chunk);
      ASSERT_TRUE(result.ok) << c.name << ": " << result.error.message;
      EXPECT_EQ(result.output, c.data) << c.name << ", chunk " << chunk;
      EXPECT_TRUE(result.warnings.empty()) << c.name;
    }
  }
}

// The shape a spreadsheet exports: a header, Chinese names, an address with a comma and a line
// end, and columns in another order than the master declares them.
constexpr std::string_view kSheet =
    "\xEF\xBB\xBF"
    "城市,姓名,地址\r\n"
    "北京,张伟,\"朝阳区建国路1号\r\n3楼\"\r\n"
    "上海,李娜,\"上海市南京路100号, 8楼\"\r\n";

TEST(CsvToData, PicksTheColumnsByTheNamesOfTheMaster) {
  // The names go in in the program's form while the header is UTF-8, so the match has to cross
  // encodings. The header's order is 城市, 姓名, 地址, so the wanted columns are those at indexes 1, 2
  // and 0.
  CsvOptions options = Options(',', true, {Gb("姓名"), Gb("地址"), Gb("城市")});
  Converted result = RunCsv(kSheet, options);
  ASSERT_TRUE(result.ok) << result.error.message;
  EXPECT_EQ(result.output, Gb("张伟") + ",'" + Gb("朝阳区建国路1号") + "\r\n" + Gb("3楼") + "'," +
                               Gb("北京") + "\r\n" + Gb("李娜") + ",'" + Gb("上海市南京路100号") +
                               ", " + Gb("8楼") + "'," + Gb("上海") + "\r\n");
  EXPECT_TRUE(result.warnings.empty());
}

TEST(CsvToData, ErrorsNameTheRowAndTheColumnAndWriteNothing) {
  struct Case {
    std::string_view name;
    CsvOptions options;
    std::string_view csv;
    std::vector<std::string_view> parts;  // in the message
  } kCases[] = {
      {"an apostrophe in a field that must be quoted",
       Options(',', true),
       "a,b\nx,\"it's, here\"\n",
       {"row 2, column 2 (b)", "apostrophe"}},
      {"a field that starts with an apostrophe",
       Options(','),
       "'x,b\n",
       {"row 1, column 1", "apostrophe"}},
      {"a character GB2312 lacks", Options(','), "a\nb,c😀\n", {"row 2, column 2", "U+1F600"}},
      {"a quote never closed",
       Options(','),
       "a,b\nc,\"d\ne\n",
       {"row 2", "column 2", "never closed"}},
      {"a wanted column missing",
       Options(',', true, {"NAME", "CITY"}),
       "NAME,ADDR\nx,y\n",
       {"CITY", "the columns are: NAME, ADDR"}},
  };
  // The header itself is row 1, so the first data row is reported as row 2. The field `it's, here`
  // has no written form: its comma calls for apostrophes around it, and the one inside would end
  // the field early.
  for (const Case& c : kCases) {
    Converted result = RunCsv(c.csv, c.options);
    EXPECT_FALSE(result.ok) << c.name;
    // Rows before the bad one convert well, as row `a` does before the emoji, yet nothing may come
    // out, because without `stream` the data file is held back until `Finish`.
    EXPECT_EQ(result.output, "") << c.name;
    for (std::string_view part : c.parts) {
      EXPECT_NE(result.error.message.find(part), std::string::npos)
          << c.name << ": " << result.error.message;
    }
  }
}

TEST(CsvToData, WarnsOfLongFieldsAndRowsOfAnotherLength) {
  std::string long_field(101, 'x');
  Converted result =
      RunCsv("name,note\nWang," + long_field + "\nLi\nZhao,ok\n", Options(',', true));
  ASSERT_TRUE(result.ok) << result.error.message;
  // Both oddities are warnings, so the output still has the field with all its 101 bytes and the
  // short row as it stands, with no field added.
  EXPECT_EQ(result.output, "Wang," + long_field + "\r\nLi\r\nZhao,ok\r\n");
  // An ASSERT, because the lines below index both warnings.
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_NE(result.warnings[0].message.find("row 2, column 2 (note)"), std::string::npos);
  EXPECT_NE(result.warnings[0].message.find("101 bytes"), std::string::npos);
  EXPECT_EQ(result.warnings[0].line, 2);
  EXPECT_NE(result.warnings[1].message.find("row 3 has 1 fields, the header 2"), std::string::npos)
      << result.warnings[1].message;
  // Exactly 100 bytes are kept whole: no warning.
  EXPECT_TRUE(RunCsv(std::string(100, 'y') + "\n", {}).warnings.empty());
}

// Double quotes do not protect a comma in a data file, so it still splits the field, and the
// warning points to `--csv`. Apostrophes do protect it, and a double quote in the middle of a
// field, as in `say "a, b"`, is not taken for CSV quoting.
TEST(ToGbData, WarnsOfACommaInsideDoubleQuotes) {
  struct Case {
    std::string_view data;
    // Two quoted commas in one record still give a single warning.
    size_t warnings;
  } kCases[] = {
      {"Wang,\"Shanghai, 8th floor\"\n", 1},
      {"\"a, b\",\"c, d\"\n", 1},
      {"Wang,\"Shanghai\"\n", 0},
      {"Wang,say \"a, b\"\n", 0},
      {"Wang,'Shanghai, 8th floor'\n", 0},
  };
  for (const Case& c : kCases) {
    Converted result = RunToGb(c.data, FileKind::kData);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.warnings.size(), c.warnings) << c.data;
    if (c.warnings > 0) {
      EXPECT_NE(result.warnings[0].message.find("--csv"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace xj
