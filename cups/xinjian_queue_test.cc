// The XINJIAN queue as an office sets it up: xinjian installed under a prefix, a cupsd of the
// test's own given the installed MIME rules, the queue made with lpadmin from the installed PPD
// on a loopback printer, and runs of the example letter's three copies printed through the
// documented printer command by the installed program in its headless mode. The printer must get
// one PDF with a page per copy, each holding its whole copy, on the paper asked for, in general
// print and in fold print of every width. Jobs of any other type are refused, and none reaches
// the printer. The installed filter is also run by itself, as CUPS runs it, on the options and
// queue defaults it reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/private_cupsd.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

constexpr auto kJobTimeout = std::chrono::seconds(120);
/// The addressees of the example address list, in UTF-8, one a copy.
constexpr std::string_view kNames[] = {"张伟", "李娜", "王芳"};
/// The date the example letter asks for every copy.
constexpr std::string_view kDate = "2027年1月8日";
/// The printer command docs/installing.md gives for the queue: the stream's type, and the fold
/// width of the run, which the program puts in the command's environment during fold print.
constexpr char kQueueCommand[] =
    "|lp -d XINJIAN -o document-format=application/vnd.xinjian-escp"
    " -o xinjian-fold=${XINJIAN_FOLD:-None}";
/// The start of the filter's message for a job that is not the program's stream.
constexpr std::string_view kNotTheStream =
    "the XINJIAN queue prints only the printer stream of xinjian";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

/// Runs a shell command; returns its exit status, -1 when it did not exit.
int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

/// `text` without its blanks (the ideographic space too) and line ends, so that a copy and the
/// text pdftotext reads off a page compare whatever the lines' widths.
std::string Packed(const std::string& text) {
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  std::string packed;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (text.compare(at, kIdeographicSpace.size(), kIdeographicSpace) == 0) {
      at += kIdeographicSpace.size() - 1;
    } else if (c != ' ' && c != '\n' && c != '\f' && c != '\r') {
      packed += c;
    }
  }
  return packed;
}

/// The text of one page (from 1) of a PDF, its lines from top to bottom (pdftotext -layout), their
/// blanks removed: the emulator sets every character in its own cell, which pdftotext reads as
/// spaced out.
std::string PageText(const fs::path& pdf, int page) {
  const fs::path text = pdf.string() + ".txt";
  const std::string number = std::to_string(page);
  if (Shell("pdftotext -layout -f " + number + " -l " + number + " " + Quote(pdf.string()) + " " +
            Quote(text.string()) + " 2>/dev/null") != 0) {
    return "(pdftotext failed)";
  }
  return Packed(ReadFile(text));
}

int PdfPages(const std::string& pdf) {
  int pages = 0;
  for (size_t at = 0; (at = pdf.find("/Type /Page ", at)) != std::string::npos; ++at) ++pages;
  return pages;
}

/// xinjian installed under a prefix in a folder of the test's own.
class InstalledTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("XJ_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "XJ_BUILD_DIR is not set (run through ctest)";
    char pattern[] = "/tmp/xj-queue-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The filter runs as lp, which must reach the installed programs.
    fs::permissions(folder_, fs::perms(0755));
    prefix_ = folder_ / "prefix";
    ASSERT_EQ(Shell("cmake --install " + Quote(build) + " --prefix " + Quote(prefix_.string()) +
                    " >" + Quote((folder_ / "install.log").string()) + " 2>&1"),
              0)
        << ReadFile(folder_ / "install.log");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  fs::path folder_;
  fs::path prefix_;
};

