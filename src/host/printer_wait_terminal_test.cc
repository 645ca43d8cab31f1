// The printer's waits in the real program in tmux, as a user meets them: Ctrl-C gives up a print
// job within a second at every wait, whether the print command never reads, reads late, is being
// waited for at its end or has failed; and the program ended at such a wait, by a signal or by the
// terminal going away, keeps its copies of way C under the names of copy way B.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "host/testing/tmux_session.h"

namespace xj {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kMaster = "Dear sir\r\nline two\r\n\x1A";
// Two copies by copy way C and general print.
constexpr std::string_view kDialogue = "M Enter N 2 Enter C Enter F2";
constexpr std::string_view kPrinting = "正在打印";
constexpr std::string_view kNotReady = "打印机尚未准备就绪";
constexpr std::string_view kKept = "未打印完的拷贝文件存为: M.001 至 M.002";

/// The process id of the child of `parent` whose name is `name`, or 0.
pid_t ChildNamed(pid_t parent, std::string_view name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    pid_t pid = 0;
    std::string comm;
    char state = 0;
    pid_t ppid = 0;
    if (!(stat >> pid >> comm >> state >> ppid)) continue;
    if (ppid == parent && comm == "(" + std::string(name) + ")") return pid;
  }
  return 0;
}

class PrinterWaitTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    build_ = build;
  }
  /// The program in tmux, printing to `target`, its standard error in the file ERR.
  std::unique_ptr<TmuxSession> Start(const std::string& target) {
    std::string quoted;
    for (char c : target) {
      if (c == '\'') {
        quoted += "'\\''";
      } else {
        quoted.push_back(c);
      }
    }
    return std::make_unique<TmuxSession>(
        "unset XINJIAN_AMBIGUOUS_WIDTH; LANG=C.UTF-8 '" + build_ + "/xinjian' --printer '" +
            quoted + "' 2> ERR",
        std::vector<std::pair<std::string, std::string>>{{"M", std::string(kMaster)}});
  }

  std::string build_;
};

TEST_F(PrinterWaitTerminalTest, CtrlCGivesUpTheJobWithinASecondAtEveryWaitAndKeepsTheCopies) {
  struct Case {
    std::string_view name;
    std::string target;
    std::string_view waiting;  // what the screen shows while it waits
  };
  const Case kCases[] = {
      {"a command that never reads", "|sleep 1000", kPrinting},
      {"a command that reads late", "|sh -c 'sleep 30; cat >/dev/null'", kPrinting},
      {"a command whose end is awaited", "|sh -c 'cat >/dev/null; sleep 30'", kPrinting},
      {"a command that failed", "|false", kNotReady},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto program = Start(c.target);
    ASSERT_TRUE(program->ok());
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
    ASSERT_TRUE(program->SendKeysAndWaitFor(std::string(kDialogue), c.waiting, &screen)) << screen;
    // The job has been handed over and the program waits; Ctrl-C comes a while later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto pressed = Clock::now();
    program->Run("send-keys -t main C-c");
    ASSERT_TRUE(program->WaitForText(kKept, &screen)) << screen;
    EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(1)) << "Ctrl-C took effect late";
    EXPECT_TRUE(program->HasFile("M.001"));
    EXPECT_TRUE(program->HasFile("M.002"));
    EXPECT_FALSE(program->HasFile("M.000"));
    ASSERT_TRUE(program->SendKeysAndWaitFor("Space", "请输入主文件名:", &screen)) << screen;
    program->Run("send-keys -t main F1");
    EXPECT_EQ(program->ExitStatus(), "0");
    EXPECT_NE(program->ReadFile("ERR").find("The copies M.001 to M.002 were not printed"),
              std::string::npos)
        << program->ReadFile("ERR");
  }
}

TEST_F(PrinterWaitTerminalTest, AProgramEndedAtAPrinterWaitKeepsItsCopiesUnderTheirNumbers) {
  struct Case {
    std::string_view name;
    std::string_view how;  // a signal for the program, or "close" for the terminal going away
  };
  const Case kCases[] = {
      {"SIGTERM", "TERM"},
      {"SIGHUP", "HUP"},
      {"the terminal closed", "close"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto program = Start("|sleep 1000");
    ASSERT_TRUE(program->ok());
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
    ASSERT_TRUE(program->SendKeysAndWaitFor(std::string(kDialogue), kPrinting, &screen)) << screen;
    if (c.how == "close") {
      program->Run("kill-server");
    } else {
      // The program is the child of the window's shell.
      const pid_t shell = std::atoi(
          Capture("tmux -S '" + program->dir() + "/socket' display -p -t main '#{pane_pid}'")
              .c_str());
      const pid_t xinjian = ChildNamed(shell, "xinjian");
      ASSERT_GT(xinjian, 0);
      ASSERT_EQ(kill(xinjian, c.how == "TERM" ? SIGTERM : SIGHUP), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return program->HasFile("M.002"); }))
        << "the copies are kept under their numbers";
    EXPECT_TRUE(program->HasFile("M.001"));
    EXPECT_FALSE(program->HasFile("M.000"));
    EXPECT_TRUE(WaitUntil([&] {
      return program->ReadFile("ERR").find("The copies M.001 to M.002 were not printed") !=
             std::string::npos;
    })) << program->ReadFile("ERR");
  }
}

}  // namespace
}  // namespace xj
