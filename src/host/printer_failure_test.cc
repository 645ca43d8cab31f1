// Printer targets that fail, through whole runs of the built program in its headless mode: a
// command that exits before or after reading, one that cannot start, a missing device, a device
// that refuses its bytes and a printer file on a full disk. Copy way C keeps every copy that did
// not reach the printer, and stderr says why. The program runs through sh, with devices of /dev.
#include <gtest/gtest.h>
#if XJ_HAVE_POSIX_SHELL
#include <sys/wait.h>
#include <unistd.h>
#endif
#if XJ_HAVE_MOUNT
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"

#if XJ_HAVE_POSIX_SHELL
namespace xj {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMaster = "Dear sir\r\nline two\r\n\x1A";
// Two copies by copy way C and general print.
constexpr std::string_view kDialog = "LETTER.TXT<Enter>n2<Enter>c<Enter><F2>";

/// A run of the program in a folder of its own.
class ProgramRun {
 public:
  explicit ProgramRun(const std::string& dir = "") {
    // What the program writes besides the copies goes elsewhere: the folder may be a full disk.
    out_ = MakeTempFolder("xj-printer-failure-out-");
    EXPECT_FALSE(out_.empty());
    if (dir.empty()) {
      dir_ = MakeTempFolder("xj-printer-failure-");
      EXPECT_FALSE(dir_.empty());
      owned_ = true;
    } else {
      dir_ = dir;
    }
    std::ofstream(dir_ / "LETTER.TXT", std::ios::binary) << kMaster;
  }
  ~ProgramRun() {
    if (owned_) RemoveFolder(dir_.string());
    RemoveFolder(out_.string());
  }
  /// Runs the program with `keys` and the printer `target`; returns its exit status.
  int Run(std::string_view keys, const std::string& target) {
    std::ofstream(out_ / "KEYS", std::ios::binary) << keys;
    const std::string out = out_.string();
    const std::string command = "cd '" + dir_.string() + "' && '" +
                                std::string(std::getenv("XJ_BUILD_DIR")) + "/xinjian' --keys '" +
                                out + "/KEYS' --dump-screen '" + out + "/SCREEN' --printer '" +
                                target + "' 2> '" + out + "/ERR'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Err() const { return ReadWholeFile(out_ / "ERR").value_or("?"); }
  std::string ScreenRow(int row) const {
    std::istringstream lines(ReadWholeFile(out_ / "SCREEN").value_or(""));
    std::string line;
    for (int i = 0; i <= row && std::getline(lines, line); ++i) {
    }
    return line;
  }
  /// The copy files left in the folder.
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("LETTER.") && name != "LETTER.TXT") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  fs::path out_;
  bool owned_ = false;
};

constexpr std::string_view kNotReady =
    "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.";

class PrinterFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("XJ_BUILD_DIR") == nullptr) GTEST_SKIP() << "XJ_BUILD_DIR is not set";
  }
};

