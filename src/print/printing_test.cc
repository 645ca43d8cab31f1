// The end of every copy: a printer that fails before, while or after a copy is printed gets the
// printer-not-ready message; a key after the fault is cleared prints the copy whole, resumed where
// the printer stopped or printed again from its start in a new job; Ctrl-C gives it up.
#include "print/printing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "print/testing/printing_test_support.h"

namespace xj {
namespace {

constexpr std::string_view kNotReady =
    "打印机尚未准备就绪,准备好打印机后按任一键开始打印/退出打印请按<CTRL>+C键.";

/// A keyboard that notes row 22 at every key the program takes.
class RowWatchingKeyboard : public Keyboard {
 public:
  RowWatchingKeyboard(Keyboard& inner, const CellVideo& video, const Gb2312& gb)
      : inner_(inner), video_(video), gb_(gb) {}
  uint16_t ReadKey() override {
    rows22.push_back(RowToUtf8(video_, 22, gb_));
    return inner_.ReadKey();
  }
  std::optional<uint16_t> PeekKey() override { return inner_.PeekKey(); }
  uint8_t ShiftFlags() override { return inner_.ShiftFlags(); }
  std::vector<std::string> rows22;

 private:
  Keyboard& inner_;
  const CellVideo& video_;
  const Gb2312& gb_;
};

/// A fresh program's print ways with a recording printer that can be made to fail.
struct Rig {
  explicit Rig(const Gb2312& gb) : gb_(gb) {}
  /// Prints the copies in `way` (page print asks for all pages), the last one ending the job;
  /// `keys` follow the page-range answers of each copy.
  std::vector<PrintResult> Print(PrintWay way, const std::vector<std::string>& texts,
                                 std::string_view keys = "") {
    std::string script;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (way == PrintWay::kPage) script += "<Enter><Enter>";
      if (i + 1 == texts.size()) script += keys;
    }
    std::vector<ScriptKey> parsed;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(script, gb_, &parsed, &error)) << error;
    keyboard.Append(parsed);
    std::vector<PrintResult> results;
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string name = "C" + std::to_string(i);
      dos.AddFile(name, CopyFileOf(texts[i]));
      const uint16_t handle = dos.Open(name, 0).value;
      results.push_back(printing.PrintCopy({way}, {handle, i + 1 == texts.size()}));
      dos.Close(handle);
    }
    return results;
  }

  const Gb2312& gb_;
  MemoryDos dos;
  CellVideo video;
  ScriptKeyboard keyboard;
  RowWatchingKeyboard watching{keyboard, video, gb_};
  Console console{video, watching};
  RecordingPrinterPort port;
  PrinterDriver driver{port};
  ScreenLists lists;
  TextAttributes attributes;
  PrintParameters parameters;
  Printing printing{{console, dos, driver, port}, parameters, lists, attributes};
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
    first.Print(way.way, {copies[0]});
    const size_t first_length = first.port.sent.size();
    const size_t second_length = whole.size() - first_length;
    // The fault comes at bytes of the second copy: its first, inside, its last, and after it.
    for (size_t at :
         {size_t{0}, size_t{1}, size_t{7}, second_length / 2, second_length - 1, second_length}) {
      for (FaultRecovery recovery : {FaultRecovery::kResumes, FaultRecovery::kRestarts}) {
        SCOPED_TRACE(testing::Message()
                     << way.name << " at " << at << " of " << second_length
                     << (recovery == FaultRecovery::kResumes ? " resumed" : " restarted"));
        Rig rig(gb);
        std::vector<std::string> reports;
        rig.port.report = [&](const std::string& m) { reports.push_back(m); };
        rig.Print(way.way, {copies[0]});
        rig.port.FailAfter(at, recovery, 1, "Printer LPT1.PRN: No space left on device");
        const PrintResult result = rig.Print(way.way, {copies[1]}, "<Space>")[0];
        EXPECT_TRUE(result.taken);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(reports,
                  (std::vector<std::string>{"Printer LPT1.PRN: No space left on device", ""}))
            << "the fault, and its end";
        ASSERT_FALSE(rig.watching.rows22.empty());
        EXPECT_EQ(rig.watching.rows22.back(), kNotReady) << "the message stands at the key";
        EXPECT_EQ(RowToUtf8(rig.video, 22, gb), "") << "and goes when printing goes on";
        EXPECT_EQ(rig.keyboard.remaining(), 0u);
        // A printer that resumes gets every byte once; a new job gets the copy again from its
        // start, as it was printed after the first copy.
        const std::string expected =
            recovery == FaultRecovery::kResumes
                ? whole
                : whole.substr(0, first_length + at) + whole.substr(first_length);
        EXPECT_EQ(rig.port.sent, expected);
      }
    }
  }
}

TEST(PrintingFaults, CtrlCAtTheFaultGivesUpTheCopyAndPagePrintGoesOnWithTheNext) {
  Gb2312 gb;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig rig(gb);
    rig.port.FailAfter(3, FaultRecovery::kResumes);
    const PrintResult result = rig.Print(way.way, {"abc\r\ndef\r\n"}, "<C-c>")[0];
    EXPECT_FALSE(result.taken);
    EXPECT_EQ(result.stopped, way.way != PrintWay::kPage);
    EXPECT_EQ(rig.port.retries, 0) << "Ctrl-C does not try the printer again";
    EXPECT_EQ(RowToUtf8(rig.video, 22, gb), "") << "the message goes with its wait";
  }
}

TEST(PrintingFaults, AJobThatFailsAtItsEndGetsItsLastCopyAgainInANewJob) {
  Gb2312 gb;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig undisturbed(gb);
    undisturbed.Print(way.way, {"one\r\n"});
    Rig rig(gb);
    rig.port.FailAtJobEnd(FaultRecovery::kRestarts);
    const PrintResult result = rig.Print(way.way, {"one\r\n"}, "<Space>")[0];
    EXPECT_TRUE(result.taken);
    EXPECT_EQ(rig.port.sent, undisturbed.port.sent + undisturbed.port.sent);
    EXPECT_EQ(rig.port.jobs_ended, 1);
  }
}

TEST(PrintingFaults, AFailedRetryBeepsAndTheNextKeyTriesAgain) {
  Gb2312 gb;
  Rig rig(gb);
  rig.port.FailAfter(2, FaultRecovery::kResumes, 3);
  const PrintResult result = rig.Print(PrintWay::kGeneral, {"abc\r\n"}, "xy<Space>")[0];
  EXPECT_TRUE(result.taken);
  EXPECT_EQ(rig.port.retries, 3);
  EXPECT_EQ(rig.video.bells(), 2);
}

TEST(PrintingFaults, ABusyPrinterIsWaitedForQuietly) {
  Gb2312 gb;
  Rig undisturbed(gb);
  undisturbed.Print(PrintWay::kGeneral, {"abc\r\ndef\r\n"});
  Rig rig(gb);
  rig.port.scripted_status = {printer_status::kReady, printer_status::kReady, printer_status::kBusy,
                              printer_status::kBusy};
  const PrintResult result = rig.Print(PrintWay::kGeneral, {"abc\r\ndef\r\n"})[0];
  EXPECT_TRUE(result.taken);
  EXPECT_FALSE(rig.printing.printerWaitShown());
  EXPECT_TRUE(rig.watching.rows22.empty()) << "no key was asked for";
  EXPECT_EQ(rig.port.sent, undisturbed.port.sent);
}

}  // namespace
}  // namespace xj
