// Characters outside GB2312 through the office's character table, and Excel's CSV in its
// encodings, as a user runs xinjian-convert (in this process, so that the Windows build runs it
// too): names that GB2312 lacks go from a spreadsheet to the copies the program makes and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/session_copies.h"
#include "convert/command_line.h"
#include "host/headless_session.h"
#include "platform/temp_folder.h"
#include "platform/user_char_table.h"
#include "platform/utf16.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

// Characters of given names that GB2312 lacks, and two it has.
constexpr std::string_view kOutside[] = {"镕", "喆", "堃", "玥", "珺", "昇", "赟",
                                         "犇", "祎", "琤", "彧", "峣", "翀", "嫚"};
// With these, a name mixes codes of GB2312 with codes of the user-defined rows, so both kinds
// stand side by side in one field.
constexpr std::string_view kInside[] = {"婧", "玮", "伟", "芳", "静", "明"};
constexpr std::string_view kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄",
                                          "赵", "吴", "周", "徐", "孙", "马", "朱"};

// 200 names: each of the 14 characters in some, GB2312's own in the others.
std::vector<std::string> Names() {
  // The index alone decides a name, so each run has the same list. Number 0 is 王镕, 1 is 李昇婧, 2 is
  // 张伟, 3 is 刘喆镕.
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {
    std::string name(kSurnames[i % 14]);
    // Steps of 5 through 14 entries reach them all, as 5 and 14 share no factor. When i % 3 is 2,
    // i % 6 is 2 or 5, so this place takes only 伟 or 明 from GB2312's own.
    name += i % 3 == 2 ? kInside[i % 6] : kOutside[(i * 5) % 14];
    if (i % 4 == 1) name += kInside[(i / 4) % 6];
    // Puts an outside character at the end too, also in some names whose second character is
    // GB2312's own: number 17 is 刘明静堃.
    if (i % 7 == 3) name += kOutside[(i / 7) % 14];
    names.push_back(name);
  }
  return names;
}

// Each test has a fixture of its own with a new folder, so it starts without a character table and
// the first character added gets 0xAAA1. Within a test the table file stays from one Run to the
// next, and several tests rely on that order.
class UserCharsConvert : public ::testing::Test {
 protected:
  // A failure here keeps the test body from running; with an empty folder path, Path would give
  // names at the root of the drive.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  void Write(const std::string& name, std::string_view bytes) {
    // Binary mode keeps CR LF, LF and 0x1A as given; text mode on Windows would turn each LF into
    // CR LF and shift the byte offsets the tests check. An existing file of that name is replaced.
    std::ofstream(PathOfUtf8(Path(name)), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) {
    // A file that is not there reads as "<missing>", which tells it from an empty one.
    return ReadWholeFile(PathOfUtf8(Path(name))).value_or("<missing>");
  }
  // Runs xinjian-convert with the test's own character table.
  int Run(std::vector<std::string> args) {
    // Added to each command, so that no test reads or changes a table outside its folder.
    args.push_back("--chars");
    args.push_back(Path("chars.txt"));
    std::istringstream in;
    std::ostringstream out, err;
    const int status = RunConvertCommand(args, in, out, err);
    // Both texts are replaced by each run, so a test checks them before it runs the next command.
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  TempFolder folder_;
  std::string out_;
  std::string err_;
};

TEST_F(UserCharsConvert, ACharacterOutsideGb2312GetsACodeOnceAndComesBack) {
  Write("names.txt", "朱镕基,北京\n张喆,上海\n李镕,天津\n");
  ASSERT_EQ(Run({"to-gb", "--data", Path("names.txt"), Path("NAMES.DAT")}), kExitOk) << err_;
  // Compares the whole error output, so a further warning or a second line for 镕 fails too.
  EXPECT_EQ(err_, "xinjian-convert: added 镕 as 0xAAA1 to " + Path("chars.txt") +
                      "\nxinjian-convert: added 喆 as 0xAAA2 to " + Path("chars.txt") + "\n");
  // Seven bytes: three characters of two bytes each, the middle one with its new code, and the
  // comma.
  EXPECT_EQ(Read("NAMES.DAT").substr(0, 7), "\xD6\xEC\xAA\xA1\xBB\xF9,");
  // Converted again, the same codes, and nothing added.
  ASSERT_EQ(Run({"to-gb", "--data", Path("names.txt"), Path("AGAIN.DAT")}), kExitOk) << err_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Read("AGAIN.DAT"), Read("NAMES.DAT"));
  ASSERT_EQ(Run({"to-utf8", "--data", Path("NAMES.DAT"), Path("back.txt")}), kExitOk) << err_;
  // The data file has CR LF where names.txt has LF; going back restores the LF, so the two texts
  // match byte for byte.
  EXPECT_EQ(Read("back.txt"), Read("names.txt"));
  ASSERT_EQ(Run({"chars"}), kExitOk) << err_;
  EXPECT_NE(out_.find(": 2 characters\n0xAAA1  镕  U+9555\n0xAAA2  喆  U+5586\n"),
            std::string::npos)
      << out_;
  // --no-new-chars takes what the table has and refuses the rest, writing nothing.
  Write("more.txt", "朱镕基\n王堃\n");
  EXPECT_EQ(Run({"to-gb", "--data", "--no-new-chars", Path("more.txt"), Path("MORE.DAT")}),
            kExitFailed);
  // The offset counts bytes of the UTF-8 input: 9 for 朱镕基, 1 for the LF and 3 for 王 make 13. The
  // column counts characters, so 堃 is the second.
  EXPECT_NE(err_.find("more.txt:2:2: byte offset 13: '堃' (U+5803) is not in GB2312 nor in the "
                      "character table"),
            std::string::npos)
      << err_;
  // The first line could be converted, yet a failed run leaves no half-written data file.
  EXPECT_EQ(Read("MORE.DAT"), "<missing>");
}

