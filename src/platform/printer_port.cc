// The recording printer port and its faults.
#include "platform/printer_port.h"

#include <utility>

namespace xj {

void RecordingPrinterPort::Send(uint8_t byte) {
  if (faultArmed_ && !failAtJobEnd_) {
    if (takenBeforeFault_ == 0) {
      Fail();
    } else {
      --takenBeforeFault_;
    }
  }
  if (failing_) {
    if (recovery_ == FaultRecovery::kResumes) refused_.push_back(static_cast<char>(byte));
    return;
  }
  sent.push_back(static_cast<char>(byte));
}

uint8_t RecordingPrinterPort::Status() {
  ++status_reads;
  if (faultArmed_ && !failAtJobEnd_ && takenBeforeFault_ == 0) Fail();
  if (failing_) return printer_status::kFailed;
  if (scripted_status.empty()) return printer_status::kReady;
  uint8_t s = scripted_status.front();
  scripted_status.pop_front();
  return s;
}

PrinterTake RecordingPrinterPort::TakeAll(bool end_job) {
  if (faultArmed_ && !failAtJobEnd_ && takenBeforeFault_ == 0) Fail();
  if (!failing_ && end_job && faultArmed_ && failAtJobEnd_) Fail();
  if (failing_) return PrinterTake::kFailed;
  if (end_job) ++jobs_ended;
  return PrinterTake::kTaken;
}

PrinterRetry RecordingPrinterPort::Retry() {
  ++retries;
  if (!failing_) return PrinterRetry::kResumed;
  if (--retriesToClear_ > 0)
    return recovery_ == FaultRecovery::kResumes ? PrinterRetry::kResumed : PrinterRetry::kRestarted;
  failing_ = false;
  if (report) report("");
  if (recovery_ == FaultRecovery::kRestarts) return PrinterRetry::kRestarted;
  sent += refused_;
  refused_.clear();
  return PrinterRetry::kResumed;
}

void RecordingPrinterPort::FailAfter(size_t taken, FaultRecovery recovery, int retries_to_clear,
                                     std::string message) {
  faultArmed_ = true;
  failAtJobEnd_ = false;
  takenBeforeFault_ = taken;
  recovery_ = recovery;
  retriesToClear_ = retries_to_clear;
  message_ = std::move(message);
}

void RecordingPrinterPort::FailAtJobEnd(FaultRecovery recovery, int retries_to_clear,
                                        std::string message) {
  faultArmed_ = true;
  failAtJobEnd_ = true;
  recovery_ = recovery;
  retriesToClear_ = retries_to_clear;
  message_ = std::move(message);
}

void RecordingPrinterPort::Fail() {
  faultArmed_ = false;
  failing_ = true;
  if (report) report(message_);
}

}  // namespace xj
