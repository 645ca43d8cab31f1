// The terminal host: the rules for a usable terminal, the key decoder, and the real program in
// tmux.
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "host/terminal_host.h"
#include "host/terminal_keys.h"

namespace xj {
namespace {

TEST(TerminalProblem, RefusesWhatCannotShowTheProgram) {
  struct Case {
    bool in_tty, out_tty;
    std::string codeset;
    std::string locale_variable;  // the variable that chose the locale
    int rows, cols;
    std::string_view problem_part;  // empty: usable
  } cases[] = {
      {true, true, "UTF-8", "LANG", 25, 80, ""},
      {true, true, "UTF-8", "LANG", 50, 132, ""},
      {false, true, "UTF-8", "LANG", 25, 80, "needs a terminal"},
      {true, false, "UTF-8", "LANG", 25, 80, "needs a terminal"},
      {true, true, "ANSI_X3.4-1968", "LANG", 25, 80, "LANG=C.UTF-8"},
      // LANG=C.UTF-8 would not help while LC_ALL or LC_CTYPE names another locale.
      {true, true, "ANSI_X3.4-1968", "LC_ALL", 25, 80, "LC_ALL=C.UTF-8"},
      {true, true, "ISO-8859-1", "LC_CTYPE", 25, 80, "LC_CTYPE=C.UTF-8"},
      {true, true, "UTF-8", "LANG", 24, 80, "80 x 25"},
      {true, true, "UTF-8", "LANG", 25, 79, "80 x 25"},
  };
  for (const Case& c : cases) {
    std::string problem =
        TerminalProblem(c.in_tty, c.out_tty, c.codeset, c.locale_variable, c.rows, c.cols);
    if (c.problem_part.empty()) {
      EXPECT_EQ(problem, "") << c.codeset << " " << c.rows << "x" << c.cols;
    } else {
      EXPECT_NE(problem.find(c.problem_part), std::string::npos) << problem;
    }
  }
}

TEST(TerminalKeyDecoder, MapsTerminalKeysToBiosKeyWords) {
  Gb2312 gb;
  TerminalKeyDecoder d(gb);
  EXPECT_EQ(d.FunctionKey(KEY_F(1)), DecodeResult::kKeys);
  d.FunctionKey(KEY_F(10));
  d.FunctionKey(KEY_LEFT);
  d.FunctionKey(KEY_IC);
  d.FunctionKey(KEY_BACKSPACE);
  d.Character('\r');
  d.Character(0x7F);
  d.Character('\t');
  d.Character(0x1B);
  d.Character(3);
  d.Character('a', true);
  d.Character('N');
  d.Character(U'信');
  std::vector<TerminalKey> expected = {
      {0x3B00, 0},    {0x4400, 0}, {0x4B00, 0}, {0x5200, 0}, {0x0E08, 0},
      {0x1C0D, 0},    {0x0E08, 0}, {0x0F09, 0}, {0x011B, 0}, {0x2E03, 0x04},
      {0x1E00, 0x08}, {0x314E, 0}, {0x00D0, 0}, {0x00C5, 0},
  };
  EXPECT_EQ(std::vector<TerminalKey>(d.keys().begin(), d.keys().end()), expected);
  EXPECT_EQ(d.Character(U'😀'), DecodeResult::kMissingCharacter);
  EXPECT_EQ(d.FunctionKey(KEY_RESIZE), DecodeResult::kResize);
  EXPECT_EQ(d.keys().size(), expected.size());
}

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// How long the tests wait for the program to show something or to end.
constexpr std::chrono::seconds kDeadline{10};

// Asks `done` again and again until it holds or the deadline has passed; true when it held.
template <typename Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The real program in a tmux server of its own, in a fresh working folder that also holds the
// server's socket, so that nothing is left behind in tmux's socket folder.
class TmuxProgram {
 public:
  // Starts `build/xinjian` with host options `args` in an 80 x 25 window; `ok()` tells whether
  // it could.
  explicit TmuxProgram(const std::string& build, const std::string& args = "") {
    char dir_template[] = "/tmp/xj-tmux-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return;
    dir_ = dir_template;
    tmux_ = "tmux -S '" + dir_ + "/socket' ";
    std::string start = tmux_ + "new-session -d -x 80 -y 25 -s main \"cd '" + dir_ +
                        "' && LANG=C.UTF-8 '" + build + "/xinjian' " + args + "; echo \\$? > '" +
                        StatusFile() + "'; sleep 30\"";
    ok_ = std::system(start.c_str()) == 0;
  }
  ~TmuxProgram() {
    if (ok_) std::system((tmux_ + "kill-server 2>/dev/null").c_str());
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  TmuxProgram(const TmuxProgram&) = delete;
  TmuxProgram& operator=(const TmuxProgram&) = delete;

  bool ok() const { return ok_; }
  // Reads a file of the program's working folder; empty when there is none.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // True when the program's working folder holds `name`.
  bool HasFile(const std::string& name) const { return std::ifstream(dir_ + "/" + name).good(); }
  // Writes a file in the program's working folder.
  void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

  std::string Screen() { return Capture(tmux_ + "capture-pane -p -t main"); }
  // Waits until the screen shows `text`; `screen` gets the screen as it was last seen.
  bool WaitForText(std::string_view text, std::string* screen) {
    return WaitUntil([&] {
      *screen = Screen();
      return screen->find(text) != std::string::npos;
    });
  }
  void Run(const std::string& tmux_command) { std::system((tmux_ + tmux_command).c_str()); }
  // The program's exit status once it has ended, or empty when it has not ended in time.
  std::string ExitStatus() {
    std::string status;
    WaitUntil([&] {
      std::ifstream in(StatusFile());
      std::getline(in, status);
      return !status.empty();
    });
    return status;
  }

 private:
  std::string StatusFile() const { return dir_ + "/status"; }

  std::string dir_;
  std::string tmux_;
  bool ok_ = false;
};

// The tests that run the built program in tmux; they are skipped where that cannot be done.
class TerminalHostTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    build_ = build;
  }
  // The program started afresh, with host options `args`.
  std::unique_ptr<TmuxProgram> Start(const std::string& args = "") {
    return std::make_unique<TmuxProgram>(build_, args);
  }

