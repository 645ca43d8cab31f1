// The XINJIAN queue as an office sets it up: xinjian installed under a prefix, a cupsd of the
// test's own given the installed filter and MIME rules, the queue made with lpadmin from the
// installed PPD on a loopback printer, and a run of the example letter's three copies printed
// through `|lp -d XINJIAN` by the installed program in its headless mode. The printer must get
// one PDF with a page per copy, each naming its addressee, on the paper asked for.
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

class XinjianQueueTest : public testing::Test {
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
    CupsdSetup setup;
    setup.filters.push_back((prefix_ / "lib/cups/filter/xinjiantopdf").string());
    setup.mimeFiles.push_back((prefix_ / "share/cups/mime/xinjian.types").string());
    setup.mimeFiles.push_back((prefix_ / "share/cups/mime/xinjian.convs").string());
    std::string why_not;
    if (!cupsd_.Start(setup, &why_not)) GTEST_SKIP() << "no private cupsd: " << why_not;
    std::string error;
    ASSERT_TRUE(printer_.Start(&error)) << error;
    // The one lpadmin line the README gives, with the loopback printer's URI.
    ASSERT_TRUE(cupsd_.AddQueue("XINJIAN", printer_.DeviceUri(),
                                "-P " + Quote((prefix_ / "share/ppd/xinjian/xinjian.ppd").string()),
                                &error))
        << error;
  }
  void TearDown() override {
    cupsd_.Stop();
    if (!folder_.empty()) fs::remove_all(folder_);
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

  fs::path folder_;
  fs::path prefix_;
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

}  // namespace
}  // namespace xj
