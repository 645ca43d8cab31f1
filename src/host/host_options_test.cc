#include "host/host_options.h"

#include <gtest/gtest.h>

namespace xj {
namespace {

TEST(HostOptions, ParsesEveryOptionWithSpaceOrEquals) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions({"--keys", "k.txt", "--dump-screen=s.txt", "--dump-attrs", "a.txt",
                                "--printer", "|cat > x", "--printer-offline=3"},
                               &o, &error))
      << error;
  EXPECT_EQ(o.keysFile, "k.txt");
  EXPECT_EQ(o.dumpScreenFile, "s.txt");
  EXPECT_EQ(o.dumpAttrsFile, "a.txt");
  EXPECT_EQ(o.printerTarget, "|cat > x");
  EXPECT_EQ(o.printerOfflineReads, 3);
}

TEST(HostOptions, DefaultsToTheLpt1File) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions({}, &o, &error));
  EXPECT_EQ(o.printerTarget, "LPT1.PRN");
  EXPECT_TRUE(o.keysFile.empty());
}

TEST(HostOptions, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string_view error_part;
  } cases[] = {
      {{"LETTER.TXT"}, "unknown option"},
      {{"--keys"}, "needs a value"},
      {{"--printer-offline", "x"}, "--printer-offline"},
      {{"--printer-offline", "-1"}, "--printer-offline"},
      {{"--dump-screen="}, "non-empty"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(ParseHostOptions(c.args, &o, &error)) << c.args[0];
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace xj
