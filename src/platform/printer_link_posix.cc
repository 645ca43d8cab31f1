// Printer targets over POSIX calls: open, ioctl(LPGETSTATUS), posix_spawn of /bin/sh with pipes,
// poll and waitpid.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/printer_link.h"
#include "platform/printer_port.h"

namespace xj {

namespace {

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

PrinterLink::~PrinterLink() { Close(); }

PrinterPathKind PrinterLink::Examine(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return PrinterPathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return PrinterPathKind::kFolder;
  return S_ISCHR(st.st_mode) ? PrinterPathKind::kDevice : PrinterPathKind::kFile;
}

bool PrinterLink::OpenPath(const std::string& path, bool device, bool create, std::string* error) {
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  if (!device) flags |= O_APPEND;
  if (create) flags |= O_CREAT;
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    *error = ErrnoText(errno);
    return false;
  }
  input_ = fd;
  return true;
}

bool PrinterLink::StartCommand(const std::string& command, std::string* error) {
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
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string sh = "sh", dash_c = "-c", text = command;
  char* argv[] = {sh.data(), dash_c.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int spawn_error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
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

bool PrinterLink::InputAbandoned() {
  pollfd input{Fd(input_), POLLOUT, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & POLLERR) != 0;
}

bool PrinterLink::Unread() {
  int unread = 0;
  return ioctl(Fd(input_), FIONREAD, &unread) == 0 && unread > 0;
}

void PrinterLink::WaitOnWrites() {
  if (input_ != kNone) SetNonBlocking(Fd(input_), false);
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

void PrinterLink::WaitForErrors(int ms) {
  if (errors_ == kNone) return;
  pollfd p{Fd(errors_), POLLIN, 0};
  poll(&p, 1, ms);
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

void PrinterLink::WaitForCommand() {
  if (ended_ || process_ == kNone) return;
  int wait_status = 0;
  pid_t r;
  do {
    r = waitpid(static_cast<pid_t>(process_), &wait_status, 0);
  } while (r < 0 && errno == EINTR);
  end_status_ = r < 0 ? 0 : wait_status;
  ended_ = true;
}

bool PrinterLink::EndedWell() const {
  return WIFEXITED(end_status_) && WEXITSTATUS(end_status_) == 0;
}

std::string PrinterLink::EndText() const {
  return WIFEXITED(end_status_) ? "exit status " + std::to_string(WEXITSTATUS(end_status_))
                                : "signal " + std::to_string(WTERMSIG(end_status_));
}

void PrinterLink::Close() {
  CloseInput();
  if (errors_ != kNone) close(Fd(errors_));
  errors_ = kNone;
  process_ = kNone;
}

}  // namespace xj
