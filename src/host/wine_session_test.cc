// The Windows build's xinjian.exe under wine, beside the Linux program: the console host in tmux
// shows the title screen in its colours (the status row only in a window of 25 rows), takes the
// dialogue and F1 as keys and writes the copy files and printer stream the Linux program writes;
// headless, the same key scripts give the same files, screens and exit statuses byte for byte.
// In wine's console the converter's messages, its "-" output and the help read in Chinese. Skipped
// where wine, tmux or the Windows build is missing (make test-windows makes the build).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if XJ_HAVE_POSIX_SHELL
#include "host/testing/tmux_session.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

/// How long wine may take to start a program, the first time with a fresh wine server.
constexpr std::chrono::seconds kWineStart{60};
/// How many seconds the tests' wine server stays after its last program.
constexpr int kServerLingers = 10;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The example letter and address list, as the tests put them in a working folder.
std::vector<std::pair<std::string, std::string>> ExampleFiles() {
  const fs::path examples = fs::path(XJ_SOURCE_DIR) / "examples";
  return {{"LETTER.TXT", ReadFile(examples / "LETTER.TXT")},
          {"ADDRESS.DAT", ReadFile(examples / "ADDRESS.DAT")}};
}

class WineSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    linux_program_ = std::string(build) + "/xinjian";
    const char* windows = std::getenv("XJ_WINDOWS_BUILD_DIR");
    const fs::path windows_build = windows ? windows : XJ_WINDOWS_BUILD_DIR;
    if (std::system("command -v wine >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "wine is not installed";
    }
    wine_run_ = (windows_build / "wine-run").string();
    windows_program_ = (windows_build / "xinjian.exe").string();
    windows_converter_ = (windows_build / "xinjian-convert.exe").string();
    if (!fs::exists(wine_run_) || !fs::exists(windows_program_)) {
      GTEST_SKIP() << "no Windows build in " << windows_build << " (make windows makes it)";
    }
    // A wine server that outlasts each program by some seconds, so that the runs of a test do
    // not each pay wine's start; it ends by itself.
    std::system(("WINEPREFIX='" + (windows_build / "wine").string() + "' wineserver -p" +
                 std::to_string(kServerLingers) + " 2>/dev/null")
                    .c_str());
  }
  /// The command line that runs the Windows program under wine with host options `args`.
  std::string Wine(const std::string& args) const {
    return "'" + wine_run_ + "' '" + windows_program_ + "' " + args;
  }
  /// The command line that runs the Windows converter under wine with `args`.
  std::string WineConverter(const std::string& args) const {
    return "'" + wine_run_ + "' '" + windows_converter_ + "' " + args;
  }
  /// The command line that runs the Linux program with host options `args`.
  std::string Linux(const std::string& args) const {
    return "LANG=C.UTF-8 '" + linux_program_ + "' " + args;
  }

  std::string linux_program_;
  std::string wine_run_;
  std::string windows_program_;
  std::string windows_converter_;
};

/// One step of a session in tmux: the keys to send by their tmux names, or text to type, then
/// what the screen shows once they are taken.
struct Step {
  std::string keys;
  std::string shown;
  bool text = false;
};

/// The example letter's run in two copies by copy way B and general print, a date typed for
/// each, then F1 at the title screen.
const std::vector<Step>& LetterSteps() {
  static const std::vector<Step> kSteps = {
      {"LETTER.TXT Enter", "有无数据文件名"},
      {"Y", "请输入数据文件名"},
      {"ADDRESS.DAT Enter", "请输入拷贝份数"},
      {"2 Enter", "选择形成拷贝文件方式"},
      {"B", "输入打印参数文件名"},
      {"Enter", "F2"},
      {"F2", "请输入会议日期:"},
      {"2027年1月8日", "2027年1月8日", true},
      // The second copy's question comes once the first copy is printed; keys typed while it
      // prints would be taken for a stop.
      {"Enter", "拷贝文件名:LETTER.002"},
      {"2027年1月9日", "2027年1月9日", true},
      {"Enter", "请输入主文件名:"},
  };
  return kSteps;
}

/// Runs the steps in `session` and leaves with F1; false (with the screen) when a step did not
/// show what it should.
bool RunSteps(TmuxSession& session, const std::vector<Step>& steps, std::string* screen) {
  for (const Step& step : steps) {
    session.Run("send-keys -t main " + std::string(step.text ? "-l '" : "") + step.keys +
                (step.text ? "'" : ""));
    if (!session.WaitForText(step.shown, screen)) {
      *screen = "after " + step.keys + ":\n" + *screen;
      return false;
    }
  }
  session.Run("send-keys -t main F1");
  return true;
}

