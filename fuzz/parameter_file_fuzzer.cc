// Fuzzes loading a print-parameter file through whole sessions: one copy of a short letter with
// copy way B, a fuzzed file named at the print menu's prompt, and the menu left for page, fold
// or general print from the parameter grid or from the fold-width panel, whose keys do not check
// the parameters. The session must end, the file afterwards be unchanged or start with the
// record of 512 bytes, and the run's own files be untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "host/headless_session.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const xj::Gb2312 gb;
  constexpr const char* kWays[] = {"<F3><Enter><Enter>", "<F4>", "<F2>"};
  const uint8_t flags = data[0];
  const std::string way = kWays[(flags & 3) % 3];
  const bool past_the_grid = (flags & 4) != 0;
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string master = "Dear sir,\r\n\tthe second line of the letter.\r\n\x1A";

  xj::MemoryDos disk;
  xj::HeadlessSession s(disk, gb);
  s.WriteFile("LETTER.TXT", master);
  s.WriteFile("P.PRM", file);
  std::string keys = "LETTER.TXT<Enter>n1<Enter>bP.PRM<Enter>";
  // A file that is no parameter file is refused and the name asked again: no file the second
  // time.
  keys += "<Enter>";
  keys += past_the_grid ? "<F5><F5><F5>" + way : way;
  xj::SessionResult r = s.Run(keys);
  XJ_FUZZ_CHECK(r.scriptError.empty());
  XJ_FUZZ_CHECK(s.ReadFile("LETTER.TXT") == master);
  std::optional<std::string> after = s.ReadFile("P.PRM");
  XJ_FUZZ_CHECK(after.has_value());
  // Saving writes the record of 512 bytes over the file's start; a longer file keeps its tail.
  XJ_FUZZ_CHECK(*after == file || after->size() == std::max<size_t>(512, file.size()));
  return 0;
}
