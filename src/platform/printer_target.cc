// Printer targets on the host: files, printer devices and commands, with their status, the end of
// their jobs and their retries. The host's own calls are behind PrinterLink.
#include "platform/printer_target.h"

#include <cstring>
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

}  // namespace

PrinterTargetKind KindOfPrinterTarget(std::string_view target) {
  if (!target.empty() && target[0] == '|') return PrinterTargetKind::kCommand;
  if (target.empty()) return PrinterTargetKind::kFile;
  return IsPrinterDeviceName(target) ? PrinterTargetKind::kDevice : PrinterTargetKind::kFile;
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
  uint8_t status = printer_status::kReady;
  std::string error;
  switch (link_.DeviceStatus(&status, &error)) {
    case DeviceStatusKind::kStatus:
      return status;
    case DeviceStatusKind::kNoStatus:
      reportsStatus_ = false;
      return printer_status::kReady;
    case DeviceStatusKind::kFailed:
      break;
  }
  Fail("Printer " + target_ + ": " + error);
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
  if (link_.InputAbandoned()) {
    Fail(CommandEnded() ? CommandEnd()
                        : "The printer command stopped reading its input: " + command_);
    return PrinterTake::kFailed;
  }
  if (used_ > 0 || link_.Unread()) {
    if (!CommandEnded()) return PrinterTake::kPending;
    // A command that ended well without reading all of its input stopped reading it.
    Fail(link_.EndedWell() ? "The printer command stopped reading its input: " + command_
                           : CommandEnd());
    return PrinterTake::kFailed;
  }
  if (!end_job) {
    if (!CommandEnded()) return PrinterTake::kTaken;
    Fail(CommandEnd());
    return PrinterTake::kFailed;
  }
  if (!inputClosed_) {
    link_.CloseInput();
    inputClosed_ = true;
  }
  ReadCommandErrors();
  if (!CommandEnded()) return PrinterTake::kPending;
  if (!link_.EndedWell()) {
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
  link_.CloseInput();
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
  if (kind_ == PrinterTargetKind::kCommand) link_.WaitOnWrites();
  bool ok = HandOn() && !lost_;
  Close();
  if (kind_ == PrinterTargetKind::kCommand && ok && !link_.EndedWell()) {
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
  device_ = what == PrinterPathKind::kDevice;
  reportsStatus_ = device_;
  std::string error;
  if (!link_.OpenPath(target_, device_, kind_ == PrinterTargetKind::kFile, &error)) {
    Fail("Cannot open printer target " + target_ + ": " + error);
    return false;
  }
  return true;
}

bool HostPrinterPort::OpenCommand() {
  if (command_.find_first_not_of(" \t") == std::string::npos) {
    Fail("No printer command after |");
    return false;
  }
  std::string error;
  if (!link_.StartCommand(command_, &error)) {
    Fail(error);
    return false;
  }
  lastErrorLine_.clear();
  errorLine_.clear();
  return true;
}

void HostPrinterPort::Close() {
  link_.CloseInput();
  inputClosed_ = true;
  if (link_.has_command()) {
    // The command is waited for while what it says is taken, so that it never blocks on a full
    // error pipe.
    while (!CommandEnded()) {
      ReadCommandErrors();
      if (link_.errors_open()) {
        link_.WaitForErrors(kErrorPollMs);
      } else {
        link_.WaitForCommand();
      }
    }
  }
  ReadCommandErrors();
  TakeErrorLine();
  link_.Close();
}

bool HostPrinterPort::HandOn() {
  if (!link_.input_open()) return state_ != State::kFailed;
  size_t done = 0;
  bool ok = true;
  while (done < used_) {
    const LinkWrite write = link_.Write(buffer_.data() + done, used_ - done);
    if (write.written > 0) {
      done += write.written;
      continue;
    }
    if (write.full) break;  // a full pipe: the rest waits
    ok = false;
    if (kind_ != PrinterTargetKind::kCommand) {
      Fail("Printer " + target_ + ": " + write.error);
    } else if (CommandEnded()) {
      Fail(CommandEnd());
    } else {
      Fail("The printer command stopped reading its input (" + write.error + "): " + command_);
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

std::string HostPrinterPort::CommandEnd() const {
  const std::string how = link_.EndText();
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

}  // namespace xj
