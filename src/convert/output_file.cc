// Temporary file and rename for the converter's output.
#include "convert/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace xj {

namespace {

// Reads errno, so it has to be called before another system call can change it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// For "a/b.gb" the pattern is "a/.b.gb.XXXXXX". Staying in the same folder keeps the later rename
// within one file system.
bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  // From here on Discard has a file to remove, also when opening the stream below fails.
  temp_path_ = temp.data();
  // mkstemp makes the file private; the finished file gets the permissions of a new file.
  mode_t mask = umask(0);
  // Reading the mask had set it to 0 for the whole process, so it is put back at once. A mask of
  // 022 gives 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  stream_.open(temp_path_, std::ios::binary | std::ios::trunc);
  if (!stream_) {
    *error = SystemError("cannot write", temp_path_);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
  // Closing flushes the last bytes, so a full disk may show up only here; the stream is therefore
  // checked after it.
  stream_.close();
  if (!stream_) {
    *error = "writing " + temp_path_ + " failed";
    Discard();
    return false;
  }
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    *error = SystemError("cannot rename the finished output to", path_);
    Discard();
    return false;
  }
  // An empty path tells Discard, and so the destructor, that nothing is left to remove.
  temp_path_.clear();
  return true;
}

void OutputFile::Discard() {
  if (temp_path_.empty()) return;
  if (stream_.is_open()) stream_.close();
  std::remove(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace xj