TEST_F(InstalledTest, TheFilterTakesThePaperAndTheFoldFromTheJobOrTheQueue) {
  // A copy of one sheet, which ends with the paper fed on to the next, as the program's copies
  // do; the PPD as lpadmin gives it to a queue, and one whose default paper is Letter.
  const fs::path stream = folder_ / "in.prn";
  std::ofstream(stream, std::ios::binary) << "x\r\n\f";
  const fs::path a4_ppd = prefix_ / "share/ppd/xinjian/xinjian.ppd";
  const fs::path letter_ppd = folder_ / "letter.ppd";
  {
    std::string ppd = ReadFile(a4_ppd);
    const std::string from = "*DefaultPageSize: A4";
    ppd.replace(ppd.find(from), from.size(), "*DefaultPageSize: Letter");
    std::ofstream(letter_ppd, std::ios::binary) << ppd;
  }
  struct Case {
    const char* name;
    const fs::path* ppd;
    const char* copies;
    const char* options;
    int status;
    int pages;
    const char* mediaBox;  // or the start of the message for a failure
  };
  const Case kCases[] = {
      {"the queue's default paper", &a4_ppd, "1", "job-uuid=x", 0, 1, "0 0 595.275591 841.889764"},
      {"another queue default", &letter_ppd, "1", "", 0, 1, "0 0 612 792"},
      {"the job's PageSize", &a4_ppd, "1", "PageSize=Legal", 0, 1, "0 0 612 1008"},
      {"the job's media by its PPD name", &letter_ppd, "1", "media=A5", 0, 1,
       "0 0 419.527559 595.275591"},
      {"the job's media by its IPP name in inches", &a4_ppd, "1", "media=na_letter_8.5x11in", 0, 1,
       "0 0 612 792"},
      {"the job's media by its IPP name in mm", &letter_ppd, "1", "media=iso_a4_210x297mm", 0, 1,
       "0 0 595.275591 841.889764"},
      {"a tray before the size", &letter_ppd, "1", "media=tray-1,A4", 0, 1,
       "0 0 595.275591 841.889764"},
      {"an unknown paper falls back to the queue's", &letter_ppd, "1", "media=Foolscap", 0, 1,
       "0 0 612 792"},
      {"fold width B, sideways on A4", &a4_ppd, "1", "xinjian-fold=B", 0, 1,
       "0 0 841.889764 595.275591"},
      {"no fold", &a4_ppd, "1", "xinjian-fold=None", 0, 1, "0 0 595.275591 841.889764"},
      {"copies", &a4_ppd, "3", "", 0, 3, "0 0 595.275591 841.889764"},
      {"a bad fold width", &a4_ppd, "1", "xinjian-fold=E", 1, 0, "ERROR: xinjian-fold=E"},
  };
  const std::string filter = (prefix_ / "lib/cups/filter/xinjiantopdf").string();
  const fs::path pdf = folder_ / "out.pdf";
  const fs::path errors = folder_ / "filter.err";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const bool from_file : {true, false}) {
      SCOPED_TRACE(from_file ? "the stream as a file" : "the stream on standard input");
      const std::string command =
          "PPD=" + Quote(c.ppd->string()) + " TMPDIR=" + Quote(folder_.string()) + " " +
          Quote(filter) + " 7 alice letters " + c.copies + " " + Quote(c.options) +
          (from_file ? " " + Quote(stream.string()) : " <" + Quote(stream.string())) + " >" +
          Quote(pdf.string()) + " 2>" + Quote(errors.string());
      ASSERT_EQ(Shell(command), c.status) << ReadFile(errors);
      const std::string out = ReadFile(pdf);
      if (c.status != 0) {
        EXPECT_EQ(ReadFile(errors).rfind(c.mediaBox, 0), 0u) << ReadFile(errors);
        continue;
      }
      EXPECT_EQ(ReadFile(errors), "");
      EXPECT_EQ(PdfPages(out), c.pages);
      EXPECT_NE(out.find(std::string("/MediaBox [ ") + c.mediaBox + " ]"), std::string::npos)
          << out.substr(0, 600);
    }
  }
  // What xinjian-pdf says reaches CUPS as the job's error, or as a warning.
  struct Message {
    const char* stream;
    int status;
    const char* start;
  };
  const Message kMessages[] = {
      {"a\x1BX", 1, "ERROR: xinjian-pdf: bad stream at byte offset 2"},
      {"a\r\n\x1BIA\x1BX", 1, "ERROR: xinjian-pdf: bad stream at byte offset 7"},
      {"0123456789012345678901234567890123456789012345678901234567890123456789012345678901\r\n", 0,
       "WARNING: xinjian-pdf: warning: 2 characters fell right of column 80"},
  };
  for (const Message& m : kMessages) {
    SCOPED_TRACE(m.start);
    std::ofstream(stream, std::ios::binary) << m.stream;
    const std::string command = "PPD=" + Quote(a4_ppd.string()) +
                                " TMPDIR=" + Quote(folder_.string()) + " " + Quote(filter) +
                                " 7 alice letters 1 '' " + Quote(stream.string()) + " >" +
                                Quote(pdf.string()) + " 2>" + Quote(errors.string());
    EXPECT_EQ(Shell(command), m.status);
    EXPECT_EQ(ReadFile(errors).rfind(m.start, 0), 0u) << ReadFile(errors);
  }
  // CUPS names the job's type in CONTENT_TYPE. The queue's PPD makes the filter that of raw jobs
  // and of data CUPS cannot type too: those it stops, and nothing goes on to the printer.
  struct Typed {
    const char* contentType;
    int status;
  };
  const Typed kTypes[] = {
      {"application/vnd.xinjian-escp", 0},
      {"application/octet-stream", 1},
      {"application/vnd.cups-raw", 1},
  };
  std::ofstream(stream, std::ios::binary) << "x\r\n\f";
  for (const Typed& t : kTypes) {
    SCOPED_TRACE(t.contentType);
    const std::string command = "CONTENT_TYPE=" + std::string(t.contentType) +
                                " PPD=" + Quote(a4_ppd.string()) + " " + Quote(filter) +
                                " 7 alice letters 1 '' " + Quote(stream.string()) + " >" +
                                Quote(pdf.string()) + " 2>" + Quote(errors.string());
    EXPECT_EQ(Shell(command), t.status);
    if (t.status == 0) {
      EXPECT_EQ(PdfPages(ReadFile(pdf)), 1);
      EXPECT_EQ(ReadFile(errors), "");
    } else {
      EXPECT_EQ(ReadFile(pdf), "");
      EXPECT_EQ(ReadFile(errors).rfind("ERROR: " + std::string(kNotTheStream), 0), 0u)
          << ReadFile(errors);
    }
  }
  // The filter's own files in the temporary folder are gone.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find("xinjiantopdf-"), std::string::npos)
        << entry.path();
  }
}

