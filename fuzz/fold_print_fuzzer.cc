// Fuzzes fold print over a fuzzed copy file at each fold width. Every sheet is 55 lines of a left
// page, ten spaces and a right page, then six empty lines, and no line is wider than that.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "print_rig.h"

namespace {

/// The widest line of a printer stream on paper: a carriage return goes back to column 0.
size_t WidestLine(std::string_view printed) {
  size_t widest = 0;
  size_t column = 0;
  for (char c : printed) {
    if (c == '\n' || c == '\r') {
      column = 0;
      continue;
    }
    widest = std::max(widest, ++column);
  }
  return widest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xj;
  fuzzing::InputBytes in(data, size);
  fuzzing::PrintRig rig;
  constexpr uint16_t kWidths[] = {30, 60, 40, 80};
  const uint8_t flags = in.Next();
  rig.foldWidth = kWidths[flags & 3];
  const bool raw_file = (flags & 4) != 0;  // the copy file as given, not as the merge writes it
  const std::string text(in.Rest());
  const std::string file = raw_file ? text : CopyFileOf(text);

  const bool stopped = rig.Print(PrintWay::kFold, file);
  if (stopped) return 0;  // the copy could not be read
  constexpr int kSheetLines = 55 + 6;
  XJ_FUZZ_CHECK(LineFeeds(rig.port.sent) % kSheetLines == 0);
  XJ_FUZZ_CHECK(WidestLine(rig.port.sent) <= 2 * size_t{rig.foldWidth} + 10);
  return 0;
}
