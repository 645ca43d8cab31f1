// The recording printer port and its faults.
#include "platform/printer_port.h"

#include <utility>

namespace xj {

// With FailAfter(2), two bytes reach `sent` and the third trips the fault and is itself refused,
// since the count is tested before it drops.
void RecordingPrinterPort::Send(uint8_t byte) {
  if (faultArmed_ && !failAtJobEnd_) {
    if (takenBeforeFault_ == 0) {
      Fail();
    } else {
      --takenBeforeFault_;
    }
  }
  if (failing_) {
    refused_.push_back(static_cast<char>(byte));
    return;
  }
  sent.push_back(static_cast<char>(byte));
}

uint8_t RecordingPrinterPort::Status() {
  ++status_reads;
  // A fault whose count has run out shows here too, without waiting for another byte.
  if (faultArmed_ && !failAtJobEnd_ && takenBeforeFault_ == 0) Fail();
  if (failing_) return printer_status::kFailed;
  if (scripted_status.empty()) return printer_status::kReady;
  uint8_t s = scripted_status.front();
  scripted_status.pop_front();
  return s;
}

PrinterTake RecordingPrinterPort::TakeAll(bool end_job) {
  if (faultArmed_ && !failAtJobEnd_ && takenBeforeFault_ == 0) Fail();
  // The job is not counted when this trips; after Retry clears the fault, a further TakeAll(true)
  // accepts it.
  if (!failing_ && end_job && faultArmed_ && failAtJobEnd_) Fail();
  if (failing_) return PrinterTake::kFailed;
  if (end_job) {
    ++jobs_ended;
    job_ends.push_back(sent.size());
  }
  return PrinterTake::kTaken;
}

void RecordingPrinterPort::Retry() {
  ++retries;
  // The countdown moves only while failing: from 2, the first retry leaves 1 and stays failed, the
  // second clears.
  if (!failing_ || --retriesToClear_ > 0) return;
  failing_ = false;
  if (report) report("");
  sent += refused_;
  refused_.clear();
}

// Bytes already in `sent` stay there, and an armed fault that has not tripped is dropped too.
void RecordingPrinterPort::Abandon() {
  ++jobs_abandoned;
  failing_ = false;
  faultArmed_ = false;
  refused_.clear();
  if (report) report("");
}

void RecordingPrinterPort::FailAfter(size_t taken, int retries_to_clear, std::string message) {
  faultArmed_ = true;
  failAtJobEnd_ = false;
  takenBeforeFault_ = taken;
  retriesToClear_ = retries_to_clear;
  message_ = std::move(message);
}

void RecordingPrinterPort::FailAtJobEnd(int retries_to_clear, std::string message) {
  faultArmed_ = true;
  failAtJobEnd_ = true;
  retriesToClear_ = retries_to_clear;
  message_ = std::move(message);
}

void RecordingPrinterPort::Fail() {
  // Disarmed so that one arming gives one fault; otherwise it would trip again after the retry.
  faultArmed_ = false;
  failing_ = true;
  if (report) report(message_);
}

}  // namespace xj
