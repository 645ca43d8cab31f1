// The terminal host: the rules for a usable terminal, the key decoder, and the real program in
// tmux.
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/terminal_host.h"
#include "host/terminal_keys.h"

namespace xj {
namespace {

TEST(TerminalProblem, RefusesWhatCannotShowTheProgram) {
  struct Case {
    bool in_tty, out_tty;
    std::string codeset;
    int rows, cols;
    std::string_view problem_part;  // empty: usable
  } cases[] = {
      {true, true, "UTF-8", 25, 80, ""},
      {true, true, "UTF-8", 50, 132, ""},
      {false, true, "UTF-8", 25, 80, "needs a terminal"},
      {true, false, "UTF-8", 25, 80, "needs a terminal"},
      {true, true, "ANSI_X3.4-1968", 25, 80, "LANG=C.UTF-8"},
      {true, true, "UTF-8", 24, 80, "80 x 25"},
      {true, true, "UTF-8", 25, 79, "80 x 25"},
  };
  for (const Case& c : cases) {
    std::string problem = TerminalProblem(c.in_tty, c.out_tty, c.codeset, c.rows, c.cols);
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

TEST(TerminalHost, ShowsTheTitleScreenInTmuxAndLeavesWithF1) {
  const char* build = std::getenv("XJ_BUILD_DIR");
  if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
  char dir_template[] = "/tmp/xj-tmux-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::string socket = "xj-test-" + std::to_string(getpid());
  std::string tmux = "tmux -L " + socket + " ";
  std::string status_file = dir + "/status";
  std::string start = tmux + "new-session -d -x 80 -y 25 -s main \"cd '" + dir +
                      "' && LANG=C.UTF-8 '" + build + "/xinjian'; echo \\$? > '" + status_file +
                      "'; sleep 30\"";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string screen;
  for (int i = 0; i < 100 && screen.find("请输入主文件名:") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen = Capture(tmux + "capture-pane -p -t main");
  }
  EXPECT_NE(screen.find("信件处理"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┌──"), std::string::npos) << screen;
  EXPECT_NE(screen.find("F1=返回到主命令表"), std::string::npos) << screen;
  EXPECT_NE(screen.find("          请输入主文件名:"), std::string::npos) << screen;
  std::system((tmux + "send-keys -t main F1").c_str());
  std::string status;
  for (int i = 0; i < 100 && status.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(status_file);
    std::getline(in, status);
  }
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  std::system(("rm -rf '" + dir + "'").c_str());
  EXPECT_EQ(status, "0");
}

}  // namespace
}  // namespace xj
