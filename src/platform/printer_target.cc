// Printer targets on the host: the spool of a print job, its hand-over to a file, a device, a
// named pipe or a command, the job's acceptance, its retries and giving it up. The host's own
// calls are behind SpoolFile and PrinterLink.
#include "platform/printer_target.h"

#include <algorithm>
#include <utility>

namespace xj {

namespace {

/// The most that the log keeps of what the targets said.
constexpr size_t kLogLimit = 65536;
/// The longest line of a command's standard error that is kept whole.
constexpr size_t kErrorLineLimit = 400;
/// A command that no longer reads its input is mostly ending: how long it is given to end, so
/// that the report tells how it ended.
constexpr int kClosedInputGraceMs = 500;

}  // namespace

// The leading `|` is tested before anything else, so "|/dev/x" is a command and not a device. An
// empty name counts as a file only so that it has a kind; `CheckTarget` refuses it before anything
// is opened.
PrinterTargetKind KindOfPrinterTarget(std::string_view target) {
  if (!target.empty() && target[0] == '|') return PrinterTargetKind::kCommand;
  if (target.empty()) return PrinterTargetKind::kFile;
  return IsPrinterDeviceName(target) ? PrinterTargetKind::kDevice : PrinterTargetKind::kFile;
}

HostPrinterPort::HostPrinterPort(std::string target, PrinterReport report)
    : target_(std::move(target)), kind_(KindOfPrinterTarget(target_)), report_(std::move(report)) {
  if (kind_ == PrinterTargetKind::kCommand) command_ = target_.substr(1);
}

// Giving up a job here can still call `report_`, with a command's last line or the empty text, so
// whatever the report callback refers to must outlive the port. The log goes with the port: call
// `Finish` first to read its last entry.
HostPrinterPort::~HostPrinterPort() { Finish(); }

// Nothing is returned to the caller, so a byte without room is remembered in `lost_`, and
// `TakeAll` then refuses the job. When the spool fails at 10240 bytes, the buffer still takes 6144
// more before the first one is dropped at 16384.
void HostPrinterPort::Send(uint8_t byte) {
  // A fault found while idle is not cleared here. The job's bytes then only gather in the buffer,
  // and the spool is not tried until `Retry`.
  if (phase_ == Phase::kIdle) {
    phase_ = Phase::kSpooling;
    used_ = 0;
    lost_ = false;
  }
  // Nothing is printed while a job is handed over; a byte then would be out of place.
  if (phase_ != Phase::kSpooling) {
    lost_ = true;
    return;
  }
  if (used_ == buffer_.size() && fault_ == Fault::kNone) Spool();
  if (used_ == buffer_.size()) {
    lost_ = true;
    return;
  }
  buffer_[used_++] = byte;
  if (used_ >= kHandOnAt && fault_ == Fault::kNone) Spool();
}

// Reading the status is also what ends a wait: it may open the target and move the job on to
// `kWriting`. While idle it checks the target, so a bad name is told before anything is printed.
uint8_t HostPrinterPort::Status() {
  switch (phase_) {
    case Phase::kIdle:
      if (fault_ == Fault::kFailed) return printer_status::kFailed;
      return CheckTarget() ? printer_status::kReady : printer_status::kFailed;
    case Phase::kSpooling:
      if (fault_ == Fault::kFailed) return printer_status::kFailed;
      if (used_ >= kHandOnAt && !Spool()) return printer_status::kFailed;
      return printer_status::kReady;
    case Phase::kOpening:
    case Phase::kWriting:
    case Phase::kFinishing:
      break;
  }
  if (fault_ == Fault::kFailed) return printer_status::kFailed;
  if (fault_ == Fault::kWaiting) {
    // Whatever it waits for may have passed: another try tells.
    if (phase_ == Phase::kOpening && !OpenTarget()) {
      return fault_ == Fault::kFailed ? printer_status::kFailed : printer_status::kOffLine;
    }
    // The phase is read anew because `OpenTarget` may just have advanced it; a device opened a
    // moment ago is asked for its status in the same call.
    if (phase_ != Phase::kOpening && pathKind_ == PrinterPathKind::kDevice && !DeviceReady()) {
      uint8_t status = printer_status::kOffLine;
      std::string error;
      if (link_.DeviceStatus(&status, &error) != DeviceStatusKind::kStatus) {
        status = printer_status::kOffLine;
      }
      return fault_ == Fault::kFailed ? printer_status::kFailed : status;
    }
    ClearFault();
  }
  return printer_status::kReady;
}

// Called again and again until it no longer answers pending. Once the hand-over has begun
// `end_job` plays no part, and after acceptance the phase is idle, so a further call answers taken
// without printing the job twice.
PrinterTake HostPrinterPort::TakeAll(bool end_job) {
  if (phase_ == Phase::kIdle) return PrinterTake::kTaken;
  if (phase_ == Phase::kSpooling) {
    if (fault_ == Fault::kFailed) return PrinterTake::kFailed;
    if (used_ > 0 && !Spool()) return PrinterTake::kFailed;
    // `Retry` clears the fault but not `lost_`, so such a job fails at each further call until it
    // is abandoned.
    if (lost_) {
      Fail("Printer " + target_ + ": printer output was lost, the job cannot be printed whole");
      return PrinterTake::kFailed;
    }
    if (!end_job) return PrinterTake::kTaken;
    phase_ = Phase::kOpening;
    handedOver_ = 0;
    pieceSize_ = pieceDone_ = 0;
  }
  return HandOver();
}

// A waiting target is left alone, since `Status` brings it back. For a file or device the phase
// and the piece counters stay as they are: writing resumes at the first byte not taken, and a
// failed sync is simply tried again.
void HostPrinterPort::Retry() {
  if (fault_ != Fault::kFailed) return;
  switch (phase_) {
    case Phase::kIdle:
    case Phase::kOpening:
      ClearFault();
      return;
    case Phase::kSpooling:
      ClearFault();
      if (used_ > 0) Spool();
      return;
    case Phase::kWriting:
    case Phase::kFinishing:
      break;
  }
  // A file or device goes on where it stopped; a command or a named pipe whose reader went has
  // lost what it read, so the whole job is handed over again.
  ClearFault();
  if (kind_ == PrinterTargetKind::kCommand || pathKind_ == PrinterPathKind::kFifo) {
    CloseTarget();
    phase_ = Phase::kOpening;
    handedOver_ = 0;
    pieceSize_ = pieceDone_ = 0;
  }
}

void HostPrinterPort::Abandon() {
  if (phase_ == Phase::kWriting || phase_ == Phase::kFinishing) {
    // A printer file keeps nothing of a job given up.
    if (pathKind_ == PrinterPathKind::kFile && kind_ != PrinterTargetKind::kCommand &&
        handedOver_ > 0) {
      link_.TruncateFile(fileStart_);
    }
  }
  CloseTarget();
  spool_.Clear();
  used_ = 0;
  lost_ = false;
  handedOver_ = 0;
  pieceSize_ = pieceDone_ = 0;
  phase_ = Phase::kIdle;
  ClearFault();
}

bool HostPrinterPort::Finish() {
  if (phase_ == Phase::kIdle) return true;
  Log("The print job was not printed: the program ended before the job was accepted");
  Abandon();
  return false;
}

// Refuses only what can be told without opening the target. A missing plain file passes because it
// will be created, and a path in a missing folder fails later, in `OpenTarget`.
bool HostPrinterPort::CheckTarget() {
  if (kind_ == PrinterTargetKind::kCommand) {
    if (command_.find_first_not_of(" \t") != std::string::npos) return true;
    Fail("No printer command after |");
    return false;
  }
  if (target_.empty()) {
    Fail("No printer target named");
    return false;
  }
  const PrinterPathKind what = PrinterLink::Examine(target_);
  if (what == PrinterPathKind::kFolder) {
    Fail("Printer target " + target_ + " is a directory");
    return false;
  }
  // A device that is missing is a printer that is not connected: it is never made a file.
  if (what == PrinterPathKind::kMissing && kind_ == PrinterTargetKind::kDevice) {
    Fail("Printer device " + target_ + " does not exist: is the printer connected and on?");
    return false;
  }
  return true;
}

bool HostPrinterPort::Spool() {
  std::string error;
  if (!spool_.Open(&error)) {
    Fail("Printer " + target_ + ": " + error);
    return false;
  }
  if (!spool_.Append(buffer_.data(), used_, &error)) {
    Fail("Printer " + target_ + ": cannot keep the print job: " + error);
    return false;
  }
  // The buffer is emptied only after the append succeeded, so after a failure its bytes are still
  // there for the retry.
  used_ = 0;
  return true;
}

// A small job can pass through opening, writing and finishing in one call. A waiting target
// answers failed here too; the caller tells the two apart by `Status`, which must also clear the
// wait before the hand-over goes on.
PrinterTake HostPrinterPort::HandOver() {
  if (fault_ != Fault::kNone) return PrinterTake::kFailed;
  if (phase_ == Phase::kOpening && !OpenTarget()) return PrinterTake::kFailed;
  if (phase_ == Phase::kWriting) {
    const PrinterTake written = WriteStep();
    if (written != PrinterTake::kTaken) return written;
    phase_ = Phase::kFinishing;
  }
  return FinishStep();
}

bool HostPrinterPort::OpenTarget() {
  std::string error;
  if (kind_ == PrinterTargetKind::kCommand) {
    if (!CheckTarget()) return false;
    // Left over from the job before, `reaped_` would make the new command look ended at once, and
    // the old error line would be quoted as its reason.
    reaped_ = false;
    lastErrorLine_.clear();
    errorLine_.clear();
    if (!link_.StartCommand(command_, fold_, &error)) {
      Fail(error);
      return false;
    }
    pathKind_ = PrinterPathKind::kFile;
    phase_ = Phase::kWriting;
    return true;
  }
  if (!CheckTarget()) return false;
  PrinterPathKind what = PrinterLink::Examine(target_);
  if (what == PrinterPathKind::kMissing) what = PrinterPathKind::kFile;
  switch (link_.OpenPath(target_, what, &error)) {
    case LinkOpen::kOpened:
      break;
    case LinkOpen::kWaiting:
      // The phase stays `kOpening`, so each later status read tries to open the target again.
      Wait("Printer " + target_ + ": " + error);
      return false;
    case LinkOpen::kFailed:
      Fail("Cannot open printer target " + target_ + ": " + error);
      return false;
  }
  pathKind_ = what;
  reportsStatus_ = what == PrinterPathKind::kDevice;
  // Measured after opening, so that `Abandon` cuts the file back to where this job begins.
  fileStart_ = what == PrinterPathKind::kFile ? link_.FileLength() : 0;
  phase_ = Phase::kWriting;
  ClearFault();
  return true;
}

// `handedOver_` and `pieceDone_` advance together, so a used-up piece means the next one starts at
// `handedOver_`. A spool of 25600 bytes goes out as pieces of 16384 and 9216; a call stops after
// 262144 bytes, which is 16 full pieces, and answers pending if more is left.
PrinterTake HostPrinterPort::WriteStep() {
  size_t step = 0;
  while (handedOver_ < spool_.size() && step < kHandOverStep) {
    if (pieceDone_ == pieceSize_) {
      std::string error;
      const size_t want =
          static_cast<size_t>(std::min<uint64_t>(piece_.size(), spool_.size() - handedOver_));
      pieceSize_ = spool_.ReadAt(handedOver_, piece_.data(), want, &error);
      pieceDone_ = 0;
      if (pieceSize_ == 0) {
        Fail("Printer " + target_ + ": cannot read the print job back: " + error);
        return PrinterTake::kFailed;
      }
    }
    if (pathKind_ == PrinterPathKind::kDevice && !DeviceReady()) return PrinterTake::kFailed;
    const LinkWrite write = link_.Write(piece_.data() + pieceDone_, pieceSize_ - pieceDone_);
    // Emptied after each write, because a command stuck on a full error pipe would stop reading
    // its input.
    if (kind_ == PrinterTargetKind::kCommand) ReadCommandErrors();
    if (write.written > 0) {
      pieceDone_ += write.written;
      handedOver_ += write.written;
      step += write.written;
      continue;
    }
    if (write.full) {
      // A full pipe: its reader may have gone.
      if (kind_ == PrinterTargetKind::kCommand && CommandEnded()) {
        Fail(CommandEnd(true));
        return PrinterTake::kFailed;
      }
      if (pathKind_ == PrinterPathKind::kFifo && link_.ReaderGone()) return ReaderWent();
      return PrinterTake::kPending;
    }
    if (pathKind_ == PrinterPathKind::kFifo && kind_ != PrinterTargetKind::kCommand) {
      return ReaderWent();
    }
    if (kind_ != PrinterTargetKind::kCommand) {
      Fail("Printer " + target_ + ": " + write.error);
    } else if (CommandEndsSoon()) {
      Fail(CommandEnd(true));
    } else {
      Fail("The printer command stopped reading its input (" + write.error + "): " + command_);
    }
    return PrinterTake::kFailed;
  }
  return handedOver_ < spool_.size() ? PrinterTake::kPending : PrinterTake::kTaken;
}

// Written is not yet accepted: bytes still in a pipe may never be read. A command's input is
// closed only once the pipe is empty, and a command that reads to the end of its input cannot exit
// before that. Exit status 0 with bytes unread still fails the job.
PrinterTake HostPrinterPort::FinishStep() {
  std::string error;
  if (kind_ == PrinterTargetKind::kCommand) {
    ReadCommandErrors();
    // The command has read the whole job once the pipe holds nothing; then its input ends.
    if (link_.input_open()) {
      if (link_.Unread()) {
        if (CommandEnded()) {
          Fail(CommandEnd(true));
          return PrinterTake::kFailed;
        }
        if (link_.ReaderGone()) {
          Fail(CommandEndsSoon() ? CommandEnd(true)
                                 : "The printer command stopped reading its input: " + command_);
          return PrinterTake::kFailed;
        }
        return PrinterTake::kPending;
      }
      link_.CloseInput();
    }
    if (!CommandEnded()) return PrinterTake::kPending;
    if (!link_.EndedWell()) {
      Fail(CommandEnd(false));
      return PrinterTake::kFailed;
    }
    return Commit();
  }
  switch (pathKind_) {
    case PrinterPathKind::kFifo:
      if (link_.Unread()) return link_.ReaderGone() ? ReaderWent() : PrinterTake::kPending;
      break;
    case PrinterPathKind::kFile:
      if (!link_.SyncFile(&error)) {
        Fail("Printer " + target_ + ": " + error);
        return PrinterTake::kFailed;
      }
      break;
    default:
      break;
  }
  return Commit();
}

// The phase is left as it is, so that `Retry` sees a named pipe in mid-job and starts again from
// byte 0.
PrinterTake HostPrinterPort::ReaderWent() {
  Fail("Printer " + target_ + ": the reader of the named pipe went before it read the job");
  // The pipe is closed at once, so that what its reader left unread is not handed to the next.
  CloseTarget();
  return PrinterTake::kFailed;
}

bool HostPrinterPort::DeviceReady() {
  if (!reportsStatus_) return true;
  uint8_t status = printer_status::kReady;
  std::string error;
  switch (link_.DeviceStatus(&status, &error)) {
    case DeviceStatusKind::kNoStatus:
      // A device without a status is not asked again until it is next opened; from here on only
      // its writes tell of trouble.
      reportsStatus_ = false;
      return true;
    case DeviceStatusKind::kFailed:
      Fail("Printer " + target_ + ": " + error);
      return false;
    case DeviceStatusKind::kStatus:
      break;
  }
  // Paper is tested first: a status without the selected bit would otherwise be told as off line.
  if ((status & printer_status::kOutOfPaper) != 0) {
    Wait("Printer " + target_ + ": out of paper");
    return false;
  }
  if ((status & printer_status::kIoError) != 0 || (status & printer_status::kSelected) == 0) {
    Wait("Printer " + target_ + ": off line");
    return false;
  }
  return true;
}

PrinterTake HostPrinterPort::Commit() {
  CloseTarget();
  spool_.Clear();
  handedOver_ = 0;
  pieceSize_ = pieceDone_ = 0;
  phase_ = Phase::kIdle;
  ClearFault();
  return PrinterTake::kTaken;
}

// The order matters: the command is ended if it still runs, then its exit is noted and its last
// words are taken, and only then is the link closed.
void HostPrinterPort::CloseTarget() {
  if (link_.has_command()) {
    if (!CommandEnded()) link_.EndCommand();
    CommandEnded();
    ReadCommandErrors();
    TakeErrorLine();
  }
  link_.Close();
}

// A line may arrive in parts, so `errorLine_` is kept between calls until its newline comes. Bytes
// past 400 are dropped up to that newline, and carriage returns are left out.
void HostPrinterPort::ReadCommandErrors() {
  char chunk[512];
  while (link_.errors_open()) {
    const size_t n = link_.ReadErrors(chunk, sizeof chunk);
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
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

bool HostPrinterPort::CommandEndsSoon() {
  if (!reaped_ && link_.has_command()) link_.CommandEndsWithin(kClosedInputGraceMs);
  return CommandEnded();
}

// No command at all counts as ended. The line gathered so far is taken even without a newline, so
// that `CommandEnd` can quote it.
bool HostPrinterPort::CommandEnded() {
  if (reaped_ || !link_.has_command()) return true;
  if (link_.CommandEnded()) {
    reaped_ = true;
    // What the command said before it ended is in its pipe by now: its last line tells why.
    ReadCommandErrors();
    TakeErrorLine();
  }
  return reaped_;
}

// With an error line the text reads like "lp: no such queue (printer command ended, exit status 1
// before it read the whole job)"; without one it names the command instead.
std::string HostPrinterPort::CommandEnd(bool before_all) const {
  const std::string how = link_.EndText();
  const std::string before = before_all ? " before it read the whole job" : "";
  if (lastErrorLine_.empty())
    return "Printer command ended (" + how + ")" + before + ": " + command_;
  return lastErrorLine_ + " (printer command ended, " + how + before + ")";
}

void HostPrinterPort::Fail(const std::string& reason) {
  fault_ = Fault::kFailed;
  waitReason_.clear();
  Log(reason);
  if (report_) report_(reason);
}

// A wait never replaces a failure, which needs `Retry`. The same reason is told once, however
// often `Status` tries again.
void HostPrinterPort::Wait(const std::string& reason) {
  if (fault_ == Fault::kFailed) return;
  fault_ = Fault::kWaiting;
  if (reason == waitReason_) return;
  waitReason_ = reason;
  Log(reason);
  if (report_) report_(reason);
}

// The empty report is sent only when there was something to clear, so a job without faults leaves
// the status row alone.
void HostPrinterPort::ClearFault() {
  if (fault_ == Fault::kNone && waitReason_.empty()) return;
  fault_ = Fault::kNone;
  waitReason_.clear();
  if (report_) report_("");
}

// The limit is tested before the line is added, so the last line is kept whole and may pass 65536.
// The closing note is added once, as later calls return at the top.
void HostPrinterPort::Log(const std::string& line) {
  if (log_.size() >= kLogLimit) return;
  log_ += line;
  log_ += '\n';
  if (log_.size() >= kLogLimit) log_ += "(the rest is not kept)\n";
}

}  // namespace xj
