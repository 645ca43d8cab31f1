// CSV rows to data-file records.
#include "convert/csv_import.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/gb18030.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr char kDoubleQuote = '"';
constexpr char kApostrophe = '\'';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
/// Bytes from the first one outside ASCII on that the encoding is found from.
constexpr size_t kSniffBytes = 4096;

// Blanks here are spaces and tabs; CR and LF stay. The result is a view into the caller's text,
// empty when the text holds nothing but blanks.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Bytes outside A to Z pass unchanged whatever the locale, so the bytes of a multi-byte UTF-8
// character are not altered.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal reads as many bytes from `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// Whether `window` reads as UTF-8; a character cut off at its end counts unless `at_end`.
bool ReadsAsUtf8(std::string_view window, bool at_end) {
  size_t pos = 0;
  while (pos < window.size()) {
    const auto b = static_cast<uint8_t>(window[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    // The high bits of the lead byte give the length: 0xE4 & 0xF0 is 0xE0, so three bytes. A
    // continuation byte such as 0xBF matches no pattern and gives 0.
    const size_t need = (b & 0xE0) == 0xC0   ? 2
                        : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0 ? 4
                                             : 0;
    if (need == 0) return false;
    // A window ending in E4 BD lacks the third byte. That counts as UTF-8 while more input may
    // follow, and as a failure at the end of the file.
    if (pos + need > window.size()) return !at_end;
    bool bad = false;
    NextUtf8(window, &pos, &bad);
    if (bad) return false;
  }
  return true;
}

}  // namespace

// Names match without regard to ASCII case. An unknown name returns false and leaves `*encoding`
// as it was.
bool ParseCsvEncoding(std::string_view name, CsvEncoding* encoding) {
  std::string lower;
  for (char c : name) lower.push_back(AsciiLower(c));
  if (lower == "utf-8" || lower == "utf8") {
    *encoding = CsvEncoding::kUtf8;
  } else if (lower == "gbk" || lower == "cp936" || lower == "gb18030" || lower == "gb2312") {
    *encoding = CsvEncoding::kGb18030;
  } else {
    return false;
  }
  return true;
}

CsvToData::CsvToData(const Gb2312& gb, CsvOptions options, WarningSink warn, UserCharCoder* user)
    : gb_(gb),
      options_(std::move(options)),
      warn_(std::move(warn)),
      user_(user),
      encoding_(options_.encoding) {
  // The tables are indexed by byte value; without the cast, a char above 0x7F could become a
  // negative index where char is signed.
  unquoted_stops_[static_cast<uint8_t>(options_.delimiter)] = true;
  unquoted_stops_[static_cast<uint8_t>('\r')] = true;
  unquoted_stops_[static_cast<uint8_t>('\n')] = true;
  // Inside quotes the delimiter is plain text. LF still stops a run because Byte counts lines and
  // joins CR LF; a CR needs no stop, since Byte looks back for it when the LF comes.
  quoted_stops_[static_cast<uint8_t>(kDoubleQuote)] = true;
  quoted_stops_[static_cast<uint8_t>('\n')] = true;
}

bool CsvToData::Feed(std::string_view bytes) {
  if (failed_) return false;
  if (!held_.empty()) {
    held_.append(bytes);
    // True here means no failure yet, not that rows were written: the bytes wait until 4096 are
    // held or Finish is called.
    if (held_.size() < kSniffBytes) return true;
    Decide(held_, false);
    // Moved to a local first, because Take reads it through a view and may assign `held_` again.
    const std::string held = std::move(held_);
    held_.clear();
    return Take(held);
  }
  return Take(bytes);
}

bool CsvToData::Take(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // TakeUnquoted leaves `i` at the end of the piece or on a byte that Byte must handle: an
    // opening quote, or a CR with no LF after it in this piece.
    if (!at_start_ && encoding_ == CsvEncoding::kUtf8 &&
        (state_ == State::kFieldStart || state_ == State::kUnquoted)) {
      bool ok = true;
      i = TakeUnquoted(bytes, i, &ok);
      if (!ok) return false;
      if (i == bytes.size()) break;
    }
    // Inside a field of a file known to be UTF-8 (or ASCII so far), the bytes up to the next one
    // that matters go in as one run.
    if (!at_start_ && encoding_ != CsvEncoding::kGb18030 &&
        (state_ == State::kUnquoted || state_ == State::kQuoted)) {
      // GB18030 is kept out of this run because a second byte can equal an ASCII delimiter: 0x7C
      // is '|' but also a valid second byte. While the encoding is unknown, a byte that StartsPair
      // accepts ends the run too, so that the check below sees it.
      const bool* stops = state_ == State::kUnquoted ? unquoted_stops_ : quoted_stops_;
      const bool find = encoding_ == CsvEncoding::kFind;
      size_t end = i;
      while (end < bytes.size() && !stops[static_cast<uint8_t>(bytes[end])] &&
             !(find && text::StartsPair(bytes[end]))) {
        ++end;
      }
      row_bytes_.append(bytes.data() + i, end - i);
      i = end;
      if (i == bytes.size()) break;
    }
    const char c = bytes[i];
    if (at_start_) {
      // A byte-order mark is dropped; bytes that only began one are taken back as text.
      if (c == kByteOrderMark[bom_seen_] && encoding_ != CsvEncoding::kGb18030) {
        // The count lasts across calls, so a mark split between two pieces is still recognised. A
        // complete mark settles the encoding as UTF-8.
        if (++bom_seen_ == kByteOrderMark.size()) {
          at_start_ = false;
          encoding_ = CsvEncoding::kUtf8;
        }
        continue;
      }
      if (bom_seen_ == 0 && (c == '\xFF' || c == '\xFE')) {
        // UTF-16's byte-order mark: wait for its second byte.
        if (i + 1 == bytes.size() && !finishing_) {
          held_.assign(bytes.substr(i));
          return true;
        }
        // At the end of the file a lone FF or FE gets 0 as its partner, so it is not reported as
        // UTF-16.
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        if ((c == '\xFF' && next == '\xFE') || (c == '\xFE' && next == '\xFF')) {
          return Fail(
              "the file is UTF-16 (Excel's \"Unicode text\"); save the sheet as "
              "\"CSV UTF-8\" or as \"CSV\"");
        }
      }
      // Cleared before Take is called again below; otherwise the bytes given back would be matched
      // against the mark once more, without end. For EF BB followed by 'A', the second call gets
      // EF BB 41.
      at_start_ = false;
      if (bom_seen_ > 0) {
        // Taken back in their order, with the rest: the first of them may be held to find the
        // encoding from, and the rest with it.
        std::string begun(kByteOrderMark.substr(0, bom_seen_));
        bom_seen_ = 0;
        begun.append(bytes.substr(i));
        return Take(begun);
      }
    }
    if (encoding_ == CsvEncoding::kFind && text::StartsPair(c)) {
      // The first byte outside ASCII: the encoding is found from what follows, when enough
      // has come.
      if (bytes.size() - i < kSniffBytes && !finishing_) {
        held_.assign(bytes.substr(i));
        return true;
      }
      Decide(bytes.substr(i), false);
    }
    if (!Byte(c)) return false;
  }
  return true;
}

