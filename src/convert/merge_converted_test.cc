// A letter and an address list written in UTF-8, converted, merged by the program and read back:
// the converted master file is the hand-made one byte for byte, and the copies re-flow alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/testing/session_copies.h"
#include "convert/csv_import.h"
#include "convert/master_scan.h"
#include "convert/testing/convert_testing.h"
#include "host/headless_session.h"

namespace xj {
namespace {

// The example letter of examples/LETTER.TXT as a user would write it in a UTF-8 editor: the
// paragraph after @R is plain lines ended by an empty line.
constexpr std::string_view kLetter =
    "@1 NAME,CITY\n"
    "@3 SENDER,信件处理办公室\n"
    "@2 '请输入会议日期:'DATE\n"
    "^NAME^先生/女士：\n"
    "\n"
    "@R\n"
    "　　您好！我们定于^DATE^在^CITY^召开年会，敬请\n"
    "光临。会议将讨论来年的工作计划，并安排各部门的\n"
    "交流活动。\n"
    "\n"
    "　　此致\n"
    "敬礼\n"
    "　　　　　　　　　　　　　　　　^SENDER^\n";

constexpr std::string_view kAddresses = "张伟,北京\n李娜,上海\n王芳,'广州, 天河'\n";

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::filesystem::path(XJ_SOURCE_DIR) / "examples" / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Merges two copies of a master file with the address list; returns the two copy files.
std::pair<std::string, std::string> MergeTwoCopies(const std::string& master,
                                                   const std::string& data) {
  HeadlessSession s;
  s.WriteFile("LETTER.TXT", master);
  s.WriteFile("ADDRESS.DAT", data);
  SessionResult r =
      s.Run("LETTER.TXT<Enter>yADDRESS.DAT<Enter>2<Enter>a1月8日<Enter>1月9日<Enter>");
  EXPECT_EQ(r.status, 3) << "the keys run out at the next dialog";
  EXPECT_EQ(testing_support::WaitingAt(s), testing_support::kFirstQuestion);
  EXPECT_TRUE(s.messages().empty());
  return {s.ReadFile("LETTER.001").value_or(""), s.ReadFile("LETTER.002").value_or("")};
}

TEST(MergeConverted, AConvertedLetterMergesAndReflowsLikeAHandMadeOne) {
  Converted master = RunToGb(kLetter, FileKind::kMaster);
  Converted data = RunToGb(kAddresses, FileKind::kData);
  ASSERT_TRUE(master.ok) << master.error.message;
  ASSERT_TRUE(data.ok) << data.error.message;
  std::string hand_master = ReadExample("LETTER.TXT");
  std::string hand_data = ReadExample("ADDRESS.DAT");
  ASSERT_FALSE(hand_master.empty());
  EXPECT_EQ(master.output, hand_master);
  EXPECT_EQ(data.output, hand_data);

  auto converted = MergeTwoCopies(master.output, data.output);
  auto hand_made = MergeTwoCopies(hand_master, hand_data);
  EXPECT_EQ(converted, hand_made);
  ASSERT_FALSE(converted.second.empty());

  // Read back in UTF-8: the re-flowed paragraph took the longer date and the second record.
  Converted back = RunToUtf8(converted.second, FileKind::kAny);
  ASSERT_TRUE(back.ok) << back.error.message;
  EXPECT_NE(back.output.find("李娜先生/女士：\n"), std::string::npos) << back.output;
  // "1月9日" is two bytes longer than its reference, so 临 moves down, its 。 with it.
  EXPECT_NE(back.output.find("　　您好！我们定于1月9日在上海召开年会，敬请光\n"
                             "临。会议将讨论来年的工作计划，并安排各部门的交\n"
                             "流活动。\n"),
            std::string::npos)
      << back.output;
  EXPECT_NE(back.output.find("信件处理办公室\n"), std::string::npos);
}

// A spreadsheet's export: a header in another order than the letter declares its @1 names, an
// extra column, and an address with a comma and a line end inside double quotes.
TEST(MergeConverted, ASpreadsheetsAddressListServesEachCopyItsOwnRow) {
  constexpr std::string_view kSheet =
      "\xEF\xBB\xBF"
      "CITY,NOTE,NAME\r\n"
      "北京,VIP,张伟\r\n"
      "\"广州, 天河\",,王芳\r\n";
  Converted master = RunToGb(kLetter, FileKind::kMaster);
  ASSERT_TRUE(master.ok);
  CsvOptions options;
  options.header = true;
  options.columns = DataFieldNames(master.output);
  CsvToData converter(TestTables(), options);
  std::istringstream in{std::string(kSheet)};
  std::ostringstream out;
  Diagnostic problem;
  ASSERT_TRUE(ConvertStream(converter, in, out, 4096, &problem)) << problem.message;

  auto [first, second] = MergeTwoCopies(master.output, out.str());
  Converted one = RunToUtf8(first, FileKind::kAny);
  Converted two = RunToUtf8(second, FileKind::kAny);
  EXPECT_NE(one.output.find("张伟先生/女士："), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("在北京召开"), std::string::npos) << one.output;
  EXPECT_NE(two.output.find("王芳先生/女士："), std::string::npos) << two.output;
  std::string joined = two.output;
  std::erase(joined, '\n');
  EXPECT_NE(joined.find("在广州, 天河召开"), std::string::npos) << two.output;
}

}  // namespace
}  // namespace xj
