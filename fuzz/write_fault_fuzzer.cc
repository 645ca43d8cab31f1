// Fuzzes a full disk during whole merges: a fuzzed master file (without typed variables) and data
// file are merged once on a roomy disk and once with a write of one copy file failing at a fuzzed
// byte, the failure answered at the deletion prompt by the name of a spare file. When the first
// run needs no key besides the dialogue's, the second must give byte-identical copy files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/headless_session.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

namespace {

struct Outcome {
  std::vector<std::optional<std::string>> copies;
  std::vector<int> messages;
  bool spare_deleted = false;
};

Outcome Merge(const std::string& master, const std::optional<std::string>& data, int copies,
              const std::optional<std::pair<std::string, uint32_t>>& fault) {
  static const xj::Gb2312 gb;
  xj::MemoryDos disk;
  xj::HeadlessSession s(disk, gb);
  s.WriteFile("LETTER.TXT", master);
  s.WriteFile("SPARE", "spare\r\n\x1A");
  std::string keys = "LETTER.TXT<Enter>";
  if (data) {
    s.WriteFile("DATA.DAT", *data);
    keys += "yDATA.DAT<Enter>";
  } else {
    keys += "n";
  }
  keys += std::to_string(copies) + "<Enter>aSPARE<Enter>";
  if (fault) disk.FailWriteAt(fault->first, fault->second);
  s.Run(keys);
  XJ_FUZZ_CHECK(s.ReadFile("LETTER.TXT") == master);
  if (data) XJ_FUZZ_CHECK(s.ReadFile("DATA.DAT") == *data);
  Outcome out;
  for (int i = 1; i <= copies; ++i)
    out.copies.push_back(s.ReadFile("LETTER.00" + std::to_string(i)));
  out.messages = s.messages();
  out.spare_deleted = !s.ReadFile("SPARE").has_value();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int copies = 1 + data[0] % 3;
  const bool with_data = (data[0] & 4) != 0;
  const int faulty_copy = 1 + (data[0] >> 3) % copies;
  const uint32_t fault_at = static_cast<uint32_t>(data[3] | data[4] << 8);
  const size_t rest = size - 5;
  const size_t master_size = with_data ? std::min<size_t>(data[1] | data[2] << 8, rest) : rest;
  std::string master(reinterpret_cast<const char*>(data + 5), master_size);
  // No typed variable, whose prompt would take the answer meant for the deletion prompt.
  for (size_t i = 0; i + 1 < master.size(); ++i) {
    if (master[i] == '@' && master[i + 1] == '2') master[i + 1] = '3';
  }
  std::optional<std::string> data_file;
  if (with_data) {
    data_file.emplace(reinterpret_cast<const char*>(data + 5 + master_size), rest - master_size);
  }

  Outcome plain = Merge(master, data_file, copies, std::nullopt);
  if (!plain.messages.empty() || plain.spare_deleted) return 0;
  for (const auto& copy : plain.copies) {
    if (!copy) return 0;  // the run ended before all its copies
  }
  const std::string name = "LETTER.00" + std::to_string(faulty_copy);
  Outcome faulted = Merge(master, data_file, copies, std::make_pair(name, fault_at));
  XJ_FUZZ_CHECK(faulted.messages.empty());
  // The spare file goes exactly when the copy reaches the failing byte.
  XJ_FUZZ_CHECK(faulted.spare_deleted == (plain.copies[faulty_copy - 1]->size() > fault_at));
  XJ_FUZZ_CHECK(faulted.copies == plain.copies);
  return 0;
}
