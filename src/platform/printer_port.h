// The first parallel printer port of the stand-in PC: one byte out, one status byte in (BIOS
// printer services 00h and 02h on printer 0), and what a printer on the host adds to them: the end
// of a print job and whether it was accepted, trying again a printer that failed, and giving up a
// job.
#ifndef XJ_PLATFORM_PRINTER_PORT_H_
#define XJ_PLATFORM_PRINTER_PORT_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace xj {

/// BIOS printer status bits.
namespace printer_status {
constexpr uint8_t kTimeout = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kNotBusy = 0x80;
/// The status of a printer with paper, on line and idle.
constexpr uint8_t kReady = kSelected | kNotBusy;
/// The status of a printer that has run out of paper.
constexpr uint8_t kPaperOut = kOutOfPaper | kNotBusy;
/// The status of a printer that failed and takes nothing until it is tried again: I/O error,
/// not selected.
constexpr uint8_t kFailed = kIoError;
/// The status of a printer that is busy with the bytes it has and takes no more for now: busy,
/// not selected, no error.
constexpr uint8_t kBusy = 0x00;
/// The status of a printer that is off line and comes back by itself (a printer file another run
/// is printing to, a named pipe nobody reads yet): not busy, not selected, no error.
constexpr uint8_t kOffLine = kNotBusy;
}  // namespace printer_status

/// Whether a printer status reports a fault the user has to see: an I/O error or no paper. A
/// printer that is only busy or not selected reports none.
constexpr bool ReportsFault(uint8_t status) {
  return (status & (printer_status::kIoError | printer_status::kOutOfPaper)) != 0;
}

/// How far a printer has got with the bytes sent to it.
enum class PrinterTake {
  kTaken,    ///< It took every byte (and, at the end of a job, accepted the whole job).
  kPending,  ///< It is still taking them: ask again.
  kFailed,   ///< It will not take them now: its status says whether a retry is needed.
};

/// What a print job is, for a printer that passes it on to a command.
struct PrintJobInfo {
  /// The fold-print width letter of the job ('A' to 'D'), or 0 when the job is not folded.
  char foldLetter = 0;
};

/// Receives a one-line message about a printer that failed or what its command said, and an
/// empty one when the printer is no longer failed.
using PrinterReport = std::function<void(const std::string& message)>;

/// The printer port. The bytes between two ends of a job (`TakeAll(true)`) are one print job: a
/// printer on the host passes the job on as a whole when it ends and accepts it only when its
/// target took all of it; a printer of the stand-in PC takes every byte as it is sent.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  /// Sends one byte to the printer (printer 00h); the status it would return is not reported.
  virtual void Send(uint8_t byte) = 0;
  /// Reads the printer status (printer 02h).
  virtual uint8_t Status() = 0;
  /// Tells whether the printer holds every byte sent so far; with `end_job` it also ends the
  /// print job and tells whether the job was accepted in full (a print command read all of it
  /// and exited with status 0, a file or device took every byte), and the next byte starts a
  /// new job.
  virtual PrinterTake TakeAll(bool end_job) {
    (void)end_job;
    return PrinterTake::kTaken;
  }
  /// Tries a printer that failed again. A printer that failed in the middle of a job goes on
  /// with the first byte it did not take; one whose job failed at its end is handed the whole
  /// job again.
  virtual void Retry() {}
  /// Gives up the job: as far as the printer can, nothing of it is printed; the next byte starts
  /// a new job.
  virtual void Abandon() {}
  /// Says what the job being printed is, before its end.
  virtual void DescribeJob(const PrintJobInfo& info) { (void)info; }
};

/// Keeps every byte sent, and answers status reads from a script, so tests can compare streams
/// and make the printer wait. It can also be made to fail as the host's printers fail.
class RecordingPrinterPort : public PrinterPort {
 public:
  void Send(uint8_t byte) override;
  uint8_t Status() override;
  PrinterTake TakeAll(bool end_job) override;
  void Retry() override;
  void Abandon() override;
  void DescribeJob(const PrintJobInfo& info) override { job = info; }

  /// Makes the printer fail once `taken` more bytes have been sent; the fault is reported with
  /// `message` and clears at the `retries`-th retry, when the bytes it refused go out.
  void FailAfter(size_t taken, int retries = 1, std::string message = "printer failed");
  /// Makes the next job fail at its end, as a command that exits with an error after it has read
  /// its input; the fault clears at the `retries`-th retry, and the job is then accepted.
  void FailAtJobEnd(int retries = 1, std::string message = "printer command ended (exit status 1)");
  /// Whether the printer has failed and not yet come back.
  bool failing() const { return failing_; }

  /// Every byte the printer took, in order.
  std::string sent;
  /// Status values for the next reads; once used up, the printer is ready.
  std::deque<uint8_t> scripted_status;
  /// Number of status reads made.
  int status_reads = 0;
  /// Jobs accepted at their end, jobs given up, and retries made.
  int jobs_ended = 0;
  int jobs_abandoned = 0;
  int retries = 0;
  /// Where each accepted job ends in `sent`.
  std::vector<size_t> job_ends;
  /// What the last job was said to be.
  PrintJobInfo job;
  /// Receives the fault messages, and an empty one when a retry cleared the fault.
  PrinterReport report;

 private:
  void Fail();

  bool failing_ = false;
  bool failAtJobEnd_ = false;
  size_t takenBeforeFault_ = 0;
  bool faultArmed_ = false;
  int retriesToClear_ = 0;
  std::string message_;
  /// Bytes refused while failing, which the printer takes when it comes back.
  std::string refused_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_PORT_H_