TEST_F(UserCharsConvert, ACodeWithoutAnEntryIsReplacedAndNamed) {
  // The table is still empty, so both codes lack an entry. The first begins at byte 2, after 朱;
  // the second at byte 8, after three pairs and CR LF. Each becomes U+FFFD with a warning of its
  // own, and the run still succeeds.
  Write("COPY.001", "\xD6\xEC\xAA\xA1\xBB\xF9\r\n\xAA\xA5\r\n");
  ASSERT_EQ(Run({"to-utf8", Path("COPY.001"), Path("copy.txt")}), kExitOk) << err_;
  EXPECT_EQ(Read("copy.txt"), "朱\uFFFD基\n\uFFFD\n");
  EXPECT_NE(err_.find("warning: " + Path("COPY.001") +
                      ":1: byte offset 2: the code 0xAAA1 of the user-defined rows has no entry"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find(":2: byte offset 8: the code 0xAAA5"), std::string::npos) << err_;
}

TEST_F(UserCharsConvert, CharsAddTakesAnyCharacterAndSaysWhatHasNoPattern) {
  // The second 镕 is no error: its code is reported on the standard output, while the two additions
  // go to the error output.
  ASSERT_EQ(Run({"chars", "add", "镕", "😀", "镕"}), kExitOk) << err_;
  EXPECT_NE(err_.find("added 镕 as 0xAAA1 to "), std::string::npos) << err_;
  EXPECT_NE(err_.find("added 😀 as 0xAAA2 to " + Path("chars.txt") +
                      "; the font has no pattern for it: draw one there"),
            std::string::npos)
      << err_;
  EXPECT_EQ(out_, "镕 is 0xAAA1 already\n");
  // An emoji is added on the way only once the table has it.
  Write("smile.txt", "a😀b\n");
  // The coder looks in the table before it asks whether a character is an ideograph, so an emoji
  // that has a code passes here. The one in other.txt has none and is refused.
  ASSERT_EQ(Run({"to-gb", "--data", Path("smile.txt"), Path("SMILE.DAT")}), kExitOk) << err_;
  // The literal is split because b is a hex digit and would otherwise join the escape before it.
  EXPECT_EQ(Read("SMILE.DAT"),
            "a\xAA\xA2"
            "b\r\n");
  Write("other.txt", "😁\n");
  EXPECT_EQ(Run({"to-gb", "--data", Path("other.txt"), Path("OTHER.DAT")}), kExitFailed);
  EXPECT_NE(err_.find("only Chinese ideographs are added"), std::string::npos) << err_;
  // 信 has a GB2312 code already, "ab" is two characters and "x" is ASCII; none of them can take a
  // code of the user-defined rows.
  for (const char* bad : {"信", "ab", "x"}) {
    EXPECT_EQ(Run({"chars", "add", bad}), kExitFailed) << bad;
  }
}

// Whatever the encoding of the sheet, the data file holds the same kind of codes: 镕 is E9 46 in
// GBK and three bytes in UTF-8, but takes one two-byte code from the table either way. The same
// holds for the four-byte character of GB18030. The header row is left out of the data file.
TEST_F(UserCharsConvert, ExcelsCsvConvertsInEachOfItsEncodings) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    std::string names;  // the data file in UTF-8, as to-utf8 gives it back
  } kCases[] = {
      {"Excel's CSV on a Chinese Windows: GBK",
       "\xD0\xD5\xC3\xFB,\xB3\xC7\xCA\xD0\r\n\xD6\xEC\xE9\x46\xBB\xF9,\xB1\xB1\xBE\xA9\r\n"
       "\xD5\xC5\x86\xB4,\xC9\xCF\xBA\xA3\r\n",
       {},
       "朱镕基,北京\n张喆,上海\n"},
      {"Excel's CSV UTF-8, with a byte-order mark",
       "\xEF\xBB\xBF姓名,城市\r\n朱镕基,北京\r\n张喆,上海\r\n",
       {},
       "朱镕基,北京\n张喆,上海\n"},
      {"GB18030 with a four-byte character",
       "NAME,CITY\r\n\xC1\xF5\x95\x34\xB2\x35,x\r\n",
       {},
       "刘𠮷,x\n"},
      // Its first byte begins a UTF-8 byte-order mark and is taken back.
      {"GBK that begins with 铩",
       "\xEF\xA1\xEF\xA2,a\r\n\xD6\xEC\xE9\x46\xBB\xF9,x\r\n",
       {},
       "朱镕基,x\n"},
      {"GBK named", "a\r\n\xD6\xEC\r\n", {"--encoding", "gbk"}, "朱\n"},
      {"UTF-8 named", "a\r\n朱\r\n", {"--encoding", "UTF-8"}, "朱\n"},
      {"ASCII only", "a,b\r\nc,d\r\n", {}, "c,d\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("sheet.csv", c.csv);
    std::vector<std::string> args = {"to-gb", "--csv", "--header"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Path("sheet.csv"));
    args.push_back(Path("SHEET.DAT"));
    ASSERT_EQ(Run(args), kExitOk) << err_;
    // A header read wrong shows as rows of another length.
    EXPECT_EQ(err_.find("warning"), std::string::npos) << err_;
    // Needs the table that the run before it filled; without it the added characters would come
    // back as U+FFFD. "-" sends the text to the standard output, where out_ picks it up.
    ASSERT_EQ(Run({"to-utf8", "--data", Path("SHEET.DAT"), "-"}), kExitOk) << err_;
    EXPECT_EQ(out_, c.names);
  }
}

