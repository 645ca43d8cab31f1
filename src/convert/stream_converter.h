// The common frame of the converter's two directions: what kind of file is converted, how errors
// and warnings are reported, and the loop that streams a file through a converter in fixed-size
// chunks, so that a file of any size is converted in constant memory.
#ifndef XJ_CONVERT_STREAM_CONVERTER_H_
#define XJ_CONVERT_STREAM_CONVERTER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace xj {

/// The kind of the program's file on the GB2312 side.
enum class FileKind {
  kMaster,  ///< a master file: re-flow paragraphs, ends at the end mark 0x1A
  kData,    ///< a data file: records of fields, read to the end of the file
  kAny,     ///< any file, only to be read (a copy file, say): every line end becomes LF
};

/// An error or a warning about one place of the input.
struct Diagnostic {
  std::string message;     ///< English text without the file name.
  int64_t line = 0;        ///< Line of the place, from 1; 0 when not known.
  int64_t column = 0;      ///< Column (in characters) of the place, from 1; 0 when not known.
  int64_t offset = -1;     ///< Byte offset of the place in the input; -1 when not given.
  char32_t character = 0;  ///< The character concerned, when there is one.
};

/// Receives the warnings of a conversion as they arise.
using WarningSink = std::function<void(const Diagnostic&)>;

/// "FILE:LINE:COLUMN: message" with the parts that are known, for messages on stderr.
std::string FormatDiagnostic(std::string_view file, const Diagnostic& d);
/// "'x' (U+0078)" for a character in a message; control characters without the quoted form.
std::string DescribeCharacter(char32_t cp);

/// A converter that takes its input in pieces of any size and collects its output.
class StreamConverter {
 public:
  StreamConverter() = default;
  StreamConverter(const StreamConverter&) = delete;
  StreamConverter& operator=(const StreamConverter&) = delete;
  virtual ~StreamConverter() = default;
  /// Takes the next piece of the input; false after an error (see `error()`).
  virtual bool Feed(std::string_view bytes) = 0;
  /// Ends the input; false after an error.
  virtual bool Finish() = 0;
  /// The output collected so far; the caller writes it out and clears it.
  std::string& output() { return output_; }
  /// The error that stopped the conversion.
  const Diagnostic& error() const { return error_; }

 protected:
  std::string output_;
  Diagnostic error_;
};

/// Streams all of `in` through `converter` into `out`, `chunk_size` bytes at a time; on failure
/// (a conversion error, or reading or writing failed) returns false and fills `*error`.
bool ConvertStream(StreamConverter& converter, std::istream& in, std::ostream& out,
                   size_t chunk_size, Diagnostic* error);

}  // namespace xj

#endif  // XJ_CONVERT_STREAM_CONVERTER_H_
