// General, page and fold print through whole runs of the built program in its headless mode:
// a key script drives the dialog and the print menu, and the printer file that `--printer` names
// is compared byte for byte with the stream the copies must give. The program runs through sh.
#include <gtest/gtest.h>
#if XJ_HAVE_POSIX_SHELL
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"

#if XJ_HAVE_POSIX_SHELL
namespace xj {
namespace {

namespace fs = std::filesystem;

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The master file: two lines, no variables.
constexpr std::string_view kMaster = "Dear sir\r\nline two\r\n\x1A";
// The dialog up to the print menu: no data file, two copies, copy way B, no parameter file.
constexpr std::string_view kDialog = "LETTER.TXT<Enter>n2<Enter>b<Enter>";

// General print of one copy of the master: the CR sent first, the two lines through the driver,
// the closing feed. The line feed of the last line waits for the next copy's first line, and
// after the last copy it goes out at the end of the print job (`kJobEnd`).
std::string GeneralCopy(bool first) {
  return std::string(first ? "\r" : "\r\n") + "Dear sir\r\r" + "\nline two\r\r" +
         Repeat("\n\r", 64);
}

// What ends the print job of general print: the line feed of the last line. Page print hands that
// line feed to the printer itself at the end of its last page, and fold print's sheets end with a
// carriage return.
constexpr std::string_view kJobEnd = "\n";

// Page print of one copy with the default parameters and a left margin of `ml`: body lines on
// lines 1 and 2, blank lines to the body's end on line 53, then the bottom margin with the
// footer (68 zero bytes, printed as spaces) and the page number over it on line 56, 66 lines in
// all. The margin spaces of a line go to the driver in front of its line feed.
std::string PageCopy(int ml) {
  const std::string margin = Spaces(ml);
  std::string s = margin + "Dear sir\r\r" + "\n" + margin + "line two\r\r";
  s += ml != 0 ? "\n" + margin + "\r\r" + Repeat("\n\r\r", 49) : Repeat("\n\r\r", 50);
  s += Repeat("\n\r\r", 3);
  s += "\n" + Spaces(5 + 68) + "\r\r" + Spaces(33) + "1 \r\r";
  return s + Repeat("\n\r\r", 11);
}

// Fold print of one copy: one sheet with the two lines on the left page.
std::string FoldCopy(int width) {
  std::string s;
  for (int k = 0; k < 55; ++k) {
    std::string left = k == 0 ? "Dear sir" : k == 1 ? "line two" : "";
    left.resize(static_cast<size_t>(width), ' ');
    if (k > 0) s += "\n";
    s += left + Spaces(10 + width) + "\r\r";
  }
  return s + "\n\n\r\r" + Repeat("\n\r\r", 5);
}

TEST(PrintSession, TheCopiesReachThePrinterFileAsEachPrintWayLaysThemOut) {
  const char* build = std::getenv("XJ_BUILD_DIR");
  if (!build) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
  struct Case {
    std::string_view name;
    std::string options;  // besides --keys and --printer
    std::string keys;     // after the dialog
    std::string printed;
  };
  const Case kCases[] = {
      {"general print", "", "<F2>", GeneralCopy(true) + GeneralCopy(false) + std::string(kJobEnd)},
      {"general print once the printer is on line", "--printer-offline 2", "<F2>s",
       GeneralCopy(true) + GeneralCopy(false) + std::string(kJobEnd)},
      {"page print", "", "<F3><Enter><Enter><Enter><Enter>", PageCopy(0) + PageCopy(0)},
      // The grid's fourth field is ML: three Enters pass the fields before it.
      {"page print with a left margin", "",
       "<Enter><Enter><Enter>3<Enter><F3>" + Repeat("<Enter>", 4), PageCopy(3) + PageCopy(3)},
      // Nothing reaches the printer, so no job is sent at all.
      {"page print of the second page only", "", "<F3>2<Enter><Enter>2<Enter><Enter>", ""},
      {"fold print", "", "<F4>", FoldCopy(30) + FoldCopy(30)},
      // F5 leaves the grid, then the header row and the footer row, for the fold-width panel.
      {"fold print at width C", "", "<F5><F5><F5>c<F4>", FoldCopy(40) + FoldCopy(40)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder("xj-print-session-");
    ASSERT_TRUE(folder.ok());
    const fs::path dir = folder.path();
    std::ofstream(dir / "LETTER.TXT", std::ios::binary) << kMaster;
    std::ofstream(dir / "KEYS", std::ios::binary) << kDialog << c.keys;
    const std::string command = "cd '" + dir.string() + "' && '" + build +
                                "/xinjian' --keys KEYS --printer PRINTER.OUT " + c.options +
                                " 2> err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3) << "the keys run out at the next dialog";
    EXPECT_EQ(ReadWholeFile(dir / "err.txt").value_or("?"), "");
    EXPECT_EQ(ReadWholeFile(dir / "PRINTER.OUT").value_or(""), c.printed);
  }
}

}  // namespace
}  // namespace xj
#endif  // XJ_HAVE_POSIX_SHELL
