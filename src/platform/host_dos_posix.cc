// DOS file services over POSIX calls: open, pread, pwrite, unlink, renameat2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

#include "platform/host_dos.h"

namespace xj {

namespace {

bool ParentExists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

uint16_t DosErrorOfErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return ParentExists(path) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EBADF:
      return dos_error::kInvalidHandle;
    default:
      return dos_error::kAccessDenied;
  }
}

HostDos::HostDos(std::string base_dir, const Gb2312& gb) : base_dir_(std::move(base_dir)), gb_(gb) {
  // A write that would grow a file past the host's file size limit must come back refused
  // (EFBIG), as a full disk does, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

void HostDos::CloseHostFile(intptr_t file) { ::close(static_cast<int>(file)); }

bool HostDos::IsAbsoluteHostPath(std::string_view path) { return path.starts_with('/'); }

DosResult HostDos::Create(std::string_view name, uint16_t attributes) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kPathNotFound};
  mode_t mode = (attributes & 0x01) ? 0444 : 0666;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return {false, DosErrorOfErrno(errno, path)};
  return Adopt(fd);
}

DosResult HostDos::CreateNew(std::string_view name, uint16_t attributes) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kPathNotFound};
  mode_t mode = (attributes & 0x01) ? 0444 : 0666;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EEXIST) return {false, dos_error::kFileExists};
    return {false, DosErrorOfErrno(errno, path)};
  }
  DosResult handle = Adopt(fd);
  // A file that gets no handle was not made: the name stays free.
  if (!handle.ok) ::unlink(path.c_str());
  return handle;
}

DosResult HostDos::Open(std::string_view name, uint8_t mode) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kFileNotFound};
  int flags = (mode & 3) == 0 ? O_RDONLY : (mode & 3) == 1 ? O_WRONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return {false, DosErrorOfErrno(errno, path)};
  // The host opens a folder only for reading (for writing it refuses with EISDIR, which is
  // access denied), so only a read-only open needs to look at what it opened.
  struct stat st;
  if (flags == O_RDONLY && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(fd);
    return {false, dos_error::kAccessDenied};
  }
  return Adopt(fd);
}

HostDos::Transfer HostDos::ReadAt(const Slot& slot, std::span<uint8_t> buffer) {
  // One host read: on a file it comes back short only at the file's end.
  for (;;) {
    ssize_t n = ::pread(static_cast<int>(slot.file), buffer.data(), buffer.size(),
                        static_cast<off_t>(slot.position));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {0, errno};
    return {static_cast<size_t>(n), 0};
  }
}

HostDos::Transfer HostDos::WriteAt(const Slot& slot, std::span<const uint8_t> bytes) {
  Transfer t;
  while (t.done < bytes.size()) {
    ssize_t n = ::pwrite(static_cast<int>(slot.file), bytes.data() + t.done, bytes.size() - t.done,
                         static_cast<off_t>(slot.position) + static_cast<off_t>(t.done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A refused write is what DOS reports for a full disk: fewer bytes written than asked.
      if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) t.error = errno;
      break;
    }
    if (n == 0) break;
    t.done += static_cast<size_t>(n);
  }
  return t;
}

DosResult HostDos::Delete(std::string_view name) {
  std::string path = HostPath(name);
  if (path.empty()) return {false, dos_error::kFileNotFound};
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return {false, dos_error::kAccessDenied};
  }
  if (::unlink(path.c_str()) != 0) return {false, DosErrorOfErrno(errno, path)};
  return {true, 0};
}

DosResult HostDos::Rename(std::string_view from, std::string_view to) {
  std::string old_path = HostPath(from);
  std::string new_path = HostPath(to);
  if (old_path.empty()) return {false, dos_error::kFileNotFound};
  if (new_path.empty()) return {false, dos_error::kPathNotFound};
  if (::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0) {
    return {true, 0};
  }
  if (errno == EEXIST) return {false, dos_error::kAccessDenied};
  if (errno != EINVAL && errno != ENOSYS) return {false, DosErrorOfErrno(errno, old_path)};
  // A file system without renames that keep a name: a second link, which never replaces a
  // file, and the old name removed.
  if (::link(old_path.c_str(), new_path.c_str()) != 0) {
    return {false, errno == EEXIST ? dos_error::kAccessDenied : DosErrorOfErrno(errno, old_path)};
  }
  ::unlink(old_path.c_str());
  return {true, 0};
}

std::string HostDos::Identify(std::string_view name) {
  std::string path = HostPath(name);
  if (path.empty()) return path;
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return std::string();
  // The same file can be reached under paths that do not resolve alike (a folder mounted twice,
  // a folder that ignores case); the device and the inode name the file itself.
  struct stat st;
  if (::stat(resolved, &st) != 0) return std::string();
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace xj