// Takes whole fields and rows in one loop, ending them through EndField and EndRow. Returns the
// index of the first byte not taken, or the size; `*ok` turns false if a row fails.
size_t CsvToData::TakeUnquoted(std::string_view bytes, size_t i, bool* ok) {
  const size_t size = bytes.size();
  while (i < size) {
    if (state_ == State::kFieldStart) {
      // A quote opens a quoted field only as the first byte. Later in an unquoted field, as in 5"
      // pipe, it is plain text.
      if (bytes[i] == kDoubleQuote) return i;
      state_ = State::kUnquoted;
    }
    size_t end = i;
    while (end < size && !unquoted_stops_[static_cast<uint8_t>(bytes[end])]) ++end;
    row_bytes_.append(bytes.data() + i, end - i);
    i = end;
    // The field stays open in `row_bytes_`, and the next piece continues it.
    if (i == size) break;
    const char c = bytes[i];
    if (c == options_.delimiter) {
      EndField();
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')) {
      // LF or CR LF: the row ends.
      i += c == '\r' ? 2 : 1;
      // Counted before EndRow, which copies `line_` as the first line of the next row.
      ++line_;
      if (!EndRow()) {
        *ok = false;
        return i;
      }
    } else {
      return i;  // a CR that the next piece may follow with an LF
    }
  }
  return i;
}

