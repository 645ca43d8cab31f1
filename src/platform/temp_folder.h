// Temporary folders made and removed through std::filesystem, on every system alike: for the
// headless host's working folder and for tests, which also read back the files left in them.
#ifndef XJ_PLATFORM_TEMP_FOLDER_H_
#define XJ_PLATFORM_TEMP_FOLDER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace xj {

/// Makes a new folder under the system's temporary folder, named `prefix` and a number no other
/// folder there has; returns its path (UTF-8), or empty when none could be made.
std::string MakeTempFolder(std::string_view prefix);

/// Removes a folder with everything in it; false when some of it is left.
bool RemoveFolder(const std::string& path);

/// The bytes of the file at `path`, or none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

/// A temporary folder of its own, removed with everything in it when it goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "xj-test-") : path_(MakeTempFolder(prefix)) {}
  ~TempFolder() {
    if (!path_.empty()) RemoveFolder(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// Whether the folder was made.
  bool ok() const { return !path_.empty(); }
  /// The folder's path, or empty.
  const std::string& path() const { return path_; }
  /// The path of `name` in the folder.
  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_TEMP_FOLDER_H_
