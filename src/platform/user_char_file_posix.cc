// The character table's file on POSIX hosts: the XDG places, flock and rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/user_char_file.h"

namespace xj {

namespace {

constexpr char kMachineFolder[] = "/etc/xinjian/";

// Reads errno as it stands at the call, so it has to run before any clean-up call that could
// overwrite it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Keeps the final slash, so that a name can be appended as it is: "a/chars.txt" gives "a/", and
// "chars.txt" gives "", the current folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// write may take only part of the bytes, so each round drops what was taken and offers the rest. A
// signal that interrupts is retried; a result of 0 counts as failure, so the loop cannot spin
// without progress.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

}  // namespace

UserCharPlaces HostUserCharPlaces(const std::string& given) {
  UserCharPlaces places;
  places.given = given;
  if (const char* named = std::getenv(kUserCharsVariable)) places.environment = named;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // XDG paths must be absolute; a relative value is passed over for the one under HOME.
  if (config != nullptr && config[0] == '/') {
    places.user = std::string(config) + "/xinjian/" + kUserCharsFileName;
  } else if (home != nullptr && home[0] != '\0') {
    places.user = std::string(home) + "/.config/xinjian/" + kUserCharsFileName;
  }
  places.machine = std::string(kMachineFolder) + kUserCharsFileName;
  return places;
}

UserCharLock::~UserCharLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

bool UserCharLock::Acquire(const std::string& table, std::string* error) {
  const std::string path = table + ".lock";
  // A lock file another user made may be read-only to us: a lock for reading works as well.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    *error = SystemError("cannot open the lock file", path);
    return false;
  }
  // flock waits while another process holds the lock; a signal can end the wait early, and then it
  // starts again. If locking fails, fd_ stays set and the destructor closes it.
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    *error = SystemError("cannot lock", path);
    return false;
  }
  return true;
}

bool ReplaceUserCharFile(const std::string& path, std::string_view contents, std::string* error) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary file goes in the same folder because rename cannot cross file systems. mkstemp
  // writes over the six X's in place, hence the writable, zero-ended copy of the pattern.
  const std::string pattern = FolderOf(path) + "." + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  // mkstemp makes the file private: it gets the mode and, where allowed, the owner of the file
  // it replaces, or the usual mode of a new file.
  struct stat old;
  if (stat(path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
    // Owner and group are set apart, so that the group can be kept even when changing the owner is
    // refused. A change of either may clear the set-id bits, so the mode is set again after it.
    if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) fchmod(fd, old.st_mode & 07777);
    if (fchown(fd, old.st_uid, static_cast<gid_t>(-1)) == 0) fchmod(fd, old.st_mode & 07777);
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  // The bytes must be on the disk before the rename, or a crash could leave the table's name on an
  // incomplete file.
  const bool written = WriteAll(fd, contents) && fsync(fd) == 0;
  // close may change errno, so the cause of a failed write is kept for the message.
  const int saved = errno;
  if (close(fd) != 0 || !written) {
    errno = written ? errno : saved;
    *error = SystemError("cannot write", temp.data());
    unlink(temp.data());
    return false;
  }
  if (rename(temp.data(), path.c_str()) != 0) {
    *error = SystemError("cannot replace", path);
    unlink(temp.data());
    return false;
  }
  return true;
}

}  // namespace xj
