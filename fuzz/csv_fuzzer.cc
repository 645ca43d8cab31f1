// Fuzzes the CSV import. The first byte picks the size of the pieces the input is fed in, the
// second the delimiter, the encoding and the quoting. The rest, read as a CSV file, must give
// the same outcome fed in pieces as fed whole. Read instead as rows (split at 0x1E) of fields
// (split at 0x1F) and written out as a UTF-8 CSV file, each field must come out as the data
// converter writes it, quoted as a data file quotes it, or the import must fail at the first
// field that cannot be written, with its row, its column and the converter's message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/csv_import.h"
#include "convert/testing/convert_testing.h"
#include "fuzz_check.h"

namespace {

using namespace xj;

constexpr char kRowSeparator = '\x1E';
constexpr char kFieldSeparator = '\x1F';
constexpr char kDelimiters[] = {',', ';', '\t'};
constexpr CsvEncoding kEncodings[] = {CsvEncoding::kFind, CsvEncoding::kUtf8,
                                      CsvEncoding::kGb18030};

bool Same(const Converted& a, const Converted& b) {
  if (a.ok != b.ok) return false;
  if (!a.ok) return a.error.message == b.error.message && a.error.line == b.error.line;
  return a.output == b.output && a.warnings.size() == b.warnings.size();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

/// A field as a CSV file writes it: between double quotes (doubled inside) when `quote_all` or
/// when it must be, as it stands otherwise.
void AppendCsvField(std::string_view field, char delimiter, bool quote_all, std::string* csv) {
  const bool quote = quote_all || field.find_first_of(std::string{'"', '\r', '\n', delimiter}) !=
                                      std::string_view::npos;
  if (!quote) {
    csv->append(field);
    return;
  }
  csv->push_back('"');
  for (char c : field) {
    if (c == '"') csv->push_back('"');
    csv->push_back(c);
  }
  csv->push_back('"');
}

/// What the import reads from a field written by `AppendCsvField`: between double quotes, a CR
/// LF is one line end, LF.
std::string ReadBack(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n') continue;
    text.push_back(field[i]);
  }
  return text;
}

/// A field of the program's form as a data file holds it: between apostrophes when it holds a
/// comma, a CR or an LF (outside its pairs) or begins with an apostrophe; false when it must be
/// so but holds an apostrophe.
bool AppendDataFileField(std::string_view field, std::string* out) {
  bool must_quote = field.starts_with('\'');
  bool apostrophe = false;
  for (size_t i = 0; i < field.size(); i += static_cast<uint8_t>(field[i]) >= 0x80 ? 2 : 1) {
    if (field[i] == ',' || field[i] == '\r' || field[i] == '\n') must_quote = true;
    if (field[i] == '\'') apostrophe = true;
  }
  if (must_quote && apostrophe) return false;
  if (must_quote) out->push_back('\'');
  out->append(field);
  if (must_quote) out->push_back('\'');
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t chunk = 1 + data[0] % 17;
  CsvOptions options;
  options.delimiter = kDelimiters[data[1] % 3];
  options.encoding = kEncodings[(data[1] >> 2) % 3];
  const bool quote_all = (data[1] & 0x10) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t whole = input.size() + 1;

  XJ_FUZZ_CHECK(Same(RunCsv(input, options, whole), RunCsv(input, options, chunk)));

  // Rows of fields, written as CSV, against the data converter field by field.
  std::string csv, expected, error;
  int64_t row = 0;
  for (std::string_view line : Split(input, kRowSeparator)) {
    ++row;
    const std::vector<std::string_view> fields = Split(line, kFieldSeparator);
    // A row of one empty field unquoted would be an empty line, which is no row; the file's
    // first bytes unquoted may be its byte-order mark.
    const bool quote_row = quote_all || (fields.size() == 1 && fields[0].empty());
    for (size_t column = 0; column < fields.size(); ++column) {
      if (column > 0) csv.push_back(options.delimiter);
      AppendCsvField(fields[column], options.delimiter, quote_row || csv.empty(), &csv);
      if (!error.empty()) continue;
      const std::string place =
          "row " + std::to_string(row) + ", column " + std::to_string(column + 1) + ": ";
      const Converted gb = RunToGb(ReadBack(fields[column]), FileKind::kData, whole);
      if (!gb.ok) {
        error = place + gb.error.message;
        continue;
      }
      if (column > 0) expected.push_back(',');
      if (!AppendDataFileField(gb.output, &expected)) error = place;
    }
    csv += "\r\n";
    expected += "\r\n";
  }
  options.encoding = CsvEncoding::kUtf8;
  const Converted result = RunCsv(csv, options, whole);
  XJ_FUZZ_CHECK(Same(result, RunCsv(csv, options, chunk)));
  if (error.empty()) {
    XJ_FUZZ_CHECK(result.ok);
    XJ_FUZZ_CHECK(result.output == expected);
  } else {
    XJ_FUZZ_CHECK(!result.ok);
    XJ_FUZZ_CHECK(result.error.message.starts_with(error));
  }
  return 0;
}
