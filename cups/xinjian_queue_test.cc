// The XINJIAN queue as an office sets it up: xinjian installed under a prefix, a cupsd of the
// test's own given the installed filter and MIME rules, the queue made with lpadmin from the
// installed PPD on a loopback printer, and a run of the example letter's three copies printed
// through `|lp -d XINJIAN` by the installed program in its headless mode. The printer must get
// one PDF with a page per copy, each naming its addressee, on the paper asked for. The installed
// filter is also run by itself, as CUPS runs it, on the options and queue defaults it reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/private_cupsd.h"

namespace xj {
namespace {

namespace fs = std::filesystem;

constexpr auto kJobTimeout = std::chrono::seconds(120);
/// The addressees of the example address list, in UTF-8, one a copy.
constexpr std::string_view kNames[] = {"张伟", "李娜", "王芳"};
/// The date the example letter asks for every copy.
constexpr std::string_view kDate = "2027年1月8日";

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

/// The text of one page (from 1) of a PDF, its blanks removed: the emulator sets every character
/// in its own cell, which pdftotext reads as spaced out.
std::string PageText(const fs::path& pdf, int page) {
  const fs::path text = pdf.string() + ".txt";
  const std::string number = std::to_string(page);
  if (Shell("pdftotext -f " + number + " -l " + number + " " + Quote(pdf.string()) + " " +
            Quote(text.string()) + " 2>/dev/null") != 0) {
    return "(pdftotext failed)";
  }
  std::string packed;
  for (char c : ReadFile(text)) {
    if (c != ' ' && c != '\n' && c != '\f') packed += c;
  }
  return packed;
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
    CupsdSetup setup;
    setup.filters.push_back((prefix_ / "lib/cups/filter/xinjiantopdf").string());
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

  /// Runs the installed program on the example letter and address list, three copies printed
  /// (copy way C) by the print way `print_keys`, into `printer_target`; returns the job the
  /// printer gets.
  std::string PrintLetters(std::string_view print_keys, const std::string& printer_target) {
    const fs::path work = folder_ / "work";
    fs::create_directories(work);
    for (const char* name : {"LETTER.TXT", "ADDRESS.DAT"}) {
      fs::copy_file(fs::path(XJ_SOURCE_DIR) / "examples" / name, work / name,
                    fs::copy_options::overwrite_existing);
    }
    std::string keys = "LETTER.TXT<Enter>YADDRESS.DAT<Enter>3<Enter>C<Enter>";
    keys += print_keys;
    for (int copy = 0; copy < 3; ++copy) keys += std::string(kDate) + "<Enter>";
    std::ofstream(work / "keys", std::ios::binary) << keys;
    const std::string command = "cd " + Quote(work.string()) + " && " + cupsd_.ClientEnvironment() +
                                Quote((prefix_ / "bin/xinjian").string()) +
                                " --keys keys --printer " + Quote(printer_target) + " 2>err.txt";
    EXPECT_EQ(Shell(command), 3) << "the keys run out at the next dialog\n"
                                 << ReadFile(work / "err.txt");
    EXPECT_EQ(ReadFile(work / "err.txt"), "");
    std::string job;
    EXPECT_TRUE(printer_.NextJob(&job, kJobTimeout)) << "no job reached the printer\n"
                                                     << cupsd_.Log();
    return job;
  }

  LoopbackPrinter printer_;
  PrivateCupsd cupsd_;
};

TEST_F(XinjianQueueTest, ARunOfThreeLettersArrivesAsAPdfPageEachOnTheQueuesPaper) {
  struct Case {
    const char* name;
    const char* print_keys;  // the print menu's way of printing
    const char* lp_options;
    const char* mediaBox;
  };
  const Case kCases[] = {
      // The queue's own paper (its PPD's default), no option at all.
      {"general print", "<F2>", "", "0 0 595.275591 841.889764"},
      {"general print on Letter", "<F2>", " -o media=Letter", "0 0 612 792"},
      // A fold-print sheet of 61 lines is one page: each copy's sheet has its page.
      {"fold print of width A", "<F4>", " -o xinjian-fold=A", "0 0 595.275591 841.889764"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string job =
        PrintLetters(c.print_keys, std::string("|lp -d XINJIAN") + c.lp_options);
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << job.substr(0, 200) << "\n" << cupsd_.Log();
    const fs::path pdf = folder_ / "job.pdf";
    std::ofstream(pdf, std::ios::binary) << job;
    ASSERT_EQ(PdfPages(job), 3) << cupsd_.Log();
    EXPECT_NE(job.find(std::string("/MediaBox [ ") + c.mediaBox + " ]"), std::string::npos);
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::string text = PageText(pdf, page);
      for (int name = 0; name < 3; ++name) {
        // Each copy's addressee on its own page, and no other's.
        EXPECT_EQ(text.find(kNames[name]) != std::string::npos, name == page - 1) << text;
      }
      EXPECT_NE(text.find(kDate), std::string::npos) << text;
    }
    EXPECT_TRUE(cupsd_.WaitUntilIdle(kJobTimeout)) << cupsd_.Log();
  }
}

TEST_F(XinjianQueueTest, EveryJobIsTakenForTheProgramsStreamWhateverItsBytesLookLike) {
  // CUPS types a job by its first bytes, or by the type the job names. Each must come out of
  // the queue as the PDF of its page, and none may reach the printer raw.
  struct Case {
    const char* name;
    std::string stream;
    const char* lp_options;
  };
  const Case kCases[] = {
      {"text", "\r\xD5\xC5\xCE\xB0\r\n\f", ""},
      {"a printer mode first", "\x1BIC\xD5\xC5\xCE\xB0\r\n\x1BIA\f", ""},
      // A superscript's sub-line step holds a NUL, a box a frame byte: neither is text to CUPS.
      {"a sub-line step", std::string("\r\xD5\xC5\x1B%5\0\n\xCE\xB0\r\n\f", 13), ""},
      {"a frame byte", "\x01\x05\x05\x02\r\n\xD5\xC5\xCE\xB0\r\n\f", ""},
      {"the type named", "\r\xD5\xC5\xCE\xB0\r\n\f",
       " -o document-format=application/vnd.xinjian-escp"},
  };
  const fs::path stream = folder_ / "job.prn";
  const fs::path pdf = folder_ / "job.pdf";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(stream, std::ios::binary) << c.stream;
    std::string output;
    ASSERT_EQ(cupsd_.Run(std::string("lp -d XINJIAN") + c.lp_options + " " + Quote(stream.string()),
                         &output),
              0)
        << output;
    std::string job;
    ASSERT_TRUE(printer_.NextJob(&job, kJobTimeout)) << cupsd_.Log();
    ASSERT_EQ(job.substr(0, 5), "%PDF-") << job.substr(0, 200) << "\n" << cupsd_.Log();
    EXPECT_EQ(PdfPages(job), 1);
    std::ofstream(pdf, std::ios::binary) << job;
    EXPECT_NE(PageText(pdf, 1).find("张伟"), std::string::npos) << PageText(pdf, 1);
  }
  // The stream's type claims no other data: bytes with a frame byte among NUL and 0xFF are
  // data to CUPS still, and go to a raw queue as they are.
  std::string error;
  ASSERT_TRUE(cupsd_.AddQueue("RAW", printer_.DeviceUri(), "", &error)) << error;
  const std::string data(
      "\x05\x00\xFF\x01"
      "data\r\n",
      10);
  std::ofstream(stream, std::ios::binary) << data;
  std::string output;
  ASSERT_EQ(cupsd_.Run("lp -d RAW " + Quote(stream.string()), &output), 0) << output;
  const std::string id = output.substr(output.find("RAW-") + 4);
  std::string job;
  ASSERT_TRUE(printer_.NextJob(&job, kJobTimeout)) << cupsd_.Log();
  EXPECT_TRUE(job == data) << job.size() << " bytes";
  EXPECT_NE(cupsd_.Log().find("[Job " + id.substr(0, id.find(' ')) +
                              "] Request file type is application/octet-stream."),
            std::string::npos);
}

}  // namespace
}  // namespace xj
