// The converter's output file, which appears under its name only once it is complete: the bytes
// go to a temporary file in the same folder, which is renamed at the end, so that a failed
// conversion leaves no partial file behind and an existing file untouched.
#ifndef XJ_CONVERT_OUTPUT_FILE_H_
#define XJ_CONVERT_OUTPUT_FILE_H_

#include <fstream>
#include <string>

namespace xj {

/// A file written under a temporary name and renamed into place by `Commit`.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Removes the temporary file unless `Commit` succeeded.
  ~OutputFile();

  /// Creates the temporary file beside `path`; false with `*error` when it cannot.
  bool Open(const std::string& path, std::string* error);
  /// Where the bytes go.
  std::ostream& stream() { return stream_; }
  /// Closes the temporary file and renames it to the path; false with `*error` when it cannot
  /// (the temporary file is then removed).
  bool Commit(std::string* error);

 private:
  void Discard();

  std::string path_;
  std::string temp_path_;
  std::ofstream stream_;
};

}  // namespace xj

#endif  // XJ_CONVERT_OUTPUT_FILE_H_
