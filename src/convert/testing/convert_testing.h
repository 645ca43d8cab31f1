// Helpers for the converter's tests: run a converter over a string in pieces of a given size.
#ifndef XJ_CONVERT_TESTING_CONVERT_TESTING_H_
#define XJ_CONVERT_TESTING_CONVERT_TESTING_H_

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/csv_import.h"
#include "convert/stream_converter.h"
#include "convert/to_gb.h"
#include "convert/to_utf8.h"
#include "platform/gb2312.h"

namespace xj {

/// The outcome of converting a string.
struct Converted {
  bool ok = false;
  std::string output;
  Diagnostic error;
  std::vector<Diagnostic> warnings;
};

/// The GB2312 tables, built once for all tests.
inline const Gb2312& TestTables() {
  static const Gb2312 gb;
  return gb;
}

/// Runs a converter of type `C` over `input`, `chunk` bytes at a time.
template <typename C>
Converted RunConverter(std::string_view input, FileKind kind, size_t chunk) {
  Converted result;
  C converter(TestTables(), kind, [&](const Diagnostic& d) { result.warnings.push_back(d); });
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  result.ok = ConvertStream(converter, in, out, chunk, &result.error);
  result.output = out.str();
  return result;
}

/// Converts `input` to the program's form, `chunk` bytes at a time.
inline Converted RunToGb(std::string_view input, FileKind kind, size_t chunk = 4096) {
  return RunConverter<ToGbConverter>(input, kind, chunk);
}

/// Converts the program's form `input` to UTF-8, `chunk` bytes at a time.
inline Converted RunToUtf8(std::string_view input, FileKind kind, size_t chunk = 4096) {
  return RunConverter<ToUtf8Converter>(input, kind, chunk);
}

/// Converts a CSV file to a data file with `options`, `chunk` bytes at a time.
inline Converted RunCsv(std::string_view input, const CsvOptions& options, size_t chunk = 4096) {
  Converted result;
  CsvToData converter(TestTables(), options,
                      [&](const Diagnostic& d) { result.warnings.push_back(d); });
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  result.ok = ConvertStream(converter, in, out, chunk, &result.error);
  result.output = out.str();
  return result;
}

/// Chunk sizes that cut every multi-byte character and line end somewhere, and one that cuts
/// nothing.
constexpr size_t kChunkSizes[] = {1, 2, 3, 5, 4096};

}  // namespace xj

#endif  // XJ_CONVERT_TESTING_CONVERT_TESTING_H_
