// CSV rows to data-file records.
#include "convert/csv_import.h"

#include <algorithm>
#include <utility>

#include "convert/to_gb.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

constexpr char kDoubleQuote = '"';
constexpr char kApostrophe = '\'';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field in UTF-8 to the program's form, or false with the reason in `*error`.
bool FieldToGb(const Gb2312& gb, const std::string& utf8, std::string* out, Diagnostic* error) {
  ToGbConverter converter(gb, FileKind::kData);
  if (!converter.Feed(utf8) || !converter.Finish()) {
    *error = converter.error();
    return false;
  }
  *out = std::move(converter.output());
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool WriteDataField(std::string_view field, std::string* out) {
  bool must_quote = field.starts_with(kApostrophe);
  bool apostrophe = false;
  for (size_t i = 0; i < field.size(); i += text::StartsPair(field[i]) ? 2 : 1) {
    char c = field[i];
    if (c == ',' || c == '\r' || c == '\n') must_quote = true;
    if (c == kApostrophe) apostrophe = true;
  }
  if (!must_quote) {
    out->append(field);
    return true;
  }
  if (apostrophe) return false;
  out->push_back(kApostrophe);
  out->append(field);
  out->push_back(kApostrophe);
  return true;
}

CsvToData::CsvToData(const Gb2312& gb, CsvOptions options, WarningSink warn)
    : gb_(gb), options_(std::move(options)), warn_(std::move(warn)) {}

bool CsvToData::Feed(std::string_view bytes) {
  if (failed_) return false;
  for (char c : bytes) {
    if (at_start_) {
      // A byte-order mark is dropped; bytes that only began one are taken back as text.
      if (c == kByteOrderMark[bom_seen_]) {
        if (++bom_seen_ == kByteOrderMark.size()) at_start_ = false;
        continue;
      }
      at_start_ = false;
      for (size_t i = 0; i < bom_seen_; ++i) {
        if (!Byte(kByteOrderMark[i])) return false;
      }
    }
    if (!Byte(c)) return false;
  }
  return true;
}

bool CsvToData::Finish() {
  if (failed_) return false;
  if (at_start_) {
    for (size_t i = 0; i < bom_seen_; ++i) {
      if (!Byte(kByteOrderMark[i])) return false;
    }
  }
  switch (state_) {
    case State::kQuoted:
      return Fail(Place(fields_.size()) + ": its double quote is never closed");
    case State::kFieldStart:
      if (!fields_.empty() && !EndRow()) return false;
      break;
    case State::kUnquoted:
    case State::kQuoteInQuoted:
      if (!EndRow()) return false;
      break;
    case State::kCrOutside:
      field_.push_back('\r');
      if (!EndRow()) return false;
      break;
  }
  output_ = std::move(data_);
  return true;
}

bool CsvToData::Byte(char c) {
  if (c == '\n') ++line_;
  switch (state_) {
    case State::kCrOutside:
      if (c == '\n') return EndRow();
      field_.push_back('\r');
      state_ = State::kUnquoted;
      return Byte(c);
    case State::kFieldStart:
      if (c == kDoubleQuote) {
        field_quoted_ = true;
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
        field_.push_back(c);
      }
      return true;
    case State::kQuoted:
      if (c == kDoubleQuote) {
        state_ = State::kQuoteInQuoted;
      } else if (c == '\n' && field_.ends_with('\r')) {
        field_.back() = '\n';  // CR LF inside quotes: one line end
      } else {
        field_.push_back(c);
      }
      return true;
    case State::kQuoteInQuoted:
      if (c == kDoubleQuote) {
        field_.push_back(kDoubleQuote);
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
  fields_.push_back(std::move(field_));
  field_.clear();
  field_quoted_ = false;
  state_ = State::kFieldStart;
}

bool CsvToData::EndRow() {
  EndField();
  bool blank = fields_.size() == 1 && fields_[0].empty() && !row_quoted_;
  bool ok = true;
  if (!blank) {
    ok = options_.header && header_.empty() && row_ == 1 ? TakeHeader() : WriteRow();
    ++row_;
  }
  fields_.clear();
  row_quoted_ = false;
  first_line_ = line_;
  return ok;
}

bool CsvToData::TakeHeader() {
  header_ = fields_;
  expected_fields_ = header_.size();
  if (options_.columns.empty()) return true;
  std::vector<std::string> names;
  for (const std::string& cell : header_) {
    std::string gb;
    Diagnostic ignored;
    names.push_back(FieldToGb(gb_, std::string(TrimBlanks(cell)), &gb, &ignored) ? gb : "");
  }
  for (const std::string& wanted : options_.columns) {
    auto it = std::find(names.begin(), names.end(), wanted);
    if (it == names.end()) {
      std::string listed;
      for (const std::string& cell : header_) listed += (listed.empty() ? "" : ", ") + cell;
      return Fail("no column is named " + gb_.ToUtf8(wanted) + "; the columns are: " + listed);
    }
    picked_.push_back(static_cast<size_t>(it - names.begin()));
  }
  return true;
}

bool CsvToData::WriteRow() {
  if (expected_fields_ == 0) expected_fields_ = fields_.size();
  if (fields_.size() != expected_fields_ && warn_) {
    warn_(Diagnostic{"row " + std::to_string(row_) + " has " + std::to_string(fields_.size()) +
                         " fields, " + (options_.header ? "the header " : "the first row ") +
                         std::to_string(expected_fields_),
                     first_line_});
  }
  std::vector<size_t> columns = picked_;
  if (options_.columns.empty()) {
    for (size_t i = 0; i < fields_.size(); ++i) columns.push_back(i);
  }
  std::string record;
  for (size_t n = 0; n < columns.size(); ++n) {
    size_t column = columns[n];
    std::string gb;
    if (column < fields_.size()) {
      Diagnostic problem;
      if (!FieldToGb(gb_, fields_[column], &gb, &problem)) {
        return Fail(Place(column) + ": " + problem.message);
      }
    }
    if (n > 0) record.push_back(',');
    if (!WriteDataField(gb, &record)) {
      return Fail(Place(column) +
                  ": the field holds an apostrophe and a comma or a line end, which a data file "
                  "cannot hold together");
    }
    if (gb.size() > static_cast<size_t>(text::kMaxValueBytes) && warn_) {
      warn_(Diagnostic{Place(column) + ": the field has " + std::to_string(gb.size()) +
                           " bytes; the program keeps the first " +
                           std::to_string(text::kMaxValueBytes),
                       first_line_});
    }
  }
  data_ += record;
  data_ += "\r\n";
  return true;
}

std::string CsvToData::Place(size_t column) const {
  std::string place = "row " + std::to_string(row_) + ", column " + std::to_string(column + 1);
  if (column < header_.size() && !header_[column].empty()) place += " (" + header_[column] + ")";
  return place;
}

bool CsvToData::Fail(std::string message) {
  failed_ = true;
  error_ = Diagnostic{std::move(message), first_line_};
  return false;
}

}  // namespace xj
