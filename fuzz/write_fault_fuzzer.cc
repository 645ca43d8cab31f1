// Fuzzes a full disk during whole merges: a fuzzed master file (without typed variables) and data
// file are merged once on a roomy disk and once with a write of one copy file failing at a fuzzed
// byte, the failure answered at the deletion prompt by the name of a spare file. When the first
// run needs no key besides the dialogue's, the second must give byte-identical copy files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "host/headless_session.h"
#include "merge_input.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

namespace {

struct Outcome {
  std::vector<std::optional<std::string>> copies;
  std::vector<int> messages;
  bool spare_deleted = false;
};

Outcome Merge(const xj::fuzzing::MergeInput& in,
              const std::optional<std::pair<std::string, uint32_t>>& fault) {
  static const xj::Gb2312 gb;
  xj::MemoryDos disk;
  xj::HeadlessSession s(disk, gb);
  s.WriteFile("SPARE", "spare\r\n\x1A");
  const std::string keys = xj::fuzzing::WriteMergeFiles(s, in) + "SPARE<Enter>";
  if (fault) disk.FailWriteAt(fault->first, fault->second);
  s.Run(keys);
  XJ_FUZZ_CHECK(s.ReadFile("LETTER.TXT") == in.master);
  if (in.data) XJ_FUZZ_CHECK(s.ReadFile("DATA.DAT") == *in.data);
  Outcome out;
  for (int i = 1; i <= in.copies; ++i) out.copies.push_back(s.ReadFile(xj::fuzzing::CopyName(i)));
  out.messages = s.messages();
  out.spare_deleted = !s.ReadFile("SPARE").has_value();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  xj::fuzzing::MergeInput in = xj::fuzzing::SplitMergeInput(data, size, 5);
  const int faulty_copy = 1 + (data[0] >> 3) % in.copies;
  const uint32_t fault_at = static_cast<uint32_t>(data[3] | data[4] << 8);
  // No typed variable, whose prompt would take the answer meant for the deletion prompt.
  for (size_t i = 0; i + 1 < in.master.size(); ++i) {
    if (in.master[i] == '@' && in.master[i + 1] == '2') in.master[i + 1] = '3';
  }

  Outcome plain = Merge(in, std::nullopt);
  if (!plain.messages.empty() || plain.spare_deleted) return 0;
  for (const auto& copy : plain.copies) {
    if (!copy) return 0;  // the run ended before all its copies
  }
  Outcome faulted = Merge(in, std::make_pair(xj::fuzzing::CopyName(faulty_copy), fault_at));
  XJ_FUZZ_CHECK(faulted.messages.empty());
  // The spare file goes exactly when the copy reaches the failing byte.
  XJ_FUZZ_CHECK(faulted.spare_deleted == (plain.copies[faulty_copy - 1]->size() > fault_at));
  XJ_FUZZ_CHECK(faulted.copies == plain.copies);
  return 0;
}
