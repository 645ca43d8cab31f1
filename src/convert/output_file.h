// The converter's output. A regular file appears under its name only once it is complete: the
// bytes go to a temporary file in the same folder, which is renamed at the end, so that a failed
// conversion leaves no partial file behind and an existing file untouched. A symbolic link stays
// in place: the file it points to is the one replaced. Standard output ("-", also named
// /dev/stdout) and files that are no regular files (a terminal, a device, a FIFO) are written in
// place as the bytes come.
#ifndef XJ_CONVERT_OUTPUT_FILE_H_
#define XJ_CONVERT_OUTPUT_FILE_H_

#include <fstream>
#include <ostream>
#include <string>

namespace xj {

/// An output file written under a temporary name and renamed into place by `Commit`, or written
/// in place where it cannot be replaced.
class OutputFile {
 public:
  /// Writes "-" to `standard_output`.
  explicit OutputFile(std::ostream& standard_output) : standard_output_(standard_output) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Removes the temporary file unless `Commit` succeeded.
  ~OutputFile();

  /// Gets `path` ready for writing; false with `*error` when it cannot.
  bool Open(const std::string& path, std::string* error);
  /// Where the bytes go.
  std::ostream& stream() { return *stream_; }
  /// Whether the bytes reach their destination only at `Commit` (false when written in place).
  bool replaces() const { return !temp_path_.empty(); }
  /// Finishes the output: flushes it, or closes the temporary file and renames it to the path;
  /// false with `*error` when it cannot (the temporary file is then removed).
  bool Commit(std::string* error);

 private:
  bool OpenInPlace(const std::string& path, std::string* error);
  bool OpenTemporary(const std::string& target, std::string* error);
  /// Renames the finished temporary file to the path, replacing what has that name.
  bool MoveIntoPlace(std::string* error);
  /// Removes the temporary file.
  void RemoveTemporary();
  void Discard();

  std::ostream& standard_output_;
  std::ostream* stream_ = nullptr;
  std::string path_;       // the file that is written or replaced
  std::string temp_path_;  // empty when written in place
  std::ofstream file_;
};

/// Whether an existing file may not be written: it has no write permission for anyone (the
/// read-only attribute on Windows). A file that does not exist is not read-only.
bool IsReadOnlyFile(const std::string& path);

/// The file that a path names once its symbolic links are followed, also when the last of them
/// points to a file that does not exist yet; the path itself when it is no link.
std::string FollowLinks(const std::string& path);

}  // namespace xj

#endif  // XJ_CONVERT_OUTPUT_FILE_H_
