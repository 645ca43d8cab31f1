// The end of every copy and of the print job: a printer that fails before, while or after a copy is
// printed gets the printer-not-ready message; a key after the fault is cleared goes on where the
// printer stopped, and a job that fails at its end is handed over again; Ctrl-C gives it up. Every
// job starts afresh and ends on the next sheet.
#include "print/printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

/// A fresh program's print ways with a recording printer that can be made to fail.
struct Rig {
  explicit Rig(const Gb2312& gb) : gb_(gb) {}
  /// Prints the copies in `way` (page print prints all pages), the last one ending the job
  /// unless `ends_job` is false; the keys of `keys` are pressed during the last copy.
  std::vector<PrintResult> Print(PrintWay way, const std::vector<std::string>& texts,
                                 std::string_view keys = "", bool ends_job = true) {
    std::vector<PrintResult> results;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i + 1 == texts.size()) ui.Type(keys);
      const std::string name = "C" + std::to_string(i);
      dos.AddFile(name, CopyFileOf(texts[i]));
      const uint16_t handle = dos.Open(name, 0).value;
      results.push_back(printing.PrintCopy({way}, {handle, ends_job && i + 1 == texts.size()}));
      dos.Close(handle);
    }
    return results;
  }

  const Gb2312& gb_;
  MemoryDos dos;
  ScriptedPrintUi ui;
  RecordingPrinterPort port;
  PrinterDriver driver{port};
  PrintParameters parameters;
  Printing printing{dos, driver, ui, parameters};
};

struct Way {
  std::string_view name;
  PrintWay way;
};
constexpr Way kWays[] = {
    {"general", PrintWay::kGeneral}, {"page", PrintWay::kPage}, {"fold", PrintWay::kFold}};

// Two copies with what passes from one to the next: an underline left on, a two-line printer
// mode, a Chinese character, and a last line without its line end.
std::vector<std::string> TwoCopies(const Gb2312& gb) {
  std::string chinese;
  gb.FromUtf8("信件", &chinese);
  return {"Dear \xFF\x03sir\r\n\xFF\x0B" + chinese + " line two\r\nend",
          "second\xFF\x03 copy\r\n\xFF\x08last line\r\n"};
}

TEST(PrintingFaults, AKeyAfterTheFaultIsClearedPrintsTheCopyWholeWhereverTheFaultCame) {
  Gb2312 gb;
  const std::vector<std::string> copies = TwoCopies(gb);
  for (const Way& way : kWays) {
    Rig undisturbed(gb);
    undisturbed.Print(way.way, copies);
    const std::string whole = undisturbed.port.sent;
    Rig first(gb);
    first.Print(way.way, {copies[0]}, "", false);
    const size_t second_length = whole.size() - first.port.sent.size();
    // The fault comes at bytes of the second copy: its first, inside, its last, and after it.
    for (size_t at :
         {size_t{0}, size_t{1}, size_t{7}, second_length / 2, second_length - 1, second_length}) {
      SCOPED_TRACE(testing::Message() << way.name << " at " << at << " of " << second_length);
      Rig rig(gb);
      std::vector<std::string> reports;
      rig.port.report = [&](const std::string& m) { reports.push_back(m); };
      rig.Print(way.way, {copies[0]}, "", false);
      rig.port.FailAfter(at, 1, "Printer LPT1.PRN: No space left on device");
      const PrintResult result = rig.Print(way.way, {copies[1]}, "<Space>")[0];
      EXPECT_TRUE(result.printed);
      EXPECT_FALSE(result.stopped);
      EXPECT_EQ(result.job, JobEnd::kAccepted);
      EXPECT_EQ(reports,
                (std::vector<std::string>{"Printer LPT1.PRN: No space left on device", ""}))
          << "the fault, and its end";
      ASSERT_FALSE(rig.ui.atKeys.empty());
      EXPECT_EQ(rig.ui.atKeys.back(), PrintMessage::kNotReady) << "the message stands at the key";
      EXPECT_EQ(rig.ui.standing, PrintMessage::kPrinting) << "and goes when printing goes on";
      EXPECT_TRUE(rig.ui.keys.empty());
      EXPECT_EQ(rig.port.sent, whole) << "every byte once";
    }
  }
}