class XinjianQueueTest : public InstalledTest {
 protected:
  void SetUp() override {
    InstalledTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The MIME rules where CUPS reads them, as the links of docs/installing.md put them; the
    // rules and the PPD name the filter by its installed path.
    CupsdSetup setup;
    setup.mimeFiles.push_back((prefix_ / "share/cups/mime/xinjian.types").string());
    setup.mimeFiles.push_back((prefix_ / "share/cups/mime/xinjian.convs").string());
    std::string why_not;
    if (!cupsd_.Start(setup, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
    std::string error;
    ASSERT_TRUE(printer_.Start(&error)) << error;
    // The one lpadmin line docs/installing.md gives, with the loopback printer's URI.
    ASSERT_TRUE(cupsd_.AddQueue("XINJIAN", printer_.DeviceUri(),
                                "-P " + Quote((prefix_ / "share/ppd/xinjian/xinjian.ppd").string()),
                                &error))
        << error;
  }
  void TearDown() override {
    cupsd_.Stop();
    InstalledTest::TearDown();
  }

  /// Runs the installed program on the example letter and address list in a fresh folder, three
  /// copies saved and printed (copy way B) by the print way `print_keys`, into `printer_target`,
  /// with `environment` in front of the command; returns the job the printer gets, and the lines
  /// of each copy that hold text, their blanks removed, in `*copies`.
  std::string PrintLetters(std::string_view print_keys, const std::string& printer_target,
                           const std::string& environment,
                           std::vector<std::vector<std::string>>* copies) {
    const fs::path work = folder_ / ("work" + std::to_string(++runs_));
    fs::create_directories(work);
    for (const char* name : {"LETTER.TXT", "ADDRESS.DAT"}) {
      fs::copy_file(fs::path(XJ_SOURCE_DIR) / "examples" / name, work / name);
    }
    std::string keys = "LETTER.TXT<Enter>YADDRESS.DAT<Enter>3<Enter>B<Enter>";
    keys += print_keys;
    for (int copy = 0; copy < 3; ++copy) keys += std::string(kDate) + "<Enter>";
    std::ofstream(work / "keys", std::ios::binary) << keys;
    const std::string command = "cd " + Quote(work.string()) + " && " + environment +
                                cupsd_.ClientEnvironment() +
                                Quote((prefix_ / "bin/xinjian").string()) +
                                " --keys keys --printer " + Quote(printer_target) + " 2>err.txt";
    EXPECT_EQ(Shell(command), 3) << "the keys run out at the next dialog\n"
                                 << ReadFile(work / "err.txt");
    EXPECT_EQ(ReadFile(work / "err.txt"), "");
    copies->clear();
    for (int copy = 1; copy <= 3; ++copy) {
      const fs::path name = work / ("LETTER.00" + std::to_string(copy));
      const fs::path text = work / ("copy" + std::to_string(copy) + ".txt");
      EXPECT_EQ(Shell(Quote((prefix_ / "bin/xinjian-convert").string()) + " to-utf8 " +
                      Quote(name.string()) + " " + Quote(text.string())),
                0);
      std::istringstream lines(ReadFile(text));
      copies->emplace_back();
      for (std::string line; std::getline(lines, line);) {
        if (!Packed(line).empty()) copies->back().push_back(Packed(line));
      }
    }
    std::string job;
    EXPECT_TRUE(printer_.NextJob(&job, kJobTimeout)) << "no job reached the printer\n"
                                                     << cupsd_.Log();
    return job;
  }

  /// Sends `file` to the XINJIAN queue with `lp_options`; returns lp's exit status, its output
  /// in `*output`.
  int Submit(const fs::path& file, const std::string& lp_options, std::string* output) {
    return cupsd_.Run("lp -d XINJIAN" + lp_options + " " + Quote(file.string()), output);
  }

  LoopbackPrinter printer_;
  PrivateCupsd cupsd_;
  int runs_ = 0;
};

TEST_F(XinjianQueueTest, ARunArrivesAsAPdfWithEachWholeCopyOnAPageOfItsOwn) {
  struct Case {
    const char* name;
    const char* print_keys;  // the print menu's way of printing, with its fold width
    const char* fold;        // the fold width of the run, or nullptr outside fold print
    const char* lp_options;  // added to the documented printer command
    const char* mediaBox;
  };
  const Case kCases[] = {
      // The queue's own paper (its PPD's default).
      {"general print", "<F2>", nullptr, "", "0 0 595.275591 841.889764"},
      {"general print on Letter", "<F2>", nullptr, " -o media=Letter", "0 0 612 792"},
      // A fold-print sheet of 61 lines is one page: each copy's sheet has its page, its lines
      // of the fold width whole (the sheets of widths B and D print larger sideways on A4).
      {"fold print of width A", "<F4>", "A", "", "0 0 595.275591 841.889764"},
      {"fold print of width B", "<F5><F5><F5>B<F4>", "B", "", "0 0 841.889764 595.275591"},
      {"fold print of width C", "<F5><F5><F5>C<F4>", "C", "", "0 0 595.275591 841.889764"},
      {"fold print of width D", "<F5><F5><F5>D<F4>", "D", "", "0 0 841.889764 595.275591"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The program puts the run's own fold width into the command's environment, and none
    // outside fold print: what its own environment says never reaches the queue.
    const std::string environment =
        std::string("XINJIAN_FOLD=") + (c.fold != nullptr && *c.fold == 'D' ? "A" : "D") + " ";
    std::vector<std::vector<std::string>> copies;
    const std::string job =
        PrintLetters(c.print_keys, std::string(kQueueCommand) + c.lp_options, environment, &copies);
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << job.substr(0, 200) << "\n" << cupsd_.Log();
    const fs::path pdf = folder_ / "job.pdf";
    std::ofstream(pdf, std::ios::binary) << job;
    ASSERT_EQ(PdfPages(job), 3) << cupsd_.Log();
    EXPECT_NE(job.find(std::string("/MediaBox [ ") + c.mediaBox + " ]"), std::string::npos)
        << job.substr(0, 600);
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::string text = PageText(pdf, page);
      // Each copy whole on its own page (every line of it, a line wider than the fold width
      // in its pieces one after the other), and no other addressee.
      ASSERT_GE(copies[page - 1].size(), 5u);
      for (const std::string& line : copies[page - 1]) {
        EXPECT_NE(text.find(line), std::string::npos) << "page: " << text << "\nline: " << line;
      }
      for (int name = 0; name < 3; ++name) {
        EXPECT_EQ(text.find(kNames[name]) != std::string::npos, name == page - 1) << text;
      }
    }
    EXPECT_TRUE(cupsd_.WaitUntilIdle(kJobTimeout)) << cupsd_.Log();
    // No character fell off a line: the job completed without a warning.
    std::string jobs;
    cupsd_.Run("lpstat -W completed -l -o XINJIAN", &jobs);
    EXPECT_EQ(jobs.find("fell right"), std::string::npos) << jobs;
  }
}

TEST_F(XinjianQueueTest, EveryShapeOfTheStreamArrivesAsAPdfWhenTheJobNamesItsType) {
  // A superscript's sub-line step holds a NUL, a box a frame byte: CUPS would take neither for
  // text, and the job's type is what counts.
  struct Case {
    const char* name;
    std::string stream;
  };
  const Case kCases[] = {
      {"text", "\r\xD5\xC5\xCE\xB0\r\n\f"},
      {"a printer mode first", "\x1BIC\xD5\xC5\xCE\xB0\r\n\x1BIA\f"},
      {"a sub-line step", std::string("\r\xD5\xC5\x1B%5\0\n\xCE\xB0\r\n\f", 13)},
      {"a frame byte", "\x01\x05\x05\x02\r\n\xD5\xC5\xCE\xB0\r\n\f"},
  };
  const fs::path stream = folder_ / "job.prn";
  const fs::path pdf = folder_ / "job.pdf";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(stream, std::ios::binary) << c.stream;
    std::string output;
    ASSERT_EQ(Submit(stream, " -o document-format=application/vnd.xinjian-escp", &output), 0)
        << output;
    std::string job;
    ASSERT_TRUE(printer_.NextJob(&job, kJobTimeout)) << cupsd_.Log();
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << job.substr(0, 200) << "\n" << cupsd_.Log();
    EXPECT_EQ(PdfPages(job), 1);
    std::ofstream(pdf, std::ios::binary) << job;
    EXPECT_NE(PageText(pdf, 1).find("张伟"), std::string::npos) << PageText(pdf, 1);
  }
  // The stream's type claims no bytes: on another queue a stream that does not name it is data,
  // passed on raw as CUPS passes any data it cannot type.
  std::string error;
  ASSERT_TRUE(cupsd_.AddQueue("RAW", printer_.DeviceUri(), "", &error)) << error;
  const std::string data(
      "\x05\x00\xFF\x01"
      "data\r\n",
      10);
  for (const std::string& bytes : {data, kCases[2].stream}) {
    std::ofstream(stream, std::ios::binary) << bytes;
    std::string output;
    ASSERT_EQ(cupsd_.Run("lp -d RAW " + Quote(stream.string()), &output), 0) << output;
    const std::string id = output.substr(output.find("RAW-") + 4);
    std::string job;
    ASSERT_TRUE(printer_.NextJob(&job, kJobTimeout)) << cupsd_.Log();
    EXPECT_TRUE(job == bytes) << job.size() << " bytes";
    EXPECT_NE(cupsd_.Log().find("[Job " + id.substr(0, id.find(' ')) +
                                "] Request file type is application/octet-stream."),
              std::string::npos);
  }
}

TEST_F(XinjianQueueTest, JobsOfOtherTypesAreRefusedAndNothingReachesThePrinter) {
  // What an office sends by mistake: lp refuses every type that is not the program's stream,
  // the type CUPS finds in the bytes as well as the one a job names.
  const fs::path pdf = folder_ / "letter.pdf";
  std::ofstream(folder_ / "page.prn", std::ios::binary) << "\r\xD5\xC5\xCE\xB0\r\n\f";
  ASSERT_EQ(Shell(Quote((prefix_ / "bin/xinjian-pdf").string()) + " --quiet --paper a4 " +
                  Quote((folder_ / "page.prn").string()) + " " + Quote(pdf.string())),
            0);
  struct Refused {
    const char* name;
    std::string bytes;
    const char* lp_options;
    const char* type;  // the type lp names in its message
  };
  const Refused kRefused[] = {
      {"plain text", "notes\nfor the meeting\n", "", "text/plain"},
      {"UTF-8 Chinese text", "张伟先生：\n您好！\n", "", "text/plain"},
      {"a PDF", ReadFile(pdf), "", "application/pdf"},
      {"a PDF named as such", ReadFile(pdf), " -o document-format=application/pdf",
       "application/pdf"},
      // The program's stream, not named: CUPS takes GB2312 for text.
      {"the stream unnamed", "\r\xD5\xC5\xCE\xB0\r\n\f", "", "text/plain"},
  };
  const fs::path file = folder_ / "job";
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << r.bytes;
    std::string output;
    EXPECT_NE(Submit(file, r.lp_options, &output), 0) << output;
    EXPECT_NE(output.find(std::string("Unsupported document-format \"") + r.type + "\""),
              std::string::npos)
        << output;
  }
  // Data CUPS cannot type (a stream with a sub-line step, not named) and a raw job pass lp, as
  // they do on every queue; the queue's filter stops them with its message.
  struct Stopped {
    const char* name;
    std::string bytes;
    const char* lp_options;
    const char* type;
  };
  const Stopped kStopped[] = {
      {"data", std::string("\r\xD5\xC5\x1B%5\0\n\xCE\xB0\r\n\f", 13), "",
       "application/octet-stream"},
      {"a raw job", "\r\xD5\xC5\xCE\xB0\r\n\f", " -o raw", "application/vnd.cups-raw"},
  };
  for (const Stopped& s : kStopped) {
    SCOPED_TRACE(s.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s.bytes;
    std::string output;
    ASSERT_EQ(Submit(file, s.lp_options, &output), 0) << output;
    // The job stops with the filter's message and stays in the queue, as a job with a bad
    // stream does, until it is cancelled. The message is the job's status unless cupsd saw the
    // filter end before it read the message (a busy machine); it is in the error log either way.
    const std::string message = std::string(kNotTheStream) +
                                ", sent with lp -o document-format=application/vnd.xinjian-escp;"
                                " this job is " +
                                s.type + ": nothing is printed";
    const auto deadline = std::chrono::steady_clock::now() + kJobTimeout;
    std::string jobs;
    while (cupsd_.Run("lpstat -l -o XINJIAN", &jobs) == 0 &&
           jobs.find("Alerts: job-completed-with-errors") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(jobs.find("Status: " + message) != std::string::npos ||
                jobs.find("Status: Filter failed") != std::string::npos)
        << jobs << cupsd_.Log();
    EXPECT_NE(jobs.find("Alerts: job-completed-with-errors"), std::string::npos) << jobs;
    EXPECT_NE(cupsd_.Log().find("] " + message), std::string::npos) << cupsd_.Log();
  }
  // Nothing came through: the first job the printer gets is the PDF of the next good job.
  std::string output;
  ASSERT_EQ(
      Submit(folder_ / "page.prn", " -o document-format=application/vnd.xinjian-escp", &output), 0)
      << output;
  std::string job;
  do {
    ASSERT_TRUE(printer_.NextJob(&job, kJobTimeout)) << cupsd_.Log();
  } while (job.empty());  // a stopped job's connection, if its backend made one, is empty
  EXPECT_EQ(job.substr(0, 5), "%PDF-") << job.substr(0, 200);
  EXPECT_EQ(PdfPages(job), 1);
}

}  // namespace
}  // namespace xj
