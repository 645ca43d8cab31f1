// The printer port on the host: the printer output goes to a file, to a printer device or into a
// command's input, and the printer status and the end of every copy and job tell whether that
// target took the bytes. A target that fails is reported, stays not ready and is opened, or its
// command started, again when it is retried. Also the stand-in for a printer that starts off line.
#ifndef XJ_PLATFORM_PRINTER_TARGET_H_
#define XJ_PLATFORM_PRINTER_TARGET_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printer_link.h"
#include "platform/printer_port.h"

namespace xj {

/// The target the host prints to when the user names none: a file in the working directory. On
/// Windows LPT1.PRN would be the printer port itself (LPT1 is a device name whatever extension
/// follows it, LPT1.OUT too), so there the file is PRINTER.OUT.
#ifdef _WIN32
inline constexpr char kDefaultPrinterTarget[] = "PRINTER.OUT";
#else
inline constexpr char kDefaultPrinterTarget[] = "LPT1.PRN";
#endif

/// The kinds of printer target a name stands for.
enum class PrinterTargetKind {
  kFile,     ///< A file the bytes are appended to, created when missing.
  kDevice,   ///< A device (`IsPrinterDeviceName`): written to, never created.
  kCommand,  ///< `|command`: the bytes go into the input of `/bin/sh -c command` (`cmd.exe /c`).
};

/// The kind of target `target` names; a command's text is what follows the `|`.
PrinterTargetKind KindOfPrinterTarget(std::string_view target);

/// The printer port of the host. Nothing is opened before the first byte or status read; a job
/// lasts until `TakeAll` ends it, and the next byte starts the next one (a command is started
/// anew for every job).
///
/// - A file collects its bytes in a buffer and writes them when 10 KiB have gathered, at a form
///   feed, at `Flush` and at the end of every copy; a write that fails makes it not ready with
///   the reason reported, and the bytes it did not take stay for the retry.
/// - A device is written at every status read, and reports its own status where it has one (the
///   parallel-port status of `/dev/lp*`, or of a Windows parallel port).
/// - A command takes its input through a pipe that never blocks the program: while the pipe is
///   full the port is busy. Its standard error is kept; its end, and its exit status, are
///   reported. A copy is taken once the command has read all of it, and a job once the command
///   has also exited with status 0.
class HostPrinterPort : public PrinterPort {
 public:
  /// Prints to `target`; `report` receives a one-line text for the status row whenever the
  /// target fails or its command writes to its standard error, and an empty one when a retry
  /// brought it back.
  HostPrinterPort(std::string target, PrinterReport report);
  /// Ends the job, waiting for a command to exit.
  ~HostPrinterPort() override;
  HostPrinterPort(const HostPrinterPort&) = delete;
  HostPrinterPort& operator=(const HostPrinterPort&) = delete;

  void Send(uint8_t byte) override;
  uint8_t Status() override;
  PrinterTake TakeAll(bool end_job) override;
  PrinterRetry Retry() override;
  void Abandon() override;

  /// Hands on what a file or device has collected, so that it holds everything printed while
  /// the program waits for the user.
  void Flush();
  /// Ends the job at the end of the program: hands on every byte, closes a command's input and
  /// waits for it to exit. Returns false when the target failed.
  bool Finish();
  /// Everything to tell on standard error when the program ends: every failure, and all that
  /// the commands wrote to their standard error.
  const std::string& log() const { return log_; }

  /// Bytes collected before they are handed on.
  static constexpr size_t kBufferSize = 16384;
  /// A file or command hands its bytes on once this many have gathered.
  static constexpr size_t kHandOnAt = 10240;
  /// A command whose buffer holds more than this is busy: the room left holds a whole printed
  /// line with all its passes, which the driver sends without asking the status in between.
  static constexpr size_t kBusyAbove = kBufferSize - 6144;

 private:
  enum class State {
    kClosed,  ///< No job: opened at the next byte or status read.
    kOpen,    ///< A job is going on.
    kFailed,  ///< The target failed; it takes nothing until it is retried.
  };

  /// Opens the target for a job; false (reported) when it cannot.
  bool Open();
  bool OpenCommand();
  bool OpenPath();
  /// Closes what is open; a command is waited for.
  void Close();
  /// Writes what the target takes now; false when it failed.
  bool HandOn();
  /// Takes what the command wrote to its standard error.
  void ReadCommandErrors();
  /// Takes the line of standard error gathered so far as a line of its own.
  void TakeErrorLine();
  /// Whether the command has ended; once it has, what it said last is taken.
  bool CommandEnded();
  /// How the command ended, with its last line of standard error.
  std::string CommandEnd() const;
  /// Makes the target fail with `reason`.
  void Fail(const std::string& reason);
  void Log(const std::string& line);

  std::string target_;
  std::string command_;
  PrinterTargetKind kind_;
  PrinterReport report_;
  State state_ = State::kClosed;
  /// The host's side: the open file, device or command.
  PrinterLink link_;
  bool reaped_ = false;
  bool inputClosed_ = false;
  /// The path is a character device: it is written through and asked for its status.
  bool device_ = false;
  bool reportsStatus_ = true;
  /// Bytes were dropped since the job began: it cannot resume.
  bool lost_ = false;
  std::array<uint8_t, kBufferSize> buffer_;
  size_t used_ = 0;
  std::string errorLine_;
  std::string lastErrorLine_;
  std::string log_;
};

/// A printer that is out of paper and off line for its first status reads, and then the printer
/// behind it.
class OfflinePrinterPort : public PrinterPort {
 public:
  /// Answers the first `offline_reads` status reads as out of paper, then passes on to `inner`,
  /// which must outlive this port.
  OfflinePrinterPort(PrinterPort& inner, int offline_reads)
      : inner_(inner), offline_reads_(offline_reads) {}

  void Send(uint8_t byte) override { inner_.Send(byte); }
  uint8_t Status() override {
    if (offline_reads_ > 0) {
      --offline_reads_;
      return printer_status::kPaperOut;
    }
    return inner_.Status();
  }
  PrinterTake TakeAll(bool end_job) override { return inner_.TakeAll(end_job); }
  PrinterRetry Retry() override { return inner_.Retry(); }
  void Abandon() override { inner_.Abandon(); }

 private:
  PrinterPort& inner_;
  int offline_reads_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_TARGET_H_
