// Fuzzes whole merges through the in-process headless host on the in-memory disk: a fuzzed master
// file and, when the first byte says so, a fuzzed data file, one to three copies of copy way A,
// and the same answer typed at every prompt. Afterwards the master and data files are still there
// and unchanged, and every finished copy file is whole blocks ending in at least a block of 0x1A.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "host/headless_session.h"
#include "merge_input.h"
#include "platform/gb2312.h"
#include "platform/memory_dos.h"

namespace {

constexpr size_t kBlock = 128;

/// A copy file made of whole blocks that end in at least one block of 0x1A.
bool WholeCopy(const std::string& file) {
  if (file.size() < kBlock || file.size() % kBlock != 0) return false;
  for (size_t i = file.size() - kBlock; i < file.size(); ++i) {
    if (file[i] != '\x1A') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const xj::fuzzing::MergeInput in = xj::fuzzing::SplitMergeInput(data, size, 3);

  static const xj::Gb2312 gb;
  xj::MemoryDos disk;
  xj::HeadlessSession s(disk, gb);
  std::string keys = xj::fuzzing::WriteMergeFiles(s, in);
  for (int i = 0; i < 64; ++i) keys += "ab<Enter>";
  xj::SessionResult r = s.Run(keys);
  XJ_FUZZ_CHECK(r.scriptError.empty());

  XJ_FUZZ_CHECK(s.ReadFile("LETTER.TXT") == in.master);
  if (in.data) XJ_FUZZ_CHECK(s.ReadFile("DATA.DAT") == *in.data);
  // Copies before the last one the run made are finished; the last one may have been cut off
  // by the keys running out, but even then holds only whole blocks.
  int last = 0;
  for (int i = 1; i <= in.copies; ++i) {
    if (s.ReadFile(xj::fuzzing::CopyName(i))) last = i;
  }
  for (int i = 1; i <= last; ++i) {
    std::optional<std::string> copy = s.ReadFile(xj::fuzzing::CopyName(i));
    XJ_FUZZ_CHECK(copy.has_value());
    XJ_FUZZ_CHECK(copy->size() % kBlock == 0);
    if (i < last) XJ_FUZZ_CHECK(WholeCopy(*copy));
  }
  XJ_FUZZ_CHECK(disk.open_handles() == 0 || r.keysRanOut);
  return 0;
}
