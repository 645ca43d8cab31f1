/*
 * Checks the host options at three levels: the parser called directly, the usage text for both
 * kinds of screen, and the built program run through the shell. The first two compare fields and
 * look for parts of messages, so wording around those parts may change freely. The last one needs
 * a POSIX shell and the build folder from the environment; it writes a key script, runs the
 * program in a temporary folder and then judges exit status, stderr and dump files together.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>
#if XJ_HAVE_POSIX_SHELL
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/printer_target.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

TEST(HostOptions, ParsesEveryOptionWithSpaceOrEquals) {
  HostOptions o;
  std::string error;
  // Both spellings are mixed in one call, "--keys k.txt" and "--dump-screen=s.txt". The printer
  // command is a single argument, so its blanks must arrive unchanged.
  ASSERT_TRUE(
      ParseHostOptions({"--keys", "k.txt", "--dump-screen=s.txt", "--dump-attrs", "a.txt",
                        "--printer", "|cat > x", "--printer-offline=3", "--ambiguous-width", "2"},
                       &o, &error))
      << error;
  EXPECT_EQ(o.keysFile, "k.txt");
  EXPECT_EQ(o.dumpScreenFile, "s.txt");
  EXPECT_EQ(o.dumpAttrsFile, "a.txt");
  EXPECT_EQ(o.printerTarget, "|cat > x");
  EXPECT_EQ(o.printerOfflineReads, 3);
  EXPECT_EQ(o.ambiguousWidth, "2");
}

TEST(HostOptions, DefaultsToTheLpt1File) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions({}, &o, &error));
  EXPECT_EQ(o.printerTarget, kDefaultPrinterTarget);
  EXPECT_TRUE(o.keysFile.empty());
}

// The messages come from two places: the missing and the empty value are refused by
// CommandOptions::Parse, while the operand, the offline count and the width are refused by
// ParseHostOptions itself.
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
      {{"--ambiguous-width", "3"}, "1, 2 or auto"},
      {{"--ambiguous-width=wide"}, "1, 2 or auto"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by an earlier case cannot satisfy the search.
    HostOptions o;
    std::string error;
    EXPECT_FALSE(ParseHostOptions(c.args, &o, &error)) << c.args[0];
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
}

TEST(HostUsage, SaysWhereTheProgramRunsAndWhatAnOptionDoesThere) {
  struct Case {
    ScreenKind screen;
    std::vector<std::string_view> says;
    std::vector<std::string_view> never_says;
  } cases[] = {
      {ScreenKind::kTerminal,
       {"in the terminal.", "(no terminal)", "1, 2, or auto to measure", "80 x 24"},
       {"console", "no effect"}},
      {ScreenKind::kConsole,
       {"in the console window.", "(no console)", "--ambiguous-width W    taken",
        "has no effect here", "80 x 24"},
       {"terminal", "XINJIAN_AMBIGUOUS_WIDTH", "to measure"}},
  };
  for (const Case& c : cases) {
    const std::string usage = HostUsage(c.screen);
    for (std::string_view part : c.says) EXPECT_NE(usage.find(part), std::string::npos) << part;
    // These parts may appear nowhere in the text, so a single "terminal" anywhere in the console's
    // usage fails the test.
    for (std::string_view part : c.never_says) {
      EXPECT_EQ(usage.find(part), std::string::npos) << part << "\n" << usage;
    }
    // Every option in both, for the manual page's check.
    for (std::string_view option :
         {"--keys", "--dump-screen", "--dump-attrs", "--printer ", "--printer-offline",
          "--ambiguous-width", "--help", "--version"}) {
      // "--printer " is listed with its blank because "--printer-offline" would otherwise satisfy
      // the search even if the printer option were gone.
      EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
  }
}

#if XJ_HAVE_POSIX_SHELL
// Runs the program with sh's redirections.
TEST(HeadlessHost, ExitStatusAndDumpsOfTheRealProgram) {
  const char* build = std::getenv("XJ_BUILD_DIR");
  if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
  struct Case {
    std::string args;    // after the program name; KEYS is the key script's path
    std::string script;  // written to KEYS
    int status;
    std::string_view error_part;  // in stderr; empty: stderr is empty
    bool dumps;                   // the screen and attribute dumps are written
  } cases[] = {
      {"--keys KEYS", "<F1>", 0, "", true},
      {"--keys KEYS", "NOFILE<Enter>", 3, "", true},
      {"--keys KEYS", "ab\n<Foo>", 2, "line 2, column 1", false},
      {"--keys KEYS", "a\n\n  \xE2\x82\xAC", 2, "line 3, column 3", false},
      {"--keys .", "", 2, "cannot read key script", false},
      {"--keys missing.keys", "", 2, "cannot read key script", false},
      {"--keys KEYS --bogus", "<F1>", 2, "unknown option", false},
      {"--keys KEYS --printer-offline -3", "<F1>", 2, "--printer-offline", false},
  };
  for (const Case& c : cases) {
    TempFolder folder("xj-headless-");
    ASSERT_TRUE(folder.ok());
    const std::string dir = folder.path();
    std::ofstream(dir + "/KEYS", std::ios::binary) << c.script;
    std::string args = c.args;
    // Replaces the four letters of KEYS with the script's full path. Cases that name "." or a
    // missing file contain no KEYS and stay as they are.
    if (size_t at = args.find("KEYS"); at != std::string::npos) args.replace(at, 4, dir + "/KEYS");
    // The dump names and err.txt are relative, so the cd puts them in the temporary folder. The
    // dumps are requested in every case, which makes their absence after status 2 meaningful.
    const std::string command = "cd '" + dir + "' && '" + build + "/xinjian' " + args +
                                " --dump-screen screen.txt --dump-attrs attrs.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    // system returns a wait status, not the exit code, so it has to be a normal exit before
    // WEXITSTATUS can be read.
    ASSERT_TRUE(WIFEXITED(raw)) << c.args;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args << " " << c.script;
    const std::string err = ReadWholeFile(dir + "/err.txt").value_or("");
    if (c.error_part.empty()) {
      EXPECT_EQ(err, "") << c.args;
    } else {
      EXPECT_NE(err.find(c.error_part), std::string::npos) << c.args << ": " << err;
    }
    const std::optional<std::string> screen = ReadWholeFile(dir + "/screen.txt");
    const std::optional<std::string> attrs = ReadWholeFile(dir + "/attrs.txt");
    // Running out of keys (status 3) still writes both dumps; a refused option or script leaves
    // neither file behind.
    EXPECT_EQ(screen.has_value(), c.dumps) << c.args << " " << c.script;
    EXPECT_EQ(attrs.has_value(), c.dumps) << c.args << " " << c.script;
    if (screen && attrs) {
      EXPECT_EQ(std::count(screen->begin(), screen->end(), '\n'), 25) << *screen;
      // The file holds three characters for each cell, 25 x 80 x 3 = 6000 in all.
      EXPECT_EQ(attrs->size(), 25u * 80 * 3) << *attrs;
    }
  }
}
#endif  // XJ_HAVE_POSIX_SHELL

}  // namespace
}  // namespace xj
