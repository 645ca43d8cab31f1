// The print ways' messages, keys, pauses and questions on the console.
#include "print/console_print_ui.h"

#include <array>
#include <utility>

#include "console/keys.h"

namespace xj {

namespace {

constexpr std::string_view kStartPageQuestion = "开始打印页号(从头打印按<换行>键)?    ";
constexpr std::string_view kStopPageQuestion = "停止打印页号(打印到尾按<换行>键)?    ";
/// The questions' attribute: foreground 3 on background 4.
constexpr uint8_t kQuestionAttribute = Colour(3, 4);
constexpr int kStartPageRow = 21;
constexpr int kStopPageRow = 22;
/// The row below the questions, cleared for them.
constexpr int kBelowQuestionsRow = 23;
/// Bytes of a typed page number.
constexpr int kPageNumberField = 5;

constexpr std::string_view kRecordError = "ERROR IN READING RECORD! ";
constexpr uint8_t kRecordErrorAttribute = 0x07;
/// One attribute per character of the record error message.
constexpr std::array<uint8_t, kRecordError.size()> kRecordErrorAttributes = [] {
  std::array<uint8_t, kRecordError.size()> attributes{};
  attributes.fill(kRecordErrorAttribute);
  return attributes;
}();

}  // namespace

std::optional<uint16_t> ParsePageNumber(std::string_view typed) {
  if (typed.size() > kPageNumberField) return std::nullopt;
  // The answer stands right-aligned in the field, blanks before it.
  const int blanks = kPageNumberField - static_cast<int>(typed.size());
  bool inDigits = false;
  uint16_t value = 0;
  for (int i = 0; i < kPageNumberField; ++i) {
    uint8_t b = i < blanks ? ' ' : static_cast<uint8_t>(typed[i - blanks]);
    if (!inDigits && b == ' ') {
      b = '0';
    } else {
      inDigits = true;
    }
    if (b < '0' || b > '9') return std::nullopt;
    if (i > 0) value = static_cast<uint16_t>(value * 10 + (b - '0'));
  }
  return value;
}

ConsolePrintUi::ConsolePrintUi(Console& console, const ScreenLists& lists, PrinterWaits waits)
    : console_(console), lists_(lists), waits_(std::move(waits)) {}

void ConsolePrintUi::Show(PrintMessage message) {
  Draw(lists_.BlankBars21To23());
  switch (message) {
    case PrintMessage::kNone:
      break;
    case PrintMessage::kPrinting:
      Draw(lists_.Printing());
      break;
    case PrintMessage::kNotReady:
      Draw(lists_.PrinterNotReady());
      break;
  }
}

PrintKey ConsolePrintUi::TakeKey(bool wait) {
  if (!wait && !console_.KeyWaiting()) return PrintKey::kNone;
  return key_codes::CharOf(console_.keyboard().ReadKey()) == key_codes::CharOf(keys::kCtrlC)
             ? PrintKey::kCtrlC
             : PrintKey::kOther;
}

void ConsolePrintUi::Idle(bool atMessage) {
  const PrinterIdle& idle = atMessage ? waits_.idle : waits_.pause;
  if (idle) idle();
}

void ConsolePrintUi::ShowRecordError(RecordErrorDisplay display) {
  console_.WriteDollarString(kRecordError, display == RecordErrorDisplay::kWithAttribute
                                               ? kRecordErrorAttributes.data()
                                               : nullptr);
}

PageRange ConsolePrintUi::AskPageRange() {
  std::optional<uint16_t> start;
  do {
    // The whole row: nothing that stood there before (the title screen's hint) stays beside
    // the questions.
    console_.ClearWindow({kBelowQuestionsRow, 0}, {kBelowQuestionsRow, kScreenCols - 1},
                         lists_.attributes().value);
    start = AskPageNumber(kStartPageRow, kStartPageQuestion);
    if (pageNumberInput_.count() == 0) start = 1;
  } while (!start);
  std::optional<uint16_t> stop;
  do {
    stop = AskPageNumber(kStopPageRow, kStopPageQuestion);
    if (pageNumberInput_.count() == 0) stop = kLastPossiblePage;
  } while (!stop);
  NewLine(console_);
  return {*start, static_cast<uint16_t>(*stop + 1)};
}

std::optional<uint16_t> ConsolePrintUi::AskPageNumber(int row, std::string_view question) {
  pageNumberInput_.bytes.fill(0);
  pageNumberInput_.set_capacity(kPageNumberField);
  console_.WriteStringAt(question, {row, 0}, kQuestionAttribute);
  // A refused answer of the question asked before does not stay in the field.
  console_.BlankRowTail(row, console_.GetCursor().col, kPageNumberField);
  console_.ReadLine(pageNumberInput_);
  return ParsePageNumber(pageNumberInput_.text());
}

}  // namespace xj
