// Composition and printing of attributed lines.
#include "printer/line_composer.h"

#include "printer/printer_io.h"
#include "text/text_bytes.h"

namespace xj {

namespace {

using text::kCarriageReturn;
using text::kControlPrefix;
using text::kLineFeed;
using text::kSpace;

/// One overprint pass: made when `bit` occurs in the line, `times` times, each position showing
/// `mark` (or its own character when `mark` is 0) where its attribute word has `bit`.
struct Pass {
  AttributeWord bit;
  uint8_t mark;
  int times;
};

/// The overprint passes in the order they are printed after the line itself.
constexpr std::array<Pass, 4> kPasses = {{
    {attribute::kUnderline, 0x5F, 1},
    {attribute::kStrikeThrough, 0x2D, 1},
    {attribute::kHeadingRestrike, 0, 2},
    {attribute::kRestrike, 0, 1},
}};

}  // namespace

constexpr LineComposer::ActionTable LineComposer::kActionTable = {{
    {&LineComposer::ToggleAttribute, attribute::kHeadingRestrike},
    {&LineComposer::ToggleAttribute, attribute::kRestrike},
    {&LineComposer::ToggleAttribute, attribute::kUnderline},
    {&LineComposer::ToggleAttribute, attribute::kStrikeThrough},
    {&LineComposer::ToggleAttribute, attribute::kSubscript},
    {&LineComposer::ToggleAttribute, attribute::kSuperscript},
    {&LineComposer::NoAction, 0},  // 7: overlay
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
    {&LineComposer::NoAction, 0},
}};

LineComposer::LineComposer(PrinterPort& port) : port_(port) {}

void LineComposer::ComposeByte(uint8_t b) {
  if (controlPending_) {
    controlPending_ = false;
    if (b >= 1 && b <= static_cast<int>(kActionTable.size())) {
      const Action& action = kActionTable[b - 1];
      (this->*action.run)(action.bit);
    }
    return;
  }
  if (b == kCarriageReturn) {
    // A carriage return always ends the line, also inside a printer command.
    commandBytes_ = 0;
    FlushLine();
    return;
  }
  if (IsPrinterCommandByte(b)) {
    PlaceCommandByte(b);
    return;
  }
  if (b == kControlPrefix) {
    controlPending_ = true;
    return;
  }
  // A line longer than the buffers is printed in pieces: when a character arrives with every
  // byte of the buffers taken, the piece is printed the way a carriage return prints a line
  // (all passes and sub-lines, then a carriage return), the paper is fed one line, and the
  // character starts the next piece at position 0. So no piece is printed over another, and the
  // next piece starts at the left margin, as the driver's column count does after 255. Nothing
  // is written past a buffer and no character is lost.
  if (lineSlots_ == kLineLength) PrintEarly();
  Place(b);
}

void LineComposer::ResetDocumentLine() {
  lineAttributes_ = 0;
  // The commands of a line that was not printed never reached the printer.
  mode_ = lineStartMode_;
  ClearLine();
}

void LineComposer::StartJob() {
  lineAttributes_ = 0;
  controlPending_ = false;
  mode_ = lineStartMode_ = kStartModeLetter;
  ClearLine();
}

void LineComposer::ResetBlockLine() {
  mode_ = lineStartMode_;
  ClearLine();
}

void LineComposer::FlushLine() {
  // A line of printer commands only is printed all the same, so that they reach the printer.
  const bool commandsOnly =
      !usedLines_.upper && !usedLines_.main && !usedLines_.lower && lineSlots_ > 0;
  passesSent_ = 0;
  if (usedLines_.upper) {
    PrintLinePasses(upperLine_);
    SendSubLineStep();
  }
  if (usedLines_.main || commandsOnly) PrintLinePasses(mainLine_);
  if (usedLines_.lower) {
    SendSubLineStep();
    PrintLinePasses(lowerLine_);
  }
  Send(kCarriageReturn);
  ClearLine();
  lineAttributes_ = attributeWord_;
  lineStartMode_ = mode_;
}

void LineComposer::ToggleAttribute(AttributeWord bit) {
  lineAttributes_ |= bit;
  attributeWord_ ^= bit;
}

void LineComposer::NoAction(AttributeWord) {}

void LineComposer::Place(uint8_t b) {
  const int p = lineSlots_;
  const bool upper = (attributeWord_ & attribute::kSuperscript) != 0;
  const bool lower = (attributeWord_ & attribute::kSubscript) != 0;
  const bool main = !upper && !lower;
  auto put = [&](LineBuffer& line, bool here, bool& used) {
    line.text[p] = here ? b : kSpace;
    line.attributes[p] = here ? attributeWord_ : 0;
    used = used || here;
  };
  put(upperLine_, upper, usedLines_.upper);
  put(mainLine_, main, usedLines_.main);
  put(lowerLine_, lower, usedLines_.lower);
  ++linePosition_;
  ++lineSlots_;
}

void LineComposer::PlaceCommandByte(uint8_t b) {
  // A command is never cut by the early print of a long line.
  if (commandBytes_ == 0 && lineSlots_ + kModeCommandLength > kLineLength) PrintEarly();
  const int p = lineSlots_++;
  for (LineBuffer* line : {&upperLine_, &mainLine_, &lowerLine_}) {
    line->text[p] = b;
    line->attributes[p] = kCommandSlot;
  }
  ++commandBytes_;
  if (commandBytes_ == 2 && b != kPrinterModeSelect) {
    commandBytes_ = 0;  // ESC and one other byte
  } else if (commandBytes_ == kModeCommandLength) {
    mode_ = b;
    commandBytes_ = 0;
  }
}

void LineComposer::PrintEarly() {
  FlushLine();
  Send(kLineFeed);
}

template <typename Shown>
void LineComposer::SendPass(const LineBuffer& line, Shown shown) {
  // Every pass after the first starts in the mode the line started in, so that its commands
  // select the same modes at the same places as in the first.
  if (passesSent_++ > 0 && lineStartMode_ != mode_) {
    Send(kPrinterEscape);
    Send(kPrinterModeSelect);
    Send(lineStartMode_);
  }
  for (int i = 0; i < lineSlots_; ++i) {
    const AttributeWord word = line.attributes[i];
    Send(word == kCommandSlot ? line.text[i] : shown(line.text[i], word));
  }
}

void LineComposer::PrintLinePasses(const LineBuffer& line) {
  SendPass(line, [](uint8_t b, AttributeWord) { return b; });
  for (const Pass& pass : kPasses) {
    if ((lineAttributes_ & pass.bit) == 0) continue;
    for (int t = 0; t < pass.times; ++t) {
      Send(kCarriageReturn);
      SendPass(line, [&pass](uint8_t b, AttributeWord word) {
        const uint8_t mark = pass.mark != 0 ? pass.mark : b;
        return (word & pass.bit) != 0 ? mark : kSpace;
      });
    }
  }
}

void LineComposer::SendSubLineStep() {
  Send(kCarriageReturn);
  for (uint8_t b : kSubLineStep) Send(b);
}

void LineComposer::ClearLine() {
  usedLines_ = UsedLines{};
  linePosition_ = 0;
  lineSlots_ = 0;
  commandBytes_ = 0;
  upperLine_.attributes.fill(0);
  mainLine_.attributes.fill(0);
  lowerLine_.attributes.fill(0);
}

void LineComposer::Send(uint8_t b) const { SendPrinterByte(port_, b); }

}  // namespace xj
