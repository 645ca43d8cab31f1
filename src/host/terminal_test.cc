// The terminal host: the rules for a usable terminal, the key decoder, and the real program in
// tmux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal_host.h"
#include "host/terminal_painter.h"
#include "host/testing/tmux_session.h"
#include "host/text_columns.h"
#include "platform/temp_folder.h"

namespace xj {
namespace {

TEST(TerminalProblem, RefusesWhatCannotShowTheProgram) {
  struct Case {
    bool in_tty, out_tty;
    std::string codeset;
    std::string locale_variable;  // the variable that chose the locale
    std::string term;
    bool described, can_address;
    std::string_view problem_part;  // empty: usable
  } cases[] = {
      {true, true, "UTF-8", "LANG", "xterm", true, true, ""},
      {false, true, "UTF-8", "LANG", "xterm", true, true, "needs a terminal"},
      {true, false, "UTF-8", "LANG", "xterm", true, true, "needs a terminal"},
      {true, true, "ANSI_X3.4-1968", "LANG", "xterm", true, true, "LANG=C.UTF-8"},
      // LANG=C.UTF-8 would not help while LC_ALL or LC_CTYPE names another locale.
      {true, true, "ANSI_X3.4-1968", "LC_ALL", "xterm", true, true, "LC_ALL=C.UTF-8"},
      {true, true, "ISO-8859-1", "LC_CTYPE", "xterm", true, true, "LC_CTYPE=C.UTF-8"},
      {true, true, "UTF-8", "LANG", "frobterm", false, false, "TERM=frobterm"},
      {true, true, "UTF-8", "LANG", "dumb", true, false, "move its cursor"},
  };
  for (const Case& c : cases) {
    std::string problem = TerminalProblem(c.in_tty, c.out_tty, c.codeset, c.locale_variable, c.term,
                                          c.described, c.can_address);
    if (c.problem_part.empty()) {
      EXPECT_EQ(problem, "") << c.codeset << " " << c.term;
    } else {
      EXPECT_NE(problem.find(c.problem_part), std::string::npos) << problem;
    }
  }
}

TEST(AmbiguousWidth, TheOptionThenTheEnvironmentThenMeasuring) {
  struct Case {
    std::string_view option;
    const char* environment;
    AmbiguousWidth width;
  } cases[] = {
      {"", nullptr, AmbiguousWidth::kMeasure}, {"2", nullptr, AmbiguousWidth::kWide},
      {"1", "2", AmbiguousWidth::kNarrow},     {"auto", "2", AmbiguousWidth::kMeasure},
      {"", "2", AmbiguousWidth::kWide},        {"", "1", AmbiguousWidth::kNarrow},
      {"", "wide", AmbiguousWidth::kMeasure},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseAmbiguousWidth(c.option, c.environment), c.width)
        << c.option << " " << (c.environment ? c.environment : "unset");
  }
}

// How long an X server and an xterm may take to start on a busy machine.
constexpr std::chrono::seconds kStartDeadline{30};

// The real program in tmux: `build/xinjian` with host options `args`, with TERM set to `term`
// when it is given (tmux's own otherwise).
std::unique_ptr<TmuxSession> StartInTmux(
    const std::string& build, const std::string& args, const std::string& term, WindowSize size,
    const std::vector<std::pair<std::string, std::string>>& setup) {
  // The width of ambiguous characters is never the tester's own choice.
  const std::string env =
      "unset XINJIAN_AMBIGUOUS_WIDTH; " + (term.empty() ? "" : "TERM=" + term + " ");
  return std::make_unique<TmuxSession>(env + "LANG=C.UTF-8 '" + build + "/xinjian' " + args, setup,
                                       size);
}

// The tests that run the built program in tmux; they are skipped where that cannot be done.
class TerminalHostTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    build_ = build;
  }
  // The program started afresh, with host options `args` and TERM `term` when given, in a
  // window of `size` that holds the files of `setup`.
  std::unique_ptr<TmuxSession> Start(
      const std::string& args = "", const std::string& term = "", WindowSize size = {},
      const std::vector<std::pair<std::string, std::string>>& setup = {}) {
    return StartInTmux(build_, args, term, size, setup);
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
      // A full-width mark in its 0x82xx code, whose second byte is below 0x80, shows whole.
      {"@2 'a\x82\x4B\x81\x42"
       "b'NAME\r\n^NAME^\r\n\x1A",
       "", "a，。b"},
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
    return program->SendKeysAndWaitFor(keys, then_shown, &screen);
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

TEST_F(TerminalHostTest, TheTitlesRedAndTheEnvelopesBrownShowUnderEveryTerm) {
  struct Case {
    std::string term;
    int red, brown;  // the colour numbers the terminal shows them in
  } cases[] = {{"screen", 1, 3}, {"xterm", 1, 3}, {"linux", 1, 3}, {"xterm-256color", 124, 130}};
  for (const Case& c : cases) {
    auto program = Start("", c.term);
    ASSERT_TRUE(program->ok());
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << c.term << "\n" << screen;
    const auto rows = ParseColouredScreen(program->ColouredScreen());
    // 信件处理 in brown on red, the envelope's frame in red on brown.
    std::optional<ColouredCell> title = CellOf(rows, U"信件处理");
    ASSERT_TRUE(title) << c.term;
    EXPECT_EQ(title->bg, c.red) << c.term;
    EXPECT_EQ(title->fg, c.brown) << c.term;
    std::optional<ColouredCell> envelope = CellOf(rows, U"┌──");
    ASSERT_TRUE(envelope) << c.term;
    EXPECT_EQ(envelope->bg, c.brown) << c.term;
    EXPECT_EQ(envelope->fg, c.red) << c.term;
    std::optional<ColouredCell> hint = CellOf(rows, U"F1=返回到主命令表");
    ASSERT_TRUE(hint) << c.term;
    EXPECT_NE(hint->bg, -1) << c.term << ": the hint has a background of its own";
    program->Run("send-keys -t main F1");
    EXPECT_EQ(program->ExitStatus(), "0") << c.term;
  }
}

TEST_F(TerminalHostTest, FunctionKeysOutsideTheTerminalsDescriptionStillArrive) {
  struct Case {
    std::string term;
    std::string f5;  // the bytes of F5, as tmux send-keys -H takes them
  } cases[] = {
      {"xterm", "1b 5b 31 35 7e"},  // PuTTY's and rxvt's ESC [ 15 ~ where xterm's is the same
      {"linux", "1b 5b 31 35 7e"},  // where the console's own is ESC [ [ E
      {"screen", "1b 5b 5b 45"},    // the console's where screen's is ESC [ 15 ~
  };
  for (const Case& c : cases) {
    auto program = Start("", c.term);
    ASSERT_TRUE(program->ok());
    program->WriteFile("M", "ab\r\n\x1A");
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
    program->Run("send-keys -t main M Enter N 2 Enter B P.PRM Enter");
    ASSERT_TRUE(program->WaitForText("页打印参数表", &screen)) << c.term << "\n" << screen;
    // F5 leads from the grid to the header row, where X is typed; nothing goes into the grid.
    program->Run("send-keys -t main -H " + c.f5);
    program->Run("send-keys -t main X");
    ASSERT_TRUE(program->WaitForText("页首题头：X", &screen)) << c.term << "\n" << screen;
    EXPECT_NE(screen.find("打印纸行数：                  66"), std::string::npos) << screen;
    // F1 as ESC [ 11 ~ (PuTTY, rxvt) closes the menu, and at the title screen leaves.
    program->Run("send-keys -t main -H 1b 5b 31 31 7e");
    ASSERT_TRUE(program->WaitForText("F1=返回到主命令表", &screen)) << c.term << "\n" << screen;
    EXPECT_EQ(screen.find("[11~"), std::string::npos) << screen;
    program->Run("send-keys -t main -H 1b 5b 31 31 7e");
    EXPECT_EQ(program->ExitStatus(), "0") << c.term << ": F1 as ESC [ 11 ~ leaves";
  }
}

TEST_F(TerminalHostTest, AWindowTooSmallSaysWhatItNeedsAndKeysStillArrive) {
  // Made small while the program runs, or small from the start: the same notice, then the
  // whole screen once the window is 80 x 24.
  for (bool small_at_start : {false, true}) {
    SCOPED_TRACE(small_at_start ? "small at start-up" : "made small");
    auto program = Start("", "", small_at_start ? WindowSize{60, 15} : WindowSize{});
    ASSERT_TRUE(program->ok());
    std::string screen;
    if (!small_at_start) {
      ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
      program->Run("resize-window -t main -x 60 -y 15");
    }
    ASSERT_TRUE(program->WaitForText("xinjian needs 80 x 24 (this window: 60 x 15)", &screen))
        << screen;
    // Typed while the window is small, the name reaches the question.
    program->Run("send-keys -t main NOSUCH");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    program->Run("resize-window -t main -x 80 -y 24");
    ASSERT_TRUE(program->WaitForText("请输入主文件名:NOSUCH", &screen)) << screen;
    EXPECT_NE(screen.find("信件处理"), std::string::npos) << "the whole screen again";
    program->Run("send-keys -t main F1");
    EXPECT_EQ(program->ExitStatus(), "0");
  }
}

// The example letter and address list.
std::vector<std::pair<std::string, std::string>> ExampleFiles() {
  auto read = [](const std::string& name) {
    std::ifstream in(std::string(XJ_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  return {{"LETTER.TXT", read("LETTER.TXT")}, {"ADDRESS.DAT", read("ADDRESS.DAT")}};
}

// The rows of a screen as tmux shows them.
std::vector<std::string> ScreenRows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

TEST_F(TerminalHostTest, TheWholeDialogueAndPagePrintRunIn80x24AndTheStatusRowNeedsA25thRow) {
  struct Case {
    int rows;
    bool status;  // the host's status row is shown
  } cases[] = {{24, false}, {25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    auto program = Start("--printer PRN.OUT", "", WindowSize{80, c.rows}, ExampleFiles());
    ASSERT_TRUE(program->ok());
    std::string screen;
    ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
    ASSERT_TRUE(program->WaitForText("F1=返回到主命令表", &screen)) << screen;
    std::vector<std::string> rows = ScreenRows(screen);
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows)) << screen;
    EXPECT_NE(rows[23].find("F1=返回到主命令表"), std::string::npos) << "row 23 is the program's";
    // The status row: what it shows, and the mode at its right end.
    EXPECT_EQ(screen.find("printer: PRN.OUT | F1 leaves") != std::string::npos, c.status) << screen;
    if (c.status) {
      EXPECT_NE(rows[24].find("改写"), std::string::npos) << rows[24];
    }
    auto step = [&](const std::string& keys, std::string_view then_shown) {
      return program->SendKeysAndWaitFor(keys, then_shown, &screen);
    };
    ASSERT_TRUE(step("LETTER.TXT Enter", "有无数据文件名")) << screen;
    ASSERT_TRUE(step("Y", "请输入数据文件名")) << screen;
    ASSERT_TRUE(step("ADDRESS.DAT Enter", "请输入拷贝份数")) << screen;
    ASSERT_TRUE(step("1 Enter", "选择形成拷贝文件方式")) << screen;
    ASSERT_TRUE(step("B", "输入打印参数文件名")) << screen;
    ASSERT_TRUE(step("P.PRM Enter", "页打印参数表")) << screen;
    ASSERT_TRUE(step("F5 H E A D", "页首题头：HEAD")) << screen;
    // Insert in the header row: the status row says so, where there is one.
    ASSERT_TRUE(step("IC", c.status ? "插入" : "页首题头：HEAD")) << screen;
    rows = ScreenRows(screen);
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows)) << screen;
    if (c.status) {
      EXPECT_NE(rows[24].find("插入"), std::string::npos) << rows[24];
    }
    ASSERT_TRUE(step("F3", "请输入会议日期:")) << screen;
    ASSERT_TRUE(step("-l 2027年1月8日", "2027年1月8日")) << screen;
    ASSERT_TRUE(step("Enter", "开始打印页号")) << screen;
    // The question's row 23 is clean: nothing of the title screen's hint stays there.
    rows = ScreenRows(screen);
    ASSERT_GE(rows.size(), 24u) << screen;
    EXPECT_EQ(rows[23].find_first_not_of(' '), std::string::npos) << rows[23];
    ASSERT_TRUE(step("Enter", "停止打印页号")) << screen;
    ASSERT_TRUE(step("Enter", "请输入主文件名:")) << screen;
    if (c.status) {
      rows = ScreenRows(screen);
      EXPECT_NE(rows[24].find("改写"), std::string::npos) << "a line cursor again: " << rows[24];
    }
    program->Run("send-keys -t main F1");
    EXPECT_EQ(program->ExitStatus(), "0");
    EXPECT_TRUE(program->HasFile("LETTER.001"));
    EXPECT_NE(program->ReadFile("PRN.OUT").find("2027"), std::string::npos) << "the copy printed";
  }
}

// The columns of a row of the program's screen dump: the character that starts in each of the
// 80 cells (0 in the cells after), a pair as two cells whatever its character. `ascii_frames`
// gives the frames as a terminal that draws box drawing two columns wide shows them.
std::vector<char32_t> DumpColumns(const std::string& row, bool ascii_frames) {
  std::vector<char32_t> cells;
  size_t i = 0;
  while (i < row.size()) {
    char32_t ch = NextUtf8(row, &i);
    if (ch < 0x80) {
      cells.push_back(ch);
      continue;
    }
    bool frame = false;
    for (uint8_t byte = 1; byte <= 6; ++byte) {
      if (FrameGlyph(byte) == ch) {
        cells.push_back(ascii_frames ? NarrowFrameGlyph(byte) : ch);
        frame = true;
      }
    }
    if (frame) continue;
    cells.push_back(ch);
    cells.push_back(0);
  }
  cells.resize(kScreenCols, ' ');
  return cells;
}

// The columns of a row as tmux shows it: wide characters take two, all others one.
std::vector<char32_t> TerminalColumns(const std::string& row) {
  std::vector<char32_t> cells;
  size_t i = 0;
  while (i < row.size()) {
    char32_t ch = NextUtf8(row, &i);
    cells.push_back(ch);
    if (IsWideCharacter(ch)) cells.push_back(0);
  }
  return cells;
}

// Checks that every character of the program's screen stands in its column on the terminal.
void ExpectSameColumns(const std::vector<std::string>& dump, const std::vector<std::string>& shown,
                       const std::function<std::vector<char32_t>(const std::string&)>& columns,
                       const std::string& what) {
  ASSERT_GE(dump.size(), 24u);
  ASSERT_GE(shown.size(), 24u) << what;
  for (int r = 0; r < kScreenRows - 1; ++r) {
    const std::vector<char32_t> expected = DumpColumns(dump[r], true);
    const std::vector<char32_t> actual = columns(shown[r]);
    EXPECT_LE(actual.size(), static_cast<size_t>(kScreenCols)) << what << " row " << r;
    for (int c = 0; c < kScreenCols; ++c) {
      char32_t want = expected[c];
      if (want == ' ' || want == 0) continue;
      char32_t got = c < static_cast<int>(actual.size()) ? actual[c] : U' ';
      EXPECT_EQ(got, want) << what << " row " << r << " column " << c << ": " << shown[r];
    }
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The keys that lead to the print menu, in key script form and in tmux's.
// The headless run names a parameter file of its own: the program in tmux has made P.PRM, which
// stays empty, and so no parameter file, until its menu ends.
constexpr std::string_view kToTheMenuScript = "M<Enter>N2<Enter>BQ.PRM<Enter>";
constexpr std::string_view kToTheMenuTmux = "M Enter N 2 Enter B P.PRM Enter";

// The program's own screen after a key script, run headless in `dir`.
std::vector<std::string> HeadlessScreen(const std::string& build, const std::string& dir,
                                        std::string_view script) {
  std::ofstream(dir + "/expected.keys") << script;
  std::system(("cd '" + dir + "' && '" + build +
               "/xinjian' --keys expected.keys --dump-screen expected.txt >/dev/null 2>&1")
                  .c_str());
  std::ifstream in(dir + "/expected.txt");
  return Lines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST_F(TerminalHostTest, WithTheWideOptionEveryCharacterKeepsItsColumnInTmux) {
  // tmux draws ambiguous characters one column wide: the option still gives ASCII frames and
  // puts every character in its own column.
  auto program = Start("--ambiguous-width 2", "xterm");
  ASSERT_TRUE(program->ok());
  program->WriteFile("M", "ab\r\n\x1A");
  std::string screen;
  ASSERT_TRUE(program->WaitForText("请输入主文件名:", &screen)) << screen;
  EXPECT_EQ(screen.find("┌"), std::string::npos) << screen;
  ExpectSameColumns(HeadlessScreen(build_, program->dir(), ""), Lines(screen), TerminalColumns,
                    "title screen");
  program->Run("send-keys -t main " + std::string(kToTheMenuTmux));
  ASSERT_TRUE(program->WaitForText("页打印参数表", &screen)) << screen;
  ASSERT_TRUE(program->WaitForText("F5: 项目转换", &screen)) << screen;
  ExpectSameColumns(HeadlessScreen(build_, program->dir(), kToTheMenuScript), Lines(screen),
                    TerminalColumns, "print menu");
  program->Run("send-keys -t main F1 F1");
  EXPECT_EQ(program->ExitStatus(), "0");
}

// The columns of a row that xterm's print-immediate wrote: one character a cell, U+FFFF in the
// second cell of a character two columns wide.
std::vector<char32_t> XtermColumns(const std::string& row) {
  std::vector<char32_t> cells;
  size_t i = 0;
  while (i < row.size()) {
    char32_t ch = NextUtf8(row, &i);
    cells.push_back(ch == U'\uFFFF' ? 0 : ch);
  }
  return cells;
}

// The real program in an xterm of its own that draws ambiguous characters two columns wide
// (-cjk_width), on a virtual X display (Xvfb) of its own, in a fresh working folder. Its screen
// is read with xterm's print-immediate, which writes every cell to a file; keys are sent with
// xdotool.
class XtermProgram {
 public:
  explicit XtermProgram(const std::string& build) {
    dir_ = MakeTempFolder("xj-xterm-");
    if (dir_.empty()) {
      problem_ = "no temporary folder";
      return;
    }
    std::ofstream(dir_ + "/run.sh")
        << "unset XINJIAN_AMBIGUOUS_WIDTH; cd '" << dir_ << "' && LANG=C.UTF-8 '" << build
        << "/xinjian'; echo $? > status; sleep 30\n";
    std::system(("Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>'" + dir_ +
                 "/display' 2>/dev/null & echo $! > '" + dir_ + "/xvfb.pid'")
                    .c_str());
    if (!WaitUntil([&] { return !ReadFile("display").empty(); }, kStartDeadline)) {
      problem_ = "Xvfb did not start";
      return;
    }
    display_ = "DISPLAY=:" + ReadFile("display").substr(0, ReadFile("display").find('\n')) + " ";
    std::system((display_ + "LANG=C.UTF-8 xterm -cjk_width -geometry 80x25 " +
                 "-xrm 'XTerm*printFileImmediate: " + dir_ + "/screen' " +
                 "-xrm 'XTerm*printOptsImmediate: 1' -xrm 'XTerm*allowSendEvents: true' " +
                 "-xrm 'XTerm.VT100.translations: #override Ctrl Shift <Key>P: "
                 "print-immediate()' -e sh '" +
                 dir_ + "/run.sh' >/dev/null 2>&1 & echo $! > '" + dir_ + "/xterm.pid'")
                    .c_str());
    WaitUntil(
        [&] {
          window_ = Capture(display_ + "xdotool search --class xterm 2>/dev/null");
          window_ = window_.substr(0, window_.find('\n'));
          return !window_.empty();
        },
        kStartDeadline);
    if (window_.empty()) problem_ = "xterm did not open a window";
  }
  ~XtermProgram() {
    for (const char* pid : {"xterm.pid", "xvfb.pid"}) {
      std::string number = ReadFile(pid);
      if (!number.empty()) std::system(("kill " + number + " 2>/dev/null").c_str());
    }
    if (!dir_.empty()) RemoveFolder(dir_);
  }
  XtermProgram(const XtermProgram&) = delete;
  XtermProgram& operator=(const XtermProgram&) = delete;

  // Why the program could not be started in xterm; empty when it runs.
  const std::string& problem() const { return problem_; }
  const std::string& dir() const { return dir_; }
  void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // Sends keys, named as xdotool names them.
  void Keys(const std::string& keys) {
    std::system(
        (display_ + "xdotool key --window " + window_ + " " + keys + " 2>/dev/null").c_str());
  }
  // The rows of the screen as xterm prints them; empty when it prints nothing.
  std::vector<std::string> Screen() {
    std::string text;
    // A key that comes while xterm is still starting is lost: it is sent again.
    for (int attempt = 0; attempt < 10; ++attempt) {
      std::system(("rm -f '" + dir_ + "'/screen2*").c_str());
      Keys("ctrl+shift+p");
      for (int wait = 0; wait < 50; ++wait) {
        text = Capture("cat '" + dir_ + "'/screen2* 2>/dev/null");
        if (std::count(text.begin(), text.end(), '\n') >= kScreenRows - 1) return Lines(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return {};
  }
  // Waits until the screen shows `text`; `rows` get the screen as it was last seen.
  bool WaitForText(std::string_view text, std::vector<std::string>* rows) {
    return WaitUntil([&] {
      *rows = Screen();
      for (const std::string& row : *rows) {
        // The second cells of wide characters left out.
        std::string plain;
        size_t i = 0;
        while (i < row.size()) {
          char32_t ch = NextUtf8(row, &i);
          if (ch != U'\uFFFF') AppendUtf8(&plain, ch);
        }
        if (plain.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  std::string ExitStatus() {
    std::string status;
    WaitUntil([&] {
      status = ReadFile("status");
      return !status.empty();
    });
    return status.substr(0, status.find('\n'));
  }

 private:
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
  std::string display_;
  std::string window_;
  std::string problem_;
};

TEST(XtermCjkWidth, TheMeasuredWidthKeepsEveryRowEightyCellsWide) {
  const char* build = std::getenv("XJ_BUILD_DIR");
  if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
  for (const char* tool : {"xterm", "Xvfb", "xdotool"}) {
    if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << tool << " is missing";
    }
  }
  XtermProgram program(build);
  if (!program.problem().empty()) GTEST_SKIP() << program.problem();
  program.WriteFile("M", "ab\r\n\x1A");
  std::vector<std::string> rows;
  ASSERT_TRUE(program.WaitForText("请输入主文件名:", &rows)) << testing::PrintToString(rows);
  // Measured at start-up, without the option: the frames are ASCII and no row runs over.
  struct Screen {
    std::string_view what;
    std::string_view script;  // the keys that lead there from the title screen
    std::string xdotool_keys;
    std::string_view shown;
  } screens[] = {
      {"title screen", "", "", "请输入主文件名:"},
      {"print menu", kToTheMenuScript, "M Return N 2 Return B P period P R M Return",
       "F5: 项目转换"},
  };
  for (const Screen& screen : screens) {
    if (!screen.xdotool_keys.empty()) program.Keys(screen.xdotool_keys);
    ASSERT_TRUE(program.WaitForText(screen.shown, &rows)) << testing::PrintToString(rows);
    ASSERT_GE(rows.size(), static_cast<size_t>(kScreenRows)) << screen.what;
    for (int r = 0; r < kScreenRows; ++r) {
      EXPECT_EQ(XtermColumns(rows[r]).size(), static_cast<size_t>(kScreenCols))
          << screen.what << " row " << r << ": " << rows[r];
    }
    ExpectSameColumns(HeadlessScreen(build, program.dir(), screen.script), rows, XtermColumns,
                      std::string(screen.what));
  }
  program.Keys("F1 F1");
  EXPECT_EQ(program.ExitStatus(), "0");
}

}  // namespace
}  // namespace xj
