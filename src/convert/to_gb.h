// UTF-8 text to the program's form: GB2312 with the full-width symbols of rows 1 and 3 in their
// symbol codes 0x81xx / 0x82xx, the characters GB2312 lacks in the codes of the office's
// character table, CR LF line ends with the soft CR CR LF inside re-flow paragraphs, and the end
// mark 0x1A after a master file. A data file takes a path of its own, a byte at a time into a
// fixed output run, at the speed of iconv.
#ifndef XJ_CONVERT_TO_GB_H_
#define XJ_CONVERT_TO_GB_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/stream_converter.h"
#include "convert/text_lines.h"
#include "convert/user_char_coder.h"
#include "platform/gb2312.h"

namespace xj {

/// Converts UTF-8 (with or without a byte-order mark) to a master file or a data file.
///
/// Line ends (LF, CR LF) become CR LF. In a master file the lines of a paragraph after a re-flow
/// mark end with CR CR LF, all but its last; a CR CR LF in the input stays one anywhere; the last
/// line gets a line end when it has none, and the end mark 0x1A follows. A data file is written
/// as it stands, without end mark (`FileKind::kAny` is treated like a data file); a U+001A at
/// its end is kept, with a warning, since the merge reads it as data. U+E000 to
/// U+E0FF stand for the print-control pairs 0xFF 0x00 to 0xFF 0xFF. A character that GB2312 cannot
/// hold gets its code from `user` (without one, or when it gets none there, it is an error, as
/// are bytes that are not UTF-8 and in a master file U+001A). A data file with a comma inside
/// double quotes gets a warning that points to the CSV import.
class ToGbConverter : public StreamConverter {
 public:
  /// Converts with the tables of `gb` and the character table of `user` (null: none), which
  /// must outlive the converter; warnings go to `warn`.
  ToGbConverter(const Gb2312& gb, FileKind kind, WarningSink warn = nullptr,
                UserCharCoder* user = nullptr);

  bool Feed(std::string_view bytes) override;
  bool Finish() override;

 private:
  bool FeedData(std::string_view bytes, size_t pos);
  /// The code of a character outside ASCII, or 0 after `Fail`.
  uint16_t CodeOf(char32_t cp, int64_t offset);
  bool Character(char32_t cp, int64_t offset);
  void WatchDoubleQuotes(char32_t cp);
  bool BadUtf8(int64_t offset);
  bool Fail(std::string message, int64_t offset, char32_t cp);
  void WriteEnd(const LineEnd& end, std::string* out);

  const Gb2312& gb_;
  UserCharCoder* user_;
  bool master_;
  int crs_ = 0;  // a data file's CRs held back, at most two, that may begin a line end
  WarningSink warn_;
  TextLines lines_;
  bool failed_ = false;
  bool at_start_ = true;
  bool ends_with_end_mark_ = false;  // the last character so far is U+001A
  int64_t offset_ = 0;               // input offset of the piece being fed
  int64_t line_ = 1;
  int64_t column_ = 0;
  std::array<char, 4> carry_{};  // a UTF-8 sequence that the last piece cut off
  size_t carry_size_ = 0;
  size_t carry_need_ = 0;
  int64_t carry_offset_ = 0;
  // A data file's field in double quotes that holds a comma: a spreadsheet's CSV, warned once.
  bool field_start_ = true;
  bool in_double_quotes_ = false;
  bool double_quotes_warned_ = false;
};

/// What decides how a data file writes a field, found while the field is converted.
struct DataFieldShape {
  bool must_quote = false;  ///< It holds a comma, a CR or an LF, or begins with an apostrophe.
  bool apostrophe = false;  ///< It holds an apostrophe.
};

/// Converts `utf8`, the whole text of one field, as `ToGbConverter` converts a data file that
/// holds only it, and appends it to `*out`, noting its shape in `*shape`: one pass, straight
/// into the record, for the fields of a CSV file. False with `*error` (the message, without a
/// place) and `*out` as it was, for bytes that are not UTF-8 and a character that gets no code.
bool AppendDataField(const Gb2312& gb, UserCharCoder* user, std::string_view utf8, std::string* out,
                     DataFieldShape* shape, std::string* error);

}  // namespace xj

#endif  // XJ_CONVERT_TO_GB_H_
