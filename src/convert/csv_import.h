// A spreadsheet's CSV export (RFC 4180: fields in double quotes with "" inside, line ends inside
// quotes, LF or CR LF, a byte-order mark) to the program's data file: one record per row, each
// field unquoted where it can be and quoted with apostrophes where it must be. With a header row,
// the columns can be picked and ordered by the names of a master file's @1 variables. The file
// may be UTF-8 (with or without a byte-order mark) or GBK / GB18030, as Excel writes "CSV" on a
// Chinese Windows; which of them is found from the first bytes outside ASCII, unless given.
#ifndef XJ_CONVERT_CSV_IMPORT_H_
#define XJ_CONVERT_CSV_IMPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/stream_converter.h"
#include "convert/to_gb.h"
#include "convert/user_char_coder.h"
#include "platform/gb2312.h"

namespace xj {

/// The encoding of a CSV file.
enum class CsvEncoding {
  kFind,     ///< Found from the file: UTF-8 where its first bytes outside ASCII read as UTF-8.
  kUtf8,     ///< UTF-8, with or without a byte-order mark.
  kGb18030,  ///< GB18030, which holds GBK (code page 936).
};

/// The encoding an `--encoding` value names (utf-8, utf8, gbk, cp936, gb18030, gb2312, any
/// case); false for another.
bool ParseCsvEncoding(std::string_view name, CsvEncoding* encoding);

/// How a CSV file is read.
struct CsvOptions {
  char delimiter = ',';  ///< The byte between fields: ',', ';' or a tab, say.
  bool header = false;   ///< The first row names the columns and is not written.
  /// With a header: the names (in the program's form) of the columns to write, in this order;
  /// empty to write every column as it stands. They match the header's names whatever the case
  /// of their ASCII letters.
  std::vector<std::string> columns;
  /// The file's encoding.
  CsvEncoding encoding = CsvEncoding::kFind;
  /// Hand out each record as soon as its row is read (for an output that shows nothing until
  /// the whole file converts); otherwise the data file is handed out whole by `Finish`.
  bool stream = false;
};

/// Converts CSV to a data file. A field that cannot be written, a character that gets no code, a
/// double quote never closed, bytes of neither encoding and a wanted column missing from the
/// header are errors naming the row and the column; a field longer than the 100 bytes the
/// program keeps and a row whose number of fields differs from the others are warnings. Every
/// message gives the columns and values in UTF-8, whatever the file's encoding.
class CsvToData : public StreamConverter {
 public:
  /// Converts with the tables of `gb` and the character table of `user` (null: none), which
  /// must outlive the converter; warnings go to `warn`.
  CsvToData(const Gb2312& gb, CsvOptions options, WarningSink warn = nullptr,
            UserCharCoder* user = nullptr);

  bool Feed(std::string_view bytes) override;
  bool Finish() override;

  /// The encoding the file was read in (kFind while no byte outside ASCII has come).
  CsvEncoding encoding() const { return encoding_; }

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted, kCrOutside };

  bool Take(std::string_view bytes);
  /// Takes the bytes of a UTF-8 file from `i` on while they are outside double quotes, as
  /// `Byte` would; returns where `Byte` must go on (a double quote that opens a field, a CR
  /// at the end of the piece), or the end. `*ok` is false when a row fails.
  size_t TakeUnquoted(std::string_view bytes, size_t i, bool* ok);
  void Decide(std::string_view window, bool at_end);
  bool Byte(char c);
  void Push(char c);
  void EndField();
  bool EndRow();
  bool TakeHeader();
  bool WriteRow();
  /// A field's bytes as UTF-8, or false with `*error` for bytes of neither encoding.
  bool FieldUtf8(size_t column, std::string* utf8, std::string* error);
  std::string_view Field(size_t column) const;
  std::string Place(size_t column) const;
  bool Fail(std::string message);

  const Gb2312& gb_;
  CsvOptions options_;
  WarningSink warn_;
  UserCharCoder* user_;
  CsvEncoding encoding_;
  std::string held_;  // bytes from the first one outside ASCII on, until the encoding is known
  State state_ = State::kFieldStart;
  bool failed_ = false;
  bool at_start_ = true;
  size_t bom_seen_ = 0;
  bool finishing_ = false;  // Finish is taking what is held: nothing more comes
  int trail_bytes_ = 0;     // bytes still to come of a GB18030 character
  bool gb_second_ = false;  // the next of them is its second byte
  int64_t row_ = 1;         // the spreadsheet's row number of the row being read
  int64_t first_line_ = 1;  // the line of the input where that row begins
  int64_t line_ = 1;
  std::string row_bytes_;           // the fields of the row being read, one after the other
  std::vector<size_t> field_ends_;  // where each field of the row ends in `row_bytes_`
  bool row_quoted_ = false;
  std::vector<std::string> header_;  // in UTF-8, as the spreadsheet names them
  std::vector<size_t> picked_;       // column index per written field
  size_t expected_fields_ = 0;       // 0 until the first row sets it
  bool unquoted_stops_[256] = {};    // the bytes that end a run of an unquoted field
  bool quoted_stops_[256] = {};      // the bytes that end a run of a quoted field
  std::string utf8_;                 // a field in UTF-8, on its way
  std::string data_;                 // the data file so far, unless records are handed out
};

}  // namespace xj

#endif  // XJ_CONVERT_CSV_IMPORT_H_
