// Printer targets on the host: files, printer devices and commands, with their status.
#include "platform/printer_target.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace xj {

namespace {

constexpr uint8_t kFormFeed = 0x0C;

/// The status of a target that does not take bytes: I/O error, not selected.
constexpr uint8_t kNotReady = printer_status::kIoError;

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

/// A target written through a file descriptor, with the byte buffer all targets share.
class DescriptorTarget : public PrinterTarget {
 public:
  DescriptorTarget(int fd, std::string name, PrinterReport report)
      : fd_(fd), name_(std::move(name)), report_(std::move(report)) {}
  ~DescriptorTarget() override {
    if (fd_ >= 0) close(fd_);
  }
  DescriptorTarget(const DescriptorTarget&) = delete;
  DescriptorTarget& operator=(const DescriptorTarget&) = delete;

  void Send(uint8_t byte) override {
    if (used_ == buffer_.size()) Flush();
    // A target that refuses its bytes for longer than the buffer lasts loses the rest, as a
    // printer that times out does; the buffer holds more than a whole printed line with its
    // passes, so a line is never cut while the driver waits for a ready printer between bytes.
    if (used_ == buffer_.size()) return;
    buffer_[used_++] = byte;
    if (byte == kFormFeed) Flush();
  }

  void Flush() override {
    size_t done = 0;
    while (done < used_ && fd_ >= 0) {
      const ssize_t n = WriteWithoutSigpipe(fd_, buffer_.data() + done, used_ - done);
      if (n <= 0) {
        const int err = n < 0 ? errno : EIO;
        if (!failing_) {
          failing_ = true;
          OnWriteFailure(err);
        }
        break;
      }
      done += static_cast<size_t>(n);
      failing_ = false;
    }
    if (done > 0) {
      std::memmove(buffer_.data(), buffer_.data() + done, used_ - done);
      used_ -= done;
    }
  }

 protected:
  /// Called once when the target starts refusing bytes (again).
  virtual void OnWriteFailure(int err) { Report("Printer " + name_ + ": " + ErrnoText(err)); }
  void Report(const std::string& message) const {
    if (report_) report_(message);
  }
  /// Drops the collected bytes and writes nothing more.
  void Shut() {
    used_ = 0;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool failing() const { return failing_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::string name_;
  PrinterReport report_;
  bool failing_ = false;
  size_t used_ = 0;
  std::array<uint8_t, 16384> buffer_;
};

/// A file the printer output is appended to; it is always ready. Its status tells nothing of the
/// bytes, so a status read hands none on: the driver reads the status before every byte.
class FileTarget : public DescriptorTarget {
 public:
  using DescriptorTarget::DescriptorTarget;
  ~FileTarget() override { Flush(); }

  uint8_t Status() override { return printer_status::kReady; }
};

/// A printer device; its status is its own where it reports one, else whether it takes bytes.
class DeviceTarget : public DescriptorTarget {
 public:
  using DescriptorTarget::DescriptorTarget;
  ~DeviceTarget() override { Flush(); }

  uint8_t Status() override {
    Flush();
    uint8_t status = failing() ? kNotReady : printer_status::kReady;
    if (reports_status_) {
      int lp_status = 0;
      if (ioctl(fd(), LPGETSTATUS, &lp_status) == 0) {
        status = BiosStatusOfLpStatus(lp_status);
        if (failing()) status = (status | kNotReady) & ~printer_status::kSelected;
      } else if (errno == ENOTTY || errno == EINVAL) {
        reports_status_ = false;
      } else {
        status = kNotReady;
      }
    }
    return status;
  }

 private:
  bool reports_status_ = true;
};

/// The input of a command run by the shell; ready while the command runs and takes its input.
class CommandTarget : public DescriptorTarget {
 public:
  /// Takes the write end of the command's input, or -1 with `spawn_error` when it did not start.
  CommandTarget(int fd, pid_t pid, int spawn_error, std::string command, PrinterReport report)
      : DescriptorTarget(fd, "command " + command, std::move(report)),
        command_(std::move(command)),
        pid_(pid),
        spawn_error_(spawn_error) {}

  ~CommandTarget() override {
    Flush();
    Shut();
    if (pid_ > 0) {
      int wait_status;
      while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
      }
    }
  }

  uint8_t Status() override {
    Flush();
    if (!ended_) {
      if (spawn_error_ != 0) {
        End("Printer command could not start: " + ErrnoText(spawn_error_));
      } else if (int wait_status; pid_ > 0 && waitpid(pid_, &wait_status, WNOHANG) == pid_) {
        pid_ = -1;
        End(EndMessage(wait_status));
      }
    }
    return ended_ ? kNotReady : printer_status::kReady;
  }

 protected:
  void OnWriteFailure(int err) override {
    int wait_status;
    if (pid_ > 0 && waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      pid_ = -1;
      End(EndMessage(wait_status));
    } else {
      End("Printer command stopped taking its input (" + ErrnoText(err) + "): " + command_);
    }
  }

 private:
  std::string EndMessage(int wait_status) const {
    std::string how = WIFEXITED(wait_status)
                          ? "exit status " + std::to_string(WEXITSTATUS(wait_status))
                          : "signal " + std::to_string(WTERMSIG(wait_status));
    return "Printer command ended (" + how + "): " + command_;
  }

  /// Reports the end of the command, once, and takes no more bytes.
  void End(const std::string& message) {
    if (ended_) return;
    ended_ = true;
    Shut();
    Report(message);
  }

  std::string command_;
  pid_t pid_;
  int spawn_error_;
  bool ended_ = false;
};

std::unique_ptr<PrinterTarget> OpenCommand(const std::string& command, PrinterReport report,
                                           std::string* error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = "Cannot make a pipe for the printer command: " + ErrnoText(errno);
    return nullptr;
  }
  // The command's output would land on the program's screen, so it goes nowhere.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  if (null_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDERR_FILENO);
  }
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
  close(pipe_fds[0]);
  if (null_fd >= 0) close(null_fd);
  if (spawn_error != 0) {
    close(pipe_fds[1]);
    return std::make_unique<CommandTarget>(-1, -1, spawn_error, command, std::move(report));
  }
  return std::make_unique<CommandTarget>(pipe_fds[1], pid, 0, command, std::move(report));
}

}  // namespace

uint8_t BiosStatusOfLpStatus(int lp_status) {
  uint8_t status = lp_status & (LP_PBUSY | LP_POUTPA | LP_PSELECD);
  if ((lp_status & LP_PERRORP) == 0) status |= printer_status::kIoError;
  if ((lp_status & LP_PACK) == 0) status |= printer_status::kAcknowledge;
  return status;
}

std::unique_ptr<PrinterTarget> OpenPrinterTarget(const std::string& target, PrinterReport report,
                                                 std::string* error) {
  if (target.empty()) {
    *error = "No printer target named";
    return nullptr;
  }
  if (target[0] == '|') {
    const std::string command = target.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      *error = "No printer command after |";
      return nullptr;
    }
    return OpenCommand(command, std::move(report), error);
  }
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    *error = "Printer target " + target + " is a directory";
    return nullptr;
  }
  const bool device = exists && S_ISCHR(st.st_mode);
  const int flags = device ? O_WRONLY | O_CLOEXEC | O_NOCTTY
                           : O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
  const int fd = open(target.c_str(), flags, 0666);
  if (fd < 0) {
    *error = "Cannot open printer target " + target + ": " + ErrnoText(errno);
    return nullptr;
  }
  if (device) return std::make_unique<DeviceTarget>(fd, target, std::move(report));
  return std::make_unique<FileTarget>(fd, target, std::move(report));
}

}  // namespace xj
