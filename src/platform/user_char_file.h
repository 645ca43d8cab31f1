// The host's side of the character table's file: where the table is looked for, the lock that
// lets one tool at a time add to it, and the replacement of the whole file by a new one in one
// step. One implementation per system: user_char_file_posix.cc (XDG places, flock, rename) and
// user_char_file_win32.cc (%ProgramData% and %AppData%, LockFileEx, ReplaceFileW).
#ifndef XJ_PLATFORM_USER_CHAR_FILE_H_
#define XJ_PLATFORM_USER_CHAR_FILE_H_

#include <string>
#include <string_view>

namespace xj {

/// The environment variable that names the table file.
inline constexpr char kUserCharsVariable[] = "XINJIAN_CHARS";
/// The file name of the table in the per-user and the machine-wide folder.
inline constexpr char kUserCharsFileName[] = "chars.txt";

/// Where the tools look for the table, in this order.
struct UserCharPlaces {
  std::string given;        ///< Named on the command line (--chars); empty when not.
  std::string environment;  ///< Named by XINJIAN_CHARS; empty when unset.
  std::string user;         ///< The per-user file; empty when the host names no such folder.
  std::string machine;      ///< The machine-wide file.
};

/// The places of this host, with `given` as the first: on Linux $XDG_CONFIG_HOME (or
/// ~/.config)/xinjian/chars.txt and /etc/xinjian/chars.txt, on Windows
/// %AppData%\xinjian\chars.txt and %ProgramData%\xinjian\chars.txt.
UserCharPlaces HostUserCharPlaces(const std::string& given);

/// Holds the lock of a table file: a file of its own beside it (the table's name and ".lock"),
/// locked for writing, so that two tools adding at once take turns; kept locked until
/// destroyed.
class UserCharLock {
 public:
  UserCharLock() = default;
  ~UserCharLock();
  UserCharLock(const UserCharLock&) = delete;
  UserCharLock& operator=(const UserCharLock&) = delete;

  /// Waits for the lock of the table at `table`; false with `*error` when it cannot be had.
  bool Acquire(const std::string& table, std::string* error);

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

/// Replaces the file `path` with `contents` in one step: a temporary file in its folder, written
/// out to the disk and renamed over it, so that a reader sees the old table or the new one, never
/// a part. A file replaced keeps its permissions (and, where the host lets it, its owner); a new
/// one gets the folder's usual ones. False with `*error` when it cannot be done.
bool ReplaceUserCharFile(const std::string& path, std::string_view contents, std::string* error);

}  // namespace xj

#endif  // XJ_PLATFORM_USER_CHAR_FILE_H_
