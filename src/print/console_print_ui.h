// The print ways' person at the keyboard on the console: the messages of rows 21 to 23 drawn from
// the print module's screen texts, keys and the bell through the console, the host's pauses while
// the printer is waited for, the record error at the cursor, and the two page-range questions of
// page print on rows 21 and 22.
#ifndef XJ_PRINT_CONSOLE_PRINT_UI_H_
#define XJ_PRINT_CONSOLE_PRINT_UI_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "print/print_ui.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"
#include "printer/printer_io.h"

namespace xj {

/// The value of a typed page number: the bytes right-aligned in a field of five, leading spaces
/// read as 0 and every other byte a digit; the first of the five places is not used, so a five-
/// digit entry loses its first digit. None when a byte is not a digit (spaces after or between
/// digits included) or more than five bytes were typed.
std::optional<uint16_t> ParsePageNumber(std::string_view typed);

/// What the program does while the print module waits for the printer.
struct PrinterWaits {
  /// Called between two status reads while the printer-not-ready message waits.
  PrinterIdle idle;
  /// Called while the printer is still taking a copy or a job.
  PrinterIdle pause;
};

/// `PrintUi` on the console.
class ConsolePrintUi : public PrintUi {
 public:
  /// The stop page taken when the user types none.
  static constexpr uint16_t kLastPossiblePage = 9999;

  /// Draws on `console` from `lists` in their attributes; both must outlive it. `waits` is what
  /// the host does while the printer is waited for.
  ConsolePrintUi(Console& console, const ScreenLists& lists, PrinterWaits waits = {});

  void Show(PrintMessage message) override;
  PrintKey TakeKey(bool wait) override;
  void Refuse() override { console_.Beep(); }
  void Idle(bool atMessage) override;
  void ShowRecordError(RecordErrorDisplay display) override;
  PageRange AskPageRange() override;

 private:
  /// Asks one page number at `row`; none when the answer is no page number. An empty answer is
  /// told by `pageNumberInput_` being empty.
  std::optional<uint16_t> AskPageNumber(int row, std::string_view question);
  /// Draws one of the lists in their attributes.
  void Draw(const uint8_t* list) { DrawScreenText(console_, lists_.attributes(), list); }

  Console& console_;
  const ScreenLists& lists_;
  PrinterWaits waits_;
  PromptBuffer pageNumberInput_;
};

}  // namespace xj

#endif  // XJ_PRINT_CONSOLE_PRINT_UI_H_
