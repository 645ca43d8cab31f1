// Fuzzes page print over a fuzzed copy file with fuzzed parameter values within the ranges the
// parameter check admits and fuzzed header and footer texts, printing every page. Page print
// always ends with the stop flag clear, and, with no printer mode in the text, the paper moves by
// whole pages of PL lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "print_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xj;
  fuzzing::InputBytes in(data, size);
  fuzzing::PrintRig rig;
  rig.parameters = fuzzing::AdmittedParameters(in);
  const bool raw_file = (in.Next() & 1) != 0;  // the copy file as given, not as the merge writes it
  // Header and footer texts as the header panel takes them: printable bytes and character bytes.
  for (auto* text : {&rig.parameters.headerText, &rig.parameters.footerText}) {
    for (int i = 0; i < kHeaderFooterLength; ++i) {
      uint8_t b = in.Next();
      (*text)[i] = b < 0x20 || b == 0x7F ? ' ' : b;
    }
  }
  const std::string text(in.Rest());
  const std::string file = raw_file ? text : CopyFileOf(text);

  XJ_FUZZ_CHECK(!rig.Print(keys::kF3, file, "<Enter><Enter>"));
  // A printer mode of two lines a line moves the paper by two lines at one line feed.
  if (text.find('\xFF') == std::string::npos) {
    XJ_FUZZ_CHECK(LineFeeds(rig.port.sent) % rig.parameters[kPL] == 0);
  }
  return 0;
}
