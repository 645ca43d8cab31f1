// xinjian-pdf as a user runs it: the built tool with its options, files and exit status.
#include "pdf/pdf_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/testing/test_streams.h"
#include "platform/cjk_patterns.h"
#include "platform/user_char_table.h"

namespace xj {
namespace {

/// What one run of the tool left behind.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

class PdfCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/xj-pdf-command-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::string Read(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  /// Runs the tool in the folder with `arguments` (shell words) and optional environment
  /// settings in front.
  ToolRun Run(const std::string& arguments, const std::string& environment = "") const {
    const std::string command = "cd '" + dir_ + "' && " + environment + " '" XJ_PDF_TOOL "' " +
                                arguments + " >tool.out 2>tool.err";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Read("tool.out");
    run.err = Read("tool.err");
    return run;
  }

  /// The text of one page (from 1) of a PDF, as pdftotext reads it.
  std::string PageText(std::string_view name, int page) const {
    const std::string number = std::to_string(page);
    const std::string command = "pdftotext -f " + number + " -l " + number + " '" + Path(name) +
                                "' '" + Path("page.txt") + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "(pdftotext failed)";
    return Read("page.txt");
  }

  /// The number of pages in a PDF that the tool wrote.
  int PdfPages(std::string_view name) const {
    const std::string pdf = Read(name);
    int pages = 0;
    for (size_t at = 0; (at = pdf.find("/Type /Page ", at)) != std::string::npos; ++at) ++pages;
    return pages;
  }

  std::string dir_;
};

TEST_F(PdfCommandTest, HelpNamesTheOptions) {
  const ToolRun run = Run("--help");
  EXPECT_EQ(run.status, kPdfExitOk);
  for (const char* text : {"Usage: xinjian-pdf [options] STREAM OUT.pdf", "--paper", "--lines",
                           "--columns", "--fold", "--png", "--dpi", "--font", "--quiet"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

TEST_F(PdfCommandTest, HelpHasItsShortNameAndVersionNamesTheLicence) {
  const ToolRun help = Run("--help");
  const ToolRun short_help = Run("-h");
  EXPECT_EQ(short_help.status, kPdfExitOk);
  EXPECT_EQ(short_help.out, help.out);
  EXPECT_NE(help.out.find("-h, --help"), std::string::npos);
  const ToolRun version = Run("--version");
  EXPECT_EQ(version.status, kPdfExitOk);
  EXPECT_EQ(version.out.rfind("xinjian-pdf ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("MIT License (Expat)"), std::string::npos) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(PdfCommandTest, BadUsageExitsWithStatus2) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case kCases[] = {
      {"", "needs a STREAM and an OUT.pdf"},
      {"in.prn", "needs a STREAM and an OUT.pdf"},
      {"in.prn out.pdf extra", "needs a STREAM and an OUT.pdf"},
      {"--lines 0 in.prn out.pdf", "--lines needs a number from 1 to 255, not '0'"},
      {"--columns 80x in.prn out.pdf", "--columns needs a number"},
      {"--fold E in.prn out.pdf", "--fold needs a fold width letter A, B, C or D, not 'E'"},
      {"--paper a5 in.prn out.pdf",
       "--paper needs a4, letter, sheet or WIDTHxHEIGHT in millimetres (each side 50 to 2000), "
       "not 'a5'"},
      {"--paper 30x30 in.prn out.pdf", "not '30x30'"},
      {"--dpi in.prn out.pdf", "--dpi needs a number"},
      {"in.prn out.pdf --png", "--png needs a value"},
      {"--colour in.prn out.pdf", "unknown option '--colour'"},
  };
  Write("in.prn", "x");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, kPdfExitUsage);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(PdfCommandTest, StandardInputToOnePdfPagePerSheet) {
  Write("in.prn", "one\r\fII\r\fthree\r");
  const ToolRun run = Run("--paper letter --png page - letters.pdf <in.prn");
  EXPECT_EQ(run.status, kPdfExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read("letters.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages("letters.pdf"), 3);
  EXPECT_NE(Read("letters.pdf").find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  for (const char* png : {"page-001.png", "page-002.png", "page-003.png"}) {
    EXPECT_EQ(Read(png).substr(1, 3), "PNG") << png;
  }
  EXPECT_EQ(Read("page-004.png"), "");
}

TEST_F(PdfCommandTest, PaperOptionsSetTheSheetAndThePage) {
  // Ten lines feed the paper on to the next sheet of ten lines, and 61 to the next fold sheet.
  Write("in.prn", std::string(10, '\n') + "x" + std::string(51, '\n') + "y");
  struct Case {
    const char* arguments;
    const char* environment;
    int pages;
    const char* mediaBox;
  };
  const Case kCases[] = {
      // The paper: the locale's (none in C: Letter), or the one named.
      {"", "LC_ALL=C", 1, "0 0 612 792"},
      {"--paper a4", "LC_ALL=C", 1, "0 0 595.275591 841.889764"},
      {"--paper LETTER", "", 1, "0 0 612 792"},
      {"--paper 100x150", "", 1, "0 0 283.464567 425.19685"},
      // Pages the size of the sheet itself.
      {"--lines 10 --paper sheet", "", 7, "0 0 612 120"},
      // Fold print: wide paper, and sheets of 61 lines unless --lines says otherwise.
      {"--fold D --paper sheet", "", 2, "0 0 1274.4 732"},
      {"--lines 66 --fold D --paper sheet", "", 1, "0 0 1274.4 792"},
      {"--fold D --lines 66 --paper sheet", "", 1, "0 0 1274.4 792"},
      // A fold sheet of width B comes out larger across a Letter page turned sideways.
      {"--fold B --paper letter", "", 2, "0 0 792 612"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(std::string(c.arguments) + " in.prn out.pdf", c.environment);
    ASSERT_EQ(run.status, kPdfExitOk) << run.err;
    EXPECT_EQ(PdfPages("out.pdf"), c.pages);
    EXPECT_NE(Read("out.pdf").find(std::string("/MediaBox [ ") + c.mediaBox + " ]"),
              std::string::npos);
  }
}

TEST_F(PdfCommandTest, AFoldSheetIsOnePage) {
  // Two fold sheets of width A as fold print sends them: each line names its sheet and line.
  PrintStream stream;
  for (const char sheet : {'P', 'Q'}) {
    std::vector<std::string> left;
    for (int line = 1; line <= kFoldSheetLines; ++line) {
      left.push_back(std::string(1, sheet) + (line < 10 ? "0" : "") + std::to_string(line));
    }
    stream.AddFoldSheet(left, {}, 30);
  }
  Write("fold.prn", stream.bytes());
  ASSERT_EQ(Run("--fold A --paper a4 fold.prn out.pdf").status, kPdfExitOk);
  ASSERT_EQ(PdfPages("out.pdf"), 2);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PageText("out.pdf", page);
    const std::string own = page == 1 ? "P" : "Q";
    const std::string other = page == 1 ? "Q" : "P";
    EXPECT_NE(text.find(own + "01"), std::string::npos) << text;
    EXPECT_NE(text.find(own + "55"), std::string::npos) << text;
    EXPECT_EQ(text.find(other), std::string::npos) << text;
  }
  // On sheets of 66 lines the second sheet would start on the first page.
  ASSERT_EQ(Run("--fold A --lines 66 fold.prn long.pdf").status, kPdfExitOk);
  EXPECT_NE(PageText("long.pdf", 1).find("Q01"), std::string::npos);
}

TEST_F(PdfCommandTest, ReStruckPagesTakeAboutTheRoomOfPlainOnes) {
  // Twenty page-print copies of fifteen lines of Chinese text, plain and with every line
  // re-struck: drawn as glyphs of an embedded face, the bold pages are no larger to speak of.
  const std::string text = [] {
    std::string line;
    for (int i = 0; i < 30; ++i) line += "\xD6\xD0";  // 中
    return line;
  }();
  for (const bool bold : {false, true}) {
    const std::string line = bold ? "\xFF\x02" + text + "\xFF\x02" : text;
    PrintStream stream;
    for (int copy = 0; copy < 20; ++copy) {
      stream.AddPagePrintCopy(std::vector<std::string>(15, line));
    }
    Write(bold ? "bold.prn" : "plain.prn", stream.bytes());
  }
  ASSERT_EQ(Run("--paper a4 plain.prn plain.pdf").status, kPdfExitOk);
  ASSERT_EQ(Run("--paper a4 bold.prn bold.pdf").status, kPdfExitOk);
  ASSERT_EQ(PdfPages("bold.pdf"), 20);
  const size_t plain_size = Read("plain.pdf").size();
  const size_t bold_size = Read("bold.pdf").size();
  EXPECT_LT(bold_size, plain_size * 3 / 2) << plain_size << " " << bold_size;
  EXPECT_NE(PageText("bold.pdf", 20).find("\xE4\xB8\xAD"), std::string::npos);  // 中 in UTF-8
}

TEST_F(PdfCommandTest, ABadStreamNamesItsByteAndKeepsThePagesBefore) {
  Write("in.prn", "a\fb\fc\x1bX");
  const ToolRun run = Run("--png page in.prn out.pdf");
  EXPECT_EQ(run.status, kPdfExitFailed);
  EXPECT_NE(run.err.find("bad stream at byte offset 6: ESC 'X' is no printer command"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("out.pdf holds the 3 pages before it"), std::string::npos) << run.err;
  EXPECT_EQ(PdfPages("out.pdf"), 3);
  EXPECT_EQ(Read("page-003.png").substr(1, 3), "PNG");
}

TEST_F(PdfCommandTest, FileProblemsExitWithStatus1) {
  const ToolRun missing = Run("missing.prn out.pdf");
  EXPECT_EQ(missing.status, kPdfExitFailed);
  EXPECT_NE(missing.err.find("cannot read missing.prn"), std::string::npos) << missing.err;
  const ToolRun folder = Run(". out.pdf");
  EXPECT_EQ(folder.status, kPdfExitFailed);
  EXPECT_NE(folder.err.find("cannot read .: Is a directory"), std::string::npos) << folder.err;
  EXPECT_EQ(Read("out.pdf"), "");
  Write("in.prn", "x");
  const ToolRun unwritable = Run("in.prn no/such/folder.pdf");
  EXPECT_EQ(unwritable.status, kPdfExitFailed);
  EXPECT_NE(unwritable.err.find("cannot write no/such/folder.pdf"), std::string::npos);
}

TEST_F(PdfCommandTest, APdfThatCannotBeWrittenWholeFailsAndIsNotLeftBehind) {
  std::string stream;
  for (int page = 0; page < 40; ++page) stream += "page " + std::to_string(page) + "\r\f";
  Write("in.prn", stream);
  struct Case {
    const char* arguments;
    const char* environment;
    const char* message;
    const char* leftBehind;  // the output file, which must not be there afterwards
  };
  const Case kCases[] = {
      // A device that takes no byte.
      {"in.prn /dev/full", "", "cannot write /dev/full: No space left on device", nullptr},
      // A file that stops growing part of the way: the truncated PDF is removed.
      {"in.prn out.pdf", "trap '' XFSZ; ulimit -f 8;", "cannot write out.pdf: File too large",
       "out.pdf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments, c.environment);
    EXPECT_EQ(run.status, kPdfExitFailed);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (c.leftBehind != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(Path(c.leftBehind)));
    }
  }
}

TEST_F(PdfCommandTest, TheStreamIsNeverItsOwnOutput) {
  Write("in.prn", "hello\r\n");
  struct Case {
    const char* arguments;
  };
  const Case kCases[] = {
      {"in.prn in.prn"},
      {"in.prn ./in.prn"},
      {"- in.prn <in.prn"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, kPdfExitFailed);
    EXPECT_NE(run.err.find("is the stream itself"), std::string::npos) << run.err;
    EXPECT_EQ(Read("in.prn"), "hello\r\n");
  }
}

TEST_F(PdfCommandTest, AMissingChineseFontNamesThePackage) {
  Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  Write("in.prn", "x");
  const ToolRun run = Run("in.prn out.pdf", "FONTCONFIG_FILE=\"$PWD/fonts.conf\"");
  EXPECT_EQ(run.status, kPdfExitFailed);
  EXPECT_NE(run.err.find("install the Debian package fonts-noto-cjk"), std::string::npos)
      << run.err;
  const ToolRun named = Run("--font 'No Such Family' in.prn out.pdf");
  EXPECT_EQ(named.status, kPdfExitFailed);
  EXPECT_NE(named.err.find("'No Such Family'"), std::string::npos) << named.err;
}

TEST_F(PdfCommandTest, LongStreamsReportProgressUnlessQuiet) {
  Write("in.prn", std::string(250, '\f'));
  const ToolRun run = Run("in.prn out.pdf");
  EXPECT_EQ(run.status, kPdfExitOk);
  EXPECT_EQ(run.err, "xinjian-pdf: 100 pages done\nxinjian-pdf: 200 pages done\n");
  EXPECT_EQ(PdfPages("out.pdf"), 250);
  EXPECT_EQ(Run("--quiet in.prn out.pdf").err, "");
}

TEST_F(PdfCommandTest, CharactersOffTheSheetAreReported) {
  Write("in.prn", "abcdef\r");
  const ToolRun run = Run("--columns 4 in.prn out.pdf");
  EXPECT_EQ(run.status, kPdfExitOk);
  EXPECT_NE(run.err.find("warning: 2 characters fell right of column 4"), std::string::npos)
      << run.err;
}

// Names with the characters that GB2312 lacks, coded through the office's table and sent with
// their patterns by the user-defined character command, as a job of the printer driver will.
TEST_F(PdfCommandTest, UserDefinedCharactersPrintAsTheTableNamesThemOrInTheirPattern) {
  const std::u32string names[] = {U"朱镕基", U"张喆", U"李堃", U"王玥", U"刘珺", U"陈昇",
                                  U"杨赟",   U"黄犇", U"赵祎", U"吴琤", U"周彧", U"徐峣",
                                  U"孙翀",   U"马嫚", U"胡婧", U"郭玮"};
  const Gb2312 gb;
  UserCharTable table(gb);
  std::string error;
  ASSERT_TRUE(table.Load(Path("chars.txt"), &error)) << error;
  std::string text, definitions, expected;
  for (const std::u32string& name : names) {
    for (char32_t cp : name) {
      uint16_t code = gb.Encode(cp);
      if (code == 0) {
        DotPattern pattern{};
        ASSERT_TRUE(FontPattern(cp, &pattern));
        AddedChar added;
        ASSERT_TRUE(table.Add(cp, &pattern, &added, &error)) << error;
        code = added.code;
        definitions +=
            std::string{static_cast<char>(kPrinterFs), static_cast<char>(kUserCharDefine),
                        static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        definitions.append(reinterpret_cast<const char*>(pattern.data()), pattern.size());
      }
      text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
      AppendUtf8(&expected, cp);
    }
    text += "\r\n";
    expected += "\n";
  }
  auto stream = [&](bool with_patterns) {
    PrintStream print;
    if (with_patterns) {
      for (char b : definitions) print.PrintDirect(static_cast<uint8_t>(b));
    }
    print.AddGeneralPrintCopy(text);
    return print.bytes();
  };
  Write("job.prn", stream(true));
  Write("bare.prn", stream(false));
  Write("empty.txt", UserCharsHeader());
  // The table names them: the characters of the font, and their text in the PDF.
  ASSERT_EQ(Run("--chars chars.txt job.prn named.pdf").status, kPdfExitOk);
  const std::string named = PageText("named.pdf", 1);
  for (size_t at = 0, end; (end = expected.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_NE(named.find(expected.substr(at, end - at)), std::string::npos)
        << expected.substr(at, end - at) << " in:\n"
        << named;
  }
  // A table that does not name them: the stream's patterns are drawn, so the page has more ink
  // than the one without them, where each such code prints as '?'.
  ASSERT_EQ(Run("--chars empty.txt --png drawn job.prn drawn.pdf").status, kPdfExitOk);
  ASSERT_EQ(Run("--chars empty.txt --png bare bare.prn bare.pdf").status, kPdfExitOk);
  EXPECT_EQ(PageText("drawn.pdf", 1).find("镕"), std::string::npos);
  EXPECT_NE(PageText("bare.pdf", 1).find("?"), std::string::npos) << PageText("bare.pdf", 1);
  EXPECT_NE(Read("drawn-001.png"), Read("bare-001.png"));
  EXPECT_GT(Read("drawn.pdf").size(), Read("bare.pdf").size());
  // A table named but missing, or a pattern command cut off, fails.
  EXPECT_EQ(Run("--chars missing.txt job.prn out.pdf").status, kPdfExitFailed);
  Write("cut.prn", definitions.substr(0, 40));
  const ToolRun cut = Run("--chars chars.txt cut.prn out.pdf");
  EXPECT_EQ(cut.status, kPdfExitFailed);
  EXPECT_NE(cut.err.find("ends inside a printer command"), std::string::npos) << cut.err;
  Write("wrong.prn",
        "\x1C"
        "2\xB0\xA1");
  EXPECT_NE(Run("wrong.prn out.pdf").err.find("no code of the user-defined rows"),
            std::string::npos);
}

}  // namespace
}  // namespace xj
