// Fuzzes the printer driver with fuzzed byte blocks: each block is led by its length byte, and a
// length byte 0 starts a new document. The printer is ready throughout, so every block must be
// printed whole; a printer that is not ready now and then must still end each block.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/printer_port.h"
#include "printer/printer_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  xj::RecordingPrinterPort port;
  const bool flaky = (data[0] & 1) != 0;
  xj::PrinterDriver driver(port);
  size_t at = 1;
  while (at < size) {
    size_t count = data[at++];
    if (count == 0) {
      driver.BeginDocument();
      continue;
    }
    count = std::min(count, size - at);
    if (flaky) {
      // Out of paper for a few reads, then ready again: the wait ends by itself.
      for (int i = 0; i < 3; ++i) port.scripted_status.push_back(xj::printer_status::kPaperOut);
    }
    xj::PrintOutcome outcome = driver.PrintBlock(data + at, static_cast<uint16_t>(count));
    XJ_FUZZ_CHECK(outcome == xj::PrintOutcome::kDone);
    at += count;
  }
  return 0;
}
