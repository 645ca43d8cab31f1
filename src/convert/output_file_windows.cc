// Temporary file and rename for the converter's output on Windows, through std::filesystem (whose
// rename is MoveFileExW replacing the file), or writing in place. Windows has no FIFOs and no
// /dev/stdout: a device name (CON, NUL, \\.\...) is written in place, and "-" is the standard
// output. A symbolic link stays in place as on every system; the finished file takes the
// folder's permissions, and a read-only file is not replaced.
#include <random>
#include <string_view>
#include <system_error>

#include "convert/output_file.h"
#include "platform/printer_link.h"
#include "platform/utf16.h"

namespace xj {

namespace {

namespace fs = std::filesystem;

constexpr char kStandardStream[] = "-";
constexpr int kMostLinks = 40;
/// How many names a temporary file tries before it gives up.
constexpr int kTemporaryTries = 100;

std::string FileError(const std::string& what, const std::string& path, const std::error_code& ec) {
  return what + " " + path + (ec ? ": " + ec.message() : std::string());
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  fs::path current = PathOfUtf8(path);
  for (int i = 0; i < kMostLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
    fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return Utf8OfPath(current);
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  if (path == kStandardStream) {
    path_ = path;
    stream_ = &standard_output_;
    return true;
  }
  // A device takes the bytes as they come.
  if (IsPrinterDeviceName(path)) return OpenInPlace(path, error);
  std::error_code ec;
  const fs::file_status status = fs::status(PathOfUtf8(path), ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      *error = path + " is a folder";
      return false;
    }
    if (!fs::is_regular_file(status)) return OpenInPlace(path, error);
  }
  const std::string target = FollowLinks(path);
  if (fs::is_symlink(fs::symlink_status(PathOfUtf8(target), ec))) {
    // Links in a loop, or too many of them: there is no file to replace, and the link stays.
    *error = "cannot write " + path + ": too many levels of symbolic links";
    return false;
  }
  return OpenTemporary(target, error);
}

bool OutputFile::OpenInPlace(const std::string& path, std::string* error) {
  path_ = path;
  file_.open(PathOfUtf8(path), std::ios::binary | std::ios::out);
  if (!file_) {
    *error = "cannot write " + path;
    return false;
  }
  stream_ = &file_;
  return true;
}

bool OutputFile::OpenTemporary(const std::string& target, std::string* error) {
  path_ = target;
  // The read-only attribute keeps a file from being written; the rename would replace it all
  // the same, and take the attribute away.
  if (IsReadOnlyFile(target)) {
    *error = "cannot write " + target + ": the file is read-only";
    return false;
  }
  const fs::path target_path = PathOfUtf8(target);
  const fs::path folder = target_path.parent_path();
  const std::string name = Utf8OfPath(target_path.filename());
  std::random_device seed;
  std::mt19937 random(seed());
  for (int i = 0; i < kTemporaryTries && temp_path_.empty(); ++i) {
    const fs::path candidate =
        folder / PathOfUtf8("." + name + "." + std::to_string(random() % 1000000));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    temp_path_ = Utf8OfPath(candidate);
  }
  if (temp_path_.empty()) {
    *error = "cannot create a file beside " + target;
    return false;
  }
  file_.open(PathOfUtf8(temp_path_), std::ios::binary | std::ios::trunc);
  if (!file_) {
    *error = "cannot create a file beside " + target;
    temp_path_.clear();
    return false;
  }
  stream_ = &file_;
  return true;
}

bool OutputFile::MoveIntoPlace(std::string* error) {
  std::error_code ec;
  fs::rename(PathOfUtf8(temp_path_), PathOfUtf8(path_), ec);
  if (ec) *error = FileError("cannot rename the finished output to", path_, ec);
  return !ec;
}

void OutputFile::RemoveTemporary() {
  std::error_code ec;
  fs::remove(PathOfUtf8(temp_path_), ec);
}

}  // namespace xj
