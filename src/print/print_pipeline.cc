// The print pipeline: the copy reader, the line block, the hand-over of each line to the printer
// driver, the waits, and the print job's start and end.
#include "print/print_pipeline.h"

#include <algorithm>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kEndMark;
using text::kLineFeed;
constexpr uint8_t kGroupSeparator = 0x1D;

/// The bytes that go out together from `b` on: a printer-mode command (ESC, 'I' and its letter),
/// the control prefix 0xFF with its code, a double-byte character, or a single byte.
constexpr int UnitLength(uint8_t b) {
  if (b == kPrinterEscape) return kModeCommandLength;
  return text::StartsPair(b) ? 2 : 1;
}

}  // namespace

PrintPipeline::PrintPipeline(Dos& dos, PrinterDriver& driver, PrintUi& ui)
    : dos_(dos), driver_(driver), ui_(ui), waiter_(driver, ui), lineCheck_([this](uint8_t status) {
        return waiter_.WhilePrinting(status);
      }) {}

void PrintPipeline::StartJob(const PrintJobInfo& info) {
  jobOpen_ = true;
  lineCount_ = 0;
  previousByte_ = 0;
  stopped_ = false;
  linesPrinted_ = false;
  const PrinterMode* first = FindModeOfLetter(kStartModeLetter);
  modes_ = {first, first};
  driver_.StartJob();
  driver_.DescribeJob(info);
}

JobEnd PrintPipeline::EndJob() {
  if (!jobOpen_) return JobEnd::kEmpty;
  // A run stopped before its first line reached the printer sends no job.
  if (!linesPrinted_) {
    jobOpen_ = false;
    driver_.Abandon();
    return JobEnd::kEmpty;
  }
  FinishJobOnPaper();
  // The job stays open until the wait has ended: a program that ends during it gives it up.
  const WaitEnd end = waiter_.TakeCopy(true);
  jobOpen_ = false;
  if (end == WaitEnd::kStop) {
    driver_.Abandon();
    return JobEnd::kNotAccepted;
  }
  return JobEnd::kAccepted;
}

JobEnd PrintPipeline::AbandonJob() {
  if (!jobOpen_) return JobEnd::kEmpty;
  jobOpen_ = false;
  driver_.Abandon();
  return linesPrinted_ ? JobEnd::kNotAccepted : JobEnd::kEmpty;
}

void PrintPipeline::FinishJobOnPaper() {
  // The next job finds the printer in its first mode. It is selected before the last line feed:
  // that one still moves the paper as the mode of its line says, and the next line starts in the
  // first mode.
  if (driver_.printerMode() != kStartModeLetter) {
    PrintDirect(kPrinterEscape);
    PrintDirect(kPrinterModeSelect);
    PrintDirect(kStartModeLetter);
  }
  // The last line's line feed waits in the line block for the next line, which is in the next
  // job: it goes out now, and the job ends at the top of the next sheet.
  const bool owesLineFeed = lineCount_ > 0 && line_[0] == kLineFeed;
  lineCount_ = 0;
  if (owesLineFeed) PrintDirect(kLineFeed);
}

void PrintPipeline::StartCopy(uint16_t copyHandle) {
  driver_.BeginDocument();
  copyHandle_ = copyHandle;
  recordNumber_ = 0;
}

bool PrintPipeline::WaitForPrinter() {
  stopped_ = waiter_.WaitForPrinter() == WaitEnd::kStop;
  return stopped_;
}

bool PrintPipeline::PollStopKey() {
  if (!stopped_ && waiter_.PollStopKey()) stopped_ = true;
  return stopped_;
}

bool PrintPipeline::TakeCopy() {
  if (waiter_.TakeCopy(false) == WaitEnd::kGoOn) return true;
  // Giving up a printer that failed gives up the job, and the run with it.
  driver_.Abandon();
  jobOpen_ = false;
  return false;
}

void PrintPipeline::DropUnfinishedCopy() {
  lineCount_ = lineCount_ > 0 && line_[0] == kLineFeed ? 1 : 0;
  previousByte_ = 0;
}

void PrintPipeline::ResetCopyReader() {
  recordNumber_ = 0;
  recordCount_ = 0;
  nextIndex_ = 0;
  lastRecordShort_ = false;
}

TextByte PrintPipeline::NextTextByte() {
  if (nextIndex_ < recordCount_) return {TextByteKind::kByte, record_[nextIndex_++]};
  if (lastRecordShort_) {
    lastRecordShort_ = false;
    return {TextByteKind::kEnd, 0};
  }
  ++recordNumber_;
  RecordRead read = ReadRecord(recordNumber_, RecordErrorDisplay::kWithAttribute);
  if (read.outcome == ReadOutcome::kFailed) {
    recordCount_ = 0;
    nextIndex_ = 0;
    return {TextByteKind::kReadFailed, 0};
  }
  lastRecordShort_ = read.outcome == ReadOutcome::kShort;
  recordCount_ = read.count;
  nextIndex_ = 0;
  if (recordCount_ == 0) {
    lastRecordShort_ = false;
    return {TextByteKind::kEnd, 0};
  }
  return {TextByteKind::kByte, record_[nextIndex_++]};
}

RecordRead PrintPipeline::ReadRecord(uint32_t number, RecordErrorDisplay display) {
  RecordRead read;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    read = xj::ReadRecord(dos_, copyHandle_, number, kRecordLength, record_.data());
    if (read.outcome != ReadOutcome::kFailed) return read;
    if (attempt == 0) ui_.ShowRecordError(display);
  }
  return read;
}

void PrintPipeline::PutLineByte(uint8_t b) {
  if (lineCount_ == kLineCapacity && b != kCarriageReturn) EndFullLine();
  line_[lineCount_++] = b == kGroupSeparator ? kEndMark : b;
  if (b == kCarriageReturn) {
    const uint16_t count = lineCount_;
    lineCount_ = 0;
    PrintLine(line_.data(), count);
  }
}

void PrintPipeline::PrintLine(const uint8_t* bytes, uint16_t count) {
  if (stopped_) return;
  linesPrinted_ = true;
  if (driver_.PrintBlock(bytes, count, lineCheck_) == PrintOutcome::kStopped) stopped_ = true;
}

void PrintPipeline::EndFullLine() {
  // The line ends here as the driver's own early print ends a line longer than its buffers: a
  // carriage return, and a line feed in front of the rest, so that nothing is printed over the
  // line's start.
  const int kept = IncompleteTail();
  std::array<uint8_t, kModeCommandLength - 1> tail{};
  std::copy(line_.begin() + (lineCount_ - kept), line_.begin() + lineCount_, tail.begin());
  const int sent = lineCount_ - kept;
  line_[sent] = kCarriageReturn;
  PrintLine(line_.data(), static_cast<uint16_t>(sent + 1));
  ++linesEnded_;
  line_[0] = kLineFeed;
  std::copy(tail.begin(), tail.begin() + kept, line_.begin() + 1);
  lineCount_ = static_cast<uint16_t>(1 + kept);
}

int PrintPipeline::IncompleteTail() const {
  // The block always starts on a whole unit: after a carriage return, or with the byte that a
  // full block kept back.
  int start = 0;
  int i = 0;
  while (i < lineCount_) {
    start = i;
    i += UnitLength(line_[i]);
  }
  return i > lineCount_ ? lineCount_ - start : 0;
}

}  // namespace xj
