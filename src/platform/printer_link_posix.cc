// Printer targets over POSIX calls: the spool in an unlinked temporary file, open with O_NONBLOCK,
// flock, ioctl(LPGETSTATUS) and FIONREAD, posix_spawn of /bin/sh in a process group of its own
// with pipes, poll, waitpid and kill of the group.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer_link.h"
#include "platform/printer_port.h"

namespace xj {

namespace {

/// The name of the variable that tells a print command the fold width of its job.
constexpr char kFoldVariable[] = "XINJIAN_FOLD";
/// How long a command that was asked to end gets before it is killed.
constexpr int kEndGraceMs = 300;

std::string ErrnoText(int err) { return std::strerror(err); }

/// write() that cannot raise SIGPIPE: the signal is blocked in this thread for the call, and a
/// SIGPIPE that the call raised is taken back before it is unblocked. Keeps the program's own
/// signal handling as it was.
ssize_t WriteWithoutSigpipe(int fd, const uint8_t* data, size_t size) {
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
  ssize_t written;
  do {
    written = write(fd, data, size);
  } while (written < 0 && errno == EINTR);
  const int err = errno;
  if (written < 0 && err == EPIPE && !already_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = err;
  return written;
}

void SetNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

int Fd(intptr_t handle) { return static_cast<int>(handle); }

void SleepMs(int ms) {
  const timespec pause{0, static_cast<long>(ms) * 1000000L};
  nanosleep(&pause, nullptr);
}

/// The folder for temporary files: TMPDIR when it names one, /tmp otherwise.
std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0') {
    struct stat st;
    if (stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) return tmp;
  }
  return "/tmp";
}

}  // namespace

bool IsPrinterDeviceName(std::string_view target) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(target), ec);
  if (ec) path = std::filesystem::path(target);
  return path.lexically_normal().string().starts_with("/dev/");
}

uint8_t BiosStatusOfLpStatus(int lp_status) {
  uint8_t status = lp_status & (LP_PBUSY | LP_POUTPA | LP_PSELECD);
  if ((lp_status & LP_PERRORP) == 0) status |= printer_status::kIoError;
  if ((lp_status & LP_PACK) == 0) status |= printer_status::kAcknowledge;
  return status;
}

SpoolFile::~SpoolFile() {
  if (file_ != kNone) close(Fd(file_));
}

bool SpoolFile::Open(std::string* error) {
  if (file_ != kNone) return true;
  std::string name = TemporaryFolder() + "/xinjian-job-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "Cannot make a spool file in " + TemporaryFolder() + ": " + ErrnoText(errno);
    return false;
  }
  // Nobody else can open it, and it is gone with the program.
  unlink(name.c_str());
  file_ = fd;
  size_ = 0;
  return true;
}

bool SpoolFile::Append(const uint8_t* data, size_t size, std::string* error) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(Fd(file_), data + done, size - done, static_cast<off_t>(size_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = ErrnoText(n < 0 ? errno : ENOSPC);
      // What did not go in whole is taken back, so that a retry writes it again in its place.
      if (ftruncate(Fd(file_), static_cast<off_t>(size_)) != 0) {
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  size_ += size;
  return true;
}

size_t SpoolFile::ReadAt(uint64_t offset, uint8_t* data, size_t size, std::string* error) {
  for (;;) {
    const ssize_t n = pread(Fd(file_), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? ErrnoText(errno) : "the spool file ended early";
      return 0;
    }
    return static_cast<size_t>(n);
  }
}

void SpoolFile::Clear() {
  if (file_ != kNone && ftruncate(Fd(file_), 0) != 0) {
  }
  size_ = 0;
}

PrinterLink::~PrinterLink() { Close(); }

PrinterPathKind PrinterLink::Examine(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return PrinterPathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return PrinterPathKind::kFolder;
  if (S_ISFIFO(st.st_mode)) return PrinterPathKind::kFifo;
  return S_ISCHR(st.st_mode) ? PrinterPathKind::kDevice : PrinterPathKind::kFile;
}

LinkOpen PrinterLink::OpenPath(const std::string& path, PrinterPathKind kind, std::string* error) {
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (kind == PrinterPathKind::kFile) flags |= O_APPEND | O_CREAT;
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    // A named pipe that nobody reads opens once somebody does.
    if (err == ENXIO && kind == PrinterPathKind::kFifo) {
      *error = "nobody reads the named pipe yet";
      return LinkOpen::kWaiting;
    }
    *error = ErrnoText(err);
    return LinkOpen::kFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      *error = "in use by another run";
      return LinkOpen::kWaiting;
    }
    *error = "cannot lock it: " + ErrnoText(err);
    return LinkOpen::kFailed;
  }
  input_ = fd;
  return LinkOpen::kOpened;
}

