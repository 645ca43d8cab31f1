// What the page-print and fold-print fuzz targets share: a stand-in PC with the print ways on it,
// a copy file on the in-memory disk, the page range, a printer that is always ready, and
// parameter values within the ranges the parameter check admits. The copy files and
// the line count of the paper are the print-way tests' own.
#ifndef XJ_FUZZ_PRINT_RIG_H_
#define XJ_FUZZ_PRINT_RIG_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/memory_dos.h"
#include "platform/printer_port.h"
#include "print/print_parameters.h"
#include "print/printing.h"
#include "print/testing/printing_test_texts.h"
#include "print/testing/scripted_print_ui.h"
#include "printer/printer_driver.h"

namespace xj::fuzzing {

/// Reads the fuzzed input front to back; bytes past its end read as 0.
class InputBytes {
 public:
  InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  /// A value from `low` to `high`.
  uint16_t InRange(int low, int high) {
    return static_cast<uint16_t>(low + (Next() | Next() << 8) % (high - low + 1));
  }
  /// The bytes not read yet.
  std::string_view Rest() const {
    return at_ < size_ ? std::string_view(reinterpret_cast<const char*>(data_ + at_), size_ - at_)
                       : std::string_view();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

/// Parameter values as the parameter check admits them, with the two bytes it derives.
inline PrintParameters AdmittedParameters(InputBytes& in) {
  PrintParameters p;
  p.values[kPL] = in.InRange(40, 72);
  p.values[kMT] = in.InRange(0, 10);
  p.values[kMB] = in.InRange(0, std::min(20, p.values[kPL] - p.values[kMT]));
  p.values[kML] = in.InRange(0, 10);
  p.values[kMR] = in.InRange(0, 10);
  p.values[kPW] = in.InRange(80, 181);
  p.values[kLS] = in.InRange(0, 99);
  p.values[kPC] = in.InRange(1, 181);
  for (ParameterIndex i :
       {kPageNumberLine, kHeaderColumn, kHeaderLine, kFooterColumn, kFooterLine}) {
    p.values[i] = in.InRange(0, 99);
  }
  p.bodyEnd = static_cast<uint8_t>(p.values[kPL] - p.values[kMB] + 1);
  p.textWidth = static_cast<uint8_t>(p.values[kPW] - p.values[kML] - p.values[kMR]);
  return p;
}

/// A stand-in PC with the print ways on it, and a person at the keyboard from a script.
struct PrintRig {
  /// Prints `copy_file` in `way`, page print in the page range `range`; tells whether printing
  /// was stopped.
  bool Print(PrintWay way, const std::string& copy_file, PageRange range = {}) {
    ui.ranges.push_back(range);
    dos.AddFile("LETTER.001", copy_file);
    DosResult opened = dos.Open("LETTER.001", 2);
    XJ_FUZZ_CHECK(opened.ok);
    bool stopped = true;
    try {
      stopped = printing.PrintCopy({way, foldWidth}, {opened.value}).stopped;
    } catch (const ProgramExit&) {
      XJ_FUZZ_CHECK(!"a print way asked for a key");
    }
    ui.ranges.clear();
    dos.Close(opened.value);
    return stopped;
  }

  PrintParameters parameters;
  uint16_t foldWidth = 30;
  MemoryDos dos;
  ScriptedPrintUi ui;
  RecordingPrinterPort port;
  PrinterDriver driver{port};
  Printing printing{dos, driver, ui, parameters};
};

}  // namespace xj::fuzzing

#endif  // XJ_FUZZ_PRINT_RIG_H_