// Acts while the encoding is still open, so one set by the caller, by a byte-order mark or by an
// earlier decision stands.
void CsvToData::Decide(std::string_view window, bool at_end) {
  if (encoding_ != CsvEncoding::kFind) return;
  encoding_ = ReadsAsUtf8(window, at_end) ? CsvEncoding::kUtf8 : CsvEncoding::kGb18030;
}

bool CsvToData::Finish() {
  if (failed_) return false;
  // Set before any Take below, so that Take stops holding bytes back for input that will not come.
  finishing_ = true;
  if (!held_.empty()) {
    Decide(held_, true);
    const std::string held = std::move(held_);
    held_.clear();
    if (!Take(held)) return false;
  }
  // The file ended within a byte-order mark, so the bytes that matched are given back as text.
  if (at_start_ && bom_seen_ > 0) {
    at_start_ = false;
    const std::string begun(kByteOrderMark.substr(0, bom_seen_));
    bom_seen_ = 0;
    if (!Take(begun)) return false;
  }
  switch (state_) {
    case State::kQuoted:
      // Closing the field first makes its index `field_ends_.size() - 1`: for `a,"b` there are
      // then two ends, and the message says column 2.
      EndField();
      return Fail(Place(field_ends_.size() - 1) + ": its double quote is never closed");
    case State::kFieldStart:
      // After `a,` the row still has an empty last field to close. With no field ended, the input
      // was empty or stopped after a line end, and there is no row to write.
      if (!field_ends_.empty() && !EndRow()) return false;
      break;
    case State::kUnquoted:
    case State::kQuoteInQuoted:
      if (!EndRow()) return false;
      break;
    case State::kCrOutside:
      Push('\r');
      if (!EndRow()) return false;
      break;
  }
  // Without streaming, rows gather in `data_` and reach `output_` only here, so a failure on the
  // way leaves none of them there.
  if (!options_.stream) output_ = std::move(data_);
  return true;
}

void CsvToData::Push(char c) { row_bytes_.push_back(c); }

bool CsvToData::Byte(char c) {
  if (trail_bytes_ > 0) {
    // The rest of a GB18030 character: never a quote, a delimiter or a line end. A digit as
    // its second byte makes it one of four bytes.
    --trail_bytes_;
    if (gb_second_) {
      // For 81 30 81 30, the digit 30 in second place sets two more bytes to come; for C4 E3, the
      // character is complete after E3.
      gb_second_ = false;
      if (c >= '0' && c <= '9') trail_bytes_ = 2;
    }
    Push(c);
    return true;
  }
  // 0x80 and 0xFF start no GB18030 character, so the byte after them can still be a delimiter or a
  // line end.
  if (encoding_ == CsvEncoding::kGb18030 && c != '\x80' && c != '\xFF' && text::StartsPair(c)) {
    trail_bytes_ = 1;
    gb_second_ = true;
  }
  if (c == '\n') ++line_;
  switch (state_) {
    case State::kCrOutside:
      // The CR was not pushed when it was seen, so a CR LF leaves nothing in the field. A CR
      // before anything else is put back as text.
      if (c == '\n') return EndRow();
      Push('\r');
      state_ = State::kUnquoted;
      return Byte(c);
    case State::kFieldStart:
      if (c == kDoubleQuote) {
        // Lets EndRow tell a line holding just `""`, which is a row with one empty field, from a
        // blank line.
        row_quoted_ = true;
        state_ = State::kQuoted;
        return true;
      }
      state_ = State::kUnquoted;
      [[fallthrough]];
    case State::kUnquoted:
      if (c == options_.delimiter) {
        EndField();
      } else if (c == '\n') {
        return EndRow();
      } else if (c == '\r') {
        state_ = State::kCrOutside;
      } else {
        Push(c);
      }
      return true;
    case State::kQuoted:
      if (c == kDoubleQuote) {
        // Whether this quote closes the field or is half of a doubled one depends on the next
        // byte.
        state_ = State::kQuoteInQuoted;
      } else if (c == '\n' && row_bytes_.size() > (field_ends_.empty() ? 0 : field_ends_.back()) &&
                 row_bytes_.back() == '\r') {
        // The size test keeps this within the current field: a CR that ends the previous field
        // lies just before in `row_bytes_` and must not be replaced.
        row_bytes_.back() = '\n';  // CR LF inside quotes: one line end
      } else {
        Push(c);
      }
      return true;
    case State::kQuoteInQuoted:
      if (c == kDoubleQuote) {
        // A doubled quote stands for one: `"a""b"` gives a"b.
        Push(kDoubleQuote);
        state_ = State::kQuoted;
        return true;
      }
      // After the closing quote: the text up to the delimiter, as spreadsheets are lenient.
      state_ = State::kUnquoted;
      return Byte(c);
  }
  return true;
}