bool PrinterLink::StartCommand(const std::string& command, char fold, std::string* error) {
  ended_ = false;
  end_status_ = 0;
  int input[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    *error = "Cannot make a pipe for the printer command: " + ErrnoText(errno);
    return false;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    *error = "Cannot make a pipe for the printer command: " + ErrnoText(errno);
    close(input[0]);
    close(input[1]);
    return false;
  }
  // The command's environment: the program's own, with the fold width of the job.
  std::string fold_entry = std::string(kFoldVariable) + "=" + fold;
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(kFoldVariable) && text.size() > sizeof kFoldVariable - 1 &&
        text[sizeof kFoldVariable - 1] == '=') {
      continue;
    }
    environment.push_back(*entry);
  }
  if (fold != 0) environment.push_back(fold_entry.data());
  environment.push_back(nullptr);
  // The command's output would land on the program's screen, so it goes nowhere; what it says on
  // its standard error is kept and shown.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  if (null_fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  sigaddset(&default_signals, SIGTERM);
  sigaddset(&default_signals, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  // A process group of its own: giving up the job ends the command and all it started, and the
  // terminal's signals are the program's, not the command's.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string sh = "sh", dash_c = "-c", text = command;
  char* argv[] = {sh.data(), dash_c.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int spawn_error =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(errors[1]);
  if (null_fd >= 0) close(null_fd);
  if (spawn_error != 0) {
    close(input[1]);
    close(errors[0]);
    *error = "Printer command could not start: " + ErrnoText(spawn_error);
    return false;
  }
  SetNonBlocking(input[1], true);
  SetNonBlocking(errors[0], true);
  input_ = input[1];
  errors_ = errors[0];
  process_ = pid;
  return true;
}

LinkWrite PrinterLink::Write(const uint8_t* data, size_t size) {
  LinkWrite result;
  const ssize_t n = WriteWithoutSigpipe(Fd(input_), data, size);
  if (n > 0) {
    result.written = static_cast<size_t>(n);
    return result;
  }
  const int err = n < 0 ? errno : EIO;
  if (err == EAGAIN || err == EWOULDBLOCK) {
    result.full = true;
  } else {
    result.error = ErrnoText(err);
  }
  return result;
}

uint64_t PrinterLink::FileLength() {
  struct stat st;
  if (input_ == kNone || fstat(Fd(input_), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool PrinterLink::TruncateFile(uint64_t length) {
  return input_ != kNone && ftruncate(Fd(input_), static_cast<off_t>(length)) == 0;
}

bool PrinterLink::SyncFile(std::string* error) {
  if (input_ == kNone || fsync(Fd(input_)) == 0) return true;
  // A file system that cannot sync has taken the bytes all the same.
  if (errno == EINVAL || errno == EROFS) return true;
  *error = ErrnoText(errno);
  return false;
}

DeviceStatusKind PrinterLink::DeviceStatus(uint8_t* status, std::string* error) {
  int lp_status = 0;
  if (ioctl(Fd(input_), LPGETSTATUS, &lp_status) == 0) {
    *status = BiosStatusOfLpStatus(lp_status);
    return DeviceStatusKind::kStatus;
  }
  if (errno == ENOTTY || errno == EINVAL) return DeviceStatusKind::kNoStatus;
  *error = ErrnoText(errno);
  return DeviceStatusKind::kFailed;
}

bool PrinterLink::ReaderGone() {
  pollfd input{Fd(input_), POLLOUT, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & POLLERR) != 0;
}

bool PrinterLink::Unread() {
  int unread = 0;
  return ioctl(Fd(input_), FIONREAD, &unread) == 0 && unread > 0;
}

void PrinterLink::CloseInput() {
  if (input_ != kNone) close(Fd(input_));
  input_ = kNone;
}

size_t PrinterLink::ReadErrors(char* buffer, size_t size) {
  if (errors_ == kNone) return 0;
  for (;;) {
    const ssize_t n = read(Fd(errors_), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    if (n == 0) {
      // The command closed its standard error: nothing more can come.
      close(Fd(errors_));
      errors_ = kNone;
    }
    return static_cast<size_t>(n);
  }
}

bool PrinterLink::CommandEnded() {
  if (ended_ || process_ == kNone) return true;
  int wait_status = 0;
  pid_t r;
  do {
    r = waitpid(static_cast<pid_t>(process_), &wait_status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == static_cast<pid_t>(process_) || r < 0) {
    end_status_ = r < 0 ? 0 : wait_status;
    ended_ = true;
  }
  return ended_;
}

bool PrinterLink::CommandEndsWithin(int ms) {
  for (int waited = 0; !CommandEnded() && waited < ms; waited += 10) SleepMs(10);
  return CommandEnded();
}

void PrinterLink::EndCommand() {
  if (process_ == kNone) return;
  const pid_t group = static_cast<pid_t>(process_);
  CloseInput();
  // The whole group is asked to end, also what the shell started and what outlived the shell,
  // and whatever has not ended after a short while is killed.
  kill(-group, SIGTERM);
  CommandEndsWithin(kEndGraceMs);
  kill(-group, SIGKILL);
  if (!ended_) {
    int wait_status = 0;
    pid_t r;
    do {
      r = waitpid(group, &wait_status, 0);
    } while (r < 0 && errno == EINTR);
    end_status_ = r < 0 ? 0 : wait_status;
    ended_ = true;
  }
}

bool PrinterLink::EndedWell() const {
  return WIFEXITED(end_status_) && WEXITSTATUS(end_status_) == 0;
}

std::string PrinterLink::EndText() const {
  return WIFEXITED(end_status_) ? "exit status " + std::to_string(WEXITSTATUS(end_status_))
                                : "signal " + std::to_string(WTERMSIG(end_status_));
}

void PrinterLink::Close() {
  if (process_ != kNone && !CommandEnded()) EndCommand();
  CloseInput();
  if (errors_ != kNone) close(Fd(errors_));
  errors_ = kNone;
  process_ = kNone;
}

}  // namespace xj