TEST(PrintingFaults, CtrlCAtTheFaultStopsTheCopyAndGivesUpTheJobOfTheRunItEnds) {
  Gb2312 gb;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig rig(gb);
    rig.Print(way.way, {"first\r\n"}, "", false);
    rig.port.FailAfter(3);
    const PrintResult result = rig.Print(way.way, {"abc\r\ndef\r\n"}, "<C-c>", false)[0];
    EXPECT_FALSE(result.printed);
    EXPECT_EQ(rig.port.retries, 0) << "Ctrl-C does not try the printer again";
    EXPECT_EQ(rig.ui.standing, PrintMessage::kNone) << "the message goes with its wait";
    // General and fold print end the run, and its job with it; page print goes on with the next
    // copy in the same job.
    EXPECT_EQ(result.stopped, way.way != PrintWay::kPage);
    EXPECT_EQ(result.job, way.way != PrintWay::kPage ? JobEnd::kNotAccepted : JobEnd::kOpen);
    EXPECT_EQ(rig.port.jobs_abandoned, way.way != PrintWay::kPage ? 1 : 0);
    EXPECT_EQ(rig.port.jobs_ended, 0);
  }
}

TEST(PrintingFaults, AJobThatFailsAtItsEndIsHandedOverAgainAtTheKeyAfterTheFault) {
  Gb2312 gb;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig undisturbed(gb);
    undisturbed.Print(way.way, {"one\r\n", "two\r\n"});
    Rig rig(gb);
    rig.port.FailAtJobEnd(2);
    const std::vector<PrintResult> results =
        rig.Print(way.way, {"one\r\n", "two\r\n"}, "<Space><Space>");
    EXPECT_EQ(results[0].job, JobEnd::kOpen);
    EXPECT_EQ(results[1].job, JobEnd::kAccepted);
    EXPECT_EQ(rig.port.retries, 2);
    EXPECT_EQ(rig.port.sent, undisturbed.port.sent);
    EXPECT_EQ(rig.port.jobs_ended, 1);
    // Given up at the message instead, the job is not accepted and the run ends with it.
    Rig given_up(gb);
    given_up.port.FailAtJobEnd(5);
    const PrintResult last = given_up.Print(way.way, {"one\r\n"}, "<Space><C-c>")[0];
    EXPECT_TRUE(last.printed);
    EXPECT_EQ(last.job, JobEnd::kNotAccepted);
    EXPECT_EQ(given_up.port.jobs_abandoned, 1);
  }
}

TEST(PrintingFaults, AFailedRetryBeepsAndTheNextKeyTriesAgain) {
  Gb2312 gb;
  Rig rig(gb);
  rig.port.FailAfter(2, 3);
  const PrintResult result = rig.Print(PrintWay::kGeneral, {"abc\r\n"}, "xy<Space>")[0];
  EXPECT_TRUE(result.printed);
  EXPECT_EQ(rig.port.retries, 3);
  EXPECT_EQ(rig.ui.bells, 2);
}

TEST(PrintingFaults, ABusyPrinterIsWaitedForQuietly) {
  Gb2312 gb;
  Rig undisturbed(gb);
  undisturbed.Print(PrintWay::kGeneral, {"abc\r\ndef\r\n"});
  Rig rig(gb);
  rig.port.scripted_status = {printer_status::kReady, printer_status::kReady, printer_status::kBusy,
                              printer_status::kBusy};
  const PrintResult result = rig.Print(PrintWay::kGeneral, {"abc\r\ndef\r\n"})[0];
  EXPECT_TRUE(result.printed);
  EXPECT_FALSE(rig.printing.printerWaitShown());
  EXPECT_TRUE(rig.ui.atKeys.empty()) << "no key was asked for";
  EXPECT_EQ(rig.port.sent, undisturbed.port.sent);
}

