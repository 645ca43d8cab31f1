// The check before a run: what in a master file and its data file would make the program show a
// numbered message or serve the wrong copy, found without running it, each place with its line.
#ifndef XJ_CONVERT_MASTER_CHECK_H_
#define XJ_CONVERT_MASTER_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312.h"

namespace xj {

/// One thing found, at a line of the file checked (0 when it concerns the whole file).
struct Finding {
  int64_t line = 0;
  std::string message;  ///< In UTF-8.
};

/// What the check found in a master file.
struct MasterReport {
  std::vector<Finding> findings;
  size_t data_fields = 0;  ///< Fields a copy takes from the data file: its @1 names.
};

/// Checks a master file in the program's form: references to names not declared before them,
/// names over 40 bytes, empty names, carets not closed on their line, values over 100 bytes,
/// prompts over 78 bytes or without closing apostrophe, and @3 lines without comma.
MasterReport CheckMaster(std::string_view master, const Gb2312& gb);

/// What the check found in a data file.
struct DataReport {
  std::vector<Finding> findings;
  int64_t records = 0;  ///< Records as the program reads them.
};

/// Checks a data file in the program's form for copies that take `fields` fields each: counts its
/// records and lists those with another number of fields, values over 100 bytes and bytes after a
/// closing apostrophe.
DataReport CheckData(std::string_view data, size_t fields);

}  // namespace xj

#endif  // XJ_CONVERT_MASTER_CHECK_H_
