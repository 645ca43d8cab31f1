// The first parallel printer port of the stand-in PC: one byte out, one status byte in (BIOS
// printer services 00h and 02h on printer 0), and what a printer on the host adds to them: whether
// it has taken the bytes of a copy, the end of a print job, and trying again a printer that failed.
#ifndef XJ_PLATFORM_PRINTER_PORT_H_
#define XJ_PLATFORM_PRINTER_PORT_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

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
}  // namespace printer_status

/// Whether a printer status reports a fault the user has to see: an I/O error or no paper. A
/// printer that is only busy or not selected reports none.
constexpr bool ReportsFault(uint8_t status) {
  return (status & (printer_status::kIoError | printer_status::kOutOfPaper)) != 0;
}

/// How far a printer has got with the bytes sent to it.
enum class PrinterTake {
  kTaken,    ///< It took every byte (and, at the end of a job, the job ended well).
  kPending,  ///< It is still taking them: ask again.
  kFailed,   ///< It will not take them; it stays failed until it is tried again.
};

/// What trying a failed printer again did.
enum class PrinterRetry {
  kResumed,    ///< It goes on with the first byte it did not take; nothing sent was lost.
  kRestarted,  ///< It began a new job: what it was sent since its last job ended is lost.
};

/// Receives a one-line message about a printer that failed or what its command said.
using PrinterReport = std::function<void(const std::string& message)>;

/// The printer port.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  /// Sends one byte to the printer (printer 00h); the status it would return is not reported.
  virtual void Send(uint8_t byte) = 0;
  /// Reads the printer status (printer 02h).
  virtual uint8_t Status() = 0;
  /// Hands on every byte sent so far and tells whether the printer has taken them; with
  /// `end_job` it also ends the print job (a print command's input is closed and its exit
  /// status awaited), and the next byte starts a new one. A printer of the stand-in PC takes
  /// every byte as it is sent.
  virtual PrinterTake TakeAll(bool end_job) {
    (void)end_job;
    return PrinterTake::kTaken;
  }
  /// Tries a printer that failed again: reopens it, or starts its command anew.
  virtual PrinterRetry Retry() { return PrinterRetry::kResumed; }
  /// Gives up the job of a printer that failed: the bytes it has not taken are dropped and it is
  /// closed, so that the next byte starts a new job.
  virtual void Abandon() {}
};

/// How a printer that failed comes back when it is tried again.
enum class FaultRecovery {
  kResumes,   ///< As a file on a full disk that got room: the bytes it refused go out then.
  kRestarts,  ///< As a print command that ended: a new job starts, the refused bytes are lost.
};

/// Keeps every byte sent, and answers status reads from a script, so tests can compare streams
/// and make the printer wait. It can also be made to fail as the host's printers fail.
class RecordingPrinterPort : public PrinterPort {
 public:
  void Send(uint8_t byte) override;
  uint8_t Status() override;
  PrinterTake TakeAll(bool end_job) override;
  PrinterRetry Retry() override;
  void Abandon() override { refused_.clear(); }

  /// Makes the printer fail once `taken` more bytes have been sent; the fault is reported with
  /// `message` and clears at the `retries`-th retry.
  void FailAfter(size_t taken, FaultRecovery recovery, int retries = 1,
                 std::string message = "printer failed");
  /// Makes the next job fail at its end, as a command that exits with an error after it has read
  /// its input; the fault clears at the `retries`-th retry.
  void FailAtJobEnd(FaultRecovery recovery, int retries = 1,
                    std::string message = "printer command ended (exit status 1)");
  /// Whether the printer has failed and not yet come back.
  bool failing() const { return failing_; }

  /// Every byte the printer took, in order.
  std::string sent;
  /// Status values for the next reads; once used up, the printer is ready.
  std::deque<uint8_t> scripted_status;
  /// Number of status reads made.
  int status_reads = 0;
  /// Jobs ended with `TakeAll`, and retries made.
  int jobs_ended = 0;
  int retries = 0;
  /// Receives the fault messages, and an empty one when a retry cleared the fault.
  PrinterReport report;

 private:
  void Fail();

  bool failing_ = false;
  bool failAtJobEnd_ = false;
  size_t takenBeforeFault_ = 0;
  bool faultArmed_ = false;
  FaultRecovery recovery_ = FaultRecovery::kResumes;
  int retriesToClear_ = 0;
  std::string message_;
  /// Bytes refused while failing, which a resuming printer takes when it comes back.
  std::string refused_;
};

}  // namespace xj

#endif  // XJ_PLATFORM_PRINTER_PORT_H_