TEST_F(PrinterFailureTest, CtrlCAtAFailedTargetKeepsTheCopyAndStderrSaysWhy) {
  const std::string missing_device = "/dev/xj-missing-printer-" + std::to_string(getpid());
  struct Case {
    std::string name;
    std::string target;
    std::vector<std::string> kept;
    std::string why;
  };
  const Case kCases[] = {
      {"a command that exits before reading",
       "|exit 1",
       {"LETTER.001"},
       "Printer command ended (exit status 1): exit 1"},
      // The first copy was read by the command, so it counts as printed; the job then fails.
      {"a command that exits after reading",
       "|cat >/dev/null; exit 1",
       {"LETTER.002"},
       "Printer command ended (exit status 1)"},
      {"a command that cannot start",
       "|/nonexistent/xj-print-command",
       {"LETTER.001"},
       "not found (printer command ended, exit status 127)"},
      {"a device that is not there",
       missing_device,
       {"LETTER.001"},
       missing_device + " does not exist"},
      {"a device that refuses its bytes",
       "/dev/full",
       {"LETTER.001"},
       "Printer /dev/full: No space left on device"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    // Ctrl-C at the printer's message, a key at the message that the copy was kept.
    EXPECT_EQ(run.Run(std::string(kDialog) + "<C-c><Space>", c.target), 3);
    EXPECT_EQ(run.Copies(), c.kept);
    EXPECT_NE(run.Err().find(c.why), std::string::npos) << run.Err();
    EXPECT_EQ(run.ScreenRow(11), "          请输入主文件名:") << "the run ended";
    EXPECT_FALSE(fs::exists(missing_device)) << "a missing device became a file";
  }
}

TEST_F(PrinterFailureTest, AKeyAtTheMessageStartsTheCommandAnewAndPrintsTheCopyWhole) {
  ProgramRun reference;
  ASSERT_EQ(reference.Run(kDialog, "REF.PRN"), 3);
  const std::string expected = ReadWholeFile(reference.dir() / "REF.PRN").value_or("?");
  ProgramRun run;
  // The command fails the first time it runs, before it reads, and prints the second time.
  const std::string command = "|if [ -e TRIED ]; then cat >> OUT.PRN; else touch TRIED; exit 1; fi";
  EXPECT_EQ(run.Run(std::string(kDialog) + "<Space>", command), 3);
  EXPECT_TRUE(run.Copies().empty()) << run.Copies()[0];
  EXPECT_EQ(ReadWholeFile(run.dir() / "OUT.PRN").value_or("<missing>"), expected);
  EXPECT_NE(run.Err().find("Printer command ended (exit status 1)"), std::string::npos)
      << run.Err();
}

TEST_F(PrinterFailureTest, APrinterThatStaysFailedEndsAHeadlessRunWithStatus3AndTheMessage) {
  ProgramRun run;
  EXPECT_EQ(run.Run(std::string(kDialog) + "<Space>", "/dev/full"), 3);
  EXPECT_EQ(run.ScreenRow(22), kNotReady);
  EXPECT_NE(run.Err().find("/dev/full"), std::string::npos);
  EXPECT_EQ(run.Copies(), std::vector<std::string>{"LETTER.000"}) << "the copy waits to print";
}

#if XJ_HAVE_MOUNT
TEST_F(PrinterFailureTest, APrinterFileOnAFullDiskStopsThePrintingAndKeepsTheCopies) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string dir = MakeTempFolder("xj-printer-full-");
  ASSERT_FALSE(dir.empty());
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(dir);
    GTEST_SKIP() << "cannot mount a tmpfs: " << why;
  }
  {
    ProgramRun run(dir);
    // A letter of some 20 KB, so that one copy's printer bytes outgrow what is left on the disk.
    std::string master;
    for (int i = 0; i < 800; ++i) master += "This is line " + std::to_string(i) + " of it.\r\n";
    std::ofstream(fs::path(dir) / "LETTER.TXT", std::ios::binary) << master << '\x1A';
    std::error_code ec;
    const size_t free_space = fs::space(dir, ec).available;
    // Room for the copy file and 8 KB of the printer file.
    std::ofstream(fs::path(dir) / "FILLER", std::ios::binary)
        << std::string(free_space - 24576 - 8192, 'f');
    EXPECT_EQ(run.Run("LETTER.TXT<Enter>n3<Enter>c<Enter><F2><C-c><Space>", "LPT1.PRN"), 3);
    EXPECT_NE(run.Err().find("Printer LPT1.PRN: No space left on device"), std::string::npos)
        << run.Err();
    EXPECT_EQ(run.Copies(), std::vector<std::string>{"LETTER.001"}) << "the first copy did not fit";
    const std::string kept = ReadWholeFile(fs::path(dir) / "LETTER.001").value_or("");
    EXPECT_EQ(kept.substr(0, master.size()), master) << "the copy kept is whole";
  }
  ::umount(dir.c_str());
  fs::remove(dir);
}
#endif  // XJ_HAVE_MOUNT

}  // namespace
}  // namespace xj
#endif  // XJ_HAVE_POSIX_SHELL
