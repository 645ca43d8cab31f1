// What the print-way tests share: a stand-in PC with a copy file on the in-memory disk, a person
// at the keyboard from a script (no console), and a recording printer behind the real printer
// driver.
#ifndef XJ_PRINT_TESTING_PRINTING_TEST_SUPPORT_H_
#define XJ_PRINT_TESTING_PRINTING_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312.h"
#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "print/printing.h"
#include "print/testing/printing_test_texts.h"
#include "print/testing/scripted_print_ui.h"
#include "printer/printer_driver.h"

namespace xj {

/// A disk whose reads can be made to fail, counting the reads asked for.
class FlakyDos : public MemoryDos {
 public:
  DosResult Read(uint16_t handle, std::span<uint8_t> buffer) override {
    ++reads;
    if (failuresLeft > 0) {
      --failuresLeft;
      return {false, dos_error::kAccessDenied};
    }
    return MemoryDos::Read(handle, buffer);
  }
  /// Reads still to fail (a large number: every read fails).
  int failuresLeft = 0;
  int reads = 0;
};

/// A printer that runs out of paper after a number of status reads, and a user who presses
/// Ctrl-C at the first read that finds it out of paper.
class PaperRunsOut : public RecordingPrinterPort {
 public:
  PaperRunsOut(ScriptedPrintUi& ui, int readyReads) : ui_(ui), readyReads_(readyReads) {}
  uint8_t Status() override {
    if (++status_reads <= readyReads_) return printer_status::kReady;
    if (!pressed_) ui_.keys.push_back({PrintKey::kCtrlC, true});
    pressed_ = true;
    return printer_status::kOutOfPaper | printer_status::kSelected;
  }

 private:
  ScriptedPrintUi& ui_;
  int readyReads_;
  bool pressed_ = false;
};

/// A stand-in PC with the print ways on it.
class PrintingTest : public testing::Test {
 protected:
  /// Puts the copy file of `text` on the disk under `name` and opens it.
  uint16_t OpenCopy(std::string_view text, const std::string& name = "LETTER.001") {
    dos_.AddFile(name, CopyFileOf(text));
    DosResult opened = dos_.Open(name, 2);
    EXPECT_TRUE(opened.ok);
    return opened.value;
  }

  /// Prints `text` as one copy in `way`; tells whether printing was stopped.
  bool PrintText(PrintWay way, std::string_view text) { return PrintWith(printing_, way, text); }
  /// The same with `printing`, on a printer of the test's own.
  bool PrintWith(Printing& printing, PrintWay way, std::string_view text) {
    const uint16_t handle = OpenCopy(text);
    const bool stopped = printing.PrintCopy({way, foldWidth_}, {handle}).stopped;
    dos_.Close(handle);
    return stopped;
  }

  /// Adds keys from a key script.
  void Keys(std::string_view script) { ui_.Type(script); }
  /// Has page print print the next copy's pages from `start` to `stop`.
  void Range(uint16_t start, uint16_t stop = 9999) {
    ui_.ranges.push_back({start, static_cast<uint16_t>(stop + 1)});
  }

  /// Text given as UTF-8 in GB2312 bytes.
  std::string Gb(std::string_view utf8) const {
    std::string bytes;
    EXPECT_TRUE(gb_.FromUtf8(utf8, &bytes));
    return bytes;
  }

  const std::string& Printed() const { return port_.sent; }
  std::string Pending() const {
    std::span<const uint8_t> bytes = printing_.pendingLineBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  Gb2312 gb_;
  FlakyDos dos_;
  ScriptedPrintUi ui_;
  RecordingPrinterPort port_;
  PrinterDriver driver_{port_};
  PrintParameters parameters_;
  uint16_t foldWidth_ = 30;
  Printing printing_{dos_, driver_, ui_, parameters_};
};

}  // namespace xj

#endif  // XJ_PRINT_TESTING_PRINTING_TEST_SUPPORT_H_
