// The printer port on the host: a print job is spooled while it is printed and handed over whole at
// its end to a file, a printer device, a named pipe or a command's input, and it counts as printed
// only once that target accepted all of it. A target that fails is reported and stays not ready
// until it is retried; giving up leaves nothing of the job at the target where that can be done.
// Also the stand-in for a printer that starts off line.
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

/// The printer port of the host. A print job's bytes go into a spool file of the program's own
/// while the job is printed, and the job is handed over to the target as a whole when it ends
/// (`TakeAll(true)`): so no target ever blocks the program while a copy is printed, and a job that
/// fails at the target is handed over again whole at a retry.
///
/// - A file is appended to, with a lock held for the job, so that two runs never mix their jobs;
///   the job is accepted once every byte is written and the file synced. A retry goes on with the
///   first byte the file did not take; a job given up is cut off the file again.
/// - A device is written through without blocking, with the lock, asked for its status where it
///   has one, and never created. A retry goes on where it stopped.
/// - A named pipe is written while somebody reads it; with no reader yet the printer is off line,
///   and it comes back once there is one. The job is accepted once the reader has read it all;
///   a reader that goes before that fails the job, and a retry hands it over again whole.
/// - A command (`|command`) is started for the job in a process group of its own, with the job's
///   fold width in its environment (XINJIAN_FOLD), and gets the job through a pipe that never
///   blocks the program. Its standard error is kept. The job is accepted once the command has
///   read all of it and exited with status 0; a retry starts the command anew with the whole job,
///   and giving up ends the command and everything it started.
///
/// A target that fails is reported with its reason and is not ready until it is retried; one that
/// only waits (another run holds it, a named pipe has no reader) is off line and comes back by
/// itself. The report is cleared when the target is no longer failed.
class HostPrinterPort : public PrinterPort {
 public:
  /// Prints to `target`; `report` receives a one-line text for the status row whenever the
  /// target fails or its command writes to its standard error, and an empty one when it is no
  /// longer failed.
  HostPrinterPort(std::string target, PrinterReport report);
  /// Gives up a job that was not handed over.
  ~HostPrinterPort() override;
  HostPrinterPort(const HostPrinterPort&) = delete;
  HostPrinterPort& operator=(const HostPrinterPort&) = delete;

  void Send(uint8_t byte) override;
  uint8_t Status() override;
  PrinterTake TakeAll(bool end_job) override;
  void Retry() override;
  void Abandon() override;
  void DescribeJob(const PrintJobInfo& info) override { fold_ = info.foldLetter; }

  /// At the end of the program: a job that was never handed over, or not accepted, is given up
  /// and the log says so. Returns false when there was one.
  bool Finish();
  /// Everything to tell on standard error when the program ends: every failure, and all that
  /// the commands wrote to their standard error.
  const std::string& log() const { return log_; }

  /// Bytes collected before they go into the spool.
  static constexpr size_t kBufferSize = 16384;
  /// The bytes go into the spool once this many have gathered: the room left holds a whole
  /// printed line with all its passes, which the driver sends without asking the status in
  /// between, also when the spool fails.
  static constexpr size_t kHandOnAt = 10240;
  /// The most bytes one `TakeAll` hands to the target, so that keys are looked at in between.
  static constexpr size_t kHandOverStep = 262144;

 private:
  /// Where the job is.
  enum class Phase {
    kIdle,       ///< No job: the next byte starts one.
    kSpooling,   ///< The job's bytes go into the spool.
    kOpening,    ///< The job ended: the target is to be opened or its command started.
    kWriting,    ///< The spool goes to the target.
    kFinishing,  ///< Every byte is written: the reader's last read, or the command's end, awaited.
  };
  /// What keeps the target from taking the job.
  enum class Fault {
    kNone,
    kFailed,   ///< It failed: not ready until it is retried.
    kWaiting,  ///< It is off line for now and comes back by itself.
  };

  /// Whether the target can be printed to at all; false (reported) when it cannot.
  bool CheckTarget();
  /// Writes the collected bytes into the spool; false (reported) when it failed.
  bool Spool();
  /// One step of handing the job over.
  PrinterTake HandOver();
  /// Opens the target or starts its command; false when it failed or waits (reported).
  bool OpenTarget();
  /// Writes a step of the spool to the target: taken once all of it is written.
  PrinterTake WriteStep();
  /// Waits for the reader or the command to take the job: taken once it is accepted.
  PrinterTake FinishStep();
  /// The reader of a named pipe went before it read the whole job: the job failed.
  PrinterTake ReaderWent();
  /// A device that reports a fault waits for it to clear; false while it does.
  bool DeviceReady();
  /// The job was accepted: everything is closed and the spool emptied.
  PrinterTake Commit();
  /// Closes the target; a command still running is ended.
  void CloseTarget();
  /// Takes what the command wrote to its standard error.
  void ReadCommandErrors();
  /// Takes the line of standard error gathered so far as a line of its own.
  void TakeErrorLine();
  /// Whether the command has ended; once it has, what it said last is taken.
  bool CommandEnded();
  /// Whether the command has ended or ends within a short while: for a command that no longer
  /// reads its input.
  bool CommandEndsSoon();
  /// How the command ended, with its last line of standard error; `before_all` when it ended
  /// before it had read the whole job.
  std::string CommandEnd(bool before_all) const;
  /// Makes the target fail with `reason`.
  void Fail(const std::string& reason);
  /// Makes the target wait, off line, for `reason` to pass.
  void Wait(const std::string& reason);
  /// The target is no longer failed or waiting.
  void ClearFault();
  void Log(const std::string& line);

  std::string target_;
  std::string command_;
  PrinterTargetKind kind_;
  PrinterReport report_;
  Phase phase_ = Phase::kIdle;
  Fault fault_ = Fault::kNone;
  /// What the target was said to wait for last, so that it is told once.
  std::string waitReason_;
  SpoolFile spool_;
  PrinterLink link_;
  /// What the path named when the job was handed over to it.
  PrinterPathKind pathKind_ = PrinterPathKind::kFile;
  bool reportsStatus_ = true;
  /// Bytes of the spool the target has taken.
  uint64_t handedOver_ = 0;
  /// The length of a printer file before the job, to cut a job given up off it.
  uint64_t fileStart_ = 0;
  char fold_ = 0;
  /// Bytes were dropped since the job began: it cannot be printed whole.
  bool lost_ = false;
  std::array<uint8_t, kBufferSize> buffer_;
  size_t used_ = 0;
  /// The piece of the spool being written to the target, and how much of it is written.
  std::array<uint8_t, kBufferSize> piece_;
  size_t pieceSize_ = 0;
  size_t pieceDone_ = 0;
  bool reaped_ = false;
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
  void Retry() override { inner_.Retry(); }
  void Abandon() override { inner_.Abandon(); }
  void DescribeJob(const PrintJobInfo& info) override { inner_.DescribeJob(info); }

 private:
  PrinterPort& inner_;
  int offline_reads_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_TARGET_H_
