// The printer's carriage, paper feed, printer commands and character decoding.
#include "pdf/line_printer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "protocol/printer_protocol.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kLineFeed;
using text::kNul;
using text::kSpace;
using text::kTab;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kDelete = 0x7F;
/// Bytes of the sub-line step before the ones checked one by one: ESC '%'.
constexpr size_t kSubLineStepHead = 2;
/// The frame bytes print as box-drawing characters.
constexpr uint8_t kLastFrameByte = 0x06;
constexpr int kTabWidth = 8;
/// The head never goes further right than this, however long a line runs.
constexpr int kColumnLimit = 1 << 20;

// The second byte of a pair may lie in the ASCII range from 0x40 up, so 'A' after a lead byte
// belongs to the character.
constexpr bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != kDelete; }

/// Whether the mode of a letter prints double height; false for a letter that names no mode.
constexpr bool IsTwoLineMode(uint8_t letter) { return TakesTwoLines(FindModeOfLetter(letter)); }

/// Describes a byte for a message: 'A', or 0x1B for a byte that does not print.
std::string DescribeByte(uint8_t b) {
  char text[8];
  if (b > kSpace && b < kDelete) {
    std::snprintf(text, sizeof(text), "'%c'", b);
  } else {
    std::snprintf(text, sizeof(text), "0x%02X", b);
  }
  return text;
}

}  // namespace

LinePrinter::LinePrinter(const Paper& paper, PageSink& sink)
    : sink_(sink),
      page_(paper),
      mode_(kStartModeLetter),
      line_double_(IsTwoLineMode(kStartModeLetter)) {}

// Decoder state lives in the members, so a command or a double-byte character may be split between
// two calls.
bool LinePrinter::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size && status_.outcome == StreamOutcome::kOk; ++i) Put(data[i]);
  return status_.outcome == StreamOutcome::kOk;
}

void LinePrinter::Put(uint8_t b) {
  if (status_.outcome != StreamOutcome::kOk) return;
  if (command_ != Command::kNone) {
    PutCommandByte(b);
  } else {
    PutCharacterByte(b);
  }
  // Counted after the byte is handled, so a failure reported meanwhile carries that byte's own
  // zero-based offset.
  ++offset_;
}

// A bad stream still gets its last page, with what was struck before the error. A stream that
// struck nothing yields one blank page, and only a failed output suppresses the page.
bool LinePrinter::Finish() {
  if (status_.outcome == StreamOutcome::kOk) {
    if (command_ != Command::kNone) {
      Fail(StreamOutcome::kBadStream, offset_, "the stream ends inside a printer command");
    } else if (lead_ != 0) {
      Fail(StreamOutcome::kBadStream, offset_, "the stream ends inside a double-byte character");
    }
  }
  if (status_.outcome != StreamOutcome::kOutputFailed && (!page_.empty() || pages_done_ == 0)) {
    HandOver();
  }
  return status_.outcome == StreamOutcome::kOk;
}

void LinePrinter::PutCommandByte(uint8_t b) {
  switch (command_) {
    case Command::kEscape:
      if (b == kPrinterModeSelect) {
        command_ = Command::kModeLetter;
      } else if (b == kSubLineSelect) {
        command_ = Command::kStepBytes;
        step_bytes_ = 0;
      } else {
        Fail(StreamOutcome::kBadStream, offset_,
             "ESC " + DescribeByte(b) + " is no printer command (ESC 'I' or ESC '%')");
      }
      return;
    case Command::kModeLetter:
      if (FindModeOfLetter(b) == nullptr) {
        Fail(StreamOutcome::kBadStream, offset_,
             "ESC 'I' is followed by " + DescribeByte(b) + ", not a mode letter 'A' to 'P'");
        return;
      }
      mode_ = static_cast<char>(b);
      // Only ever set here: once a double-height mode was chosen on a line, returning to a
      // single-height one does not shrink that line's feed.
      if (IsTwoLineMode(b)) line_double_ = true;
      command_ = Command::kNone;
      return;
    case Command::kStepBytes:
      // Compared with the fixed sequence byte by byte, so the 0x0A that ends the step is never
      // taken for a line feed.
      if (b != kSubLineStep[kSubLineStepHead + step_bytes_]) {
        Fail(StreamOutcome::kBadStream, offset_,
             "the sub-line step ESC '%' '5' 0x00 0x0A has " + DescribeByte(b) + " where it needs " +
                 DescribeByte(kSubLineStep[kSubLineStepHead + step_bytes_]));
        return;
      }
      if (++step_bytes_ == kSubLineStep.size() - kSubLineStepHead) {
        command_ = Command::kNone;
        // The step leaves the column and the line's height as they are.
        MovePaper(1);
      }
      return;
    case Command::kFs:
      if (b != kUserCharDefine) {
        // An FS that begins no user-defined character is a control byte like the others: it
        // prints nothing, and the byte after it is read as it stands.
        command_ = Command::kNone;
        // `command_` is cleared first because this byte may itself be ESC or FS and start a new
        // command.
        PutCharacterByte(b);
        return;
      }
      command_ = Command::kUserChar;
      user_char_bytes_ = 0;
      return;
    case Command::kUserChar: {
      // The two code bytes come first and are checked as soon as both are in; the dot bytes follow
      // in the same buffer.
      user_char_[user_char_bytes_++] = b;
      if (user_char_bytes_ == 2) {
        const uint16_t code = static_cast<uint16_t>(user_char_[0] << 8 | user_char_[1]);
        if (!IsUserCharCode(code)) {
          // The second code byte is at `offset_`, so one less points to where the code begins.
          Fail(StreamOutcome::kBadStream, offset_ - 1,
               "FS '2' defines " + DescribeByte(user_char_[0]) + " " + DescribeByte(b) +
                   ", which is no code of the user-defined rows 0xAAA1 to 0xAFFE");
        }
        return;
      }
      if (user_char_bytes_ < user_char_.size()) return;
      DotPattern pattern;
      std::copy(user_char_.begin() + 2, user_char_.end(), pattern.begin());
      patterns_.Define(static_cast<uint16_t>(user_char_[0] << 8 | user_char_[1]), pattern);
      command_ = Command::kNone;
      return;
    }
    case Command::kNone:
      return;
  }
}