TEST_F(WineSessionTest, TheConsoleHostRunsTheExampleLetterAsTheTerminalDoes) {
  TmuxSession wine(Wine("--printer PRINTER.OUT"), ExampleFiles());
  ASSERT_TRUE(wine.ok());
  std::string screen;
  ASSERT_TRUE(wine.WaitForText("请输入主文件名:", &screen, kWineStart)) << screen;
  // The title screen as the terminal shows it: its texts, in their colours.
  EXPECT_NE(screen.find("信件处理"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┌──"), std::string::npos) << screen;
  EXPECT_NE(screen.find("          请输入主文件名:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("F1=返回到主命令表"), std::string::npos) << screen;
  EXPECT_NE(screen.find("printer: PRINTER.OUT | F1 leaves"), std::string::npos) << screen;
  const auto rows = ParseColouredScreen(wine.ColouredScreen());
  const std::optional<ColouredCell> title = CellOf(rows, U"信件处理");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->bg, 1) << "brown on red: red";
  EXPECT_EQ(title->fg, 3) << "brown on red: brown";
  const std::optional<ColouredCell> envelope = CellOf(rows, U"┌──");
  ASSERT_TRUE(envelope);
  EXPECT_EQ(envelope->bg, 3);
  EXPECT_EQ(envelope->fg, 1);
  // Every row of the screen keeps its 80 cells: a wide character takes its two and no more.
  std::string row;
  for (std::istringstream lines(screen); std::getline(lines, row);) {
    if (row.find("F1=返回到主命令表") != std::string::npos) {
      EXPECT_EQ(row.find("F1="), 59u) << row;
    }
  }

  ASSERT_TRUE(RunSteps(wine, LetterSteps(), &screen)) << screen;
  EXPECT_EQ(wine.ExitStatus(), "0");

  TmuxSession terminal(Linux("--printer PRINTER.OUT"), ExampleFiles());
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.WaitForText("请输入主文件名:", &screen)) << screen;
  ASSERT_TRUE(RunSteps(terminal, LetterSteps(), &screen)) << screen;
  EXPECT_EQ(terminal.ExitStatus(), "0");
  for (const char* name : {"LETTER.001", "LETTER.002", "PRINTER.OUT"}) {
    EXPECT_TRUE(terminal.HasFile(name)) << name;
    EXPECT_EQ(wine.ReadFile(name), terminal.ReadFile(name)) << name;
  }
  EXPECT_FALSE(wine.HasFile("LETTER.003"));
}

TEST_F(WineSessionTest, EightyByTwentyFourShowsTheProgramWithoutTheStatusRow) {
  struct Case {
    int rows;
    bool status;
  } cases[] = {{24, false}, {25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    TmuxSession wine(Wine("--printer PRINTER.OUT"), {}, WindowSize{80, c.rows});
    ASSERT_TRUE(wine.ok());
    std::string screen;
    ASSERT_TRUE(wine.WaitForText("F1=返回到主命令表", &screen, kWineStart)) << screen;
    EXPECT_NE(screen.find("请输入主文件名:"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("F1 leaves") != std::string::npos, c.status) << screen;
    EXPECT_EQ(screen.find("改写") != std::string::npos, c.status) << screen;
    wine.Run("send-keys -t main F1");
    EXPECT_EQ(wine.ExitStatus(kWineStart), "0");
  }
}

TEST_F(WineSessionTest, CtrlCAtTheWaitingPrinterReachesTheProgramAsAKey) {
  // The printer stays out of paper, so general print waits at its message until Ctrl-C, which
  // the console delivers as a key (never as the end of the process).
  TmuxSession wine(Wine("--printer-offline 1000000000 --printer PRN.OUT"), {{"M", "ab\r\n\x1A"}});
  ASSERT_TRUE(wine.ok());
  std::string screen;
  ASSERT_TRUE(wine.WaitForText("请输入主文件名:", &screen, kWineStart)) << screen;
  const std::vector<Step> steps = {
      {"M Enter", "有无数据文件名"}, {"N", "请输入拷贝份数"}, {"2 Enter", "选择形成拷贝文件方式"},
      {"B", "输入打印参数文件名"},   {"Enter", "F2"},         {"F2", "打印机尚未准备就绪"},
      {"C-c", "请输入主文件名:"},
  };
  ASSERT_TRUE(RunSteps(wine, steps, &screen)) << screen;
  EXPECT_EQ(wine.ExitStatus(), "0");
  EXPECT_TRUE(wine.HasFile("M.001")) << "the copy that waited stays";
  EXPECT_FALSE(wine.HasFile("M.002")) << "Ctrl-C stopped the copies of the run";
}

TEST_F(WineSessionTest, TheConsoleShowsMessagesHelpAndStandardOutputInChinese) {
  // In the console (wine's, code page 437 here) the converter's message about a character that
  // GB2312 lacks and the office's table may not take, the text it writes for "-", a read-only
  // output refused, and the program's help. The table is the session's own, so that nothing is
  // added to the one in the Windows profile.
  const std::string gb_text = "\xD0\xC5\xBC\xFE\r\n";  // 信件
  TmuxSession session(
      WineConverter("to-gb --chars CHARS.TXT --no-new-chars --data IN.TXT OUT.DAT") +
          "; echo \"converted $?\"; " + WineConverter("to-utf8 --data GOOD.DAT -") +
          "; chmod a-w RO.DAT; " + WineConverter("to-gb --data GOOD.TXT RO.DAT") +
          "; echo \"replaced $?\"",
      {{"IN.TXT", "信\n镕\n"}, {"GOOD.DAT", gb_text}, {"GOOD.TXT", "新\n"}, {"RO.DAT", "old"}},
      WindowSize{100, 25});
  ASSERT_TRUE(session.ok());
  std::string screen;
  ASSERT_TRUE(session.WaitForText("replaced ", &screen, kWineStart)) << screen;
  EXPECT_NE(screen.find("converted 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("replaced 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("'镕' (U+9555)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("信件"), std::string::npos) << "the - output: " << screen;
  EXPECT_EQ(session.ExitStatus(kWineStart), "0") << "the shell's last command";
  EXPECT_NE(screen.find("cannot write RO.DAT: the file is read-only"), std::string::npos) << screen;
  EXPECT_EQ(session.ReadFile("RO.DAT"), "old");
  EXPECT_FALSE(session.HasFile("OUT.DAT"));

  TmuxSession help(Wine("--help"), {}, WindowSize{100, 40});
  ASSERT_TRUE(help.ok());
  ASSERT_TRUE(help.WaitForText("--version", &screen, kWineStart)) << screen;
  EXPECT_NE(screen.find("信件处理 in the console window"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("in the terminal"), std::string::npos) << screen;
}

TEST_F(WineSessionTest, HeadlessRunsAgreeByteForByteWithLinux) {
  struct Case {
    const char* name;
    std::string keys;
    std::string options;
  };
  const std::string dialogue = "LETTER.TXT<Enter>YADDRESS.DAT<Enter>3<Enter>";
  const std::string dates = "2027年1月8日<Enter>2027年1月9日<Enter>2027年1月10日<Enter>";
  // Page print asks for the first and the last page of every copy.
  const std::string paged =
      "2027年1月8日<Enter><Enter><Enter>2027年1月9日<Enter><Enter><Enter>2027年1月10日<Enter>"
      "<Enter><Enter>";
  const Case kCases[] = {
      {"save only", dialogue + "A" + dates + "<F1>", ""},
      {"general print", dialogue + "B<Enter><F2>" + dates + "<F1>", ""},
      {"page print with a header", dialogue + "BP.PRM<Enter><F5>HEAD<F3>" + paged + "<F1>", ""},
      {"fold print", dialogue + "C<Enter><F4>" + dates + "<F1>", ""},
      {"a printer out of paper for a while", dialogue + "B<Enter><F2>" + dates + "<F1>",
       "--printer-offline 3"},
      {"keys that run out", dialogue + "A2027", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder linux_dir("xj-headless-linux-");
    TempFolder wine_dir("xj-headless-wine-");
    ASSERT_TRUE(linux_dir.ok() && wine_dir.ok());
    for (const TempFolder* dir : {&linux_dir, &wine_dir}) {
      for (const auto& [name, bytes] : ExampleFiles()) {
        std::ofstream(dir->Path(name), std::ios::binary) << bytes;
      }
      std::ofstream(dir->Path("KEYS"), std::ios::binary) << c.keys;
    }
    const std::string args =
        "--keys KEYS --printer PRINTER.OUT --dump-screen SCREEN "
        "--dump-attrs ATTRS " +
        c.options;
    const int linux_status =
        std::system(("cd '" + linux_dir.path() + "' && " + Linux(args) + " 2>ERR").c_str());
    const int wine_status =
        std::system(("cd '" + wine_dir.path() + "' && " + Wine(args) + " 2>ERR").c_str());
    EXPECT_EQ(wine_status, linux_status);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(linux_dir.path())) {
      names.push_back(e.path().filename().string());
    }
    EXPECT_GE(names.size(), 6u) << "the copies, the printer stream and the dumps";
    for (const std::string& name : names) {
      EXPECT_EQ(ReadFile(wine_dir.Path(name)), ReadFile(linux_dir.Path(name))) << name;
    }
    EXPECT_EQ(ReadFile(linux_dir.Path("ERR")), "");
  }
}

}  // namespace
}  // namespace xj
#endif  // XJ_HAVE_POSIX_SHELL
