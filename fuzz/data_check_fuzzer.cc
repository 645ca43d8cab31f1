// Compares the converter's check of a data file with the program's own reading of it: the first
// byte of the input names the fields a copy takes (1 to 8), the rest is the data file. The data
// reader reads as many copies as the check counts records, and must show, record by record,
// exactly the messages the check announces: 8 for bytes after a closing apostrophe, 4 for a value
// over 100 bytes, 7 for every field a record lacks. A file with a record of more fields than a
// copy takes is left out: its copies no longer line up with its records, as the check says.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/master_check.h"
#include "fuzz_check.h"
#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/testing/data_reader_rig.h"
#include "merge/testing/scripted_merge_ui.h"

namespace {

using namespace xj;

/// The messages announced for each record (from 1), as a sorted list of codes.
using ByRecord = std::map<int64_t, std::vector<int>>;

/// The number after `key` in `text`, or -1.
int64_t NumberAfter(std::string_view text, std::string_view key) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return -1;
  at += key.size();
  int64_t n = 0;
  bool any = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    n = n * 10 + (text[at++] - '0');
    any = true;
  }
  return any ? n : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const size_t fields = 1 + bytes[0] % 8;
  const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const DataReport report = CheckData(data, fields);

  ByRecord announced;
  for (const Finding& f : report.findings) {
    // The end mark after the last record is data of one more record: no message of its own.
    if (f.message.find("DOS end mark") != std::string::npos) {
      XJ_FUZZ_CHECK(NumberAfter(f.message, "reads it as record ") == report.records);
      continue;
    }
    const int64_t record = NumberAfter(f.message, "record ");
    XJ_FUZZ_CHECK(record >= 1 && record <= report.records);
    if (f.message.find("the next copy starts with the fields left over") != std::string::npos) {
      return 0;
    }
    const int64_t code = NumberAfter(f.message, "(message ");
    XJ_FUZZ_CHECK(code == 4 || code == 7 || code == 8);
    if (code == 7) {
      const int64_t taken = NumberAfter(f.message, " has ");
      for (int64_t i = taken; i < static_cast<int64_t>(fields); ++i) {
        announced[record].push_back(7);
      }
    } else {
      announced[record].push_back(static_cast<int>(code));
    }
  }

  DataReaderRig rig{data};
  ScriptedMergeUi& ui = rig.ui;
  BlockIo& io = rig.io;
  DataReader& reader = rig.reader;
  if (io.StartDataInput()) return 0;  // an empty data file ends the run before any copy

  ByRecord shown;
  VariableValue value;
  for (int64_t copy = 1; copy <= report.records; ++copy) {
    const size_t before = ui.messages.size();
    reader.StartRecord();
    for (size_t field = 0; field < fields; ++field) reader.TakeNextField(value);
    if (ui.messages.size() > before) {
      shown[copy].assign(ui.messages.begin() + static_cast<std::ptrdiff_t>(before),
                         ui.messages.end());
    }
  }
  for (auto* list : {&announced, &shown}) {
    for (auto& [record, codes] : *list) std::sort(codes.begin(), codes.end());
  }
  if (shown != announced && std::getenv("XJ_FUZZ_EXPLAIN") != nullptr) {
    for (const Finding& f : report.findings) std::fprintf(stderr, "check: %s\n", f.message.c_str());
    for (const auto& [record, codes] : shown) {
      for (int code : codes)
        std::fprintf(stderr, "reader: copy %lld, message %d\n", static_cast<long long>(record),
                     code);
    }
  }
  XJ_FUZZ_CHECK(shown == announced);
  return 0;
}
