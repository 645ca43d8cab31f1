// Printer targets on the host: files, printer devices and commands, with their status, the end of
// their jobs and their retries.
#include "platform/printer_target.h"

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
#include <utility>

namespace xj {

namespace {

constexpr uint8_t kFormFeed = 0x0C;
/// The most that the log keeps of what the targets said.
constexpr size_t kLogLimit = 65536;
/// The longest line of a command's standard error that is kept whole.
constexpr size_t kErrorLineLimit = 400;
/// How long one look for a command's standard error waits while the program waits for the
/// command to end.
constexpr int kErrorPollMs = 100;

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

std::string ExitText(int wait_status) {
  return WIFEXITED(wait_status) ? "exit status " + std::to_string(WEXITSTATUS(wait_status))
                                : "signal " + std::to_string(WTERMSIG(wait_status));
}

void SetNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

}  // namespace

PrinterTargetKind KindOfPrinterTarget(std::string_view target) {
  if (!target.empty() && target[0] == '|') return PrinterTargetKind::kCommand;
  if (target.empty()) return PrinterTargetKind::kFile;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(target), ec);
  if (ec) path = std::filesystem::path(target);
  const std::string normal = path.lexically_normal().string();
  return normal.starts_with("/dev/") ? PrinterTargetKind::kDevice : PrinterTargetKind::kFile;
}

HostPrinterPort::HostPrinterPort(std::string target, PrinterReport report)
    : target_(std::move(target)), kind_(KindOfPrinterTarget(target_)), report_(std::move(report)) {
  if (kind_ == PrinterTargetKind::kCommand) command_ = target_.substr(1);
}

HostPrinterPort::~HostPrinterPort() { Finish(); }

void HostPrinterPort::Send(uint8_t byte) {
  if (state_ == State::kClosed) {
    used_ = 0;
    lost_ = false;
    Open();
  }
  // A command that ended takes nothing more: its job is lost.
  if (state_ == State::kFailed && kind_ == PrinterTargetKind::kCommand) {
    lost_ = true;
    return;
  }
  if (used_ == buffer_.size() && state_ == State::kOpen) HandOn();
  if (used_ == buffer_.size()) {
    lost_ = true;
    return;
  }
  buffer_[used_++] = byte;
  if (state_ == State::kOpen && (byte == kFormFeed || used_ >= kHandOnAt)) HandOn();
}

uint8_t HostPrinterPort::Status() {
  if (state_ == State::kClosed) {
    used_ = 0;
    lost_ = false;
    Open();
  }
  if (state_ == State::kFailed) return printer_status::kFailed;
  if (kind_ == PrinterTargetKind::kCommand) {
    if (used_ >= kHandOnAt && !HandOn()) return printer_status::kFailed;
    return used_ > kBusyAbove ? printer_status::kBusy : printer_status::kReady;
  }
  if (!device_) {
    if (used_ >= kHandOnAt && !HandOn()) return printer_status::kFailed;
    return printer_status::kReady;
  }
  // A device is written through: it is asked for its status with nothing left to send.
  if (!HandOn()) return printer_status::kFailed;
  if (!reportsStatus_) return printer_status::kReady;
  int lp_status = 0;
  if (ioctl(fd_, LPGETSTATUS, &lp_status) == 0) return BiosStatusOfLpStatus(lp_status);
  if (errno == ENOTTY || errno == EINVAL) {
    reportsStatus_ = false;
    return printer_status::kReady;
  }
  Fail("Printer " + target_ + ": " + ErrnoText(errno));
  return printer_status::kFailed;
}