  std::string build_;
};

TEST_F(TerminalHostTest, ShowsTheTitleScreenInTmuxAndLeavesWithF1) {
  auto program = Start();
  ASSERT_TRUE(program->ok());
  std::string screen;
  ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
  EXPECT_NE(screen.find("信件处理"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┌──"), std::string::npos) << screen;
  EXPECT_NE(screen.find("F1=返回到主命令表"), std::string::npos) << screen;
  EXPECT_NE(screen.find("          请输入主文件名:"), std::string::npos) << screen;
  program->Run("send-keys -t main F1");
  EXPECT_EQ(program->ExitStatus(), "0");
}

TEST_F(TerminalHostTest, ShowsEveryPairInItsTwoCells) {
  // The prompts of a master file's @2 lines stand on row 17 with their bytes as they are.
  struct Case {
    std::string master;
    std::string keys;  // tmux keys after the answers of the dialog
    std::string row17;
  } cases[] = {
      // A pair that stands for no character shows '?' in both cells, so the pairs after it keep
      // their place.
      {"@2 'ab\x80\xB0\xB0\xA1x\xD0\xC5'NAME\r\n^NAME^\r\n\x1A", "", "ab??啊x信"},
      // A character the terminal shows narrow leaves the pair's second cell blank, not what an
      // earlier prompt had there.
      {"@2 'abcd'A\r\n@2 '\xA1\xB0\xA1\xB1'B\r\n^A^^B^\r\n\x1A", " q Enter", "“ ”"},
  };
  for (const Case& c : cases) {
    auto program = Start();
    ASSERT_TRUE(program->ok());
    program->WriteFile("M.TXT", c.master);
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
    program->Run("send-keys -t main M.TXT Enter N Enter A" + c.keys);
    ASSERT_TRUE(program->WaitForText(c.row17, &screen)) << screen;
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_GT(rows.size(), 17u) << screen;
    EXPECT_EQ(rows[17].substr(0, rows[17].find_last_not_of(' ') + 1), c.row17) << screen;
    program->Run("send-keys -t main F1");
    EXPECT_EQ(program->ExitStatus(), "0");
  }
}

TEST_F(TerminalHostTest, RedrawsTheWholeScreenAfterAResize) {
  auto program = Start();
  ASSERT_TRUE(program->ok());
  std::string before;
  ASSERT_TRUE(program->WaitForText("请输入主文件名:", &before)) << before;
  // Shrinking the window cuts its rows; the program redraws them once it is large again.
  program->Run("resize-window -t main -x 60 -y 20");
  auto rows = [](const std::string& screen) {
    return std::count(screen.begin(), screen.end(), '\n');
  };
  std::string small;
  EXPECT_TRUE(WaitUntil([&] {
    small = program->Screen();
    return rows(small) == 20;
  })) << small;
  program->Run("resize-window -t main -x 80 -y 25");
  std::string after;
  EXPECT_TRUE(WaitUntil([&] {
    after = program->Screen();
    return after == before;
  })) << after;
  program->Run("send-keys -t main F1");
  EXPECT_EQ(program->ExitStatus(), "0");
}

TEST_F(TerminalHostTest, ThePrintMenuKeysAndCtrlCAtThePrinterReachTheProgram) {
  // The printer stays out of paper, so fold print waits at its message until Ctrl-C.
  auto program = Start("--printer-offline 1000000000 --printer PRN.OUT");
  ASSERT_TRUE(program->ok());
  program->WriteFile("M", "ab\r\n\x1A");
  std::string screen;
  auto step = [&](const std::string& keys, std::string_view then_shown) {
    program->Run("send-keys -t main " + keys);
    return program->WaitForText(then_shown, &screen);
  };
  ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
  ASSERT_TRUE(step("M Enter", "有无数据文件名")) << screen;
  ASSERT_TRUE(step("N", "请输入拷贝份数")) << screen;
  ASSERT_TRUE(step("2 Enter", "选择形成拷贝文件方式")) << screen;
  ASSERT_TRUE(step("B", "输入打印参数文件名")) << screen;
  ASSERT_TRUE(step("P.PRM Enter", "页打印参数表")) << screen;
  // F5 leads from the grid to the header row, where Backspace, Left and Insert edit the text.
  ASSERT_TRUE(step("F5 H D R X BSpace Left Left Left IC A IC", "页首题头：AHDR")) << screen;
  // F5 twice: past the footer row to the fold panel, where a letter picks the width.
  ASSERT_TRUE(step("F5 F5 c", "[ C ]")) << screen;
  ASSERT_TRUE(step("F5 F4", "打印机尚未准备就绪")) << screen;
  // Ctrl-C at the printer's message stops fold print and with it the copies of the run.
  ASSERT_TRUE(step("C-c", "请输入主文件名:")) << screen;
  EXPECT_TRUE(program->HasFile("M.001"));
  EXPECT_FALSE(program->HasFile("M.002"));
  const std::string parameters = program->ReadFile("P.PRM");
  ASSERT_EQ(parameters.size(), 512u);
  EXPECT_EQ(parameters.substr(56, 4), "AHDR");
  program->Run("send-keys -t main F1");
  EXPECT_EQ(program->ExitStatus(), "0");
}

}  // namespace
}  // namespace xj
