// Printing through `|lp` to a real CUPS scheduler: the built program in its headless mode puts
// each print run's letters into one job, queued when the run ends, with the very bytes a printer
// file gets; a queue that does not exist is shown as lp says it, and the copy is kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/private_cupsd.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

constexpr auto kJobTimeout = std::chrono::seconds(60);

constexpr std::string_view kMaster = "@2 name\r\nDear ^name^\r\nline two\r\n\x1A";
// A print run of two letters by copy way C and general print, and one of one letter by page
// print; the keys run out at the third dialog.
constexpr std::string_view kTwoRuns =
    "LETTER.TXT<Enter>n2<Enter>c<Enter><F2>张伟<Enter>李娜<Enter>"
    "LETTER.TXT<Enter>n1<Enter>c<Enter><F3>王芳<Enter><Enter><Enter>";

class LpPrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("XJ_BUILD_DIR") == nullptr) GTEST_SKIP() << "XJ_BUILD_DIR is not set";
    std::string why_not;
    if (!cupsd_.Start({}, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
    std::string error;
    ASSERT_TRUE(printer_.Start(&error)) << error;
    ASSERT_TRUE(cupsd_.AddQueue("RAW", printer_.DeviceUri(), "", &error)) << error;
    char tmpl[] = "/tmp/xj-lp-printing-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "LETTER.TXT", std::ios::binary) << kMaster;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  /// Runs the program on `keys` with the printer `target`; returns its exit status.
  int Run(std::string_view keys, const std::string& target) {
    std::ofstream(dir_ / "KEYS", std::ios::binary) << keys;
    const std::string command = "cd '" + dir_.string() + "' && " + cupsd_.ClientEnvironment() +
                                "'" + std::getenv("XJ_BUILD_DIR") +
                                "/xinjian' --keys KEYS --dump-screen SCREEN --printer '" + target +
                                "' 2> ERR";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  PrivateCupsd cupsd_;
  LoopbackPrinter printer_;
  fs::path dir_;
};

TEST_F(LpPrintingTest, EachPrintRunIsOneJobWithTheBytesOfAPrinterFile) {
  ASSERT_EQ(Run(kTwoRuns, "LETTERS.PRN"), 3);
  const std::string file = ReadWholeFile(dir_ / "LETTERS.PRN").value_or("?");
  ASSERT_EQ(Run(kTwoRuns, "|lp -d RAW"), 3);
  EXPECT_EQ(ReadWholeFile(dir_ / "ERR").value_or("?"), "");
  std::string first;
  std::string second;
  ASSERT_TRUE(printer_.NextJob(&first, kJobTimeout)) << cupsd_.Log();
  ASSERT_TRUE(printer_.NextJob(&second, kJobTimeout)) << cupsd_.Log();
  // The first job ended with its run, before the second run started the command again; each
  // starts on a fresh sheet, general print's with its carriage return, never with the line feed
  // of the job before, and ends on the next sheet.
  EXPECT_EQ(first + second, file);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), '\r');
  for (const std::string* job : {&first, &second}) {
    ASSERT_FALSE(job->empty());
    EXPECT_NE(job->front(), '\n');
    EXPECT_EQ(std::count(job->begin(), job->end(), '\n') % 66, 0) << "whole sheets";
  }
  EXPECT_NE(first.find("Dear \xD5\xC5\xCE\xB0"), std::string::npos) << "张伟 in the first job";
  EXPECT_NE(first.find("Dear \xC0\xEE\xC4\xC8"), std::string::npos) << "李娜 in the first job";
  EXPECT_NE(second.find("Dear \xCD\xF5\xB7\xBC"), std::string::npos) << "王芳 in the second";
  EXPECT_FALSE(fs::exists(dir_ / "LETTER.000")) << "every copy was printed and removed";
}

TEST_F(LpPrintingTest, AQueueThatDoesNotExistIsShownAndTheCopyIsKept) {
  // The keys run out at the printer's message, with lp's own words on stderr.
  ASSERT_EQ(Run("LETTER.TXT<Enter>n1<Enter>c<Enter><F2>张伟<Enter>", "|lp -d NOPE"), 3);
  const std::string err = ReadWholeFile(dir_ / "ERR").value_or("?");
  EXPECT_NE(err.find("The printer or class does not exist"), std::string::npos) << err;
  EXPECT_NE(err.find("exit status 1"), std::string::npos) << err;
  EXPECT_NE(ReadWholeFile(dir_ / "SCREEN").value_or("").find("打印机尚未准备就绪"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "LETTER.000")) << "never kept under the name of copy way C";
  EXPECT_TRUE(fs::exists(dir_ / "LETTER.001"));
  // Ctrl-C gives the job up: its copy is kept under the next free number, and the screen and
  // stderr say so.
  ASSERT_EQ(Run("LETTER.TXT<Enter>n1<Enter>c<Enter><F2>张伟<Enter><C-c><Space>", "|lp -d NOPE"), 3);
  EXPECT_TRUE(fs::exists(dir_ / "LETTER.002"));
  EXPECT_NE(ReadWholeFile(dir_ / "LETTER.002").value_or("").find("Dear \xD5\xC5\xCE\xB0"),
            std::string::npos);
  EXPECT_NE(ReadWholeFile(dir_ / "ERR").value_or("").find("LETTER.002 was not printed"),
            std::string::npos)
      << ReadWholeFile(dir_ / "ERR").value_or("");
}

}  // namespace
}  // namespace xj
