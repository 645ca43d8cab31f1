// Fuzzes page print over a fuzzed copy file with fuzzed parameter values within the ranges the
// parameter check admits and fuzzed header and footer texts: the copy is printed twice, first
// every page, then one page alone, the printer keeping its mode from the first into the second.
// Page print always ends with the stop flag clear, and the paper moves by whole pages of PL lines,
// whatever printer modes the text selects: the first copy takes whole sheets, and the page
// printed alone one sheet or none (besides the sub-line steps of sub- and superscripts).
#include <cstddef>
#include <cstdint>
#include <span>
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
  // The line spacing, which page print does not use, picks the page of the second copy.
  const auto page = static_cast<uint16_t>(1 + rig.parameters[kLS] % 4);

  XJ_FUZZ_CHECK(!rig.Print(PrintWay::kPage, file));
  const std::string first = rig.port.sent;
  XJ_FUZZ_CHECK(!rig.Print(PrintWay::kPage, file, {page, static_cast<uint16_t>(page + 1)}));
  if (text.find('\xFF') == std::string::npos) {
    XJ_FUZZ_CHECK(LineFeeds(first) % rig.parameters[kPL] == 0);
  }

  // A form feed or a printer command written into the letter itself reaches the printer as it
  // is; without them the paper moves by whole pages, besides the thirds of a line that the
  // sub-line steps of sub- and superscripts move it.
  if (text.find_first_of("\x0C\x1B") != std::string::npos) return 0;
  const int pageThirds = 3 * rig.parameters[kPL];  // a page in thirds of a line
  auto pageLines = [](const PrintedPaper& paper) {
    return paper.subLinesMoved - paper.subLineSteps;
  };
  // The paper as the printer moves it: a line in a two-line mode takes two lines.
  const PrintedPaper paper = PrintOnPaper(first);
  XJ_FUZZ_CHECK(pageLines(paper) > 0 && pageLines(paper) % pageThirds == 0);
  // The printer is in the mode the first copy left it in; the line feed the page leaves in the
  // line block goes out with whatever is printed next.
  std::span<const uint8_t> pending = rig.printing.pendingLineBytes();
  const PrintedPaper both =
      PrintOnPaper(rig.port.sent + std::string(pending.begin(), pending.end()));
  const int moved = pageLines(both) - pageLines(paper);
  XJ_FUZZ_CHECK(moved == 0 || moved == pageThirds);
  return 0;
}