void LinePrinter::PutCharacterByte(uint8_t b) {
  // A waiting lead byte either joins this byte or prints alone, and then this byte is still
  // handled by itself: 0xB0 followed by CR strikes 0xB0 in one column and then returns the
  // carriage.
  if (lead_ != 0) {
    if (IsTrailByte(b)) {
      const PrintCode code = static_cast<PrintCode>(lead_ << 8 | b);
      lead_ = 0;
      StrikeHere(code, 2);
      return;
    }
    StrikeLoneLead();
  }
  switch (b) {
    case kCarriageReturn:
      column_ = 0;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kFormFeed:
      FormFeed();
      return;
    case kPrinterEscape:
      command_ = Command::kEscape;
      return;
    case kPrinterFs:
      command_ = Command::kFs;
      return;
    case kBackspace:
      if (column_ > 0) --column_;
      return;
    case kTab:
      // Moves to the next multiple of 8, so column 3 goes to 8 and column 8 to 16.
      column_ = std::min(kColumnLimit, (column_ / kTabWidth + 1) * kTabWidth);
      return;
    case kSpace:
      column_ = std::min(kColumnLimit, column_ + 1);
      return;
    default:
      break;
  }
  if (text::StartsPrintedPair(b)) {
    lead_ = b;
  } else if ((b < kSpace && (b == kNul || b > kLastFrameByte)) || b == kDelete) {
    // Other control bytes move nothing and print nothing.
  } else {
    StrikeHere(b, 1);
  }
}

// Past the right edge nothing is recorded, but the strike is counted and the head still advances,
// so a later backspace starts from the true column.
void LinePrinter::StrikeHere(PrintCode code, int width) {
  if (column_ < page_.paper().columns) {
    const int64_t rows = page_.subLines();
    page_.Record(static_cast<int>(sub_line_ % rows), column_, code, IsTwoLineMode(mode_));
  } else {
    ++strikes_off_paper_;
  }
  column_ = std::min(kColumnLimit, column_ + width);
}

void LinePrinter::StrikeLoneLead() {
  const uint8_t lead = lead_;
  lead_ = 0;
  StrikeHere(lead, 1);
}

void LinePrinter::LineFeed() {
  // The feed depends on the line being left, not on the current mode; the new line then starts
  // with the current mode's height. The column stays, as only CR or a form feed resets it.
  MovePaper(static_cast<int64_t>(line_double_ ? 2 : 1) * kSubLinesPerLine);
  line_double_ = IsTwoLineMode(mode_);
}

void LinePrinter::FormFeed() {
  const int64_t rows = page_.subLines();
  // With 100 sub-lines to a page, a head at 130 moves 70 to reach 200. At the very top of a page
  // it moves a full 100, which ejects that page.
  MovePaper(rows - sub_line_ % rows);
  column_ = 0;
  line_double_ = IsTwoLineMode(mode_);
}

void LinePrinter::MovePaper(int64_t sub_lines) {
  sub_line_ += sub_lines;
  const int64_t rows = page_.subLines();
  // `sub_line_` counts from the start of the stream, so one move can cross several pages, and each
  // is handed over in turn. Reaching the first sub-line of the next page already completes the
  // current one.
  while (status_.outcome != StreamOutcome::kOutputFailed && sub_line_ / rows > page_index_) {
    HandOver();
  }
}

void LinePrinter::HandOver() {
  if (!sink_.TakePage(page_)) {
    // The page is neither counted nor cleared, and the new outcome is what stops the loop in
    // `MovePaper`.
    Fail(StreamOutcome::kOutputFailed, offset_, sink_.error());
    return;
  }
  ++pages_done_;
  ++page_index_;
  page_.Clear();
}

void LinePrinter::Fail(StreamOutcome outcome, uint64_t offset, std::string message) {
  // The first failure stands: an output error while `Finish` hands over the last page does not
  // replace an earlier stream error.
  if (status_.outcome != StreamOutcome::kOk) return;
  status_ = {outcome, offset, std::move(message)};
}

}  // namespace xj
