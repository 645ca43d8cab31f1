// The print pipeline: the one way from a copy file to the printer for the three print ways. A
// copy's text comes out of the copy reader (records of 513 bytes), each printed line gathers in
// the line block and goes to the printer driver at its carriage return, the driver composes it and
// sends it to the printer port, and the port passes the print job on to its target. The pipeline
// alone owns what passes from one copy to the next within a print job (the line block, the byte
// last taken, the printer modes), the stop of the copy being printed, the waits for the printer,
// and the start and end of the print job with its acceptance.
#ifndef XJ_PRINT_PRINT_PIPELINE_H_
#define XJ_PRINT_PRINT_PIPELINE_H_

#include <array>
#include <cstdint>
#include <span>

#include "platform/dos.h"
#include "platform/file_services.h"
#include "print/print_request.h"
#include "print/print_ui.h"
#include "print/printer_waiter.h"
#include "print/selected_modes.h"
#include "printer/printer_driver.h"

namespace xj {

/// What `NextTextByte` delivers.
enum class TextByteKind {
  kByte,        ///< The next byte of the text.
  kEnd,         ///< The text has ended.
  kReadFailed,  ///< A record could not be read in all its attempts; the copy cannot go on.
};

/// One result of `NextTextByte`.
struct TextByte {
  TextByteKind kind = TextByteKind::kEnd;
  uint8_t byte = 0;
};

/// The pipeline of the print ways (one instance, for the whole program).
class PrintPipeline {
 public:
  /// Bytes of one record of the copy file.
  static constexpr uint16_t kRecordLength = 513;
  /// Reads of one record made before the reader gives up.
  static constexpr int kReadAttempts = 5;
  /// Bytes the line block holds.
  static constexpr int kLineCapacity = 256;

  /// Reads the copies through `dos`, prints through `driver` and asks the person through `ui`;
  /// all must outlive the pipeline.
  PrintPipeline(Dos& dos, PrinterDriver& driver, PrintUi& ui);
  PrintPipeline(const PrintPipeline&) = delete;
  PrintPipeline& operator=(const PrintPipeline&) = delete;

  // The print job.

  /// Starts a print job, as on a fresh sheet: the line block empty, no byte taken, the printer in
  /// its first mode; the port hears what the job is.
  void StartJob(const PrintJobInfo& info);
  /// Whether a print job is open.
  bool jobOpen() const { return jobOpen_; }
  /// Ends the open job: brings the paper to the top of the next sheet and the printer back to its
  /// first mode, hands the job to the printer and waits until it is accepted or the user gives it
  /// up. A job in which no line reached the printer is not sent at all.
  JobEnd EndJob();
  /// Gives up the open job without a wait, as the program ends.
  JobEnd AbandonJob();

  // A copy.

  /// Starts a copy: the driver starts a document and the reader takes the copy file's handle.
  void StartCopy(uint16_t copyHandle);
  /// `WaitForPrinter`: starts the copy not stopped, waits, and tells whether the user stopped at
  /// the wait.
  bool WaitForPrinter();
  /// Shows the printing message.
  void ShowPrinting() { ui_.Show(PrintMessage::kPrinting); }
  /// `PollStopKey`: true once the copy is stopped; looks for Ctrl-C unless it is.
  bool PollStopKey();
  /// True once the copy is stopped; looks at no key.
  bool stopped() const { return stopped_; }
  /// Stops the copy, which cannot be read.
  void StopUnreadableCopy() { stopped_ = true; }
  /// Waits until the printer holds the copy printed to its end; false when the user gave up.
  bool TakeCopy();
  /// Forgets what a stopped copy left unfinished: its line in the line block (a line feed that
  /// the last printed line still owes the paper stays), and a control prefix still waiting for
  /// its code.
  void DropUnfinishedCopy();
  /// Whether the user gave up at the printer-not-ready message of the last wait.
  bool gaveUp() const { return waiter_.gaveUp(); }
  /// Whether the last wait for the printer showed the printer-not-ready message.
  bool printerWaitShown() const { return waiter_.printerWaitShown(); }

