// The private scheduler as tests use it: a raw queue on the loopback printer hands over the very
// bytes of each job, one job per connection; a filter, a MIME type and a driver given to the
// scheduler are used by a queue, with the filter running as the user lp; stopping leaves nothing.
#include "host/private_cupsd.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace xj {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr auto kJobTimeout = std::chrono::seconds(60);

/// A folder of files for one test, removed at its end.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/xj-cupsd-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
    std::error_code ec;
    fs::permissions(path_, fs::perms(0755), ec);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string file = path_ + "/" + std::string(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
};

class PrivateCupsdTest : public testing::Test {
 protected:
  /// Starts the scheduler and the printer, or skips the test where cupsd cannot run; the test
  /// returns at once after it when it skipped or failed.
  void StartOrSkip(const CupsdSetup& setup = {}) {
    std::string why_not;
    if (!cupsd_.Start(setup, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
    std::string error;
    ASSERT_TRUE(printer_.Start(&error)) << error;
  }

  /// Prints with `lp` (its options and file) and takes the job the printer gets.
  std::string Print(const std::string& lp_arguments) {
    std::string output;
    EXPECT_EQ(cupsd_.Run("lp " + lp_arguments, &output), 0) << output;
    std::string job;
    EXPECT_TRUE(printer_.NextJob(&job, kJobTimeout)) << "no job arrived\n" << cupsd_.Log();
    return job;
  }

  Scratch scratch_;
  LoopbackPrinter printer_;
  PrivateCupsd cupsd_;
};

TEST_F(PrivateCupsdTest, ARawQueueHandsTheListenerTheExactBytesOfEachJob) {
  StartOrSkip();
  if (IsSkipped() || HasFatalFailure()) return;
  std::string error;
  ASSERT_TRUE(cupsd_.AddQueue("RAW", printer_.DeviceUri(), "", &error)) << error;
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string large;
  for (int i = 0; i < 40000; ++i) large += "line " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"every byte value", every_byte},
      {"a printer stream with ESC and GB2312", "\r\xD6\xD0\x1BIC\xCE\xC4\r\n\f"s},
      {"a long job", large},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch_.Write("job", c.bytes);
    EXPECT_EQ(Print("-d RAW '" + file + "'"), c.bytes);
  }
  // Standard input too, and each job through its own connection, in order.
  std::string output;
  ASSERT_EQ(cupsd_.Run("printf one | lp -d RAW && printf two | lp -d RAW", &output), 0) << output;
  std::string first;
  std::string second;
  ASSERT_TRUE(printer_.NextJob(&first, kJobTimeout)) << cupsd_.Log();
  ASSERT_TRUE(printer_.NextJob(&second, kJobTimeout)) << cupsd_.Log();
  EXPECT_EQ(first, "one");
  EXPECT_EQ(second, "two");
  EXPECT_TRUE(cupsd_.WaitUntilIdle(kJobTimeout));
}

TEST_F(PrivateCupsdTest, AddedFiltersTypesAndDriversAreUsedWithTheFilterRunningAsLp) {
  Scratch setup_files;
  CupsdSetup setup;
  setup.filters.push_back(
      setup_files.Write("xjtesttomark",
                        "#!/bin/sh\nprintf 'by %s for %s:' \"$(id -un)\" \"$2\"\n"
                        "cat \"${6:--}\"\n"));
  setup.mimeFiles.push_back(setup_files.Write("xjtest.types", "application/vnd.xj-test\n"));
  setup.models.push_back(setup_files.Write(
      "xjtest.ppd",
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"XJTEST.PPD\"\n"
      "*Manufacturer: \"xinjian\"\n*Product: \"(test)\"\n*ModelName: \"xinjian test\"\n"
      "*ShortNickName: \"xinjian test\"\n*NickName: \"xinjian test\"\n*PSVersion: \"(3010) 0\"\n"
      "*cupsVersion: 2.4\n"
      "*cupsFilter2: \"application/vnd.xj-test application/vnd.cups-raw 0 xjtesttomark\"\n"));
  StartOrSkip(setup);
  if (IsSkipped() || HasFatalFailure()) return;
  std::string error;
  ASSERT_TRUE(cupsd_.AddQueue("MARK", printer_.DeviceUri(), "-m xjtest.ppd", &error)) << error;
  const std::string file = scratch_.Write("job", "payload\r\n");
  EXPECT_EQ(Print("-d MARK -U alice -o document-format=application/vnd.xj-test '" + file + "'"),
            "by lp for alice:payload\r\n");
}

TEST(PrivateCupsd, StoppingEndsTheSchedulerAndRemovesItsFolder) {
  PrivateCupsd cupsd;
  std::string why_not;
  if (!cupsd.Start({}, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
  const std::string folder = cupsd.folder();
  const std::string environment = cupsd.ClientEnvironment();
  ASSERT_TRUE(fs::exists(folder + "/log/error_log"));
  std::string output;
  ASSERT_EQ(cupsd.Run("lpstat -r", &output), 0) << output;
  EXPECT_EQ(output, "scheduler is running\n");
  cupsd.Stop();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(cupsd.folder(), "");
  ASSERT_EQ(std::system((environment + "lpstat -r >" + folder + ".out 2>&1").c_str()), 0);
  std::ifstream after(folder + ".out");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "scheduler is not running\n");
  fs::remove(folder + ".out");
}

}  // namespace
}  // namespace xj
