// The converter's output: what every host shares; the host's own opening, renaming and removing
// are in output_file_posix.cc and output_file_windows.cc.
#include "convert/output_file.h"

#include <filesystem>
#include <system_error>

#include "platform/utf16.h"

namespace xj {

bool IsReadOnlyFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(PathOfUtf8(path), ec);
  if (ec || !fs::exists(status)) return false;
  // One write bit for anyone is enough: mode 0464 counts as writable here, 0444 as read-only.
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & kWrite) == fs::perms::none;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Commit(std::string* error) {
  if (stream_ == &standard_output_) {
    standard_output_.flush();
    if (!standard_output_) {
      *error = "writing the standard output failed";
      return false;
    }
    return true;
  }
  // Closing pushes out the last buffered bytes and sets the stream's fail state if that goes
  // wrong, so the check has to follow it and precede the rename.
  file_.close();
  if (!file_) {
    *error = "writing " + path_ + " failed";
    Discard();
    return false;
  }
  if (!replaces()) return true;
  if (!MoveIntoPlace(error)) {
    Discard();
    return false;
  }
  // An empty name marks the file as handed over, so the destructor's Discard has nothing to
  // remove.
  temp_path_.clear();
  return true;
}

void OutputFile::Discard() {
  if (temp_path_.empty()) return;
  if (file_.is_open()) file_.close();
  RemoveTemporary();
  temp_path_.clear();
}

}  // namespace xj