  // The copy's text.

  /// Makes the reader fresh: its next request reads record 1 (`ResetCopyReader`).
  void ResetCopyReader();
  /// The next byte of the text, or its end, or the failure of a record.
  TextByte NextTextByte();
  /// Reads record `number` for page print, trying again after a failure with the record error
  /// shown once; the outcome is `kFailed` only when every attempt failed.
  RecordRead ReadRecord(uint32_t number, RecordErrorDisplay display);
  /// The record last read.
  std::span<const uint8_t, kRecordLength> record() const { return record_; }
  /// Sets the number of the record last read.
  void set_recordNumber(uint32_t number) { recordNumber_ = number; }

  // The printed line.

  /// `PutLineByte`: appends a byte to the line block (0x1D is stored as 0x1A); a carriage return
  /// hands the block to the driver, unless the copy is stopped. A line longer than the block ends
  /// its paper line when a byte arrives with the block full: the block goes out with a carriage
  /// return, less the start of a last character, control code or printer-mode command that would
  /// be cut, and the next block starts with a line feed, so that the rest of the line follows at
  /// column 0 of the next paper line.
  void PutLineByte(uint8_t b);
  /// `PrintDirect`: one byte straight to the printer port, past the driver and its wait.
  void PrintDirect(uint8_t b) { driver_.SendPrinterByte(b); }
  /// The bytes waiting in the line block for the next line's carriage return.
  std::span<const uint8_t> pendingLineBytes() const { return {line_.data(), lineCount_}; }
  /// Paper lines the line block has ended itself, for lines longer than it (it wraps).
  uint16_t linesEnded() const { return linesEnded_; }

  // What passes from one copy to the next.

  /// The byte last taken from the text by a print way; the control prefix when its code is still
  /// to come.
  uint8_t previousByte() const { return previousByte_; }
  /// Takes `b` as the byte last taken from the text; returns the one before it.
  uint8_t TakeByte(uint8_t b) {
    const uint8_t before = previousByte_;
    previousByte_ = b;
    return before;
  }
  /// The printer modes selected so far in the job.
  const SelectedModes& modes() const { return modes_; }
  /// The text selected `mode`: the printer prints the text in it.
  void SelectTextMode(const PrinterMode& mode) { modes_.text = &mode; }
  /// `mode` was sent to the printer.
  void SentMode(const PrinterMode& mode) { modes_.printer = &mode; }

 private:
  /// Hands one line of the line block to the driver, unless the copy is stopped: then the
  /// printer is still not ready, and every line would wait for it again.
  void PrintLine(const uint8_t* bytes, uint16_t count);
  /// Number of bytes at the end of a full line block that belong with the next byte to come.
  int IncompleteTail() const;
  /// Ends the paper line of a full line block and keeps what starts the next one.
  void EndFullLine();
  /// Brings the paper to the top of the next sheet and the printer back to its first mode.
  void FinishJobOnPaper();

  Dos& dos_;
  PrinterDriver& driver_;
  PrintUi& ui_;
  PrinterWaiter waiter_;
  /// What the driver asks while it waits for a ready printer in the middle of a line.
  PrinterCheck lineCheck_;

  // The reader.
  uint16_t copyHandle_ = 0;
  uint32_t recordNumber_ = 0;
  std::array<uint8_t, kRecordLength> record_{};
  uint16_t recordCount_ = 0;  ///< Bytes delivered by the last read.
  uint16_t nextIndex_ = 0;    ///< Index of the next byte to hand out.
  bool lastRecordShort_ = false;

  // The line block, with room for the carriage return that ends a full block.
  std::array<uint8_t, kLineCapacity + 1> line_{};
  uint16_t lineCount_ = 0;
  uint16_t linesEnded_ = 0;

  uint8_t previousByte_ = 0;
  SelectedModes modes_;
  bool stopped_ = false;
  bool jobOpen_ = false;
  bool linesPrinted_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_PIPELINE_H_