PrinterTake HostPrinterPort::TakeAll(bool end_job) {
  if (state_ == State::kClosed) return PrinterTake::kTaken;
  if (state_ == State::kFailed || !HandOn()) return PrinterTake::kFailed;
  if (lost_) {
    Fail("Printer " + target_ + ": printer output was lost, the target took too long");
    return PrinterTake::kFailed;
  }
  if (kind_ != PrinterTargetKind::kCommand) {
    if (end_job) {
      Close();
      state_ = State::kClosed;
    }
    return PrinterTake::kTaken;
  }
  // A command that closed its input without reading has lost what the pipe held.
  pollfd input{fd_, POLLOUT, 0};
  if (poll(&input, 1, 0) == 1 && (input.revents & POLLERR) != 0) {
    Fail(CommandEnded() ? CommandEnd()
                        : "The printer command stopped reading its input: " + command_);
    return PrinterTake::kFailed;
  }
  int unread = 0;
  if (used_ > 0 || (ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0)) {
    if (!CommandEnded()) return PrinterTake::kPending;
    Fail(CommandEnd());
    return PrinterTake::kFailed;
  }
  if (!end_job) {
    if (!CommandEnded()) return PrinterTake::kTaken;
    Fail(CommandEnd());
    return PrinterTake::kFailed;
  }
  if (!inputClosed_) {
    close(fd_);
    fd_ = -1;
    inputClosed_ = true;
  }
  ReadCommandErrors();
  if (!CommandEnded()) return PrinterTake::kPending;
  const bool ended_well = WIFEXITED(waitStatus_) && WEXITSTATUS(waitStatus_) == 0;
  if (!ended_well) {
    Fail(CommandEnd());
    return PrinterTake::kFailed;
  }
  Close();
  state_ = State::kClosed;
  return PrinterTake::kTaken;
}

PrinterRetry HostPrinterPort::Retry() {
  if (state_ != State::kFailed) return PrinterRetry::kResumed;
  if (kind_ == PrinterTargetKind::kCommand) {
    Close();
    used_ = 0;
    lost_ = false;
    if (Open() && report_) report_("");
    return PrinterRetry::kRestarted;
  }
  // A file or device is opened again and gets the bytes it did not take, unless some were lost.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  const bool lost = lost_;
  if (lost) {
    used_ = 0;
    lost_ = false;
  }
  if (Open() && HandOn() && report_) report_("");
  return lost ? PrinterRetry::kRestarted : PrinterRetry::kResumed;
}

void HostPrinterPort::Abandon() {
  used_ = 0;
  lost_ = false;
  Close();
  state_ = State::kClosed;
}

void HostPrinterPort::Flush() {
  if (state_ == State::kOpen) HandOn();
}

bool HostPrinterPort::Finish() {
  if (state_ == State::kClosed) return true;
  if (state_ == State::kFailed) {
    Close();
    state_ = State::kClosed;
    return false;
  }
  // At the end the command gets the rest of its input however long it takes to read it.
  if (kind_ == PrinterTargetKind::kCommand && fd_ >= 0) SetNonBlocking(fd_, false);
  bool ok = HandOn() && !lost_;
  Close();
  if (kind_ == PrinterTargetKind::kCommand && ok &&
      !(WIFEXITED(waitStatus_) && WEXITSTATUS(waitStatus_) == 0)) {
    Fail(CommandEnd());
    ok = false;
  }
  state_ = State::kClosed;
  return ok;
}

bool HostPrinterPort::Open() {
  inputClosed_ = false;
  reaped_ = false;
  const bool opened = kind_ == PrinterTargetKind::kCommand ? OpenCommand() : OpenPath();
  if (opened) state_ = State::kOpen;
  return opened;
}

bool HostPrinterPort::OpenPath() {
  if (target_.empty()) {
    Fail("No printer target named");
    return false;
  }
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    Fail("Printer target " + target_ + " is a directory");
    return false;
  }
  // A device that is missing is a printer that is not connected: it is never made a file.
  if (!exists && kind_ == PrinterTargetKind::kDevice) {
    Fail("Printer device " + target_ + " does not exist: is the printer connected and on?");
    return false;
  }
  device_ = exists && S_ISCHR(st.st_mode);
  reportsStatus_ = device_;
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  if (!device_) flags |= O_APPEND;
  if (kind_ == PrinterTargetKind::kFile) flags |= O_CREAT;
  fd_ = open(target_.c_str(), flags, 0666);
  if (fd_ < 0) {
    Fail("Cannot open printer target " + target_ + ": " + ErrnoText(errno));
    return false;
  }
  return true;
}

bool HostPrinterPort::OpenCommand() {
  if (command_.find_first_not_of(" \t") == std::string::npos) {
    Fail("No printer command after |");
    return false;
  }
  int input[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    Fail("Cannot make a pipe for the printer command: " + ErrnoText(errno));
    return false;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    Fail("Cannot make a pipe for the printer command: " + ErrnoText(errno));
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

  std::string sh = "sh", dash_c = "-c", text = command_;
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
    Fail("Printer command could not start: " + ErrnoText(spawn_error));
    return false;
  }
  SetNonBlocking(input[1], true);
  SetNonBlocking(errors[0], true);
  fd_ = input[1];
  errorFd_ = errors[0];
  pid_ = pid;
  lastErrorLine_.clear();
  errorLine_.clear();
  return true;
}

void HostPrinterPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  inputClosed_ = true;
  if (pid_ > 0) {
    // The command is waited for while what it says is taken, so that it never blocks on a full
    // error pipe.
    while (!CommandEnded()) {
      ReadCommandErrors();
      if (errorFd_ >= 0) {
        pollfd p{errorFd_, POLLIN, 0};
        poll(&p, 1, kErrorPollMs);
      } else {
        int wait_status;
        while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
        }
        waitStatus_ = wait_status;
        reaped_ = true;
      }
    }
  }
  ReadCommandErrors();
  TakeErrorLine();
  if (errorFd_ >= 0) close(errorFd_);
  errorFd_ = -1;
  pid_ = -1;
}

bool HostPrinterPort::HandOn() {
  if (fd_ < 0) return state_ != State::kFailed;
  size_t done = 0;
  bool ok = true;
  while (done < used_) {
    const ssize_t n = WriteWithoutSigpipe(fd_, buffer_.data() + done, used_ - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    const int err = n < 0 ? errno : EIO;
    if (err == EAGAIN || err == EWOULDBLOCK) break;  // a full pipe: the rest waits
    ok = false;
    if (kind_ != PrinterTargetKind::kCommand) {
      Fail("Printer " + target_ + ": " + ErrnoText(err));
    } else if (CommandEnded()) {
      Fail(CommandEnd());
    } else {
      Fail("The printer command stopped reading its input (" + ErrnoText(err) + "): " + command_);
    }
    break;
  }
  if (done > 0) {
    std::memmove(buffer_.data(), buffer_.data() + done, used_ - done);
    used_ -= done;
  }
  if (kind_ == PrinterTargetKind::kCommand) ReadCommandErrors();
  return ok;
}

void HostPrinterPort::ReadCommandErrors() {
  if (errorFd_ < 0) return;
  char chunk[512];
  for (;;) {
    const ssize_t n = read(errorFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) {
      // The command closed its standard error: nothing more can come.
      close(errorFd_);
      errorFd_ = -1;
      return;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        TakeErrorLine();
      } else if (c != '\r' && errorLine_.size() < kErrorLineLimit) {
        errorLine_.push_back(c);
      }
    }
  }
}

void HostPrinterPort::TakeErrorLine() {
  if (errorLine_.empty()) return;
  lastErrorLine_ = errorLine_;
  Log("printer command: " + errorLine_);
  if (report_) report_(errorLine_);
  errorLine_.clear();
}

bool HostPrinterPort::CommandEnded() {
  if (reaped_ || pid_ <= 0) return true;
  int wait_status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &wait_status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_ || r < 0) {
    waitStatus_ = r == pid_ ? wait_status : 0;
    reaped_ = true;
    // What the command said before it ended is in its pipe by now: its last line tells why.
    ReadCommandErrors();
    TakeErrorLine();
  }
  return reaped_;
}

std::string HostPrinterPort::CommandEnd() const {
  const std::string how = ExitText(waitStatus_);
  if (lastErrorLine_.empty()) return "Printer command ended (" + how + "): " + command_;
  return lastErrorLine_ + " (printer command ended, " + how + ")";
}

void HostPrinterPort::Fail(const std::string& reason) {
  state_ = State::kFailed;
  Log(reason);
  if (report_) report_(reason);
}

void HostPrinterPort::Log(const std::string& line) {
  if (log_.size() >= kLogLimit) return;
  log_ += line;
  log_ += '\n';
  if (log_.size() >= kLogLimit) log_ += "(the rest is not kept)\n";
}

uint8_t BiosStatusOfLpStatus(int lp_status) {
  uint8_t status = lp_status & (LP_PBUSY | LP_POUTPA | LP_PSELECD);
  if ((lp_status & LP_PERRORP) == 0) status |= printer_status::kIoError;
  if ((lp_status & LP_PACK) == 0) status |= printer_status::kAcknowledge;
  return status;
}

}  // namespace xj
