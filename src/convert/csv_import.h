// A spreadsheet's CSV export (RFC 4180: fields in double quotes with "" inside, line ends inside
// quotes, LF or CR LF, a byte-order mark) to the program's data file: one record per row, each
// field unquoted where it can be and quoted with apostrophes where it must be. With a header row,
// the columns can be picked and ordered by the names of a master file's @1 variables.
#ifndef XJ_CONVERT_CSV_IMPORT_H_
#define XJ_CONVERT_CSV_IMPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/stream_converter.h"
#include "platform/gb2312.h"

namespace xj {

/// How a CSV file is read.
struct CsvOptions {
  char delimiter = ',';  ///< The byte between fields: ',', ';' or a tab, say.
  bool header = false;   ///< The first row names the columns and is not written.
  /// With a header: the names (in the program's form) of the columns to write, in this order;
  /// empty to write every column as it stands.
  std::vector<std::string> columns;
};

/// The bytes a field is written as in a data file: unquoted, or between apostrophes when it holds
/// a comma, a CR or an LF or starts with an apostrophe. False when it must be quoted but holds an
/// apostrophe, which the data file has no way to write.
bool WriteDataField(std::string_view field, std::string* out);

/// Converts CSV in UTF-8 to a data file. The data file is handed out whole by `Finish`, so that
/// an error anywhere writes nothing. A field that cannot be written, a character GB2312 lacks, a
/// double quote never closed and a wanted column missing from the header are errors naming the
/// row and the column; a field longer than the 100 bytes the program keeps and a row whose
/// number of fields differs from the others are warnings.
class CsvToData : public StreamConverter {
 public:
  /// Converts with the tables of `gb`, which must outlive the converter; warnings go to `warn`.
  CsvToData(const Gb2312& gb, CsvOptions options, WarningSink warn = nullptr);

  bool Feed(std::string_view bytes) override;
  bool Finish() override;

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted, kCrOutside };

  bool Byte(char c);
  void EndField();
  bool EndRow();
  bool TakeHeader();
  bool WriteRow();
  std::string Place(size_t column) const;
  bool Fail(std::string message);

  const Gb2312& gb_;
  CsvOptions options_;
  WarningSink warn_;
  State state_ = State::kFieldStart;
  bool failed_ = false;
  bool at_start_ = true;
  size_t bom_seen_ = 0;
  int64_t row_ = 1;         // the spreadsheet's row number of the row being read
  int64_t first_line_ = 1;  // the line of the input where that row begins
  int64_t line_ = 1;
  std::string field_;
  bool field_quoted_ = false;
  std::vector<std::string> fields_;
  bool row_quoted_ = false;
  std::vector<std::string> header_;  // in UTF-8, as the spreadsheet names them
  std::vector<size_t> picked_;       // column index per written field
  size_t expected_fields_ = 0;       // 0 until the first row sets it
  std::string data_;                 // the data file so far
};

}  // namespace xj

#endif  // XJ_CONVERT_CSV_IMPORT_H_
