// What the print ways need from the person at the keyboard while they print: the messages of rows
// 21 to 23, the keys of the printer-not-ready wait and of the stop test, the bell, the pause while
// the printer is waited for, the record error and the page-range questions. The console's
// implementation draws them (console_print_ui.h); the print ways' tests answer them from a script
// (print/testing/scripted_print_ui.h) and build no console.
#ifndef XJ_PRINT_PRINT_UI_H_
#define XJ_PRINT_PRINT_UI_H_

#include <cstdint>

namespace xj {

/// What rows 21 to 23 show while the print module prints.
enum class PrintMessage : uint8_t {
  kNone,      ///< Nothing: the three rows blank.
  kPrinting,  ///< The printing message on row 23, with the key that stops printing.
  kNotReady,  ///< The printer-not-ready message on row 22.
};

/// A key the print ways took.
enum class PrintKey : uint8_t {
  kNone,   ///< None was waiting.
  kCtrlC,  ///< Ctrl-C: give up.
  kOther,  ///< Any other key.
};

/// How the record error message is written at the cursor.
enum class RecordErrorDisplay : uint8_t {
  kWithAttribute,  ///< Every character with attribute 0x07, no wrap (general and fold print).
  kDisplayString,  ///< As DOS display-string writes it (page print).
};

/// The pages of a copy that page print prints: from `start` up to, not including, `stopLimit`.
struct PageRange {
  uint16_t start = 1;
  uint16_t stopLimit = 10000;
};

/// The person at the keyboard, as the print ways meet them.
class PrintUi {
 public:
  virtual ~PrintUi() = default;
  /// Shows one of the messages of printing; rows 21 to 23 are blanked first.
  virtual void Show(PrintMessage message) = 0;
  /// Takes a key: waits for one when `wait`, else takes one only when one is waiting already.
  virtual PrintKey TakeKey(bool wait) = 0;
  /// Answers a key that the wait cannot take: the bell.
  virtual void Refuse() = 0;
  /// Gives up the processor between two looks at the printer: at the printer-not-ready message
  /// when `atMessage` (the screen is brought up to date then), else while a busy printer takes
  /// its bytes.
  virtual void Idle(bool atMessage) = 0;
  /// Says at the cursor that a record of the copy could not be read.
  virtual void ShowRecordError(RecordErrorDisplay display) = 0;
  /// Asks the page range of the copy page print prints next.
  virtual PageRange AskPageRange() = 0;
};

}  // namespace xj

#endif  // XJ_PRINT_PRINT_UI_H_