// Messages count the header as row 1, so the first row of data is row 2. Column names taken from a
// GBK sheet have to be turned into UTF-8 before they are shown.
TEST_F(UserCharsConvert, ACsvOfNeitherEncodingIsNamedSoAndColumnsShowInUtf8) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    std::string message;
  } kCases[] = {
      {"UTF-16, Excel's Unicode text", "\xFF\xFEN\0A\0", {}, "the file is UTF-16"},
      {"bytes of neither",
       "NAME\r\n\xFF\xFF\r\n",
       {},
       "row 2, column 1 (NAME): bytes that are "
       "neither UTF-8 nor GBK or GB18030"},
      {"a GBK column named in UTF-8",
       "\xD0\xD5\xC3\xFB,\xB3\xC7\xCA\xD0\r\n\xD6\xEC,'a,b\r\n",
       {},
       "row 2, column 2 (城市): the field holds an apostrophe"},
      {"a wanted column missing, the GBK columns listed in UTF-8",
       "\xD0\xD5\xC3\xFB\r\nx\r\n",
       {"--master", "letter.txt"},
       "no column is named CITY; the columns are: 姓名"},
      {"the columns listed whole where the first begins as a byte-order mark does (EF BB)",
       "\xEF\xBB\xC3\xFB,\xB3\xC7\r\nx,y\r\n",
       {"--master", "letter.txt"},
       "the columns are: 锘名, 城"},
      {"UTF-8 that turns into something else",
       "a\r\n朱\r\n\xD6\xEC\r\n",
       {"--encoding", "utf-8"},
       "not UTF-8"},
  };
  // Asks for a column CITY, which the sheets of the two --master cases lack.
  Write("letter.txt", "@1 CITY\n^CITY^\n");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("sheet.csv", c.csv);
    std::vector<std::string> args = {"to-gb", "--csv", "--header"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (std::string& arg : args) {
      // The cases give the master file by its bare name; here it gets its place in the test's
      // folder.
      if (arg == "letter.txt") arg = Path(arg);
    }
    args.push_back(Path("sheet.csv"));
    args.push_back(Path("SHEET.DAT"));
    EXPECT_EQ(Run(args), kExitFailed);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    // D0 D5 is 姓 in GBK. The two bytes cannot follow each other in valid UTF-8, so finding them
    // means a column name was printed unconverted.
    EXPECT_EQ(err_.find("\xD0\xD5"), std::string::npos) << "raw GBK in the message";
  }
}

