// Fuzzes the data-file record reader over a fuzzed data file on the in-memory disk: every record
// is read field by field until it ends, as the copies of a run read it, with every message
// answered. A value never exceeds 100 bytes; a data file of plain fields (printable ASCII without
// apostrophes, CR LF only as record ends) gives its fields back unchanged, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "merge/block_io.h"
#include "merge/data_reader.h"
#include "merge/testing/data_reader_rig.h"

namespace {

using namespace xj;

/// The fields of a data file of plain fields, or nothing when the file holds anything else.
std::optional<std::vector<std::string>> PlainFields(std::string_view data) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
      ++i;
      if (i + 1 < data.size()) fields.emplace_back();
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c >= 0x20 && c < 0x7F && c != '\'') {
      fields.back() += c;
    } else {
      return std::nullopt;
    }
  }
  // The data runs out right after a final comma, so the field before it is the last one.
  if (!data.empty() && data.back() == ',') fields.pop_back();
  for (std::string& f : fields) f.resize(std::min<size_t>(f.size(), kMaxValueBytes));
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string data(reinterpret_cast<const char*>(bytes), size);
  DataReaderRig rig{data};
  BlockIo& io = rig.io;
  DataReader& reader = rig.reader;
  if (io.StartDataInput()) return 0;  // an empty data file ends the run before any copy

  // Every field ends at a comma or a record end, so a file has at most that many fields plus
  // one; the last field is read again by each further copy.
  const size_t max_fields = static_cast<size_t>(std::count(data.begin(), data.end(), ',')) +
                            static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) + 1;
  std::vector<std::string> read;
  VariableValue value;
  while (read.size() < max_fields) {
    reader.StartRecord();
    do {
      reader.TakeNextField(value);
      XJ_FUZZ_CHECK(value.length <= kMaxValueBytes);
      XJ_FUZZ_CHECK(value.bytes[value.length] == 0);
      read.emplace_back(reinterpret_cast<const char*>(value.bytes.data()), value.length);
    } while (!reader.recordEnded() && read.size() < max_fields + 1);
    XJ_FUZZ_CHECK(read.size() <= max_fields);
    if (io.dataEof() && io.dataPos() >= io.dataEnd() && !io.dataPlaceKept()) break;
  }
  if (std::optional<std::vector<std::string>> plain = PlainFields(data)) {
    // The last field may be read again by the copies after it.
    for (size_t i = 0; i < read.size(); ++i) {
      XJ_FUZZ_CHECK(read[i] == (*plain)[std::min(i, plain->size() - 1)]);
    }
  }
  return 0;
}
