// The emulated line printer: takes the byte stream the printer driver sends, one byte at a time,
// moves its carriage and paper (CR, LF, FF, BS, TAB, the sub-line step ESC '%' '5' NUL LF),
// switches printer modes (ESC 'I' and a letter A to P), keeps the patterns of user-defined
// characters (FS '2' c1 c2 and 72 pattern bytes), decodes single bytes and double-byte
// characters, and records every strike on the sheet under the print head. A sheet is handed to
// the page sink as soon as the paper has moved past it, so that only one sheet is held at a time.
#ifndef XJ_PDF_LINE_PRINTER_H_
#define XJ_PDF_LINE_PRINTER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/page_grid.h"
#include "pdf/paper.h"
#include "platform/dot_pattern.h"

namespace xj {

/// The patterns the stream has given the codes of the user-defined rows, 0xAAA1 to 0xAFFE.
class DefinedPatterns {
 public:
  /// The pattern of a code, or null when the stream has given it none.
  const DotPattern* Find(uint16_t code) const {
    return IsUserCharCode(code) && defined_[UserCharSlot(code)] ? &patterns_[UserCharSlot(code)]
                                                                : nullptr;
  }
  /// Gives a code of the user-defined rows its pattern; a later one replaces it.
  void Define(uint16_t code, const DotPattern& pattern) {
    patterns_[UserCharSlot(code)] = pattern;
    defined_[UserCharSlot(code)] = true;
  }

 private:
  std::array<DotPattern, kUserCharCodes> patterns_{};
  std::array<bool, kUserCharCodes> defined_{};
};

/// Receives the sheets of a stream in order.
class PageSink {
 public:
  virtual ~PageSink() = default;
  /// Takes a finished sheet; returns false when it could not be kept (see `error`).
  virtual bool TakePage(const PageGrid& page) = 0;
  /// Why the last `TakePage` failed.
  virtual std::string error() const = 0;
};

/// How far a stream got.
enum class StreamOutcome {
  kOk,            ///< Every byte so far was understood and every sheet kept.
  kBadStream,     ///< A byte the printer cannot take, or a stream ending inside a sequence.
  kOutputFailed,  ///< The page sink could not keep a sheet.
};

/// The outcome with where and why a stream stopped.
struct StreamStatus {
  StreamOutcome outcome = StreamOutcome::kOk;
  /// Offset of the byte at fault, from 0 (the stream's length when it ended too early).
  uint64_t offset = 0;
  /// What was wrong, for a message.
  std::string message;
};

/// The printer with its carriage, paper position, mode and the sheet under the head.
class LinePrinter {
 public:
  /// Prints on sheets of `paper` and hands them to `sink`, which must outlive the printer.
  LinePrinter(const Paper& paper, PageSink& sink);

  /// Takes the next bytes of the stream; returns false once the stream has stopped (see
  /// `status`), after which further bytes are not looked at.
  bool Feed(const uint8_t* data, size_t size);
  /// Takes one byte of the stream.
  void Put(uint8_t b);
  /// Ends the stream: hands over the sheet under the head when something is printed on it (or
  /// when no sheet has been handed over yet), also after a fault, so that the sheets before the
  /// fault are kept. A stream that ends inside a sequence is a fault. Returns whether the
  /// whole stream was good.
  bool Finish();

  /// Where the stream stands.
  const StreamStatus& status() const { return status_; }
  /// Sheets handed to the sink.
  int64_t pagesDone() const { return pages_done_; }
  /// Characters struck right of the last column, which the sheet does not hold.
  int64_t strikesOffPaper() const { return strikes_off_paper_; }
  /// The sheet under the print head.
  const PageGrid& page() const { return page_; }
  /// The column of the print head, from 0.
  int column() const { return column_; }
  /// The sub-line of the print head from the top of the first sheet.
  int64_t subLine() const { return sub_line_; }
  /// The letter of the printer mode in force.
  char mode() const { return mode_; }
  /// The patterns of user-defined characters the stream has given so far.
  const DefinedPatterns& patterns() const { return patterns_; }

 private:
  /// Where a printer command stands after its ESC.
  enum class Command { kNone, kEscape, kModeLetter, kStepBytes, kFs, kUserChar };

  void PutCommandByte(uint8_t b);
  void PutCharacterByte(uint8_t b);
  /// Strikes a character at the head and moves the head past it.
  void StrikeHere(PrintCode code, int width);
  /// Strikes a lead byte that no trail byte followed.
  void StrikeLoneLead();
  void LineFeed();
  void FormFeed();
  /// Moves the paper down by `sub_lines` and hands over every sheet it leaves.
  void MovePaper(int64_t sub_lines);
  void HandOver();
  void Fail(StreamOutcome outcome, uint64_t offset, std::string message);

  PageSink& sink_;
  DefinedPatterns patterns_;
  /// The user-defined character command's code and pattern so far.
  std::array<uint8_t, kUserCharCommandLength - 2> user_char_{};
  size_t user_char_bytes_ = 0;
  PageGrid page_;
  StreamStatus status_;
  uint64_t offset_ = 0;
  int64_t page_index_ = 0;
  int64_t pages_done_ = 0;
  int64_t strikes_off_paper_ = 0;
  int64_t sub_line_ = 0;
  int column_ = 0;
  char mode_;
  /// The current line takes two lines of paper: it started in a two-line mode, or one was
  /// selected on it.
  bool line_double_;
  Command command_ = Command::kNone;
  /// Bytes of the sub-line step taken after its ESC '%'.
  size_t step_bytes_ = 0;
  /// A lead byte waiting for its trail byte (0: none).
  uint8_t lead_ = 0;
};

}  // namespace xj

#endif  // XJ_PDF_LINE_PRINTER_H_