// The fields come out in the order of the master's first line, not of the sheet: city,NAME,note
// gives Wang,Beijing. The column note, which the master does not name, is dropped.
TEST_F(UserCharsConvert, ColumnsMatchTheMastersNamesWhateverTheirCase) {
  Write("letter.txt", "@1 Name,CITY\n^Name^ ^CITY^\n");
  Write("sheet.csv", "city,NAME,note\r\nBeijing,Wang,x\r\n");
  ASSERT_EQ(Run({"to-gb", "--csv", "--header", "--master", Path("letter.txt"), Path("sheet.csv"),
                 Path("SHEET.DAT")}),
            kExitOk)
      << err_;
  EXPECT_EQ(Read("SHEET.DAT"), "Wang,Beijing\r\n");
}

// The whole way of a list with the names that GB2312 lacks: spreadsheet, data file, copies made
// by the program, and each copy read back.
TEST_F(UserCharsConvert, EveryNameOfTheListReachesItsCopyAndComesBack) {
  // The master and the list are converted first, in separate runs on one table, then the copies
  // are made from the two results, and last each copy is converted back with that same table.
  const std::vector<std::string> names = Names();
  std::string csv =
      "\xEF\xBB\xBF"
      "CITY,NAME\r\n";
  for (size_t i = 0; i < names.size(); ++i) {
    // CITY comes first in the sheet but second in the master, so a conversion that ignored the
    // header would swap the fields. Even rows get 北京, odd rows 上海, and the check of the copies
    // repeats this rule.
    csv += (i % 2 == 0 ? "北京," : "上海,") + names[i] + "\r\n";
  }
  Write("list.csv", csv);
  Write("my-letter.txt", "@1 NAME,CITY\n^NAME^先生/女士，^CITY^\n");
  ASSERT_EQ(Run({"to-gb", "--master", Path("my-letter.txt"), Path("LETTER.TXT")}), kExitOk) << err_;
  ASSERT_EQ(Run({"to-gb", "--csv", "--header", "--master", Path("my-letter.txt"), Path("list.csv"),
                 Path("LIST.DAT")}),
            kExitOk)
      << err_;
  // Each of the 14 was added once, one line each.
  for (std::string_view c : kOutside) {
    const std::string line = "added " + std::string(c) + " as 0x";
    const size_t at = err_.find(line);
    EXPECT_NE(at, std::string::npos) << c;
    // A second search from just past the first hit must find nothing: a character used in many
    // names is still added only once.
    EXPECT_EQ(err_.find(line, at + 1), std::string::npos) << c;
  }
  HeadlessSession s;
  SessionResult r = testing_support::RunCopies(
      s, {Read("LETTER.TXT"), Read("LIST.DAT"), static_cast<int>(names.size()), ""});
  EXPECT_EQ(r.status, 3) << "the keys run out at the next dialog";
  EXPECT_TRUE(s.messages().empty());
  for (size_t i = 0; i < names.size(); ++i) {
    char extension[24];
    // Copies are numbered from 1 in upper-case hex of at least three digits: the tenth is
    // LETTER.00A and the last, number 200, LETTER.0C8.
    std::snprintf(extension, sizeof(extension), "%03zX", i + 1);
    const std::string copy = std::string("LETTER.") + extension;
    // The copy is taken out of the session and written to the folder, where the command can open
    // it. A copy that was not made becomes an empty file, and the comparison below then fails with
    // its name.
    Write(copy, s.ReadFile(copy).value_or(""));
    ASSERT_EQ(Run({"to-utf8", Path(copy), "-"}), kExitOk) << err_;
    EXPECT_EQ(out_, names[i] + "先生/女士，" + (i % 2 == 0 ? "北京" : "上海") + "\n") << copy;
  }
}

}  // namespace
}  // namespace xj
