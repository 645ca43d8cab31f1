// The paper that whole runs move, through the in-process headless host: a page of page print is PL
// lines whatever a copy before it left, stopped in the middle of a line or laid out on pages that
// were never printed, and whatever print way the run before used; every print job starts on a
// fresh sheet in the printer's first mode.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless_session.h"
#include "print/testing/printing_test_texts.h"

namespace xj {
namespace {

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Lines(char letter, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(1, letter) + std::to_string(100 + i) + "\r\n";
  return out;
}

// The print menu of page print with the paper 181 columns wide, so that a line of 180 characters
// is one line of paper: the grid's fields PL, MT, MB, ML and MR are passed. `top` is typed into
// MT, which the field after it then follows.
std::string WidePageMenu(std::string_view top = "") {
  return "<Enter>" + std::string(top.empty() ? "<Enter>" : top) + "<Enter><Enter><Enter>181";
}

// Ctrl-C after the printing of a copy took `keys` keys: one at every byte of its text.
std::string CtrlCAfter(int keys) { return Repeat("<poll>x", keys) + "<poll><C-c>"; }

TEST(JobPaper, APageIsPlLinesWhateverTheCopyBeforeOrTheRunBeforeLeft) {
  struct Case {
    std::string_view name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string keys;
    int lines;  // the paper lines the whole session moves
  };
  const Case kCases[] = {
      // The first copy is stopped inside its first line of text, after the two lines of its top
      // margin; that line, 150 bytes of it in the line block, never reaches the second copy's page,
      // nor its header.
      {"a line a stopped copy left, and a header",
       {{"M.TXT", std::string(180, 'X') + "\r\n" + Lines('L', 20) + "\x1A"}},
       "M.TXT<Enter>n2<Enter>b<Enter>" + WidePageMenu("02") +
           "<Enter><Enter>40<F5>HEAD<F3><Enter><Enter>" + CtrlCAfter(149) + "<Enter><Enter><F1>",
       2 + 66},
      // The same when the second copy starts at its second page.
      {"a line a stopped copy left, and a copy from its second page",
       {{"M.TXT", std::string(180, 'X') + "\r\n" + Lines('L', 51) + std::string(180, 'Y') + "\r\n" +
                      Lines('M', 20) + "\x1A"}},
       "M.TXT<Enter>n2<Enter>b<Enter>" + WidePageMenu() + "<F3><Enter><Enter>" + CtrlCAfter(149) +
           "2<Enter><Enter><F1>",
       66},
      // The first copy prints its first page only; its last line, never printed, selects a
      // two-line mode and then a one-line one, and the second copy's first line counts one line.
      {"a two-line count of a line that was never printed",
       {{"M.TXT", Repeat("a\r\n", 53) + Repeat("b\r\n", 113) + "\xFF\x0BX\xFF\x08Y" +
                      std::string(20, 'Z') + "\r\n\x1A"}},
       "M.TXT<Enter>n2<Enter>b<Enter><F3><Enter>1<Enter><Enter><Enter><F1>",
       5 * 66},
      // General print leaves the printer in a two-line mode; the page print of the next run
      // starts in the printer's first mode, and its top margin is one line.
      {"a two-line mode that general print left",
       {{"M.TXT",
         "\xFF\x0B"
         "big\r\n\x1A"},
        {"N.TXT", "x\r\n\x1A"}},
       "M.TXT<Enter>n1<Enter>b<Enter><F2>N.TXT<Enter>n1<Enter>b<Enter><Enter>01<F3><Enter><Enter><"
       "F1>",
       2 * 66 + 66},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeadlessSession s;
    for (const auto& [name, bytes] : c.files) s.WriteFile(name, bytes);
    const SessionResult r = s.Run(c.keys);
    EXPECT_FALSE(r.keysRanOut) << s.Screen();
    const PrintedPaper paper = PrintOnPaper(s.printer().sent);
    EXPECT_TRUE(paper.WholeLines());
    EXPECT_EQ(paper.LinesMoved(), c.lines);
    EXPECT_EQ(s.printer().jobs_ended, static_cast<int>(c.files.size()));
  }
}

}  // namespace
}  // namespace xj
