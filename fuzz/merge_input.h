// What the whole-merge fuzz targets share: a fuzzed input split into a master file and, when its
// first byte says so, a data file, for one to three copies, and the dialog that starts the merge
// with them.
#ifndef XJ_FUZZ_MERGE_INPUT_H_
#define XJ_FUZZ_MERGE_INPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/headless_session.h"

namespace xj::fuzzing {

/// The files and the number of copies of a fuzzed merge.
struct MergeInput {
  int copies = 1;
  std::string master;
  std::optional<std::string> data;  ///< None: the run uses no data file.
};

/// Splits `size` bytes of `bytes`, `header` of them (at least 3) before the files: byte 0 gives
/// the copies (1 + byte 0 % 3) and whether there is a data file (its bit 2); bytes 1 and 2, the
/// master's length when there is (little-endian, cut to what there is). Without a data file all
/// the bytes after the header are the master.
inline MergeInput SplitMergeInput(const uint8_t* bytes, size_t size, size_t header) {
  MergeInput in;
  in.copies = 1 + bytes[0] % 3;
  const bool with_data = (bytes[0] & 4) != 0;
  const size_t rest = size - header;
  const size_t master_size = with_data ? std::min<size_t>(bytes[1] | bytes[2] << 8, rest) : rest;
  in.master.assign(reinterpret_cast<const char*>(bytes + header), master_size);
  if (with_data) {
    in.data.emplace(reinterpret_cast<const char*>(bytes + header + master_size),
                    rest - master_size);
  }
  return in;
}

/// Puts the files on the session's disk as LETTER.TXT and DATA.DAT; returns the keys that name
/// them and the copies, up to and with copy way A.
inline std::string WriteMergeFiles(HeadlessSession& s, const MergeInput& in) {
  s.WriteFile("LETTER.TXT", in.master);
  std::string keys = "LETTER.TXT<Enter>";
  if (in.data) {
    s.WriteFile("DATA.DAT", *in.data);
    keys += "yDATA.DAT<Enter>";
  } else {
    keys += "n";
  }
  return keys + std::to_string(in.copies) + "<Enter>a";
}

/// The name of copy file `n` (1 to 3).
inline std::string CopyName(int n) { return "LETTER.00" + std::to_string(n); }

}  // namespace xj::fuzzing

#endif  // XJ_FUZZ_MERGE_INPUT_H_
