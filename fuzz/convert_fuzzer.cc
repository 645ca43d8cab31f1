// Fuzzes the converter in both directions. The first byte picks the file kind and the size of
// the pieces the input is fed in: the output and the error must be the same as for the input fed
// whole. Text that converts to the program's form converts back and again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/testing/convert_testing.h"
#include "fuzz_check.h"

namespace {

using namespace xj;

/// The same outcome: success and output, or the same error at the same place (the output
/// before an error depends on where the pieces end and is not used).
bool Same(const Converted& a, const Converted& b) {
  if (a.ok != b.ok) return false;
  if (!a.ok) return a.error.message == b.error.message && a.error.offset == b.error.offset;
  return a.output == b.output && a.warnings.size() == b.warnings.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr FileKind kKinds[] = {FileKind::kMaster, FileKind::kData, FileKind::kAny};
  const FileKind kind = kKinds[(data[0] & 3) % 3];
  const size_t chunk = 1 + (data[0] >> 2) % 17;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t whole = input.size() + 1;

  Converted utf8 = RunToUtf8(input, kind, whole);
  XJ_FUZZ_CHECK(Same(utf8, RunToUtf8(input, kind, chunk)));
  Converted gb = RunToGb(input, kind, whole);
  XJ_FUZZ_CHECK(Same(gb, RunToGb(input, kind, chunk)));
  // Any other file is only read: its line ends all become LF.
  if (gb.ok && kind != FileKind::kAny) {
    // A change that converting back would make is warned about.
    Converted back = RunToUtf8(gb.output, kind, whole);
    XJ_FUZZ_CHECK(back.ok);
    if (!back.warnings.empty()) return 0;
    Converted again = RunToGb(back.output, kind, whole);
    XJ_FUZZ_CHECK(again.ok);
    XJ_FUZZ_CHECK(again.output == gb.output);
  }
  return 0;
}