void CsvToData::EndField() {
  // Fields lie end to end with no separators, and only their ends are kept: `ab,,c` gives "abc"
  // with ends 2, 2, 3.
  field_ends_.push_back(row_bytes_.size());
  state_ = State::kFieldStart;
}

// Needs a column below `field_ends_.size()`. The view holds until `row_bytes_` changes, which
// EndRow does once the row is written.
std::string_view CsvToData::Field(size_t column) const {
  const size_t begin = column == 0 ? 0 : field_ends_[column - 1];
  return std::string_view(row_bytes_).substr(begin, field_ends_[column] - begin);
}

bool CsvToData::EndRow() {
  EndField();
  // A blank line writes no record and leaves `row_` as it is, so row numbers can lag behind line
  // numbers and blank lines may come before the header.
  bool blank = field_ends_.size() == 1 && row_bytes_.empty() && !row_quoted_;
  bool ok = true;
  if (!blank) {
    ok = options_.header && header_.empty() && row_ == 1 ? TakeHeader() : WriteRow();
    ++row_;
  }
  row_bytes_.clear();
  field_ends_.clear();
  row_quoted_ = false;
  first_line_ = line_;
  return ok;
}

bool CsvToData::FieldUtf8(size_t column, std::string* utf8, std::string* error) {
  const std::string_view field = Field(column);
  utf8->clear();
  // Text that is not GB18030 is copied unchecked, so this method can fail only for GB18030. On
  // failure `*utf8` holds the characters before the bad bytes.
  if (encoding_ != CsvEncoding::kGb18030) {
    utf8->append(field);
    return true;
  }
  for (size_t pos = 0; pos < field.size();) {
    bool bad = false;
    const char32_t cp = NextGb18030(field, &pos, &bad);
    if (bad) {
      *error = options_.encoding == CsvEncoding::kGb18030
                   ? "bytes that are not GBK or GB18030"
                   : "bytes that are neither UTF-8 nor GBK or GB18030; save the sheet as \"CSV "
                     "UTF-8\", or give the file's encoding with --encoding";
      return false;
    }
    AppendUtf8(utf8, cp);
  }
  return true;
}

bool CsvToData::TakeHeader() {
  const size_t columns = field_ends_.size();
  for (size_t i = 0; i < columns; ++i) {
    std::string utf8, error;
    // A name that is not in the file's encoding is shown as far as it reads.
    if (!FieldUtf8(i, &utf8, &error)) utf8 = gb_.ToUtf8(Field(i));
    header_.push_back(utf8);
  }
  expected_fields_ = header_.size();
  if (options_.columns.empty()) return true;
  for (const std::string& wanted : options_.columns) {
    // Both sides are compared as UTF-8. Blanks are trimmed from the header's name but not from the
    // wanted one, and of equal names the first column is taken.
    const std::string wanted_utf8 = gb_.ToUtf8(wanted);
    auto it = std::find_if(header_.begin(), header_.end(), [&](const std::string& name) {
      return SameName(TrimBlanks(name), wanted_utf8);
    });
    if (it == header_.end()) {
      std::string listed;
      for (const std::string& cell : header_) listed += (listed.empty() ? "" : ", ") + cell;
      return Fail("no column is named " + wanted_utf8 + "; the columns are: " + listed);
    }
    picked_.push_back(static_cast<size_t>(it - header_.begin()));
  }
  return true;
}

