// Temporary file and rename for the converter's output, or writing in place, on POSIX hosts.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/output_file.h"

namespace xj {

namespace {

constexpr char kStandardStream[] = "-";
// Names of the standard output itself. Through them the output goes to the open standard output,
// as for "-", so that a file it is appended to is appended to and not replaced.
constexpr std::string_view kStandardOutputNames[] = {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"};
constexpr int kMostLinks = 40;

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t size = readlink(current.c_str(), target.data(), target.size());
    if (size < 0 || static_cast<size_t>(size) >= target.size()) return current;
    std::string next(target.data(), static_cast<size_t>(size));
    current = next.starts_with('/') ? next : FolderOf(current) + next;
  }
  return current;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  bool standard = path == kStandardStream;
  for (std::string_view name : kStandardOutputNames) standard = standard || path == name;
  if (standard) {
    path_ = path;
    stream_ = &standard_output_;
    return true;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      *error = path + " is a folder";
      return false;
    }
    return OpenInPlace(path, error);
  }
  std::string target = FollowLinks(path);
  struct stat link;
  if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // Links in a loop, or too many of them: there is no file to replace, and the link stays.
    errno = ELOOP;
    *error = SystemError("cannot write", path);
    return false;
  }
  return OpenTemporary(target, error);
}

bool OutputFile::OpenInPlace(const std::string& path, std::string* error) {
  path_ = path;
  file_.open(path, std::ios::binary | std::ios::out);
  if (!file_) {
    *error = SystemError("cannot write", path);
    return false;
  }
  stream_ = &file_;
  return true;
}

bool OutputFile::OpenTemporary(const std::string& target, std::string* error) {
  path_ = target;
  // A file that may not be written is not replaced either, though its folder would allow it.
  if (IsReadOnlyFile(target)) {
    *error = "cannot write " + target + ": the file is read-only";
    return false;
  }
  if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
    *error = SystemError("cannot write", target);
    return false;
  }
  size_t slash = target.rfind('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = FolderOf(target) + "." + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", target);
    return false;
  }
  temp_path_ = temp.data();
  // mkstemp makes the file private; the finished file keeps the permissions of the file it
  // replaces, or gets those of any new file.
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  close(fd);
  file_.open(temp_path_, std::ios::binary | std::ios::trunc);
  if (!file_) {
    *error = SystemError("cannot write", target);
    Discard();
    return false;
  }
  stream_ = &file_;
  return true;
}

bool OutputFile::MoveIntoPlace(std::string* error) {
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    *error = SystemError("cannot rename the finished output to", path_);
    return false;
  }
  return true;
}

void OutputFile::RemoveTemporary() { std::remove(temp_path_.c_str()); }

}  // namespace xj