TEST(PrintingFaults, TheMessageWaitReadsTheStatusTwiceBeforeItLooksAtAKey) {
  Gb2312 gb;
  Rig rig(gb);
  // Out of paper at the first read, ready at the second: the message stands, the key waiting
  // since then is the one key that starts printing, and no key beeps.
  rig.port.scripted_status = {printer_status::kPaperOut, printer_status::kReady};
  const PrintResult result = rig.Print(PrintWay::kGeneral, {"abc\r\n"}, "<poll>x")[0];
  EXPECT_TRUE(result.printed);
  EXPECT_TRUE(rig.printing.printerWaitShown());
  EXPECT_EQ(rig.ui.bells, 0);
  EXPECT_TRUE(rig.ui.keys.empty());
}

// Counts the line feeds of a stream, as the paper moves.
size_t LineFeeds(std::string_view stream) {
  return static_cast<size_t>(std::count(stream.begin(), stream.end(), '\n'));
}

TEST(PrintJobs, EveryJobStartsAtTheTopOfASheetAndEndsAtTheTopOfTheNext) {
  Gb2312 gb;
  constexpr int kSheet = 66;  // the lines of general print's and page print's default sheet
  for (const Way& way : {kWays[0], kWays[1]}) {
    SCOPED_TRACE(way.name);
    Rig rig(gb);
    rig.Print(way.way, {"one\r\ntwo\r\n", "three\r\n"});
    const std::string first = rig.port.sent;
    rig.Print(way.way, {"four\r\n"});
    const std::string second = rig.port.sent.substr(first.size());
    for (std::string_view job : {std::string_view(first), std::string_view(second)}) {
      ASSERT_FALSE(job.empty());
      EXPECT_NE(job.front(), '\n') << "a job never starts with the line feed of the one before";
      EXPECT_EQ(LineFeeds(job) % kSheet, 0u) << "whole sheets";
    }
    EXPECT_EQ(rig.port.jobs_ended, 2);
    EXPECT_EQ(rig.port.job_ends, (std::vector<size_t>{first.size(), rig.port.sent.size()}));
  }
}

TEST(PrintJobs, AJobStartsInThePrintersFirstModeAndLeavesThePrinterInIt) {
  Gb2312 gb;
  // Underlined text printed in mode A, then mode G selected on the same line: the underline pass
  // starts in the mode its text was printed in.
  Rig rig(gb);
  rig.Print(PrintWay::kGeneral, {"ab\xFF\x03"
                                 "cd\xFF\x11"
                                 "ef\xFF\x03\r\n"});
  const std::string& sent = rig.port.sent;
  const size_t underline = sent.find("__");
  ASSERT_NE(underline, std::string::npos) << sent;
  const size_t pass = sent.rfind('\r', underline);
  ASSERT_NE(pass, std::string::npos);
  EXPECT_EQ(sent.substr(pass + 1, 3), "\x1BIA") << "the pass re-selects mode A";
  EXPECT_EQ(sent.substr(sent.size() - 4), "\x1BIA\n")
      << "the job leaves the printer in mode A before its last line feed";
  // A job that never leaves mode A ends with no mode command.
  Rig plain(gb);
  plain.Print(PrintWay::kGeneral, {"plain\r\n"});
  EXPECT_EQ(plain.port.sent.find("\x1BI"), std::string::npos);
}

TEST(PrintJobs, ARunStoppedBeforeItsFirstLineSendsNoJob) {
  Gb2312 gb;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig rig(gb);
    rig.ui.Type("<poll><C-c>");
    const std::string name = "C";
    rig.dos.AddFile(name, CopyFileOf("abc\r\ndef\r\n"));
    const uint16_t handle = rig.dos.Open(name, 0).value;
    const PrintResult result = rig.printing.PrintCopy({way.way}, {handle, false});
    rig.dos.Close(handle);
    EXPECT_FALSE(result.printed);
    if (way.way == PrintWay::kPage) {
      EXPECT_EQ(result.job, JobEnd::kOpen) << "page print goes on with the next copy";
      EXPECT_EQ(rig.printing.EndPrintJob(), JobEnd::kEmpty);
    } else {
      EXPECT_EQ(result.job, JobEnd::kEmpty);
    }
    EXPECT_EQ(rig.port.jobs_ended, 0) << "nothing was handed over";
    EXPECT_EQ(rig.port.jobs_abandoned, 1);
  }
}

}  // namespace
}  // namespace xj