bool CsvToData::WriteRow() {
  const size_t fields = field_ends_.size();
  // Without a header, the first row sets the expected width. A row of another width gets a warning
  // and is still written.
  if (expected_fields_ == 0) expected_fields_ = fields;
  if (fields != expected_fields_ && warn_) {
    warn_(Diagnostic{"row " + std::to_string(row_) + " has " + std::to_string(fields) +
                         " fields, " + (options_.header ? "the header " : "the first row ") +
                         std::to_string(expected_fields_),
                     first_line_});
  }
  // With picked columns, records have one field for each pick, in the order asked for; otherwise a
  // record has as many fields as its row.
  const size_t count = options_.columns.empty() ? fields : picked_.size();
  // Each field is converted straight into the record, which is taken back on a failure.
  std::string& out = options_.stream ? output_ : data_;
  const size_t record_start = out.size();
  auto fail = [&](size_t column, std::string_view why) {
    // Removes the half-written record but keeps the rows before it, so the output ends on a whole
    // record.
    out.resize(record_start);
    return Fail(Place(column) + ": " + std::string(why));
  };
  for (size_t n = 0; n < count; ++n) {
    const size_t column = options_.columns.empty() ? n : picked_[n];
    if (n > 0) out.push_back(',');
    const size_t field_start = out.size();
    DataFieldShape shape;
    // A picked column that a short row lacks becomes an empty field, which keeps the later ones in
    // place.
    if (column < fields) {
      std::string_view utf8 = Field(column);
      std::string error;
      if (encoding_ == CsvEncoding::kGb18030) {
        if (!FieldUtf8(column, &utf8_, &error)) return fail(column, error);
        utf8 = utf8_;
      }
      if (!AppendDataField(gb_, user_, utf8, &out, &shape, &error)) return fail(column, error);
    }
    // Measured before the apostrophes go on, so they do not count towards the limit.
    const size_t size = out.size() - field_start;
    if (shape.must_quote) {
      if (shape.apostrophe) {
        return fail(column,
                    "the field holds an apostrophe and a comma or a line end, which a data file "
                    "cannot hold together");
      }
      // The need to quote is known only after the conversion, so the opening apostrophe is
      // inserted in front of text already written: after `1,` the field starts at 2, and x,y
      // becomes 'x,y' there.
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(field_start), kApostrophe);
      out.push_back(kApostrophe);
    }
    if (size > static_cast<size_t>(text::kMaxValueBytes) && warn_) {
      // This only warns; the field is written at its full length.
      warn_(Diagnostic{Place(column) + ": the field has " + std::to_string(size) +
                           " bytes; the program keeps the first " +
                           std::to_string(text::kMaxValueBytes),
                       first_line_});
    }
  }
  out += "\r\n";
  return true;
}

std::string CsvToData::Place(size_t column) const {
  // Columns count from 1 in messages: index 1 in row 3 with the header name Age reads "row 3,
  // column 2 (Age)".
  std::string place = "row " + std::to_string(row_) + ", column " + std::to_string(column + 1);
  if (column < header_.size() && !header_[column].empty()) place += " (" + header_[column] + ")";
  return place;
}

bool CsvToData::Fail(std::string message) {
  // The failure lasts: later calls of Feed and Finish return false at once. The line reported is
  // the one where the row begins, which in a row with quoted line ends can be above the bad field.
  failed_ = true;
  error_ = Diagnostic{std::move(message), first_line_};
  return false;
}

}  // namespace xj
